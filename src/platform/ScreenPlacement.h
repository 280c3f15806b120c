#pragma once
// Where a window opens on a machine with several monitors: on the screen of
// the window it was opened from and inside that screen's free area (the
// screen less its panels), never on another monitor merely because that one
// is the primary, and never off every screen.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

class QScreen;
class QWidget;

// A screen's free area: the screen less the panels the desktop keeps on it.
// Every window the program places itself, dialogs included, is placed in it,
// frame included.
QRect FreeAreaOf(const QScreen& screen);

// Tests: panels of these widths along the edges of every screen, taken from
// its free area as a desktop's panels are (the offscreen screens have none);
// no margins for none.
void SetScreenPanelsForTesting(const QMargins& panels);

// The top-left corner, frame included, that keeps the rectangle inside the
// area; one larger than the area keeps its top-left corner in it.
QPoint KeptInsideArea(const QRect& outer, const QRect& area);

// The screen that shows the rectangle: the one under its centre, else the one
// it overlaps most; null when it is on none.
QScreen* ScreenShowing(const QRect& rect);

// Whether a window with that frame is within the user's reach: some screen's
// free area shows a grip of it (32 pixels each way, or the whole window where
// it is smaller). True when there is no screen to judge by.
bool WithinReachOnSomeScreen(const QRect& frame);

// A window of that size (its frame not counted) over the middle of `over`,
// no larger than the area and, frame included, inside it.
QRect CentredInsideArea(QSize size, const QRect& over, const QRect& area, const QMargins& frame);

// A window of that size (its frame not counted) a step in from the area's
// top-left corner, no larger than the area and, frame included, inside it:
// moved back from the far edges as far as it must, made smaller only where
// the area is smaller than the window.
QRect AtCornerInsideArea(QSize size, QPoint step, const QRect& area, const QMargins& frame);

// A window's rectangle (its frame not counted) fitted to the area: no larger
// than the area and, frame included, inside it, moved back from the far
// edges only as far as it must.
QRect FittedInsideArea(const QRect& rect, const QRect& area, const QMargins& frame);

// What the window system adds around the window: its own frame once known,
// else that of the window it belongs to (drawn by the same window manager).
QMargins WindowFrameMargins(const QWidget& window, const QWidget* owner);

// Moves a shown window, frame included, inside the area, made smaller when
// its frame does not fit: the frame is known only once the window shows.
void KeepFrameInsideArea(QWidget& window, const QRect& area);

// Runs the fit on a window just shown: at once where it is exposed already
// or its frame is known, and once it is exposed (a window manager frames a window before it maps
// it, so its frame is known only then) and the window system has caught up
// with its growth to its least size. Nothing moves it before: a move asked
// for meanwhile, reckoned without the frame, would be reported after the
// fit's own.
void FitOnceFramed(QWidget& window, const std::function<void(QWidget&)>& fit);

// Moves a shown window whose frame does not lie wholly on the screens' free
// areas (under a panel, past a monitor's edge, into the dead area between
// monitors of unequal size) inside the free area of the screen the place is
// fitted to (as SavedPlaceOnTheScreens chooses it), made smaller where its
// frame does not fit; left alone when no screen shows the place.
void KeepFrameOnTheScreens(QWidget& window, const QRect& place);

// Moves a window placed at that place, once the window manager has framed
// it, as KeepFrameOnTheScreens does: the frame it draws may be taller than
// the one its place was reckoned with, or than none where no window lent it
// one. A window maximized meanwhile is left alone.
void KeepOnTheScreensOnceFramed(QWidget& window, const QRect& place);

// The screen a window opened from `owner` belongs on: the one showing the
// owner's window, else the one the owner is on, else the primary screen;
// null only when there is no screen at all.
QScreen* ScreenOfOwner(const QWidget* owner);

// Places a top-level window that is about to be shown for the first time
// over the middle of its owner, on the owner's screen; without an owner,
// over the middle of the primary screen.
void PlaceOverOwner(QWidget& window, const QWidget* owner);

// Places a top-level window that is about to be shown for the first time at
// that size a step in from the corner of its owner's screen, fitted to that
// screen's free area as AtCornerInsideArea fits it; at the step from the
// origin when there is no screen. The owner's frame stands for the window's,
// which the window system draws alike and tells only once the window shows.
void PlaceAtOwnersScreenCorner(QWidget& window, const QWidget* owner, QSize size, QPoint step);

// The place a window the user left at `saved` (its frame not counted) takes:
// as it was while, frame included, it lies wholly on the screens' free areas
// (astride two of them too); else fitted to the free area of the screen
// showing it, as a first place is, so that a monitor made smaller or a place
// saved past the desktop's edge leaves no part of it on no screen. A screen
// whose free area cannot hold the window at its least size (`least`, its
// frame not counted) gives way to the one nearest it that can: there the
// window would run past the screen's edge. Nothing when no screen shows it.
std::optional<QRect> SavedPlaceOnTheScreens(const QRect& saved, const QMargins& frame, QSize least = QSize());

// Puts a shown window at `place` (its frame not counted) as
// SavedPlaceOnTheScreens fits it with the frame the window has now: as it is
// while the frame lies wholly on the screens' free areas, else inside the
// free area of the screen it chooses, made smaller where its frame does not
// fit; left alone when no screen shows the place. Reckoned from the
// place alone, never from where the window system last said the window was:
// just after a show that report may be one of a size or place asked for
// before, still on its way, and a fit from it would miss the window's last.
void PlaceFrameOnTheScreens(QWidget& window, const QRect& place);

// The same inside one area: the place fitted to it, frame included.
void PlaceFrameInsideArea(QWidget& window, const QRect& place, const QRect& area);

// Places a top-level window that is about to be shown at the place the user
// left it (its frame not counted), as SavedPlaceOnTheScreens gives it, its
// owner's frame standing for its own. False, the window left alone, when
// the place is on no screen.
bool PlaceAtSavedPlace(QWidget& window, const QRect& saved, const QWidget* owner);

// The screen whose free area lies nearest the rectangle (one it overlaps
// first); null when there is no screen.
QScreen* ScreenNearest(const QRect& rect);

// Places a top-level window that is about to be shown at the place the user
// left it as PlaceAtSavedPlace does; a place on no screen (a monitor since
// gone or made smaller, the dead area between monitors of unequal size) is
// moved onto the free area of the screen nearest it, only as far as it
// must, and the frame the window manager draws is kept there too.
void PlaceAtSavedPlaceOrNearestScreen(QWidget& window, const QRect& saved, const QWidget* owner);
