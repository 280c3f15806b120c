#pragma once
// The main window's placement, remembered in "FrameWindow" / "WindowPos" as
// ten decimals joined by commas: flags, show command, minimised position x
// and y, maximised position x and y, normal rectangle left, top, right, bottom.

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

// Show commands and the flag the stored string uses.
constexpr unsigned kShowNormal = 1;
constexpr unsigned kShowMinimized = 2;
constexpr unsigned kShowMaximized = 3;
constexpr unsigned kShowDefault = 10;
constexpr unsigned kRestoreToMaximized = 2;

struct WindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = kShowNormal;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;

    // The normal rectangle of a placement this program captured; a stored one
    // goes through PlacementOnDesktop.
    QRect normalRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const WindowPlacement&) const = default;
};

QString FormatWindowPlacement(const WindowPlacement& placement);
// Exactly ten numbers, or nothing.
std::optional<WindowPlacement> ParseWindowPlacement(const QString& text);

// Reads and writes "FrameWindow" / "WindowPos".
std::optional<WindowPlacement> LoadWindowPlacement();
bool SaveWindowPlacement(const WindowPlacement& placement);

// The placement of a window as it is now, to be saved when it closes.
WindowPlacement CaptureWindowPlacement(const QWidget& window);

// The area every screen's usable part spans; a stored rectangle is clamped to it.
QRect DesktopArea();
// The stored normal rectangle as a window can take it: width and height
// worked out without overflow, no larger than the desktop, moved inside it.
// Nothing for an empty or inverted rectangle.
std::optional<QRect> PlacementOnDesktop(const WindowPlacement& placement, const QRect& desktop);

// The initial size of the main window: the saved normal rectangle's, when a
// placement can be read.
std::optional<QSize> SavedInitialSize();

// What the first show does with a saved placement.
struct FirstShow {
    bool applyPlacement = false;
    unsigned showCmd = kShowNormal;
    // Placed on the screen of the window that started this copy: the frame,
    // known once the window shows, stays inside that screen too.
    bool keepFrameOnScreen = false;
    // The saved place as applied: at the window's real (minimum) size, kept
    // while it lies wholly on the screens' free areas, else fitted to the
    // screen showing it. The frame, known once the window shows, is fitted
    // to that screen's free area too where any of it lies off them (a title
    // bar above a monitor's top or under a panel, an edge on no monitor).
    std::optional<QRect> savedPlace;
};
FirstShow DecideFirstShow(unsigned showCmd, const std::optional<WindowPlacement>& saved, bool otherCopyWasRunning);

// The rectangle the main window of a copy started from another copy's window
// (`origin`, its frame) first takes on that window's screen (`area`, the
// screen's free part): the one it would take (`wouldTake`) when the user's
// saved placement puts it on that screen; else one of its size, cut to the
// area, a step below and right of the window it came from, inside the area.
QRect OnTheOriginScreen(const QRect& wouldTake, bool savedPlacement, const QRect& origin, const QRect& area);

// Places the main window for its first show, before anything opens over it
// (the wizard or the dialog the command line asks for): the saved placement
// as the decision says, at the window's real size and on the screens; in a
// copy started from another copy's window, on that window's screen; with no
// place to apply, its first size fitted to the free area of the primary
// screen when it does not fit.
// Gives what the show is to do.
FirstShow PlaceMainWindow(QWidget& window, unsigned showCmd, bool otherCopyWasRunning,
                          const std::optional<QRect>& origin = std::nullopt);
void ShowPlacedMainWindow(QWidget& window, const FirstShow& decision);
// Both at once, for a copy started by the user.
void ShowMainWindow(QWidget& window, unsigned showCmd, bool otherCopyWasRunning);
