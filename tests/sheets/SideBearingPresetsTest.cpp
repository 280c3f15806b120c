// The favourite side-bearing pairs: the file as it is read and written, the
// list the user adds to, deletes from and picks from, and the character
// sheet taking a picked pair around the glyph's ink.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/ModalRunner.h"
#include "sheets/AddSideBearingDlg.h"
#include "sheets/RefSideBearingDlg.h"
#include "sheets/SetCharInfoSheet.h"
#include "sheets/SideBearingPresets.h"

#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Follows side-bearing pairs from bytes in a file to the fields of the character sheet. Parsed
// pairs become padded list entries, OnAdd and OnDelete change only the list, and accept() writes
// it back and hands over the chosen pair. The dialog tests share one file path and answer each
// modal dialog with a handler, which has to be installed before the dialog is opened. A handler
// plays the user and returns the dialog's result.
TEST(SideBearingPresetFile, LinesAreReadWithoutBlanksAndOddLinesPassedOver)
{
    // A line counts only if it holds exactly two integers, so "1,2,3", "12" and ",4" drop out
    // while "8,9" after them is still read. The UTF-8 mark is a literal of its own because a hex
    // escape swallows the hex digits that follow: "\xBF10" would be read as one escape.
    const struct {
        QByteArray bytes;
        std::vector<SideBearingPair> pairs;
    } cases[] = {
        {"10,20\r\n-5,7\r\n", {{10, 20}, {-5, 7}}},
        {" -5 , 7 \r\n\r\n\r\n30,40", {{-5, 7}, {30, 40}}},
        {"1,2,3\r\nabc\r\n12\r\n,4\r\n8,9\n", {{8, 9}}},
        {"", {}},
        // Old Mac files end their lines with CR alone.
        {"10,20\r-5,7\r30,40", {{10, 20}, {-5, 7}, {30, 40}}},
        // Saved by another editor: a UTF-8 mark, an ideographic space typed in full-width mode.
        {"\xEF\xBB\xBF" "10,20\r\n", {{10, 20}}},
        {QStringLiteral(u"10,\u300020\r\n").toUtf8(), {{10, 20}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSideBearingPresets(c.bytes), c.pairs) << c.bytes.toStdString();
}

TEST(SideBearingPresetFile, EntriesArePaddedAndWrittenBackAsPairs)
{
    // Each number is right-aligned to six characters with a tab between: three blanks before -20,
    // four before 30.
    EXPECT_EQ(SideBearingEntryText({-20, 30}), QStringLiteral("   -20\t    30"));
    EXPECT_EQ(ParseSideBearingEntry(QStringLiteral("   -20\t    30")), SideBearingPair(-20, 30));
    // The input is the entry texts of the list. The padding goes, the given order stays, and the
    // last line ends with CR LF too.
    EXPECT_EQ(SideBearingPresetBytes({SideBearingEntryText({5, 5}), SideBearingEntryText({-20, 30})}),
              QByteArray("5,5\r\n-20,30\r\n"));
}

class SideBearingPresetDialog : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_path = QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("Data/LRSide.csv"));
        // A file left by an earlier run would otherwise show up as pairs in the list.
        QFile::remove(m_path);
    }
    void TearDown() override
    {
        // The handlers are held outside the fixture and some capture this, so one left installed
        // could run after its test object is gone.
        ModalRunner<CRefSideBearingDlg>::Install(nullptr);
        ModalRunner<CAddSideBearingDlg>::Install(nullptr);
        QFile::remove(m_path);
    }
    void WriteFile(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray FileBytes() const
    {
        QFile file(m_path);
        // The marker tells a file that does not exist from one that is empty, which the
        // emptied-list test depends on.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    static QStringList Texts(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    static void AnswerAdd(int left, int right)
    {
        // Runs later, when OnAdd opens the dialog, so the numbers are captured by value. The
        // answer stays installed until another replaces it or TearDown removes it.
        ModalRunner<CAddSideBearingDlg>::Install([left, right](CAddSideBearingDlg& dialog) {
            dialog.leftEdit()->setText(QString::number(left));
            dialog.rightEdit()->setText(QString::number(right));
            dialog.accept();
            return dialog.result();
        });
    }
    static void Prepare(CRefSideBearingDlg& dialog)
    {
        // The caller has to set these before DoModal. The relative name with its backslash must
        // lead to the same file as m_path.
        dialog.m_strFileName = QStringLiteral("Data\\LRSide.csv");
        dialog.m_strLeftTitle = QStringLiteral("ﾚﾌﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ");
        dialog.m_strRightTitle = QStringLiteral("ﾗｲﾄｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ");
    }
    QString m_path;
};

TEST_F(SideBearingPresetDialog, PairsAreListedSortedAndAChangedListIsSavedInThatOrder)
{
    WriteFile("100,50\r\n-20,30\r\n");
    CRefSideBearingDlg dialog;
    Prepare(dialog);
    ModalRunner<CRefSideBearingDlg>::Install([this](CRefSideBearingDlg& d) {
        EXPECT_EQ(Texts(d.list()), QStringList({QStringLiteral("   -20\t    30"), QStringLiteral("   100\t    50")}));
        EXPECT_EQ(d.list()->currentRow(), 0);
        // A new pair lands in the sort order and is chosen.
        AnswerAdd(5, 5);
        d.OnAdd();
        // The order is that of the padded texts, not of the numbers: at the fourth character a
        // blank sorts before "-", and "-" before "1", which gives 5, -20, 100.
        EXPECT_EQ(Texts(d.list()).first(), QStringLiteral("     5\t     5"));
        EXPECT_EQ(d.list()->currentItem()->text(), QStringLiteral("     5\t     5"));
        // One already listed is only chosen.
        AnswerAdd(100, 50);
        d.OnAdd();
        EXPECT_EQ(d.list()->count(), 3);
        // The pair 100,50 was already in the last of the three rows, so the choice moves there and
        // no row is added.
        EXPECT_EQ(d.list()->currentRow(), 2);
        EXPECT_EQ(FileBytes(), QByteArray("100,50\r\n-20,30\r\n")) << "nothing written before OK";
        d.accept();
        return d.result();
    });
    EXPECT_EQ(dialog.DoModal(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_nLeft, 100);
    EXPECT_EQ(dialog.m_nRight, 50);
    EXPECT_EQ(FileBytes(), QByteArray("5,5\r\n-20,30\r\n100,50\r\n"));
}

TEST_F(SideBearingPresetDialog, CancelDropsTheChangesAndAnEmptiedListIsSavedButNothingChosen)
{
    WriteFile("10,10\r\n");
    {
        CRefSideBearingDlg dialog;
        Prepare(dialog);
        ModalRunner<CRefSideBearingDlg>::Install([](CRefSideBearingDlg& d) {
            // Deletes the only pair, from the list alone; reject() then leaves the file as it was.
            d.OnDelete();
            d.reject();
            return d.result();
        });
        EXPECT_EQ(dialog.DoModal(), int(QDialog::Rejected));
        EXPECT_EQ(FileBytes(), QByteArray("10,10\r\n"));
    }
    CRefSideBearingDlg dialog;
    Prepare(dialog);
    ModalRunner<CRefSideBearingDlg>::Install([](CRefSideBearingDlg& d) {
        d.OnDelete();
        EXPECT_EQ(d.list()->count(), 0);
        // Accepting an empty list still writes the file, now with no bytes, but there is no pair
        // to hand over, so the result is Rejected.
        d.accept();
        return d.result();
    });
    EXPECT_EQ(dialog.DoModal(), int(QDialog::Rejected));
    EXPECT_EQ(FileBytes(), QByteArray());
}

TEST_F(SideBearingPresetDialog, AMissingFileIsAnEmptyListMadeOnTheFirstChange)
{
    CRefSideBearingDlg dialog;
    Prepare(dialog);
    ModalRunner<CRefSideBearingDlg>::Install([](CRefSideBearingDlg& d) {
        EXPECT_EQ(d.list()->count(), 0);
        AnswerAdd(-3, 12);
        d.OnAdd();
        d.accept();
        return d.result();
    });
    EXPECT_EQ(dialog.DoModal(), int(QDialog::Accepted));
    // Accepting creates the file, which SetUp had made sure was absent.
    EXPECT_EQ(FileBytes(), QByteArray("-3,12\r\n"));
}

TEST_F(SideBearingPresetDialog, AListThatCannotBeWrittenIsSaidAndTheDialogStays)
{
    // A folder where the file should be: nothing can be written there.
    QDir().mkpath(m_path);
    CRefSideBearingDlg dialog;
    Prepare(dialog);
    ModalRunner<CRefSideBearingDlg>::Install([this](CRefSideBearingDlg& d) {
        // The handler stands in for the modal loop, so the dialog must be shown here; otherwise
        // isVisible() could not tell whether accept() had closed it.
        d.show();
        AnswerAdd(1, 2);
        d.OnAdd();
        d.accept();
        EXPECT_EQ(recorder().messages().size(), 1u) << "the write failure is said";
        EXPECT_TRUE(d.isVisible()) << "and the list stays to be kept another time";
        EXPECT_EQ(d.list()->count(), 1);
        // The failed accept() left the dialog open, so the handler has to end it by cancelling.
        d.reject();
        return d.result();
    });
    EXPECT_EQ(dialog.DoModal(), int(QDialog::Rejected));
    // QFile::remove in TearDown does not delete a folder, and one left here would block the file
    // for later tests.
    QDir(m_path).removeRecursively();
}

TEST_F(SideBearingPresetDialog, ANewPairMustBeTwoIntegers)
{
    CAddSideBearingDlg dialog;
    dialog.show();
    dialog.leftEdit()->setText(QStringLiteral("1.5"));
    dialog.accept();
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("整数を入力してください。")));
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
}

