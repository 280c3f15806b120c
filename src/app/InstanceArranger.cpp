#include "app/InstanceArranger.h"

#include "platform/ScreenPlacement.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Once the deadline for the moves has passed, each remaining copy is still
// sent its frame but waited for only this long.
constexpr int kLateMoveWaitMs = 100;

// The frame rectangle of a window whose client area would be `client`.
QRect WithFrame(const QWidget& window, const QRect& client)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return client.adjusted(frame.left() - inner.left(), frame.top() - inner.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
}

ArrangementInput Describe(QWidget& self, uint32_t selfHandle)
{
    ArrangementInput input;
    input.self = selfHandle;
    for (const QScreen* screen : QGuiApplication::screens())
        input.screens.push_back(FreeAreaOf(*screen));
    if (const QScreen* screen = self.screen()) {
        input.dpiX = qRound(screen->logicalDotsPerInchX());
        input.dpiY = qRound(screen->logicalDotsPerInchY());
    }
    input.captionHeight = self.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &self);
    const CopyWindowInfo own = CInstanceArranger::DescribeWindow(self);
    input.windows.push_back({selfHandle, own.normal, own.minimised, own.maximised});
    return input;
}

} // namespace

bool CInstanceArranger::IsSupported()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

CopyWindowInfo CInstanceArranger::DescribeWindow(const QWidget& window)
{
    CopyWindowInfo info;
    info.title = window.windowTitle();
    info.minimised = window.isMinimized();
    info.maximised = window.isMaximized();
    info.normal = info.minimised || info.maximised ? WithFrame(window, window.normalGeometry()) : window.frameGeometry();
    return info;
}

void CInstanceArranger::MoveWindow(QWidget& window, const QRect& frame)
{
    if (window.isMaximized() || window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
    const QSize decorations = window.frameGeometry().size() - window.geometry().size();
    window.move(frame.topLeft());
    window.resize(frame.size() - decorations);
    // The window system has the new place and stacking before the copy that
    // asked hears of it, so the windows it moves next end above this one.
    QGuiApplication::sync();
}

void CInstanceArranger::Arrange(ArrangeKind kind, QWidget& self, uint32_t selfHandle,
                                const std::vector<uint32_t>& others, int deadlineMs)
{
    // The waits below handle events: an arrangement asked for meanwhile is
    // ignored, and this one stops when its window goes away meanwhile.
    static bool arranging = false;
    if (!IsSupported() || arranging)
        return;
    const QScopedValueRollback<bool> busy(arranging, true);
    const QPointer<QWidget> window(&self);

    ArrangementInput input = Describe(self, selfHandle);
    std::vector<uint32_t> asked;
    for (uint32_t handle : others)
        if (handle != 0 && handle != selfHandle)
            asked.push_back(handle);
    for (auto& [handle, info] : CCopyChannel::QueryWindows(asked, deadlineMs))
        input.windows.push_back({handle, info.normal, info.minimised, info.maximised});

    // One move after another, each copy confirming before the next, so that
    // the stacking follows the layout's order; a copy that hangs after
    // answering costs at most one more deadline.
    const QDeadlineTimer movesDeadline(deadlineMs);
    for (const WindowMove& move : CInstanceArrangement::Arrange(kind, input)) {
        if (!window)
            return;
        if (move.handle == selfHandle)
            MoveWindow(self, move.frame);
        else
            CCopyChannel::RequestMove(move.handle, move.frame,
                                      std::max(static_cast<int>(movesDeadline.remainingTime()), kLateMoveWaitMs));
    }
    // This copy ends on top; the cascade has already placed it last.
    if (window && kind != ArrangeKind::Cascade) {
        self.raise();
        self.activateWindow();
    }
}
