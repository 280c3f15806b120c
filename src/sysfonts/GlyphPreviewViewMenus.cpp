// The preview page's pop-up menu (the clipboard, selection and format
// commands) and the bar's save menu. Their items are the command table's;
// the page answers their commands and their update rules.

#include "sysfonts/GlyphPreviewView.h"

#include "platform/PopupMenus.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

namespace {

enum PreviewMenu : unsigned { kPreviewPageMenu = 352, kPreviewSaveMenu = 353 };

enum PreviewMenuCommand : unsigned {
    kPreviewDelete = 33091,
    kPreviewProperties = 33092,
    kPreviewCut = 33095,
    kPreviewCopy = 33096,
    kPreviewPaste = 33097,
    kPreviewSelectAll = 33098,
    kPreviewDeselect = 33099,
    kPreviewClearChars = 33100,
    kPreviewSaveDefault = 33101,
    kPreviewSaveAs = 33102,
};

} // namespace

void CGlyphPreviewView::AddMenuCommands()
{
    const auto selected = [this](CCmdUI* ui) { ui->Enable(HasSelection()); };
    OnCommand(kPreviewCut, [this] { CutFrames(); });
    OnUpdateCommandUI(kPreviewCut, selected);
    OnCommand(kPreviewCopy, [this] { CopyFrames(); });
    OnUpdateCommandUI(kPreviewCopy, selected);
    OnCommand(kPreviewPaste, [this] { PasteFrames(); });
    OnUpdateCommandUI(kPreviewPaste, [this](CCmdUI* ui) { ui->Enable(CanPaste()); });
    OnCommand(kPreviewDelete, [this] { DeleteSelectedFrames(); });
    OnUpdateCommandUI(kPreviewDelete, selected);
    OnCommand(kPreviewSelectAll, [this] { SelectAll(); });
    OnUpdateCommandUI(kPreviewSelectAll, [this](CCmdUI* ui) { ui->Enable(!m_page.Frames().empty()); });
    OnCommand(kPreviewDeselect, [this] { DeselectAll(); });
    OnUpdateCommandUI(kPreviewDeselect, selected);
    OnCommand(kPreviewClearChars, [this] { ClearChars(); });
    OnUpdateCommandUI(kPreviewClearChars, [this](CCmdUI* ui) { ui->Enable(CanClearChars()); });
    OnCommand(kPreviewProperties, [this] { EditProperties(); });
    OnUpdateCommandUI(kPreviewProperties, [this](CCmdUI* ui) { ui->Enable(CanEditProperties()); });
    OnCommand(kPreviewSaveDefault, [this] { SaveLayoutAsDefault(); });
    OnCommand(kPreviewSaveAs, [this] { SaveLayoutAs(); });
}

QMenu* CGlyphPreviewView::CreateSaveMenu(QWidget* parent)
{
    return CreatePopupMenu(kPreviewSaveMenu, *this, parent);
}

void CGlyphPreviewView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(m_ptMouse) : event->globalPos();
    std::unique_ptr<QMenu> menu(CreatePopupMenu(kPreviewPageMenu, *this, this));
    menu->exec(at);
}
