#pragma once
// What the window manager of the X display the test runs on ($DISPLAY) holds
// of a window, and asking it for a change as another client (a pager, a
// task bar) would.

#include <QRect>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// Whether the window manager shows the window in view: mapped and viewable,
// in the normal state (iconified, shaded or on another desktop, it is
// iconic), neither hidden nor shaded, and on the desktop in view or on all.
bool ShownInViewByTheWindowManager(WId window);
// What the window manager holds of it, for a failure's message.
std::string WindowManagerStateText(WId window);
// Asks the window manager to shade the window; false when the request could
// not be sent.
bool AskTheWindowManagerToShade(WId window);
// Sets the window's _NET_WM_STATE to those states (names such as
// "_NET_WM_STATE_SHADED"; none removes the property), as a window manager
// marks a window it holds; false when the change could not be sent.
bool MarkWindowManagerState(WId window, const std::vector<const char*>& states);

// A dock (a desktop's panel) on the display, kept while the object lives,
// reserving the screen's edges with a whole-edge strut (_NET_WM_STRUT, four
// values: left, right, top, bottom) and no partial one, as older panels do.
// It is mapped past the window manager (override-redirect), as a panel that
// came up before it is: the window manager counts it in no work area.
class WholeEdgeDock {
public:
    WholeEdgeDock(const QRect& place, const std::vector<uint32_t>& strut);
    ~WholeEdgeDock();
    WholeEdgeDock(const WholeEdgeDock&) = delete;
    WholeEdgeDock& operator=(const WholeEdgeDock&) = delete;
    bool Mapped() const { return m_mapped; }

private:
    std::shared_ptr<struct xcb_connection_t> m_connection;
    bool m_mapped = false;
};

// A desktop's panel that comes up while the program runs, over that place:
// a dock the window manager manages (and so counts in its work area),
// reserving its stretch of the X screen's bottom edge with a partial strut
// (_NET_WM_STRUT_PARTIAL) beside the whole-edge one, as panels set both.
// Gone with the object.
class PanelAtTheBottom {
public:
    explicit PanelAtTheBottom(const QRect& place);
    ~PanelAtTheBottom();
    PanelAtTheBottom(const PanelAtTheBottom&) = delete;
    PanelAtTheBottom& operator=(const PanelAtTheBottom&) = delete;
    bool Mapped() const { return m_mapped; }

private:
    std::shared_ptr<struct xcb_connection_t> m_connection;
    bool m_mapped = false;
};
