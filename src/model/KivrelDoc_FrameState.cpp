// What the main frame shows and keeps for the font document of this copy:
// the window title, which follows the document's path and modified state,
// and the frame state (published path, gaiji mode, the character table
// setting) that ends with the document.

#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kIdsFrameNotOwnFont = 61281;
const char* const kDiscardChanges = "変更内容は保存されません。閉じてもよろしいですか？";

} // namespace

void CKivrelDoc::ShowFrameTitle()
{
    m_strFrameTitle = MakeFrameTitle();
    m_bFrameTitleShown = true;
    KvDocumentShell().SetMainWindowTitle((IsModified() ? QStringLiteral("*") : QString()) + m_strFrameTitle);
}

void CKivrelDoc::RefreshFrameTitle()
{
    // Documents the batch tools open beside this copy's font leave the title alone.
    if (m_bFrameTitleShown && KvDocumentShell().state.pCurrentDoc == this)
        ShowFrameTitle();
}

void CKivrelDoc::SetModifiedFlag(bool modified)
{
    const bool changed = modified != IsModified();
    CDocument::SetModifiedFlag(modified);
    if (changed)
        RefreshFrameTitle();
}

void CKivrelDoc::ReleaseMainFrameState(bool rememberCharTable)
{
    CDocumentShell& shell = KvDocumentShell();
    MainFrameState& frame = shell.state;
    if (frame.pCurrentDoc != this)
        return;
    // Read at open outside gaiji mode only, so written the same way.
    if (rememberCharTable && !frame.bGaijiMode)
        WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("CharTableWndOpen"), frame.pCharTableWnd ? 1 : 0);
    shell.PublishOpenFilePath(QString());
    frame.pCurrentDoc = nullptr;
    frame.bGaijiMode = false;
    frame.gaijiFileName.clear();
    frame.gaijiFaceName.clear();
    frame.bGaijiFileCreated = false;
}

bool CKivrelDoc::ConfirmDiscardUnsavableChanges()
{
    // A macro's document reports to the macro, never in a box.
    if (!IsModified() || m_bCreatedByAutomation)
        return true;
    const QString text = LoadKvString(kIdsFrameNotOwnFont) + QStringLiteral("\n") + QString::fromUtf8(kDiscardChanges);
    return KvMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
