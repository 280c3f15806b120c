#pragma once
// Requests to the X window manager, sent as a pager or a task bar sends them.

class QWidget;

// Asks the window manager to bring a window it holds out of view back onto
// the desktop in view, neither shaded nor hidden. False, nothing asked, where
// there is no X server to ask.
bool AskWindowManagerToBringBack(const QWidget& window);
