// The Window menu of the main frame: the child windows' arrangements, the
// tab switch and the arrangement of all running copies' main windows.

#include "app/AppCommandIds.h"
#include "app/InstanceArranger.h"
#include "app/MainFrame.h"
#include "app/MdiArrangement.h"
#include "app/RunningCopyRecord.h"
#include "app/SyncChoice.h"
#include "app/MdiTabs.h"
#include "app/MyWindowsManagerDialog.h"
#include "platform/CmdTarget.h"
#include "platform/ModalRunner.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

template <typename Kind>
struct MenuArrangement {
    unsigned id;
    Kind kind;
    const char* text;
};
using CopyArrangement = MenuArrangement<ArrangeKind>;
using ChildArrangement = MenuArrangement<MdiArrangeKind>;

const CopyArrangement kCopyArrangements[] = {
    {ID_ARRANGE_COPIES_CASCADE, ArrangeKind::Cascade, "重ねて表示(&C)"},
    {ID_ARRANGE_COPIES_STACKED, ArrangeKind::Stacked, "上下に並べて表示(&V)"},
    {ID_ARRANGE_COPIES_SIDE_BY_SIDE, ArrangeKind::SideBySide, "左右に並べて表示(&H)"},
    {ID_ARRANGE_COPIES_TILED, ArrangeKind::Tiles, "タイル状に並べて表示(&T)"},
};

const ChildArrangement kChildArrangements[] = {
    {ID_WINDOW_CASCADE, MdiArrangeKind::Cascade, "重ねて表示(&C)"},
    {ID_WINDOW_TILE_HORZ, MdiArrangeKind::Stacked, "上下に並べて表示(&V)"},
    {ID_WINDOW_TILE_VERT, MdiArrangeKind::SideBySide, "左右に並べて表示(&H)"},
    {ID_WINDOW_ARRANGE, MdiArrangeKind::Icons, "アイコンの整列(&A)"},
};

std::vector<uint32_t> OtherCopies()
{
    std::vector<uint32_t> handles;
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        handles.push_back(copy.info.mainWindow);
    return handles;
}

} // namespace

void CMainFrame::CreateWindowMenu()
{
    // The glyph window adds its own items to this View menu when it opens.
    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    AddCommand(view, ID_SYNC_COPIES, QStringLiteral("他のKivrelを同期する(&Q)..."));
    AddCommand(view, ID_SYNC_SIBLINGS, QStringLiteral("Mendroを同期する(&T)..."));

    QMenu* menu = menuBar()->addMenu(QStringLiteral("ウィンドウ(&W)"));
    for (const ChildArrangement& item : kChildArrangements)
        AddCommand(menu, item.id, QString::fromUtf8(item.text));
    AddCommand(menu, ID_WINDOW_TABS, QStringLiteral("タブで表示(&T)"))->setCheckable(true);
    QMenu* copies = menu->addMenu(QStringLiteral("全Kivrelを整列して表示(&E)"));
    for (const CopyArrangement& item : kCopyArrangements)
        AddCommand(copies, item.id, QString::fromUtf8(item.text));
}

void CMainFrame::AddWindowCommands()
{
    OnCommand(ID_WINDOW_TABS, [this] { SetMdiTabs(!m_bTabs); });
    OnCommand(ID_WINDOW_LIST, [this] {
        CMyWindowsManagerDialog dialog(*this);
        if (ModalRunner<CMyWindowsManagerDialog>::Installed())
            ModalRunner<CMyWindowsManagerDialog>::Run(dialog, QDialog::Rejected);
        else
            dialog.exec();
    });
    OnCommand(ID_SYNC_COPIES, [this] { ChooseSyncWindows(this, SyncTarget::Copies); });
    OnCommand(ID_SYNC_SIBLINGS, [this] { ChooseSyncWindows(this, SyncTarget::Siblings); });
    for (const ChildArrangement& item : kChildArrangements) {
        const MdiArrangeKind kind = item.kind;
        OnCommand(item.id, [this, kind] {
            SetMdiTabs(false);
            ArrangeMdiWindows(*mdiArea(), kind);
        });
    }
    for (const CopyArrangement& item : kCopyArrangements) {
        const ArrangeKind kind = item.kind;
        OnCommand(item.id, [this, kind] {
            CInstanceArranger::Arrange(kind, *this, static_cast<uint32_t>(QCoreApplication::applicationPid()),
                                       OtherCopies());
        });
        OnUpdateCommandUI(item.id, [](CCmdUI* cmdUI) { cmdUI->Enable(CInstanceArranger::IsSupported()); });
    }
}
