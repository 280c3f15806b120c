#include "app/TabbedChildFrame.h"

#include "app/MainFrame.h"
#include "platform/WinApp.h"

namespace {

CMainFrame* mainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

} // namespace

CTabbedChildFrame::CTabbedChildFrame(QWidget* parent) : CMDIChildWnd(parent)
{
    const CMainFrame* main = mainFrame();
    m_bOpenTabbed = main && main->GetActiveChildShowCommand() == 3;
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        const Qt::WindowStates sizeStates = Qt::WindowMinimized | Qt::WindowMaximized;
        if (!m_bShown || (before & sizeStates) == (now & sizeStates))
            return;
        RequestTabs(now.testFlag(Qt::WindowMaximized));
    });
}

void CTabbedChildFrame::showEvent(QShowEvent* event)
{
    CMDIChildWnd::showEvent(event);
    if (m_bShown)
        return;
    m_bShown = true;
    if (m_bOpenTabbed)
        RequestTabs(true);
}

// The tabs are switched once the frame's own showing or state change is
// over: the area rearranges every window when they go on or off.
void CTabbedChildFrame::RequestTabs(bool on)
{
    if (CMainFrame* main = mainFrame())
        QMetaObject::invokeMethod(main, [main, on] { main->SetMdiTabs(on); }, Qt::QueuedConnection);
}

void CTabbedChildFrame::resizeEvent(QResizeEvent* event)
{
    CMDIChildWnd::resizeEvent(event);
    if (CMainFrame* main = mainFrame(); main && m_bShown && isVisible())
        main->PaintBackground();
}

void CTabbedChildFrame::moveEvent(QMoveEvent* event)
{
    CMDIChildWnd::moveEvent(event);
    if (CMainFrame* main = mainFrame())
        main->PaintBackground();
}
