// The Window menu's commands: the child windows' arrangements, the tab
// switch and the arrangement of all running copies' main windows.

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

namespace {

// Ties a menu command to the arrangement it asks for, so AddWindowCommands can register a whole
// group of commands in one loop.
template <typename Kind>
struct MenuArrangement {
    unsigned id;
    Kind kind;
};
using CopyArrangement = MenuArrangement<ArrangeKind>;
using ChildArrangement = MenuArrangement<MdiArrangeKind>;

const CopyArrangement kCopyArrangements[] = {
    {ID_ARRANGE_COPIES_CASCADE, ArrangeKind::Cascade},
    {ID_ARRANGE_COPIES_STACKED, ArrangeKind::Stacked},
    {ID_ARRANGE_COPIES_SIDE_BY_SIDE, ArrangeKind::SideBySide},
    {ID_ARRANGE_COPIES_TILED, ArrangeKind::Tiles},
};

// Horizontal tiles lie one above another, so TILE_HORZ pairs with Stacked and TILE_VERT with
// SideBySide.
const ChildArrangement kChildArrangements[] = {
    {ID_WINDOW_CASCADE, MdiArrangeKind::Cascade},
    {ID_WINDOW_TILE_HORZ, MdiArrangeKind::Stacked},
    {ID_WINDOW_TILE_VERT, MdiArrangeKind::SideBySide},
    {ID_WINDOW_ARRANGE, MdiArrangeKind::Icons},
};

// The number held as mainWindow is a process id: a copy publishes its own under that name, which
// is why the commands below pass applicationPid() for this window.
std::vector<uint32_t> OtherCopies()
{
    std::vector<uint32_t> handles;
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        handles.push_back(copy.info.mainWindow);
    return handles;
}

} // namespace

void CMainFrame::AddWindowCommands()
{
    OnCommand(ID_WINDOW_TABS, [this] { SetMdiTabs(!m_bTabs); });
    OnCommand(ID_WINDOW_LIST, [this] {
        CMyWindowsManagerDialog dialog(*this);
        // An installed runner shows the dialog in place of exec(), so the dialog never runs both
        // ways.
        if (ModalRunner<CMyWindowsManagerDialog>::Installed())
            ModalRunner<CMyWindowsManagerDialog>::Run(dialog, QDialog::Rejected);
        else
            dialog.exec();
    });
    OnCommand(ID_SYNC_COPIES, [this] { ChooseSyncWindows(this, SyncTarget::Copies); });
    OnCommand(ID_SYNC_SIBLINGS, [this] { ChooseSyncWindows(this, SyncTarget::Siblings); });
    for (const ChildArrangement& item : kChildArrangements) {
        // The handler runs long after this loop has ended, so it carries its own copy of the kind.
        const MdiArrangeKind kind = item.kind;
        OnCommand(item.id, [this, kind] {
            // Goes through the frame's own SetMdiTabs, the one the tab command uses, before the
            // area is arranged.
            SetMdiTabs(false);
            ArrangeMdiWindows(*mdiArea(), kind);
        });
    }
    for (const CopyArrangement& item : kCopyArrangements) {
        const ArrangeKind kind = item.kind;
        // OtherCopies() is called inside the handler, so the list is as fresh as the command, not
        // as old as the menu.
        OnCommand(item.id, [this, kind] {
            CInstanceArranger::Arrange(kind, *this, static_cast<uint32_t>(QCoreApplication::applicationPid()),
                                       OtherCopies());
        });
        OnUpdateCommandUI(item.id, [](CCmdUI* cmdUI) { cmdUI->Enable(CInstanceArranger::IsSupported()); });
    }
}
