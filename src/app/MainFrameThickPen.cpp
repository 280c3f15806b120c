// The main frame's thick-pen window.

#include "app/MainFrame.h"
#include "app/SetThickPenWnd.h"
#include "platform/WinApp.h"

int CMainFrame::GetThickPenSelection() const
{
    return m_pThickPenWnd ? m_pThickPenWnd->GetCurSel() : CSetThickPenWnd::kDefaultEntry;
}

void CMainFrame::OpenThickPenWindow()
{
    if (m_pThickPenWnd) {
        // Shown as far as the program knows, another client may have taken
        // it off the screen: choosing the tool brings it back.
        if (!ShowAgainIfTakenOffScreen(*m_pThickPenWnd))
            ShowThickPenWindow(true);
        return;
    }
    auto window = std::make_unique<CSetThickPenWnd>();
    FollowWindowInCommandStates(*window);
    if (window->Create(this))
        m_pThickPenWnd = std::move(window);
}

bool CMainFrame::ShowThickPenWindow(bool show)
{
    if (!m_pThickPenWnd || m_pThickPenWnd->isVisible() == show)
        return false;
    // Hidden while a window manager had it iconified, it comes back in view.
    if (show)
        m_pThickPenWnd->setWindowState(m_pThickPenWnd->windowState() & ~Qt::WindowMinimized);
    m_pThickPenWnd->setVisible(show);
    return true;
}
