/*
 * Gives the fallback behaviour of the shell that documents call, and holds the slot that decides
 * which shell answers. KvDocumentShell returns the installed shell, or a built-in one while the
 * slot is null. Most fallbacks do nothing or return a value that means none. Those that act on the
 * main frame look it up on each call and accept that there may be none.
 */
#include "platform/DocumentShell.h"

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/FrameStrings.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/WinApp.h"

#include <QToolBar>

#include <algorithm>

namespace {

CDocumentShell& defaultShell()
{
    // Built on first use. Its state member is its own, so values set here do not move to a shell
    // installed later.
    static CDocumentShell shell;
    return shell;
}

// Not owned. A shell has to be replaced here before it is destroyed, or KvDocumentShell would
// return a dangling reference.
CDocumentShell* g_installed = nullptr;

} // namespace

CDocumentShell::~CDocumentShell() = default;

uint32_t CDocumentShell::FindInstanceByOpenFile(const QString&) const
{
    return 0;
}

bool CDocumentShell::BringCopyToFront(uint32_t)
{
    return false;
}

void CDocumentShell::PublishOpenFilePath(const QString&) {}

void CDocumentShell::StartNewInstance(const QString&) {}

void CDocumentShell::SendToCopies(const std::vector<uint32_t>&, unsigned, uint32_t, uint32_t) {}

void CDocumentShell::SetStatusProgress(int, int, const QString*) {}

void CDocumentShell::SetMainWindowTitle(const QString& title)
{
    if (CMDIFrameWnd* frame = AfxGetMainWnd(); frame && frame->windowTitle() != title)
        frame->setWindowTitle(title);
}

void CDocumentShell::SetBackgroundText(const QString&) {}

void CDocumentShell::SyncZoomCombo() {}

void CDocumentShell::RestartApplication() {}

void CDocumentShell::SetStatusPaneTexts(const QString&, const QString&) {}

void CDocumentShell::TrackZoomMenu(const std::vector<std::pair<unsigned, QString>>&) {}

int CDocumentShell::GetZoomSliderPosition() const
{
    return -1;
}

bool CDocumentShell::IsZoomSliderDown() const
{
    return false;
}

bool CDocumentShell::NewWindowForActiveDocument()
{
    CMDIFrameWnd* frame = AfxGetMainWnd();
    // Each step passes null on, so the one test of child covers a missing frame, document or
    // template as well as a failed creation.
    CDocument* document = frame ? frame->GetActiveDocument() : nullptr;
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    CMDIChildWnd* child = docTemplate ? docTemplate->CreateNewFrame(document) : nullptr;
    if (!child) {
        KvMessageBoxId(IDS_COMMAND_FAILURE, MB_ICONWARNING);
        return false;
    }
    docTemplate->InitialUpdateFrame(child, document, true);
    return true;
}

void CDocumentShell::EnableMainBars(bool enable)
{
    CMDIFrameWnd* frame = AfxGetMainWnd();
    if (!frame)
        return;
    if (QWidget* menu = frame->menuWidget())
        menu->setEnabled(enable);
    // Direct children only: tool bars nested inside other widgets of the frame keep their own
    // state.
    for (QToolBar* bar : frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        bar->setEnabled(enable);
}

CDocumentShell& KvDocumentShell()
{
    return g_installed ? *g_installed : defaultShell();
}

CDocumentShell* InstallDocumentShell(CDocumentShell* shell)
{
    CDocumentShell* previous = g_installed;
    g_installed = shell;
    return previous;
}

// Without a main frame the settings say how its tool bar would be built.
bool CDocumentShell::ToolbarSizeFollowsMetrics() const
{
    uint32_t byMetrics = 1;
    ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), byMetrics);
    return byMetrics != 0;
}

int CDocumentShell::ToolbarSizeKind() const
{
    uint32_t kind = 0;
    ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("ToolbarBtnSizeKind"), kind);
    // Clamped while still unsigned: 7 becomes 3, and 0xFFFFFFFF also becomes 3 instead of turning
    // into -1.
    return int(std::min<uint32_t>(kind, 3));
}

void CDocumentShell::ExitApplication() {}
