// The character table's two pop-up menus: a cell's (copy, paste, the
// horizontal form of a vertical one) and the bar's menu button's (the
// display switches and help). Their items are the command table's; this
// window answers their commands and their update rules.

#include "chartable/CharTableWnd.h"

#include "chartable/CharTableDialogBar.h"
#include "chartable/TableHelp.h"
#include "platform/HelpTopics.h"
#include "platform/PopupMenus.h"
#include "platform/ScreenDpi.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

enum CharTableMenu : unsigned { kCellMenu = 142, kVerticalCellMenu = 595, kBarMenu = 360, kListBarMenu = 571 };

enum CharTableMenuCommand : unsigned {
    kCopyCommand = 32817,
    kPasteCommand = 32875,
    kShowHorizontalCommand = 33196,
    kSpecifyCharCommand = 33113,
    kOnlyCreatedCommand = 33114,
    kViewWhenScrollCommand = 33115,
    kListModeCommand = 33185,
    kTableHelpCommand = 57670,
};

} // namespace

void CCharTableWnd::AddMenuCommands()
{
    OnCommand(kCopyCommand, [this] { OnCopy(); });
    OnUpdateCommandUI(kCopyCommand, [this](CCmdUI* ui) { ui->Enable(OnUpdateCopy()); });
    OnCommand(kPasteCommand, [this] { OnPaste(); });
    OnUpdateCommandUI(kPasteCommand, [this](CCmdUI* ui) { ui->Enable(OnUpdatePaste()); });
    OnCommand(kShowHorizontalCommand, [this] { OnShowHorizontal(); });

    OnCommand(kSpecifyCharCommand, [this] { OnSpecifyChar(); });
    // The picker chooses a glyph for its caller: it opens none and keeps its grid.
    OnUpdateCommandUI(kSpecifyCharCommand, [this](CCmdUI* ui) { ui->Enable(!m_bPickerMode); });
    OnCommand(kOnlyCreatedCommand, [this] { OnDispOnlyCreatedChar(); });
    OnUpdateCommandUI(kOnlyCreatedCommand, [this](CCmdUI* ui) { ui->SetCheck(m_layout.m_bDispOnlyCreatedChar); });
    OnCommand(kViewWhenScrollCommand, [this] { OnViewWhenScroll(); });
    OnUpdateCommandUI(kViewWhenScrollCommand, [this](CCmdUI* ui) { ui->SetCheck(m_settings.bViewWhenScroll); });
    OnCommand(kListModeCommand, [this] { OnListMode(); });
    OnUpdateCommandUI(kListModeCommand, [this](CCmdUI* ui) {
        ui->Enable(!m_bPickerMode);
        ui->SetCheck(m_layout.m_bListMode);
    });
    OnCommand(kTableHelpCommand,
              [this] { ShowTableHelp(m_bPickerMode ? HelpContext::kCharPicker : HelpContext::kCharTable); });
    OnUpdateCommandUI(kTableHelpCommand, [](CCmdUI* ui) { ui->Enable(TableHelpAvailable()); });
    // The list's "テキストファイルの文字を表示" has no handler here and stays disabled.
}

QMenu* CCharTableWnd::CreateBarMenu()
{
    return CreatePopupMenu(m_layout.m_bListMode ? kListBarMenu : kBarMenu, *this, this);
}

void CCharTableWnd::ShowBarMenu()
{
    std::unique_ptr<QMenu> menu(CreateBarMenu());
    QToolButton* button = m_dialogBar->menuButton();
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
}

void CCharTableWnd::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint at = event->pos();
    if (!m_pDoc)
        return;
    if (m_layout.m_bListMode) {
        const int barHeight = m_dialogBar ? m_dialogBar->height() : 0;
        if (at.y() < barHeight + std::max(TableRect().height() / 8, CScreenDpi::ScaleY(80)))
            return;
    } else if (!ChooseMenuCell(at.x(), at.y())) {
        return;
    }
    std::unique_ptr<QMenu> menu(CreatePopupMenu(m_layout.m_bDispVert ? kVerticalCellMenu : kCellMenu, *this, this));
    menu->exec(event->globalPos());
}
