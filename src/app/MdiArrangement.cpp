/*
 * Lays out the main frame's child windows as a cascade, as strips or as a row of icons.
 * ArrangeMdiWindows leaves tabbed mode, then lets Qt do the cascade and does the rest itself. For
 * strips it counts the open windows, has MdiStripRects divide the viewport and gives out the
 * rectangles by index.
 */
#include "app/MdiArrangement.h"

#include "app/MdiTabs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Hidden windows are left out of both lists. Creation order keeps a window's place the same
// whichever child is active.
std::vector<QMdiSubWindow*> OpenWindows(const QMdiArea& area, bool minimised)
{
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && window->isMinimized() == minimised)
            windows.push_back(window);
    return windows;
}

// Minimised windows in a row along the bottom edge, left to right.
void LineUpIcons(QMdiArea& area)
{
    int x = 0;
    const int bottom = area.viewport()->height();
    for (QMdiSubWindow* window : OpenWindows(area, true)) {
        const QSize size = window->size();
        if (x > 0 && x + size.width() > area.viewport()->width())
            x = 0;
        // Bottom edges line up even when the heights differ.
        window->move(x, bottom - size.height());
        x += size.width();
    }
}

} // namespace

std::vector<QRect> MdiStripRects(const QSize& area, int n, bool stacked)
{
    std::vector<QRect> rects;
    if (n <= 0)
        return rects;
    const int extent = stacked ? area.height() : area.width();
    // The division drops a remainder, which the last strip takes: 100 pixels for 3 windows give
    // 33, 33 and 34. The check above keeps n from being zero here.
    const int step = extent / n;
    for (int i = 0; i < n; ++i) {
        const int length = i == n - 1 ? extent - step * i : step;
        rects.push_back(stacked ? QRect(0, i * step, area.width(), length) : QRect(i * step, 0, length, area.height()));
    }
    return rects;
}

void ArrangeMdiWindows(QMdiArea& area, MdiArrangeKind kind)
{
    SetMdiTabs(area, false);
    switch (kind) {
    case MdiArrangeKind::Cascade: area.cascadeSubWindows(); break;
    case MdiArrangeKind::Icons: LineUpIcons(area); break;
    case MdiArrangeKind::Stacked:
    case MdiArrangeKind::SideBySide: {
        const auto windows = OpenWindows(area, false);
        const auto rects = MdiStripRects(area.viewport()->size(), int(windows.size()), kind == MdiArrangeKind::Stacked);
        for (size_t i = 0; i < windows.size(); ++i) {
            // A maximised window is restored first, so that the strip's geometry applies to its
            // normal state.
            if (windows[i]->isMaximized())
                windows[i]->showNormal();
            windows[i]->setGeometry(rects[i]);
        }
        break;
    }
    }
}
