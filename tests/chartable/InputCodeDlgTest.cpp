// The character-code entry: the form each input kind accepts, the code and
// selector it names, the check against the open font (the dialog stays open
// with a message), and the two histories in the settings.

#include "chartable/CodeEntry.h"
#include "chartable/CodeEntryHistory.h"
#include "chartable/InputCodeDlg.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include "common/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Checks code entry at three levels: the text functions alone, the dialog with a font loaded, and
// the histories it leaves in the settings. The form test runs trimming, validation and parsing in
// that order over a table of typed texts. The dialog tests go through Enter, which fills in a
// fresh dialog and clicks its button, and then look at the result, the recorded messages and the
// stored strings. Since the histories persist in one settings section, the fixture wipes that
// section before and after each test.
const QString kSection = QStringLiteral("SelectOtherChar_Unicode");

void ForgetHistories()
{
    DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\") + kSection);
}

// One typed text and its expected outcome; code and selector matter for valid rows only, and a
// selector of 0 means none was given.
struct FormCase {
    int kind;
    const char16_t* text; // as typed
    bool valid;
    uint32_t code = 0;
    uint32_t selector = 0;
};

TEST(CodeEntryForm, EachKindAcceptsItsFormOnly)
{
    // Kind 0 takes the character itself, with an optional variation selector after it; kinds 1 to
    // 3 read hexadecimal and kind 4 decimal. One space is valid for kind 0 because it is the
    // character 0x20, so trimming must not remove it, while kind 3 accepts " 4E00 " with its outer
    // spaces. Characters above U+FFFF take two UTF-16 units but count as one, as U+2000B shows.
    const FormCase cases[] = {
        {0, u" ", true, 0x20},
        {0, u"  ", false},
        {0, u"A", true, 0x41},
        {0, u"AB", false},
        {0, u"\u845B\uFE00", true, 0x845B, 0xFE00},
        {0, u"\u845B\U000E0100", true, 0x845B, 0xE0100},
        {0, u"\U0002000B\U000E0101", true, 0x2000B, 0xE0101},
        {0, u"\U0002000B", true, 0x2000B},
        {3, u"4E00 E0101", true, 0x4E00, 0xE0101},
        {3, u"4e00  e0101", true, 0x4E00, 0xE0101},
        {3, u" 4E00 ", true, 0x4E00},
        {3, u"4E00 E0101 1", false},
        {3, u"10FFFF", true, 0x10FFFF},
        {3, u"110000", false},
        {3, u"0004E00", false}, // seven digits
        {3, u"4E00 41", false}, // not a variation selector
        {3, u"4E0G", false},
        {1, u"889F", true, 0x889F},
        {1, u"889F0", false},
        {2, u"3021", true, 0x3021},
        {4, u"12345", true, 12345},
        {4, u"123456", false},
        {4, u"12A", false},
    };
    for (const FormCase& c : cases) {
        const QString typed = QString::fromUtf16(c.text);
        SCOPED_TRACE(typed.toStdString());
        // Validation and parsing both get the trimmed text, not the typed one.
        const QString text = TrimCodeEntryText(c.kind, typed);
        ASSERT_EQ(ValidateInput(c.kind, text), c.valid);
        // A rejected text is never parsed, so ParseCodeEntry is tested on validated input only.
        if (!c.valid)
            continue;
        const CodeEntryValue value = ParseCodeEntry(c.kind, text);
        EXPECT_EQ(value.code, c.code);
        EXPECT_EQ(value.selector, c.selector);
    }
}

class InputCodeDialog : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ForgetHistories();
        m_doc = std::make_unique<CKivrelDoc>();
        m_doc->m_LoadContext.byAutomation = true;
        m_doc->m_LoadContext.automationFace = 0;
        ASSERT_TRUE(m_doc->LoadFontFile(FixturePath("aj1-small.otf")));
    }
    void TearDown() override { ForgetHistories(); }

    // Types the text in a fresh dialog of that kind and presses OK.
    std::unique_ptr<CInputCodeDlg> Enter(int kind, const QString& text, bool vertical = false)
    {
        // The kind and the vertical flag are set before OnInitDialog, which prepares the dialog
        // from them, and the text after it, so that filling the history list cannot replace the
        // text. The dialog is never run modally; it is returned so that the caller can read its
        // result and fields.
        auto dialog = std::make_unique<CInputCodeDlg>(nullptr, m_doc.get());
        dialog->m_nInputKind = kind;
        dialog->m_bVertical = vertical ? 1 : 0;
        dialog->OnInitDialog();
        dialog->combo()->setEditText(text);
        auto* box = dialog->findChild<QDialogButtonBox*>();
        // Relies on OK being the first button of the box.
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        return dialog;
    }
    static QString Stored(const QString& name)
    {
        // Starts empty and the return value of the read is ignored, so a missing entry is taken as
        // an empty string.
        QString value;
        ReadSettingString(kSection, name, value);
        return value;
    }
    std::unique_ptr<CKivrelDoc> m_doc;
};

