/*
 * Switches an MDI area between tabs and free child windows, keeping the active child active. The
 * view mode itself is the only record of the state. Tabs are sorted after the mode is set, because
 * the area has its tab bar only then.
 */
#include "app/MdiTabs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

namespace {

// The newest window's tab comes first.
void orderTabsNewestFirst(QMdiArea& area)
{
    auto* tabs = area.findChild<QTabBar*>();
    if (!tabs)
        return;
    const int count = tabs->count();
    // Takes the last tab to place i each time, which reverses the order: A B C becomes C A B, then
    // C B A.
    for (int i = 0; i < count - 1; ++i)
        tabs->moveTab(count - 1, i);
}

} // namespace

bool MdiTabsOn(const QMdiArea& area)
{
    return area.viewMode() == QMdiArea::TabbedView;
}

bool SetMdiTabs(QMdiArea& area, bool on)
{
    if (on == MdiTabsOn(area))
        return false;
    const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* active = area.activeSubWindow();
    if (on) {
        if (windows.size() < 2)
            return false;
        area.setUpdatesEnabled(false);
        area.setTabsClosable(true);
        area.setTabsMovable(false);
        area.setTabPosition(QTabWidget::North);
        area.setDocumentMode(true);
        area.setViewMode(QMdiArea::TabbedView);
        orderTabsNewestFirst(area);
        if (active)
            area.setActiveSubWindow(active);
        area.setUpdatesEnabled(true);
        return true;
    }
    area.setViewMode(QMdiArea::SubWindowView);
    if (windows.size() > 1 && active) {
        active->showNormal();
        area.setActiveSubWindow(active);
    }
    return true;
}
