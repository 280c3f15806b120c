// The main frame's thick-pen window.

#include "app/MainFrame.h"
#include "app/SetThickPenWnd.h"

int CMainFrame::GetThickPenSelection() const
{
    return m_pThickPenWnd ? m_pThickPenWnd->GetCurSel() : CSetThickPenWnd::kDefaultEntry;
}

void CMainFrame::OpenThickPenWindow()
{
    if (m_pThickPenWnd) {
        m_pThickPenWnd->show();
        return;
    }
    auto window = std::make_unique<CSetThickPenWnd>();
    if (window->Create(this))
        m_pThickPenWnd = std::move(window);
}

bool CMainFrame::ShowThickPenWindow(bool show)
{
    if (!m_pThickPenWnd || m_pThickPenWnd->isVisible() == show)
        return false;
    m_pThickPenWnd->setVisible(show);
    return true;
}
