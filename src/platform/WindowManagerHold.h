#pragma once
// Whether the X window manager holds one of the program's windows out of
// view while the program shows it: iconified, shaded (rolled up to its title
// bar) or on a desktop other than the one in view. The window's own state
// properties say so: the ICCCM state iconic, or the EWMH states shaded or
// hidden. Qt reports only some of these as minimized, and which ones depends
// on the window manager and on what it told Qt it supports, so the program
// reads them itself.

#include <functional>

class QObject;
class QWidget;

// Read now, in one round with a time-out; false where there is no X server
// or it did not answer in time.
bool ReadHeldOutOfView(const QWidget& window);

// Calls `changed` (queued, on the receiver's thread) each time the window
// manager changes one of those properties of the window, as long as the
// receiver lives. The window must have its native window already.
void OnWindowManagerStateChange(const QWidget& window, QObject& receiver, std::function<void()> changed);
