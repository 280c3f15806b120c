#include "app/AppDocumentShell.h"

#include "app/AppProcess.h"
#include "app/CopyChannel.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "app/SyncChoice.h"

#include <algorithm>

CAppDocumentShell::CAppDocumentShell(CMyApp& app) : m_app(app)
{
    // One sender keeps the messages in the order they were sent.
    m_sender.setMaxThreadCount(1);
}

CAppDocumentShell::~CAppDocumentShell()
{
    WaitForPendingSends(2 * kSendTimeoutMs);
}

uint32_t CAppDocumentShell::FindInstanceByOpenFile(const QString& path) const
{
    return m_app.FindInstanceByOpenFile(path);
}

bool CAppDocumentShell::BringCopyToFront(uint32_t mainWindow)
{
    return m_app.BringCopyToFront(mainWindow);
}

void CAppDocumentShell::PublishOpenFilePath(const QString& path)
{
    m_app.PublishOpenFilePath(path);
}

void CAppDocumentShell::StartNewInstance(const QString& argument)
{
    ::StartNewInstance(argument);
}

void CAppDocumentShell::SendToCopies(const std::vector<uint32_t>& windows, unsigned message, uint32_t wParam,
                                     uint32_t lParam)
{
    const CopyMessage frame {message, wParam, lParam};
    // A chosen copy that has ended since is dropped from the lists, not sent to.
    const std::vector<uint32_t> targets = windows;
    const std::vector<uint32_t> dropped = PruneSyncLists();
    for (const uint32_t window : targets)
        if (std::find(dropped.begin(), dropped.end(), window) == dropped.end())
            m_sender.start([window, frame] { CCopyChannel::Send(window, frame, kSendTimeoutMs); });
}

bool CAppDocumentShell::WaitForPendingSends(int timeoutMs)
{
    return m_sender.waitForDone(timeoutMs);
}

void CAppDocumentShell::SetStatusProgress(int mode, int position, const QString* text)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetStatusProgress(mode, position, text);
}

void CAppDocumentShell::SetBackgroundText(const QString& text)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetBackgroundText(text);
}

void CAppDocumentShell::SetStatusPaneTexts(const QString& xText, const QString& yText)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetStatusPaneTexts(xText, yText);
}

void CAppDocumentShell::RestartApplication()
{
    ::RestartApplication();
}

void CAppDocumentShell::RecreateCharTableWnd()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->RecreateCharTableWnd();
}
