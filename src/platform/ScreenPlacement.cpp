#include "platform/ScreenPlacement.h"

#include "platform/DesktopPanels.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>

namespace {

QMargins& ScreenPanelsForTesting()
{
    static QMargins panels;
    return panels;
}

} // namespace

QRect FreeAreaOf(const QScreen& screen)
{
    // On X the monitor less the panels' struts that lie on it, as the
    // program reads them: Qt leaves the panels in over several monitors, and
    // once the window manager's one work area changes it cuts that from
    // every monitor, the panel's reach from a monitor beside it too.
    const std::optional<QRect> lessPanels = ScreenLessPanelStrips(screen);
    const QRect free = lessPanels && !lessPanels->isEmpty() ? *lessPanels : screen.availableGeometry();
    return free.marginsRemoved(ScreenPanelsForTesting());
}

void SetScreenPanelsForTesting(const QMargins& panels)
{
    ScreenPanelsForTesting() = panels;
}

QPoint KeptInsideArea(const QRect& outer, const QRect& area)
{
    return {std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())),
            std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()))};
}

QScreen* ScreenShowing(const QRect& rect)
{
    if (!rect.isValid())
        return nullptr;
    if (QScreen* under = QGuiApplication::screenAt(rect.center()))
        return under;
    QScreen* most = nullptr;
    int64_t mostArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const int64_t area = int64_t(common.width()) * common.height();
        if (!common.isEmpty() && area > mostArea) {
            most = screen;
            mostArea = area;
        }
    }
    return most;
}

bool WithinReachOnSomeScreen(const QRect& frame)
{
    constexpr int kGrip = 32;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    const QSize grip = QSize(kGrip, kGrip).boundedTo(frame.size());
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect shown = FreeAreaOf(*screen).intersected(frame);
        return !shown.isEmpty() && shown.width() >= grip.width() && shown.height() >= grip.height();
    });
}

namespace {

bool WhollyOnTheScreens(const QRect& outer)
{
    QRegion uncovered(outer);
    for (const QScreen* screen : QGuiApplication::screens())
        uncovered -= QRegion(FreeAreaOf(*screen));
    return uncovered.isEmpty();
}

int64_t AreaOf(const QRect& rect)
{
    return rect.isEmpty() ? 0 : int64_t(rect.width()) * rect.height();
}

// The screen a window placed at `place` is fitted to, that can be no
// smaller than `least` (frame included): the one showing the place where
// its free area holds that, else, of those whose free area holds it, the
// one that shows most of the place, then the nearest; the one showing the
// place where none holds it. Null when no screen shows the place.
QScreen* ScreenToFit(const QRect& place, QSize least)
{
    QScreen* showing = ScreenShowing(place);
    const auto holds = [least](const QScreen* screen) {
        const QSize room = FreeAreaOf(*screen).size();
        return least.width() <= room.width() && least.height() <= room.height();
    };
    if (!showing || holds(showing))
        return showing;
    QScreen* best = nullptr;
    int64_t bestShown = -1;
    int64_t bestDistance = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (!holds(screen))
            continue;
        const QRect area = FreeAreaOf(*screen);
        const int64_t shown = AreaOf(area.intersected(place));
        const QPoint apart = area.center() - place.center();
        const int64_t distance = int64_t(apart.x()) * apart.x() + int64_t(apart.y()) * apart.y();
        if (shown > bestShown || (shown == bestShown && distance < bestDistance)) {
            best = screen;
            bestShown = shown;
            bestDistance = distance;
        }
    }
    return best ? best : showing;
}

// The window's size, no larger than the area leaves it once its frame is
// drawn, and never empty.
QSize SizeInsideArea(QSize size, const QRect& area, const QMargins& frame)
{
    return size.boundedTo(area.size().shrunkBy(frame)).expandedTo(QSize(1, 1));
}

} // namespace

QRect CentredInsideArea(QSize size, const QRect& over, const QRect& area, const QMargins& frame)
{
    QRect outer(QPoint(), SizeInsideArea(size, area, frame).grownBy(frame));
    outer.moveCenter(over.center());
    outer.moveTopLeft(KeptInsideArea(outer, area));
    return outer.marginsRemoved(frame);
}