TEST_F(InputCodeDialog, AVariationSequenceOfTheFontIsAccepted)
{
    auto dialog = Enter(CodeKind::Unicode, QStringLiteral("4E08 E0101"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_nCode, 0x4E08u);
    EXPECT_EQ(dialog->m_nSelector, 0xE0101u);
    EXPECT_TRUE(NothingShown());
    // Codes are stored in lowercase hexadecimal. The list of one kind holds code and selector
    // only; the combined entry puts the kind, here 3, in front and the vertical flag, here 0, at
    // the end.
    EXPECT_EQ(Stored("CodeList_UNI"), QStringLiteral("4e08 e0101"));
    EXPECT_EQ(Stored("CodeListHistry0"), QStringLiteral("3,4e08 e0101,0"));
}

TEST_F(InputCodeDialog, BadTextsAndAbsentCharactersKeepTheDialogOpen)
{
    auto bad = Enter(CodeKind::ShiftJis, QStringLiteral("889F0"));
    EXPECT_NE(bad->result(), QDialog::Accepted);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("入力データが不適当です。")));
    auto absent = Enter(CodeKind::Unicode, QStringLiteral("E000"));
    EXPECT_NE(absent->result(), QDialog::Accepted);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイルに存在しない文字です。")));
    // The refused text stays in the field, where it can be corrected.
    EXPECT_EQ(absent->combo()->currentText(), QStringLiteral("E000"));
    // CID 0 is well formed but is refused like a character the font lacks.
    auto cidZero = Enter(CodeKind::Cid, QStringLiteral("0"));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイルに存在しない文字です。")));
    // A refused entry must not reach the history.
    EXPECT_TRUE(Stored("CodeList_UNI").isEmpty());
}

TEST_F(InputCodeDialog, HistoriesMoveToTheFrontAndKeepTheirLimits)
{
    const char* codes[] = {"41", "42", "43", "44", "45", "46", "47"};
    for (const char* code : codes)
        Enter(CodeKind::Unicode, QString::fromLatin1(code));
    // Seven codes were entered and the list keeps six, newest first, so 41 has dropped out.
    EXPECT_EQ(Stored("CodeList_UNI"), QStringLiteral("47,46,45,44,43,42"));
    Enter(CodeKind::Unicode, QStringLiteral("45")); // third
    // An entry used again moves to the front instead of appearing twice, so nothing else is pushed
    // out.
    EXPECT_EQ(Stored("CodeList_UNI"), QStringLiteral("45,47,46,44,43,42"));
    for (const char* code : {"30", "31", "32", "33"})
        Enter(CodeKind::ShiftJis, QString::fromLatin1(code));
    // The combined history spans the kinds: seven Unicode and four Shift-JIS codes make eleven
    // different entries, one more than its limit of ten.
    ASSERT_EQ(ReadCombinedHistory().size(), 10u);
    EXPECT_EQ(ReadCombinedHistory().front(), (CombinedHistoryEntry{1, 0x33, 0, 0}));
    uint32_t size = 0;
    ReadSettingDword(kSection, QStringLiteral("CodeListHistrySize"), size);
    EXPECT_EQ(size, 10u);
}

TEST_F(InputCodeDialog, CidHistoryIsStoredInHexAndShownInDecimal)
{
    Enter(CodeKind::Cid, QStringLiteral("1234"));
    // 1234 is 4 * 256 + 13 * 16 + 2, hence 4d2.
    EXPECT_EQ(Stored("CodeList_CID"), QStringLiteral("4d2"));
    CInputCodeDlg dialog(nullptr, m_doc.get());
    dialog.m_nInputKind = CodeKind::Cid;
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.combo()->count(), 1);
    EXPECT_EQ(dialog.combo()->itemText(0), QStringLiteral("1234"));
    // No Unicode code was entered, so the count falls to 0 only if FillHistory clears the old
    // items first.
    dialog.FillHistory(CodeKind::Unicode); // another kind's list
    EXPECT_EQ(dialog.combo()->count(), 0);
}

TEST_F(InputCodeDialog, CombinedHistoryReadsDamagedEntriesAsZeros)
{
    WriteSettingDword(kSection, QStringLiteral("CodeListHistrySize"), 2);
    WriteSettingString(kSection, QStringLiteral("CodeListHistry0"), QStringLiteral("3,4e00 e0101,1"));
    WriteSettingString(kSection, QStringLiteral("CodeListHistry1"), QStringLiteral("garbage"));
    const auto entries = ReadCombinedHistory();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (CombinedHistoryEntry{3, 0x4E00, 0xE0101, 1}));
    // The damaged entry keeps its place as zeros, so the number of entries still matches the
    // stored size.
    EXPECT_EQ(entries[1], CombinedHistoryEntry{});
}

TEST_F(InputCodeDialog, ALatinFontOffersNoVerticalForms)
{
    auto latin = std::make_unique<CKivrelDoc>();
    latin->m_LoadContext.byAutomation = true;
    ASSERT_TRUE(latin->LoadFontFile(FixturePath("latin-253.otf")));
    CInputCodeDlg dialog(nullptr, latin.get());
    dialog.m_nInputKind = CodeKind::Unicode;
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.verticalBox()->isEnabled());
    EXPECT_TRUE(dialog.kindButton(CodeKind::Unicode)->isChecked());
    EXPECT_TRUE(dialog.helpButton()->isEnabled()); // the help pages ship with the program
}

} // namespace

namespace {

// The history offers its entries; what is typed is still what is entered,
// when it is the start of an entry too.
TEST_F(InputCodeDialog, TypedTextIsNotCompletedFromTheHistory)
{
    // Puts 12 into the history, so that the 1 typed below is the start of a stored entry.
    ASSERT_EQ(Enter(CodeKind::Cid, QStringLiteral("12"))->result(), QDialog::Accepted);
    CInputCodeDlg dialog(nullptr, m_doc.get());
    dialog.m_nInputKind = CodeKind::Cid;
    dialog.OnInitDialog();
    ASSERT_GE(dialog.combo()->findText(QStringLiteral("12")), 0);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.combo()->setFocus();
    // Key clicks need the focus, which may arrive only after events have been processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.combo()->hasFocus(); }));
    dialog.combo()->setEditText(QString());
    QTest::keyClicks(dialog.combo(), QStringLiteral("1"));
    // Inline completion would turn this into 12, and OK would then enter the wrong glyph.
    EXPECT_EQ(dialog.combo()->currentText(), QStringLiteral("1"));
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nCode, 1u);
}

} // namespace
