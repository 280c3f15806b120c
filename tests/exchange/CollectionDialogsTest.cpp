// The collection face dialog's list and its damaged-file refusal, and the
// file check's progress window.

#include "common/TestSupport.h"
#include "exchange/CollectionFaceDialog.h"
#include "exchange/FileCheckProgressDlg.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class CollectionFaceDialogTest : public RecordedMessagesTest {};

// OnInitDialog is called directly, so the list is filled without a modal loop. The dialog is
// handed both the parsed collection header and the file's bytes beforehand, as it is given no path
// to open.
TEST_F(CollectionFaceDialogTest, ListsEveryFaceWithTheFirstSelected)
{
    QFile file(FixturePath("collection.ttc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    CFontNumberDlg dialog;
    ReadSfntCollectionHeader(ByteReader(bytes), dialog.m_Collection);
    dialog.m_File = ByteReader(bytes);
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.faceList()->count(), 2);
    EXPECT_EQ(dialog.faceList()->item(1)->text(), QStringLiteral("キブレル試験集合ゴシック"));
    EXPECT_EQ(dialog.faceList()->currentRow(), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("フォントの指定"));
    // Row 0 is only highlighted at this point. The font number stays -1 because nothing has been
    // accepted yet.
    EXPECT_EQ(dialog.m_nFontNumber, -1);
}

TEST_F(CollectionFaceDialogTest, ADamagedFaceEndsTheDialogAsCancelled)
{
    QFile file(FixturePath("collection.ttc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second face's tables are cut off.
    const QByteArray whole = file.readAll();
    CFontNumberDlg dialog;
    // The header is read from the whole file, so the second face's offset is known even though the
    // bytes given to the dialog stop short.
    ReadSfntCollectionHeader(ByteReader(whole), dialog.m_Collection);
    // With an offset of 1000 this would keep 1200 bytes: the second face's start is there, but not
    // all that it points to.
    const QByteArray cut = whole.left(qsizetype(dialog.m_Collection.offsets[1]) + 200);
    dialog.m_File = ByteReader(cut);
    // No button is pressed here, so the refusal itself has to end DoModal.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイルが壊れている可能性があります。")));
}

TEST(FileCheckProgressText, TheCounterChangesEveryStepThePercentageOnlyWhenItMoves)
{
    FileCheckProgress progress;
    EXPECT_EQ(progress.PercentText(), QStringLiteral("0%"));
    EXPECT_EQ(progress.CounterText(), QStringLiteral("0000"));
    // SetProgress returns whether the percentage moved. It is still 0 here, so the text keeps its
    // unpadded "0%", while the counter goes from "0000" to a number right-aligned in five columns.
    EXPECT_FALSE(progress.SetProgress(12, 0));
    EXPECT_EQ(progress.CounterText(), QStringLiteral("   12"));
    EXPECT_EQ(progress.PercentText(), QStringLiteral("0%"));
    EXPECT_TRUE(progress.SetProgress(345, 7));
    EXPECT_EQ(progress.PercentText(), QStringLiteral("  7%"));
    EXPECT_FALSE(progress.SetProgress(346, 7));
    EXPECT_EQ(progress.CounterText(), QStringLiteral("  346"));
    EXPECT_TRUE(progress.SetProgress(65534, 100));
    EXPECT_EQ(progress.PercentText(), QStringLiteral("100%"));
}

TEST(FileCheckProgressWindow, CancelAsksTheOwnerAndTheWindowStaysOpen)
{
    QWidget owner;
    CValidateProgressDlg dialog(&owner);
    QSignalSpy cancel(&dialog, &CValidateProgressDlg::cancelRequested);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    dialog.SetProgress(20, 40);
    EXPECT_EQ(dialog.progressBar()->value(), 40);
    EXPECT_EQ(dialog.percentLabel()->text(), QStringLiteral(" 40%"));
    EXPECT_EQ(dialog.counterLabel()->text(), QStringLiteral("   20"));

    // The click emits its signal before returning, so the count can be read without running an
    // event loop.
    dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(dialog.isVisible());

    // Without an owner there is nobody to ask, so the click emits nothing and the window still
    // stays open.
    CValidateProgressDlg orphan(nullptr);
    QSignalSpy orphanCancel(&orphan, &CValidateProgressDlg::cancelRequested);
    orphan.Create();
    orphan.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(orphanCancel.count(), 0);
    EXPECT_TRUE(orphan.isVisible());
}

} // namespace
