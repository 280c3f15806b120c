#include "app/WindowPlacement.h"

#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSizeGrip>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace {

const QString kFrameWindowSection = QStringLiteral("FrameWindow");
const QString kFrameWindowValue = QStringLiteral("WindowPos");

bool isMinimizedShow(unsigned showCmd)
{
    // SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE, SW_FORCEMINIMIZE
    return showCmd == kShowMinimized || showCmd == 6 || showCmd == 7 || showCmd == 11;
}

// The smallest the window can be: Qt gives a window its layout's minimum
// only once the layout is activated, and grows it to that when it shows. A
// status bar's size grip, which widens it, would show only with the window:
// shown before, so that the window is made at the size it keeps and no
// resize is still on its way to the window manager when it is fitted.
QSize MinimumSizeOf(QWidget& window)
{
    if (!window.isVisible() && window.windowState() == Qt::WindowNoState)
        for (QSizeGrip* grip : window.findChildren<QSizeGrip*>())
            grip->show();
    if (QLayout* layout = window.layout())
        layout->activate();
    return window.minimumSize();
}

// The rectangle at that place, no smaller than the window can be.
QRect AtLeastSize(QWidget& window, const QRect& rect)
{
    return QRect(rect.topLeft(), rect.size().expandedTo(MinimumSizeOf(window)));
}

// The saved place at the window's real size, on the screens: kept while its
// frame lies wholly on their free areas, else fitted to the screen showing
// it; on no screen (a monitor since unplugged), at the corner of the primary
// screen's free area.
QRect SavedPlaceAtRealSize(QWidget& window, const QRect& saved)
{
    const QRect real = AtLeastSize(window, saved);
    const QMargins frame = WindowFrameMargins(window, nullptr);
    if (const std::optional<QRect> place = SavedPlaceOnTheScreens(real, frame, MinimumSizeOf(window)))
        return *place;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return real;
    const QRect area = FreeAreaOf(*primary);
    return FittedInsideArea(QRect(area.topLeft(), real.size()), area, frame);
}

// One axis of a stored rectangle: its extent from the two stored edges in 64
// bits, then no longer than the desktop's and starting where it ends inside it.
struct PlacementSpan {
    int start = 0;
    int length = 0;
};

std::optional<PlacementSpan> SpanOnDesktop(int from, int to, int desktopStart, int desktopLength)
{
    const int64_t length = int64_t(to) - int64_t(from);
    if (length <= 0 || desktopLength <= 0)
        return std::nullopt;
    const int64_t kept = std::min<int64_t>(length, desktopLength);
    const int64_t lastStart = int64_t(desktopStart) + desktopLength - kept;
    const int64_t start = std::clamp<int64_t>(from, desktopStart, lastStart);
    return PlacementSpan{int(start), int(kept)};
}

} // namespace

QString FormatWindowPlacement(const WindowPlacement& p)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
        .arg(p.flags)
        .arg(p.showCmd)
        .arg(p.minX)
        .arg(p.minY)
        .arg(p.maxX)
        .arg(p.maxY)
        .arg(p.left)
        .arg(p.top)
        .arg(p.right)
        .arg(p.bottom);
}

std::optional<WindowPlacement> ParseWindowPlacement(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 10)
        return std::nullopt;
    int numbers[10];
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    WindowPlacement p;
    p.flags = static_cast<unsigned>(numbers[0]);
    p.showCmd = static_cast<unsigned>(numbers[1]);
    p.minX = numbers[2];
    p.minY = numbers[3];
    p.maxX = numbers[4];
    p.maxY = numbers[5];
    p.left = numbers[6];
    p.top = numbers[7];
    p.right = numbers[8];
    p.bottom = numbers[9];
    return p;
}

std::optional<WindowPlacement> LoadWindowPlacement()
{
    QString text;
    if (!ReadSettingString(kFrameWindowSection, kFrameWindowValue, text))
        return std::nullopt;
    return ParseWindowPlacement(text);
}

bool SaveWindowPlacement(const WindowPlacement& placement)
{
    return WriteSettingString(kFrameWindowSection, kFrameWindowValue, FormatWindowPlacement(placement));
}

WindowPlacement CaptureWindowPlacement(const QWidget& window)
{
    WindowPlacement p;
    const bool maximized = window.isMaximized();
    p.flags = maximized ? kRestoreToMaximized : 0;
    if (maximized)
        p.showCmd = kShowMaximized;
    else if (window.isMinimized())
        p.showCmd = kShowMinimized;
    else
        p.showCmd = kShowNormal;
    QRect normal = window.geometry();
    if ((maximized || window.isMinimized()) && window.normalGeometry().isValid())
        normal = window.normalGeometry();
    p.left = normal.left();
    p.top = normal.top();
    p.right = normal.left() + normal.width();
    p.bottom = normal.top() + normal.height();
    return p;
}

QRect DesktopArea()
{
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return primary->availableVirtualGeometry();
    // No screen to ask: the largest window the system draws.
    return QRect(0, 0, 32767, 32767);
}

std::optional<QRect> PlacementOnDesktop(const WindowPlacement& placement, const QRect& desktop)
{
    const auto x = SpanOnDesktop(placement.left, placement.right, desktop.left(), desktop.width());
    const auto y = SpanOnDesktop(placement.top, placement.bottom, desktop.top(), desktop.height());
    if (!x || !y)
        return std::nullopt;
    return QRect(x->start, y->start, x->length, y->length);
}

