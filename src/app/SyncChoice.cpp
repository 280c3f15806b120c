/*
 * Lets the user choose which other running windows stand in the document shell's two sync lists,
 * and clears those lists of windows whose records are gone. Choosing prunes first, then gathers
 * the records for the target, asks their windows for titles, runs the dialog and stores what was
 * ticked. Both entry points change the shell's state directly, so a list may shrink even when the
 * user cancels the dialog.
 */
#include "app/SyncChoice.h"

#include "app/CopyChannel.h"
#include "app/RunningCopyRecord.h"
#include "app/SelectSynchroDlg.h"
#include "platform/DocumentShell.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kNameQueryDeadlineMs = 1000;

std::vector<RunningCopy> OtherRecords(SyncTarget target)
{
    std::vector<RunningCopy> records =
        target == SyncTarget::Copies ? CRunningCopyRecord::ListCopies() : CRunningCopyRecord::ListSiblingCopies();
    const auto self = static_cast<uint32_t>(QCoreApplication::applicationPid());
    // This copy's own record is the one whose mainWindow equals the process id, so a copy is not
    // offered to itself. A record with 0 there gives nothing to address and is dropped too.
    std::erase_if(records, [self](const RunningCopy& r) { return r.info.mainWindow == 0 || r.info.mainWindow == self; });
    return records;
}

std::vector<uint32_t> Windows(const std::vector<RunningCopy>& records)
{
    std::vector<uint32_t> windows;
    for (const RunningCopy& record : records)
        windows.push_back(record.info.mainWindow);
    return windows;
}

// A window that tells its title is named by it; one that does not, by the
// file its record shows.
std::vector<SyncCandidate> Candidates(const std::vector<RunningCopy>& records, const std::vector<uint32_t>& chosen,
                                      SyncTarget target)
{
    const QString program = target == SyncTarget::Copies ? QStringLiteral("Kivrel") : QStringLiteral("Mendro");
    // One call asks all the windows; a window missing from the answers keeps its file name and is
    // still offered.
    const auto answers = CCopyChannel::QueryWindows(Windows(records), kNameQueryDeadlineMs);
    std::vector<SyncCandidate> candidates;
    for (const RunningCopy& record : records) {
        const uint32_t window = record.info.mainWindow;
        QString name = QFileInfo(record.info.path).fileName();
        for (const auto& [answered, info] : answers)
            if (answered == window)
                name = SyncCandidateName(info.title, program);
        const bool ticked = std::find(chosen.begin(), chosen.end(), window) != chosen.end();
        candidates.push_back({window, name, ticked});
    }
    return candidates;
}

} // namespace

void ChooseSyncWindows(QWidget* parent, SyncTarget target)
{
    PruneSyncLists();
    MainFrameState& state = KvDocumentShell().state;
    // A reference, so that the assignment after the dialog writes into the shell's state and not
    // into a copy.
    std::vector<uint32_t>& list = target == SyncTarget::Copies ? state.syncCopies : state.syncSiblings;
    const std::vector<RunningCopy> records = OtherRecords(target);
    if (records.empty()) {
        KvMessageBox(target == SyncTarget::Copies ? QStringLiteral("他のKivrelはありません。")
                                                  : QStringLiteral("Mendroは起動されていません。"),
                     MB_OK | MB_ICONINFORMATION);
        return;
    }
    CSelectSynchroDlg dialog(target == SyncTarget::Siblings, Candidates(records, list, target), parent);
    const int result = ModalRunner<CSelectSynchroDlg>::Installed()
        ? ModalRunner<CSelectSynchroDlg>::Run(dialog, QDialog::Rejected)
        : dialog.exec();
    // The whole list is replaced, not merged; any result other than Accepted leaves the pruned
    // list as it is.
    if (result == QDialog::Accepted)
        list = dialog.TickedWindows();
}

std::vector<uint32_t> PruneSyncLists()
{
    MainFrameState& state = KvDocumentShell().state;
    std::vector<uint32_t> dropped;
    auto prune = [&dropped](std::vector<uint32_t>& list, SyncTarget target) {
        // With nothing to drop, the records need not be read.
        if (list.empty())
            return;
        const std::vector<uint32_t> kept = LiveSyncWindows(list, Windows(OtherRecords(target)));
        // Compared before the list is overwritten: with 10, 20, 30 listed and 10, 30 kept, 20 goes
        // to dropped. Both lists add to the same vector, copies first.
        for (uint32_t window : list)
            if (std::find(kept.begin(), kept.end(), window) == kept.end())
                dropped.push_back(window);
        list = kept;
    };
    prune(state.syncCopies, SyncTarget::Copies);
    prune(state.syncSiblings, SyncTarget::Siblings);
    return dropped;
}
