/*
 * Passes what documents ask of the running program on to the application object or to its main
 * frame. The frame is fetched again on each call that needs it, so a request made while there is
 * none does nothing or returns a fallback value. Messages to other running copies take a different
 * path: the calling thread prunes the sync lists and queues one task per remaining window, and the
 * single sender thread delivers them in turn.
 */
#include "app/AppDocumentShell.h"

#include "app/AppProcess.h"
#include "app/CopyChannel.h"
#include "app/MainFrame.h"
#include "app/MeterStatusBar.h"
#include "app/MyApp.h"
#include "app/SliderButton.h"
#include "app/SyncChoice.h"
#include "app/ViewToolBar.h"
#include "platform/CmdTarget.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"

#include <QMenu>

#include <algorithm>

CAppDocumentShell::CAppDocumentShell(CMyApp& app) : m_app(app)
{
    // One sender keeps the messages in the order they were sent.
    m_sender.setMaxThreadCount(1);
}

CAppDocumentShell::~CAppDocumentShell()
{
    // Allows 2 * 1000 = 2000 ms for queued messages while the members are still intact.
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

// The leading :: is essential: without it the call would find this method again and recurse
// without end. The same holds for RestartApplication.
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
    // Runs after the copy above because windows is a reference and may be one of the very lists
    // being pruned.
    const std::vector<uint32_t> dropped = PruneSyncLists();
    // With targets A, B, C and B dropped, only A and C get a task. Each task holds its window and
    // frame by value, since it may run after this call has returned.
    for (const uint32_t window : targets)
        if (std::find(dropped.begin(), dropped.end(), window) == dropped.end())
            m_sender.start([window, frame] { CCopyChannel::Send(window, frame, kSendTimeoutMs); });
}

bool CAppDocumentShell::WaitForPendingSends(int timeoutMs)
{
    // False means the deadline passed with sends still queued or running; they are not cancelled.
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

void CAppDocumentShell::TrackZoomMenu(const std::vector<std::pair<unsigned, QString>>& items)
{
    CMainFrame* frame = m_app.GetMainFrame();
    if (!frame)
        return;
    QMenu menu(frame);
    // Id 0 marks a separator, which is why chosen == 0 can stand for "nothing picked" below.
    for (const auto& [id, text] : items) {
        if (id == 0)
            menu.addSeparator();
        else
            menu.addAction(text)->setData(id);
    }
    // The presets show which one is the view's scale now.
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            CCmdUI::UpdateAction(*action, *frame);
    }
    // The menu's own signal, so that an item triggered by other means than
    // a click (keys, accessibility) counts as well.
    unsigned chosen = 0;
    // Capturing chosen by reference works because exec() blocks until the menu closes. The command
    // runs only after that.
    QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction* action) { chosen = action->data().toUInt(); });
    menu.exec(frame->statusBar()->GetZoomMenuPoint());
    if (chosen != 0)
        frame->RunCommand(chosen);
}

int CAppDocumentShell::GetZoomSliderPosition() const
{
    CMainFrame* frame = m_app.GetMainFrame();
    // -1 stands for "no slider": there is no main frame, or it has no view bar.
    return frame && frame->bars().viewBar ? frame->bars().viewBar->zoomSlider()->GetPosByCommand() : -1;
}

bool CAppDocumentShell::IsZoomSliderDown() const
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame && frame->bars().viewBar && frame->bars().viewBar->zoomSlider()->IsSliderDown();
}

bool CAppDocumentShell::ToolbarSizeFollowsMetrics() const
{
    // Without a frame there are no bars to ask, so the base class gives the answer.
    if (CMainFrame* frame = m_app.GetMainFrame())
        return frame->bars().kinds.buttonSizeFromDpi;
    return CDocumentShell::ToolbarSizeFollowsMetrics();
}

int CAppDocumentShell::ToolbarSizeKind() const
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        return frame->bars().kinds.buttonSizeKind;
    return CDocumentShell::ToolbarSizeKind();
}

void CAppDocumentShell::ExitApplication()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        SendKvMessage(frame, WM_COMMAND, ID_APP_EXIT);
}
