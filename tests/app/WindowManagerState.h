#pragma once
// What the window manager of the X display the test runs on ($DISPLAY) holds
// of a window, and asking it for a change as another client (a pager, a
// task bar) would.

#include <QWidget>

#include <string>

// Whether the window manager shows the window in view: mapped and viewable,
// in the normal state (iconified, shaded or on another desktop, it is
// iconic), neither hidden nor shaded, and on the desktop in view or on all.
bool ShownInViewByTheWindowManager(WId window);
// What the window manager holds of it, for a failure's message.
std::string WindowManagerStateText(WId window);
// Asks the window manager to shade the window; false when the request could
// not be sent.
bool AskTheWindowManagerToShade(WId window);