std::optional<QSize> SavedInitialSize()
{
    const std::optional<WindowPlacement> saved = LoadWindowPlacement();
    if (!saved)
        return std::nullopt;
    const std::optional<QRect> rect = PlacementOnDesktop(*saved, DesktopArea());
    if (!rect)
        return std::nullopt;
    return rect->size();
}

FirstShow DecideFirstShow(unsigned showCmd, const std::optional<WindowPlacement>& saved, bool otherCopyWasRunning)
{
    FirstShow decision{false, showCmd};
    if ((showCmd != kShowNormal && showCmd != kShowDefault) || !saved)
        return decision;
    if (saved->showCmd == kShowMaximized) {
        decision.applyPlacement = true;
        decision.showCmd = kShowMaximized;
        return decision;
    }
    if (otherCopyWasRunning)
        return decision;
    decision.applyPlacement = true;
    // A window closed while minimised opens again as it was before: the
    // program never starts out of sight.
    if (isMinimizedShow(saved->showCmd))
        decision.showCmd = (saved->flags & kRestoreToMaximized) ? kShowMaximized : kShowNormal;
    return decision;
}

QRect OnTheOriginScreen(const QRect& wouldTake, bool savedPlacement, const QRect& origin, const QRect& area)
{
    if (savedPlacement && area.contains(wouldTake.center()))
        return wouldTake;
    // As the system places each further window: a step down and right.
    constexpr int kCascadeStep = 32;
    QRect placed(origin.topLeft() + QPoint(kCascadeStep, kCascadeStep), wouldTake.size().boundedTo(area.size()));
    placed.moveTopLeft(KeptInsideArea(placed, area));
    return placed;
}

FirstShow PlaceMainWindow(QWidget& window, unsigned showCmd, bool otherCopyWasRunning,
                          const std::optional<QRect>& origin)
{
    const std::optional<WindowPlacement> saved = LoadWindowPlacement();
    FirstShow decision = DecideFirstShow(showCmd, saved, otherCopyWasRunning);
    std::optional<QRect> placed;
    if (decision.applyPlacement) {
        if (const std::optional<QRect> rect = PlacementOnDesktop(*saved, DesktopArea())) {
            placed = SavedPlaceAtRealSize(window, *rect);
            decision.savedPlace = placed;
        }
    }
    // The origin is trusted only to choose one of this copy's screens.
    if (QScreen* screen = origin ? ScreenShowing(*origin) : nullptr) {
        // The frame, where the system already knows it, stays on the screen too.
        const QMargins frame = WindowFrameMargins(window, nullptr);
        const QRect area = FreeAreaOf(*screen).marginsRemoved(frame);
        window.setScreen(screen);
        window.setGeometry(OnTheOriginScreen(placed.value_or(window.geometry()), placed.has_value(), *origin, area));
        decision.keepFrameOnScreen = true;
    } else if (placed) {
        window.setGeometry(*placed);
    } else if (QScreen* screen = ScreenOfOwner(nullptr)) {
        // No place of the user's: the first size, where the screen's free
        // area is smaller (1024 x 600), is fitted to it as a dialog's first
        // place is, so that the frame and the status bar are in view. A size
        // that fits keeps the place the system gives it.
        const QRect fitted =
            FittedInsideArea(window.geometry(), FreeAreaOf(*screen), WindowFrameMargins(window, nullptr));
        if (fitted != window.geometry()) {
            window.setGeometry(fitted);
            decision.keepFrameOnScreen = true;
        }
    }
    return decision;
}

void ShowPlacedMainWindow(QWidget& window, const FirstShow& decision)
{
    // Where the window was placed: the fits below start from it, at the size
    // the window has once shown, and not from where the window system last
    // reported the window. Those reports trail the program's requests (the
    // window manager reports the size the window was created with after the
    // window has grown), so a fit from them would leave the grown window
    // past the edge or not by the order the two reach the program.
    const QRect placed = window.geometry();
    if (decision.showCmd == kShowMaximized)
        window.showMaximized();
    else if (isMinimizedShow(decision.showCmd))
        window.showMinimized();
    else
        window.show();
    if (window.windowState() != Qt::WindowNoState)
        return;
    // Shown, the window comes to its real least size (a status bar's size
    // grip shows only now): laid out at once, so that every fit below sees
    // the size it keeps, and not one that grows past the edge after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (decision.keepFrameOnScreen) {
        FitOnceFramed(window, [placed](QWidget& shown) {
            if (const QScreen* screen = ScreenShowing(placed))
                PlaceFrameInsideArea(shown, AtLeastSize(shown, placed), FreeAreaOf(*screen));
        });
    } else if (decision.savedPlace) {
        FitOnceFramed(window, [place = *decision.savedPlace](QWidget& shown) {
            PlaceFrameOnTheScreens(shown, AtLeastSize(shown, place));
        });
    }
}

void ShowMainWindow(QWidget& window, unsigned showCmd, bool otherCopyWasRunning)
{
    ShowPlacedMainWindow(window, PlaceMainWindow(window, showCmd, otherCopyWasRunning));
}
