// The character-list text file: its bytes in both code kinds compared with
// what fontTools reads of the same fonts, the variation sequences and the
// outline-only choice, and the command's refusal before the font is saved.

#include "ExternalTools.h"
#include "common/TestSupport.h"
#include "exchange/CharListText.h"
#include "exchange/MakeTableTextFileDlg.h"
#include "exchange/WebFontImage.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Compares the character-list text, byte for byte, with what a Python script derives from the same
// fixture, and drives the command through its dialog. Expected runs the script with a mode (sjis,
// unicode or outlines) and an optional ivs argument; its trimmed output has to be upper-case hex
// to match Hex. A failing script is reported with its output, and the comparison that follows then
// fails as well. The command tests queue their dialog answer before the call that blocks, and the
// choices the dialog starts from are stored outside the fixture.
QString Expected(const QString& fixture, const char* mode, bool ivs)
{
    QStringList arguments {FixturePath(fixture), QString::fromLatin1(mode)};
    if (ivs)
        arguments << QStringLiteral("ivs");
    const ToolRun run = RunDataScript(QStringLiteral("char_list_text.py"), arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.output.trimmed();
}

// Upper-case hex is the form the script's output is compared in, and it keeps a mismatch readable
// where raw bytes would not be.
QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

class CharListText : public RecordedMessagesTest {
protected:
    // Returns the document so that a test can open and use it in one expression. The load is
    // checked with EXPECT because a fatal gtest assertion needs a function returning void.
    CKivrelDoc& Open(const QString& fixture)
    {
        EXPECT_TRUE(m_doc.LoadFontFile(FixturePath(fixture)));
        return m_doc;
    }
    CKivrelDoc m_doc;
};

TEST_F(CharListText, ShiftJisIsSingleBytesThenPairsWithoutMark)
{
    // The three choices in braces are, in order, outline only, the code kind and the variation
    // sequences.
    const QByteArray text = MakeCharListText(Open(QStringLiteral("aj1-small.otf")), {false, CodeKind::ShiftJis, false});
    EXPECT_EQ(Hex(text), Expected(QStringLiteral("aj1-small.otf"), "sjis", false));
    // These checks do not depend on the script: the list starts at the space, 0x20, and goes up
    // from there.
    EXPECT_TRUE(text.startsWith(" !\"#$%&"));
    EXPECT_TRUE(text.contains("\x82\xA0"));  // あ
    EXPECT_TRUE(text.contains("\xB1\xB2")); // ｱｲ, single bytes
    EXPECT_FALSE(text.startsWith("\xFF\xFE"));
}

TEST_F(CharListText, UnicodeHoldsEveryMappedCodeOnceInCmapOrder)
{
    const QByteArray text = MakeCharListText(Open(QStringLiteral("aj1-small.otf")), {false, CodeKind::Unicode, false});
    // FF FE is the little-endian byte order mark, so the units that follow have their low byte
    // first: あ, U+3042, is found as 42 30.
    EXPECT_TRUE(text.startsWith("\xFF\xFE"));
    EXPECT_TRUE(text.contains("\x42\x30"));
    // The supplementary codes close the file as surrogate pairs.
    EXPECT_EQ(Hex(text), Expected(QStringLiteral("aj1-small.otf"), "unicode", false));
}

TEST_F(CharListText, VariationSequencesFollowTheirBaseAsThreeUnits)
{
    const QByteArray text = MakeCharListText(Open(QStringLiteral("aj1-small.otf")), {false, CodeKind::Unicode, true});
    EXPECT_EQ(Hex(text), Expected(QStringLiteral("aj1-small.otf"), "unicode", true));
    // 葛 and 葛 U+E0101: the base, then the base and the selector's pair.
    EXPECT_TRUE(text.contains(QByteArray::fromHex("5B84" "5B84" "40DB01DD")));
}

TEST_F(CharListText, OutlineOnlyLeavesOutMappedGlyphsWithoutOutline)
{
    const QByteArray text = MakeCharListText(Open(QStringLiteral("aj1-nolayout.otf")), {true, CodeKind::Unicode, false});
    EXPECT_EQ(Hex(text), Expected(QStringLiteral("aj1-nolayout.otf"), "outlines", false));
    // The document is still open, so the same font is listed again without the filter. The strict
    // comparison shows that the filter really dropped something; with equal sizes the fixture
    // would not exercise it.
    EXPECT_LT(text.size(), MakeCharListText(m_doc, {false, CodeKind::Unicode, false}).size());
}

TEST_F(CharListText, OutlineOnlyWithVariationSequencesMatchesFontTools)
{
    const QByteArray text = MakeCharListText(Open(QStringLiteral("aj1-small.otf")), {true, CodeKind::Unicode, true});
    // Turns on both choices at once, which the tests above try only one at a time.
    EXPECT_EQ(Hex(text), Expected(QStringLiteral("aj1-small.otf"), "outlines", true));
}

TEST_F(CharListText, AGroupReachingBeyondTheBmpGivesItsSupplementaryPart)
{
    QByteArray image;
    ASSERT_TRUE(BuildWebFontImage(m_doc, 0x20B9F, QStringLiteral("K"), image));
    m_doc.FillFontFacts();
    // The second group starts at U+FFFF, the last BMP code, and ends at U+10000. Code that sorted
    // whole groups by their first code would lose U+10000, so the split has to be made inside the
    // group.
    m_doc.m_cmap.format12.groups = {{0x20, 0x20, 1}, {0xFFFF, 0x10000, 1}};
    const QByteArray text = MakeCharListText(m_doc, {false, CodeKind::Unicode, false});
    // U+10000 is the surrogate pair D800 DC00, in little-endian bytes 00 D8 00 DC. It has to come
    // last and, by the count below, only once.
    EXPECT_TRUE(Hex(text).endsWith(QStringLiteral("00D800DC"))) << Hex(text).toStdString();
    EXPECT_EQ(text.count(QByteArray::fromHex("00D8")), 1);
}

TEST_F(CharListText, CommandRefusesOutlineOnlyForAModifiedFontAndWritesNothing)
{
    QTemporaryDir dir;
    Open(QStringLiteral("aj1-small.otf")).SetModifiedFlag(true);
    QTimer::singleShot(0, [&dir] {
        auto* dialog = qobject_cast<CMakeTableTextFileDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Variation sequences cannot be chosen while the code kind is Shift-JIS. Index 1 of the
        // combo box is Unicode, and selecting it enables the box at once.
        EXPECT_FALSE(dialog->writeIvsBox()->isEnabled());
        dialog->codeKindCombo()->setCurrentIndex(1);
        EXPECT_TRUE(dialog->writeIvsBox()->isEnabled());
        QTest::mouseClick(dialog->existGlyphOnlyBox(), Qt::LeftButton);
        dialog->setDirectory(dir.path());
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("list.txt"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    RunCharListTextCommand(m_doc, nullptr);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("フォントファイルを保存してから再度行ってください。")));
    EXPECT_FALSE(QFile::exists(dir.filePath("list.txt")));
    // The choices made in the dialog are kept even though the command then refused to write.
    const CharListTextChoices kept = ReadCharListTextChoices();
    EXPECT_TRUE(kept.existGlyphOnly);
    EXPECT_EQ(kept.codeKind, CodeKind::Unicode);
}

TEST_F(CharListText, CommandWritesTheFileOfTheChoices)
{
    QTemporaryDir dir;
    // The dialog starts from the stored choices, which an earlier test may have changed. They are
    // set here because the callback fills in only the directory and the name.
    WriteCharListTextChoices({false, CodeKind::ShiftJis, false});
    Open(QStringLiteral("aj1-small.otf"));
    QTimer::singleShot(0, [&dir] {
        auto* dialog = qobject_cast<CMakeTableTextFileDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir.path());
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("list"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    RunCharListTextCommand(m_doc, nullptr);
    // The file has to hold exactly what MakeCharListText returns for the same choices. The name
    // was entered as "list", so .txt is added.
    EXPECT_EQ(ReadBytes(dir.filePath("list.txt")), MakeCharListText(m_doc, {false, CodeKind::ShiftJis, false}));
    EXPECT_TRUE(NothingShown());
}

// A link that leads nowhere under the chosen name is a name taken all the
// same: the dialog asks before the list replaces it, and いいえ keeps the
// dialog open and the link as it was.
TEST_F(CharListText, ALinkThatLeadsNowhereUnderTheChosenNameIsAskedAbout)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    // Makes list.txt a link to gone.txt, which is never created. QFileInfo::exists follows links
    // and reports false for such a name, so that test alone would not find it taken.
    ASSERT_TRUE(QFile::link(gone, list));
    Open(QStringLiteral("aj1-small.otf"));
    // The answer has to be scripted before the command runs, because the question comes up during
    // the click on Save.
    recorder().scriptAnswers({IDNO});
    bool stayedOpen = false;
    QTimer::singleShot(0, [&dir, &stayedOpen] {
        auto* dialog = qobject_cast<CMakeTableTextFileDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir.path());
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("list.txt"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
        // The question is asked and answered within the click, so the dialog's state can be read
        // right after it. The reject is needed because the command does not return while the
        // dialog stays open.
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    RunCharListTextCommand(m_doc, nullptr);
    EXPECT_TRUE(stayedOpen);
    // Fatal on purpose: the next line reads the last message, which must exist.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("list.txt は既に存在します。")))
        << recorder().last().text.toStdString();
    EXPECT_EQ(QFileInfo(list).symLinkTarget(), gone);
    // Writing through the link would have created gone.txt while leaving the link itself
    // unchanged, so both ends are checked.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

} // namespace