QRect FittedInsideArea(const QRect& rect, const QRect& area, const QMargins& frame)
{
    QRect outer = QRect(rect.topLeft(), SizeInsideArea(rect.size(), area, frame)).marginsAdded(frame);
    outer.moveTopLeft(KeptInsideArea(outer, area));
    return outer.marginsRemoved(frame);
}

QRect AtCornerInsideArea(QSize size, QPoint step, const QRect& area, const QMargins& frame)
{
    return FittedInsideArea(QRect(area.topLeft() + step, size), area, frame);
}

QMargins WindowFrameMargins(const QWidget& window, const QWidget* owner)
{
    if (const QWindow* own = window.windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();
    if (owner)
        if (const QWindow* outer = owner->window()->windowHandle())
            return outer->frameMargins();
    return {};
}

void KeepFrameInsideArea(QWidget& window, const QRect& area)
{
    const QSize decorations = window.frameGeometry().size() - window.size();
    const QSize room = area.size() - decorations;
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));
    const QRect frame(window.frameGeometry().topLeft(), window.size() + decorations);
    if (!area.contains(frame))
        window.move(KeptInsideArea(frame, area));
}

namespace {

// Runs a fit at the window's next exposure, then goes; where the window
// manager has not framed the window by then (its frame is not known yet),
// once more at the first move or resize that comes with the frame. A window
// reported smaller than it can be is reported at the size it was created
// with, before it grew to its least size on showing: the window manager's
// report of that growth is still on its way, and would come after the fit's
// own move. The fit waits for it, so that its move is the last the window
// system reports.
class FitOnceExposed : public QObject {
public:
    FitOnceExposed(QWidget& window, std::function<void(QWidget&)> fit)
        : QObject(&window), m_window(window), m_fit(std::move(fit))
    {
        window.installEventFilter(this);
        WatchHandle();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_window && type == QEvent::Show) {
            WatchHandle();
        } else if (watched == m_handle && type == QEvent::Expose && m_handle->isExposed() && !m_exposed) {
            m_exposed = true;
            if (!Framed())
                m_fit(m_window);
            else if (AtLeastSize())
                FitAndGo();
        } else if (m_exposed && watched == &m_window && (type == QEvent::Move || type == QEvent::Resize) && Framed()
                   && AtLeastSize()) {
            FitAndGo();
        }
        return false;
    }

private:
    void WatchHandle()
    {
        if (QWindow* handle = m_window.windowHandle(); handle && !m_handle) {
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }
    bool Framed() const { return m_handle && !m_handle->frameMargins().isNull(); }
    bool AtLeastSize() const
    {
        const QSize least = m_window.minimumSize();
        return m_window.width() >= least.width() && m_window.height() >= least.height();
    }
    void FitAndGo()
    {
        m_window.removeEventFilter(this);
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_fit(m_window);
        deleteLater();
    }

    QWidget& m_window;
    QPointer<QWindow> m_handle;
    std::function<void(QWidget&)> m_fit;
    bool m_exposed = false;
};

} // namespace

void FitOnceFramed(QWidget& window, const std::function<void(QWidget&)>& fit)
{
    const QWindow* handle = window.windowHandle();
    // A frame known already (drawn by the platform itself) is fitted at once.
    if (!handle || handle->isExposed() || !handle->frameMargins().isNull())
        fit(window);
    if (handle && !handle->isExposed())
        new FitOnceExposed(window, fit);
}

void KeepFrameOnTheScreens(QWidget& window, const QRect& place)
{
    const QRect frame = window.frameGeometry();
    const QSize least = window.minimumSize() + (frame.size() - window.size());
    if (const QScreen* screen = ScreenToFit(place, least); screen && !WhollyOnTheScreens(frame))
        KeepFrameInsideArea(window, FreeAreaOf(*screen));
}

void KeepOnTheScreensOnceFramed(QWidget& window, const QRect& place)
{
    const auto fit = [place](QWidget& framed) {
        // A window maximized or full screen is the window manager's to place.
        if (framed.windowState() == Qt::WindowNoState)
            KeepFrameOnTheScreens(framed, place);
    };
    if (const QWindow* handle = window.windowHandle(); handle && handle->isExposed())
        fit(window);
    else
        new FitOnceExposed(window, fit);
}

