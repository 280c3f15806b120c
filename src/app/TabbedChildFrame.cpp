/*
 * Turns a child frame's first show and its later state changes into requests to the main frame for
 * tabs or free windows. The constructor notes whether to open tabbed, the first showEvent acts on
 * that, and m_bShown holds back state changes and resize repaints until then.
 */
#include "app/TabbedChildFrame.h"

#include "app/MainFrame.h"
#include "platform/WinApp.h"

namespace {

CMainFrame* tabbedChildsMainFrame()
{
    // Null when there is no main window or it is of another type, so callers test the result.
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

} // namespace

CTabbedChildFrame::CTabbedChildFrame(QWidget* parent) : CMDIChildWnd(parent)
{
    const CMainFrame* main = tabbedChildsMainFrame();
    m_bOpenTabbed = main && main->GetActiveChildShowCommand() == 3;
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // Other state bits are masked out: a window that merely becomes active compares equal and
        // asks nothing.
        const Qt::WindowStates sizeStates = Qt::WindowMinimized | Qt::WindowMaximized;
        if (!m_bShown || (before & sizeStates) == (now & sizeStates))
            return;
        // Among tabs the area sets every window's state itself, and a tab
        // has no buttons of its own: only a free window's state is a wish.
        CMainFrame* main = tabbedChildsMainFrame();
        if (main && !main->m_bTabs)
            main->RequestMdiTabs(now.testFlag(Qt::WindowMaximized));
    });
}

void CTabbedChildFrame::showEvent(QShowEvent* event)
{
    // During the first show m_bShown is still false here, so a state change made by the base class
    // asks nothing.
    CMDIChildWnd::showEvent(event);
    if (m_bShown)
        return;
    m_bShown = true;
    if (CMainFrame* main = tabbedChildsMainFrame(); main && m_bOpenTabbed)
        main->RequestMdiTabs(true);
}

void CTabbedChildFrame::resizeEvent(QResizeEvent* event)
{
    CMDIChildWnd::resizeEvent(event);
    if (CMainFrame* main = tabbedChildsMainFrame(); main && m_bShown && isVisible())
        main->PaintBackground();
}

void CTabbedChildFrame::moveEvent(QMoveEvent* event)
{
    CMDIChildWnd::moveEvent(event);
    if (CMainFrame* main = tabbedChildsMainFrame())
        main->PaintBackground();
}
