/*
 * Gives a label a context menu that copies its text or shows the active view's glyph in the
 * character table. The constructor binds both commands to this object and the menu is created with
 * it as the target, so the handlers here carry out the choice. The jump brings up the table first
 * and then scrolls it, except in Gaiji mode, where the document does the move.
 */
#include "chartable/ContextMenuStatic.h"

#include "chartable/CharTableWnd.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/MDIFrameWnd.h"
#include "platform/Messages.h"
#include "platform/PopupMenus.h"
#include "platform/WinApp.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

namespace {

// The main frame's command that opens the character table.
constexpr unsigned kContextShowCharTableCommand = 32814;

CCharTableWnd* OpenCharTable()
{
    MainFrameState& state = KvDocumentShell().state;
    if (!state.pCharTableWnd)
        if (CMDIFrameWnd* frame = AfxGetMainWnd())
            SendKvMessage(frame, WM_COMMAND, kContextShowCharTableCommand);
    // The pointer is read again after the command, so a table created by it is found; the result
    // is null if there is still none.
    auto* table = dynamic_cast<CCharTableWnd*>(state.pCharTableWnd.data());
    if (!table)
        return nullptr;
    // show() alone would leave a minimized window minimized.
    if (table->isMinimized())
        table->showNormal();
    table->show();
    table->raise();
    return table;
}

} // namespace

CContextMenuStatic::CContextMenuStatic(QWidget* parent) : QLabel(parent)
{
    OnCommand(ID_COPY, [this] { OnCopy(); });
    OnCommand(ID_JUMP_TO_CHAR_LIST, [this] { OnJumpToCharList(); });
}

QMenu* CContextMenuStatic::CreateContextMenu()
{
    constexpr unsigned kCodeFieldMenu = 297;
    return CreatePopupMenu(kCodeFieldMenu, *this, this);
}

void CContextMenuStatic::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is built anew for each request and deleted once exec returns.
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(event->globalPos());
}

void CContextMenuStatic::OnCopy()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text().left(kMaxCopiedLength));
}

void CContextMenuStatic::OnJumpToCharList()
{
    MainFrameState& state = KvDocumentShell().state;
    auto* document = qobject_cast<CKivrelDoc*>(state.pCurrentDoc.data());
    if (!document)
        return;
    // Tested before the edit view, so this path works without an active one.
    if (state.bGaijiMode) {
        document->GoToGaijiCharacter(1);
        return;
    }
    if (!document->GetActiveEditView())
        return;
    // Read before the table is opened and raised, so that a change of active view cannot alter the
    // target.
    const uint16_t glyph = document->GetActiveViewGlyph();
    if (CCharTableWnd* table = OpenCharTable())
        table->GoToGlyph(glyph);
}
