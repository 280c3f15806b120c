// Choosing the windows that follow the shown character: names, the dialog's
// ticks, the message when nobody runs, and dropping copies whose record is gone.

#include "app/CopyChannel.h"
#include "app/RunningCopyRecord.h"
#include "app/SelectSynchroDlg.h"
#include "app/SyncChoice.h"
#include "common/MainWindowFixture.h"
#include "common/PlantedSibling.h"
#include "common/TestSupport.h"
#include "platform/DocumentShell.h"
#include "platform/HelpViewer.h"
#include "platform/ModalRunner.h"

#include <QListWidget>
#include <QPushButton>

namespace {

TEST(SyncChoice, NamesAreCutBeforeTheProgramName)
{
    struct Case {
        const char* title;
        const char* program;
        const char* name;
    };
    // The last two rows are titles that must come back whole: one is the bare program name with
    // nothing before it, the other ends in a program name that was not asked for.
    const Case cases[] = {
        {"aj1-small.otf - Kivrel", "Kivrel", "aj1-small.otf"},
        {"a - b.otf - Kivrel - [う]", "Kivrel", "a - b.otf"},
        {"font.ttf - Mendro", "Mendro", "font.ttf"},
        {"Kivrel", "Kivrel", "Kivrel"},
        {"x.otf - Mendro", "Kivrel", "x.otf - Mendro"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncCandidateName(QString::fromUtf8(c.title), QString::fromUtf8(c.program)), QString::fromUtf8(c.name));
    // The result keeps the order of the first list, and the second only decides who stays: 7 is
    // missing from {9, 5} and drops out, and 5 still comes before 9.
    EXPECT_EQ(LiveSyncWindows({5, 7, 9}, {9, 5}), (std::vector<uint32_t>{5, 9}));
}

TEST(SyncChoice, DialogTicksAndReturnsTheWindowsInListOrder)
{
    // The flag picks the program named in the title: false gives Kivrel, true gives Mendro. Each
    // entry holds a window's number, its shown name and whether it starts ticked, so 11 and 13 are
    // returned before any click.
    CSelectSynchroDlg dialog(false, {{11, "a.otf", true}, {12, "b.otf", false}, {13, "c.otf", true}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("同期するKivrelの選択"));
    EXPECT_EQ(dialog.TickedWindows(), (std::vector<uint32_t>{11, 13}));
    // The buttons are looked up by object name, so renaming one in the dialog leaves a null
    // pointer here.
    dialog.findChild<QPushButton*>("IDC_SELECT_ALL")->click();
    EXPECT_EQ(dialog.TickedWindows(), (std::vector<uint32_t>{11, 12, 13}));
    dialog.findChild<QPushButton*>("IDC_CLEAR_ALL")->click();
    EXPECT_TRUE(dialog.TickedWindows().empty());
    EXPECT_EQ(CSelectSynchroDlg(true, {}).windowTitle(), QStringLiteral("同期するMendroの選択"));
}

using SyncChoiceHelp = MainWindowTest;

TEST_F(SyncChoiceHelp, HelpOpensTheProgramsHelpInBothModes)
{
    QStringList opened;
    // The replacement records only the file name, so the check does not depend on the folder of
    // the help pages. It holds a reference to the local list, so the previous opener has to be
    // back in place before the test ends.
    const HelpOpener previous = SetHelpOpenerForTest([&](const QString& path) {
        opened << QFileInfo(path).fileName();
        return true;
    });
    for (const bool siblingMode : {false, true}) {
        CSelectSynchroDlg dialog(siblingMode, {}, &main());
        auto* help = dialog.findChild<QPushButton*>("IDHELP");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(), QStringLiteral("ヘルプ(&H)"));
        ASSERT_TRUE(help->isEnabled());
        help->click();
        EXPECT_TRUE(NothingShown());
    }
    SetHelpOpenerForTest(previous);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("synchro.html"), QStringLiteral("synchro.html")}));
}

class SyncChoiceCommand : public RecordedMessagesTest {
protected:
    void TearDown() override
    {
        ModalRunner<CSelectSynchroDlg>::Install(nullptr);
        KvDocumentShell().state.syncCopies.clear();
        KvDocumentShell().state.syncSiblings.clear();
    }
};

TEST_F(SyncChoiceCommand, NobodyToChooseIsSaid)
{
    ChooseSyncWindows(nullptr, SyncTarget::Copies);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("他のKivrelはありません。")));
    ChooseSyncWindows(nullptr, SyncTarget::Siblings);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("Mendroは起動されていません。")));
}

TEST_F(SyncChoiceCommand, APlantedSiblingIsListedChosenAndDroppedWhenItsRecordGoes)
{
    constexpr uint32_t sibling = 999999971u;
    PlantedSibling planted(sibling, QStringLiteral("/fonts/sample.ttf"));
    std::vector<QString> shown;
    // This function plays the user: it gets the dialog ChooseSyncWindows built, and its return
    // value counts as the dialog's result.
    ModalRunner<CSelectSynchroDlg>::Install([&shown](CSelectSynchroDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("同期するMendroの選択"));
        for (int i = 0; i < dialog.list()->count(); ++i)
            shown.push_back(dialog.list()->item(i)->text());
        dialog.list()->item(0)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    });
    ChooseSyncWindows(nullptr, SyncTarget::Siblings);
    EXPECT_TRUE(NothingShown());
    // The planted listener does not answer the window query: the name is the file's.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("sample.ttf")}));
    EXPECT_EQ(KvDocumentShell().state.syncSiblings, (std::vector<uint32_t>{sibling}));
    // A record only read is never removed: it is still listed.
    EXPECT_EQ(CRunningCopyRecord::ListSiblingCopies().size(), 1u);

    planted.Remove();
    // Pruning returns the numbers it dropped and also takes them out of the shell's list, which
    // the next line checks.
    EXPECT_EQ(PruneSyncLists(), (std::vector<uint32_t>{sibling}));
    EXPECT_TRUE(KvDocumentShell().state.syncSiblings.empty());
}

TEST_F(SyncChoiceCommand, CancelKeepsTheChoice)
{
    constexpr uint32_t sibling = 999999972u;
    PlantedSibling planted(sibling, QStringLiteral("/fonts/a.ttf"));
    KvDocumentShell().state.syncSiblings = {sibling};
    ModalRunner<CSelectSynchroDlg>::Install([](CSelectSynchroDlg& dialog) {
        EXPECT_EQ(dialog.TickedWindows(), (std::vector<uint32_t>{sibling})); // pre-ticked
        // Unticking the only row makes the outcome telling: had the dialog's ticks been stored
        // despite the rejection, the list would be empty.
        dialog.list()->item(0)->setCheckState(Qt::Unchecked);
        return int(QDialog::Rejected);
    });
    ChooseSyncWindows(nullptr, SyncTarget::Siblings);
    EXPECT_EQ(KvDocumentShell().state.syncSiblings, (std::vector<uint32_t>{sibling}));
}

} // namespace