QScreen* ScreenOfOwner(const QWidget* owner)
{
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    QScreen* screen = ownerWindow ? ScreenShowing(ownerWindow->frameGeometry()) : nullptr;
    if (!screen && ownerWindow)
        screen = ownerWindow->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

void PlaceOverOwner(QWidget& window, const QWidget* owner)
{
    QScreen* screen = ScreenOfOwner(owner);
    if (!screen)
        return;
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    const QRect area = FreeAreaOf(*screen);
    const QRect over = ownerWindow ? ownerWindow->frameGeometry() : area;
    window.setScreen(screen);
    window.setGeometry(CentredInsideArea(window.size(), over, area, WindowFrameMargins(window, ownerWindow)));
    KeepOnTheScreensOnceFramed(window, window.geometry());
}

void PlaceAtOwnersScreenCorner(QWidget& window, const QWidget* owner, QSize size, QPoint step)
{
    QScreen* screen = ScreenOfOwner(owner);
    if (!screen) {
        window.setGeometry(QRect(step, size));
        return;
    }
    window.setScreen(screen);
    window.setGeometry(AtCornerInsideArea(size, step, FreeAreaOf(*screen), WindowFrameMargins(window, owner)));
    KeepOnTheScreensOnceFramed(window, window.geometry());
}

std::optional<QRect> SavedPlaceOnTheScreens(const QRect& saved, const QMargins& frame, QSize least)
{
    const QScreen* screen = ScreenToFit(saved, least.grownBy(frame));
    if (!screen)
        return std::nullopt;
    if (WhollyOnTheScreens(saved.marginsAdded(frame)))
        return saved;
    return FittedInsideArea(saved, FreeAreaOf(*screen), frame);
}

void PlaceFrameOnTheScreens(QWidget& window, const QRect& place)
{
    const QMargins frame = WindowFrameMargins(window, nullptr);
    if (const std::optional<QRect> fitted = SavedPlaceOnTheScreens(place, frame, window.minimumSize()))
        window.setGeometry(*fitted);
}

void PlaceFrameInsideArea(QWidget& window, const QRect& place, const QRect& area)
{
    window.setGeometry(FittedInsideArea(place, area, WindowFrameMargins(window, nullptr)));
}

bool PlaceAtSavedPlace(QWidget& window, const QRect& saved, const QWidget* owner)
{
    const std::optional<QRect> place =
        SavedPlaceOnTheScreens(saved, WindowFrameMargins(window, owner), window.minimumSize());
    QScreen* screen = place ? ScreenShowing(*place) : nullptr;
    if (!screen)
        return false;
    window.setScreen(screen);
    window.setGeometry(*place);
    KeepOnTheScreensOnceFramed(window, window.geometry());
    return true;
}

namespace {

// How far apart the two rectangles lie, squared; 0 where they overlap.
int64_t SquaredGap(const QRect& a, const QRect& b)
{
    const int64_t dx = std::max<int64_t>({0, int64_t(b.left()) - a.right(), int64_t(a.left()) - b.right()});
    const int64_t dy = std::max<int64_t>({0, int64_t(b.top()) - a.bottom(), int64_t(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QScreen* ScreenNearest(const QRect& rect)
{
    QScreen* nearest = nullptr;
    int64_t nearestGap = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const int64_t gap = SquaredGap(rect, FreeAreaOf(*screen));
        if (!nearest || gap < nearestGap) {
            nearest = screen;
            nearestGap = gap;
        }
    }
    return nearest;
}

void PlaceAtSavedPlaceOrNearestScreen(QWidget& window, const QRect& saved, const QWidget* owner)
{
    if (PlaceAtSavedPlace(window, saved, owner))
        return;
    QScreen* screen = ScreenNearest(saved);
    if (!screen) {
        window.setGeometry(saved);
        return;
    }
    window.setScreen(screen);
    window.setGeometry(FittedInsideArea(saved, FreeAreaOf(*screen), WindowFrameMargins(window, owner)));
    KeepOnTheScreensOnceFramed(window, window.geometry());
}