TEST_F(SideBearingPresetDialog, TheCharacterSheetTakesAPickedPairAroundTheInk)
{
    WriteFile("30,40\r\n");
    CKivrelDoc doc;
    CharInfoFill fill;
    fill.values.advance = 1000;
    fill.values.leftSideBearing = 50;
    fill.rightSideBearing = 50;
    fill.emHeight = 1000;
    CSetCharInfoSheet sheet(doc, fill);
    auto* reference = sheet.findChild<QPushButton*>(QStringLiteral("refSideBearing"));
    ASSERT_NE(reference, nullptr);
    EXPECT_FALSE(reference->isEnabled()) << "only while the width is set by the side bearings";
    sheet.show();
    QCheckBox* bySide = sheet.checkBox("setWidthBySideBearing");
    // A check box reacts only on its indicator and label. A click at the default centre could miss
    // them when the layout makes the widget wide, so this one aims near the left edge.
    QTest::mouseClick(bySide, Qt::LeftButton, {}, QPoint(8, bySide->height() / 2));
    ASSERT_TRUE(reference->isEnabled());
    ModalRunner<CRefSideBearingDlg>::Install([](CRefSideBearingDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"));
        // Accepts without picking a row: the first one is already current when the list opens.
        d.accept();
        return d.result();
    });
    // The click returns only after the handler has answered, so the fields can be read at once.
    // The ink of 1000 - 50 - 50 = 900 is kept, and the advance becomes 30 + 900 + 40 = 970.
    QTest::mouseClick(reference, Qt::LeftButton);
    EXPECT_EQ(sheet.edit("leftSideBearing")->text(), QStringLiteral("30"));
    EXPECT_EQ(sheet.edit("rightSideBearing")->text(), QStringLiteral("40"));
    EXPECT_EQ(sheet.edit("advance")->text(), QStringLiteral("970"));
}

} // namespace
