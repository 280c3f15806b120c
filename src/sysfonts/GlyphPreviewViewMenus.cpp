// The preview page's pop-up menu (the clipboard, selection and format
// commands) and the bar's save menu. Their items are the command table's;
// the page answers their commands and their update rules.

#include "sysfonts/GlyphPreviewView.h"

#include "platform/PopupMenus.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

namespace {

enum PreviewMenu : unsigned { kPreviewPageMenu = 352, kPreviewSaveMenu = 353 };

} // namespace

// Ties each command id to its handler and, where it can be greyed out, to the rule that enables
// it. The two save commands get no rule here. The lambdas capture this, so they must not be called
// after the view is gone.
void CGlyphPreviewView::AddMenuCommands()
{
    // Shared by cut, copy, delete and deselect, which all need at least one selected frame.
    const auto selected = [this](CCmdUI* ui) { ui->Enable(HasSelection()); };
    OnCommand(CGlyphPreviewWnd::ID_CUT, [this] { CutFrames(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_CUT, selected);
    OnCommand(CGlyphPreviewWnd::ID_COPY, [this] { CopyFrames(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_COPY, selected);
    OnCommand(CGlyphPreviewWnd::ID_PASTE, [this] { PasteFrames(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_PASTE, [this](CCmdUI* ui) { ui->Enable(CanPaste()); });
    OnCommand(CGlyphPreviewWnd::ID_DELETE, [this] { DeleteSelectedFrames(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_DELETE, selected);
    OnCommand(CGlyphPreviewWnd::ID_SELECT_ALL, [this] { SelectAll(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_SELECT_ALL, [this](CCmdUI* ui) { ui->Enable(!m_page.Frames().empty()); });
    OnCommand(CGlyphPreviewWnd::ID_DESELECT, [this] { DeselectAll(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_DESELECT, selected);
    OnCommand(CGlyphPreviewWnd::ID_CLEAR_CHARS, [this] { ClearChars(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_CLEAR_CHARS, [this](CCmdUI* ui) { ui->Enable(CanClearChars()); });
    OnCommand(CGlyphPreviewWnd::ID_PROPERTIES, [this] { EditProperties(); });
    OnUpdateCommandUI(CGlyphPreviewWnd::ID_PROPERTIES, [this](CCmdUI* ui) { ui->Enable(CanEditProperties()); });
    OnCommand(CGlyphPreviewWnd::ID_SAVE_DEFAULT, [this] { SaveLayoutAsDefault(); });
    OnCommand(CGlyphPreviewWnd::ID_SAVE_AS, [this] { SaveLayoutAs(); });
}

QMenu* CGlyphPreviewView::CreateSaveMenu(QWidget* parent)
{
    return CreatePopupMenu(kPreviewSaveMenu, *this, parent);
}

void CGlyphPreviewView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard has no click position, so it appears at the stored mouse
    // point, which is in widget coordinates and has to be mapped to the screen.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(m_ptMouse) : event->globalPos();
    // The view is the menu's parent, but the unique_ptr deletes the menu as soon as exec returns;
    // otherwise each right-click would leave another child menu until the view is destroyed.
    std::unique_ptr<QMenu> menu(CreatePopupMenu(kPreviewPageMenu, *this, this));
    menu->exec(at);
}
