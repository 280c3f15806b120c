// The preview frames' property dialogs driven through their controls.

#include "sysfonts/GlyphPreviewPropertyDlg.h"

#include "sheets/ModalDriver.h"
#include "sheets/NumberField.h"

#include "common/MessageRecorder.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

// Drives the two preview frame property dialogs without a user and checks what they store, refuse
// and report. Some tests fill a dialog's members, call OnInitDialog by hand to load the controls,
// change the controls and then call accept, reading the outcome from result() and the members.
// Others go through EditPreviewFrameProperties, which runs the dialog modally, so the code that
// answers it has to be queued before the call. Refusals are read from the MessageRecorder
// singleton, which is cleared between cases so that the last message belongs to the case at hand.
const QString kSizeRange = QStringLiteral("文字サイズは5～999の値を設定してください。");

// Takes the item texts in row order, so one comparison covers the order, the padding and the
// number of items.
QStringList ListTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

class PreviewPropertyDialogs : public ::testing::Test {
protected:
    // The recorder outlives each test; without this a message left by an earlier test could
    // satisfy or break a check here.
    void SetUp() override { MessageRecorder::instance().clear(); }
};

TEST_F(PreviewPropertyDialogs, SizesAreAddedInOrderWithinTheirRange)
{
    CGlyphPreview1CodeMultiSizeWakuPropertyDlg dialog;
    // The members must be set before OnInitDialog, which fills the list from them.
    dialog.m_arrSizes = {10, 128};
    dialog.OnInitDialog();
    auto add = [&dialog](const QString& text) {
        dialog.sizeEdit()->setText(text);
        dialog.OnAddSize();
    };
    add(QStringLiteral("12"));
    // The texts are padded to three characters, so 10 is listed as " 10". The new 12 goes between
    // 10 and 128 by value.
    EXPECT_EQ(ListTexts(dialog.sizeList()), (QStringList{" 10", " 12", "128"}));
    add(QStringLiteral("12"));
    EXPECT_EQ(dialog.sizeList()->count(), 3) << "an existing size changes nothing";
    // 4 and 1000 lie just outside the two ends of 5 to 999. An empty field gets the same message
    // here, unlike in the several-characters dialog, which has a text of its own for it.
    for (const char* outside : {"4", "1000", ""}) {
        MessageRecorder::instance().clear();
        add(QString::fromLatin1(outside));
        ASSERT_FALSE(MessageRecorder::instance().empty()) << outside;
        EXPECT_EQ(MessageRecorder::instance().last().text, kSizeRange);
    }
    EXPECT_EQ(dialog.sizeList()->count(), 3);
    // Row 2 is 128, the last of three. Once it is gone rows 0 and 1 remain, so the selection has
    // to move up to 1.
    dialog.sizeList()->setCurrentRow(2);
    dialog.OnRemoveSize();
    EXPECT_EQ(dialog.sizeList()->currentRow(), 1) << "the last item is selected after removing the last";
}

TEST_F(PreviewPropertyDialogs, OneCharacterIsCheckedOnOk)
{
    struct Case {
        QString text;
        bool accepted;
        GlyphPreviewChar ch;
    };
    // A base character with its variation selector counts as one character, though it is two code
    // points. "##1234;" gives a glyph number and leaves code and selector at 0; without the
    // closing semicolon it is refused, as are two characters and an empty text.
    const Case cases[] = {
        {QStringLiteral("字\uFE00"), true, {0x5B57, 0xFE00, 0}},
        {QStringLiteral("##1234;"), true, {0, 0, 1234}},
        {QStringLiteral("字字"), false, {}},
        {QStringLiteral("##12"), false, {}},
        {QString(), false, {}},
    };
    for (const Case& c : cases) {
        MessageRecorder::instance().clear();
        CGlyphPreview1CodeMultiSizeWakuPropertyDlg dialog;
        dialog.m_arrSizes = {72};
        dialog.m_bFixedChar = true;
        // Starting from 'A' shows that an accepted text replaces the code: the glyph number case
        // expects 0 here afterwards.
        dialog.m_nCode = 'A';
        dialog.OnInitDialog();
        dialog.charEdit()->setText(c.text);
        // The dialog is never executed, so result() stays at its initial Rejected unless this call
        // gets through the check.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.text.toStdString();
        if (c.accepted)
            EXPECT_EQ((GlyphPreviewChar{dialog.m_nCode, dialog.m_nSelector, dialog.m_nGlyph}), c.ch);
        else
            EXPECT_FALSE(MessageRecorder::instance().empty());
    }
}

TEST_F(PreviewPropertyDialogs, TypedLinesBecomeCarriageReturnAndLineFeed)
{
    CGlyphPreview1SizeMultiCodeWakuPropertyDlg dialog;
    dialog.m_arrChars = {{'x', 0, 0}};
    dialog.m_nSize = 72;
    dialog.OnInitDialog();
    dialog.charsEdit()->setPlainText(QStringLiteral("ab\ncd"));
    dialog.accept();
    // The single line feed in the text becomes two entries, 13 and then 10, so five typed
    // characters give six entries.
    const std::vector<GlyphPreviewChar> expected = {{'a', 0, 0}, {'b', 0, 0}, {13, 0, 0}, {10, 0, 0}, {'c', 0, 0}, {'d', 0, 0}};
    EXPECT_EQ(dialog.m_arrChars, expected);

    // Shown again, the line ends come back as lines and an unchanged text keeps the list.
    CGlyphPreview1SizeMultiCodeWakuPropertyDlg again;
    again.m_arrChars = expected;
    again.m_bFixedChars = true;
    again.OnInitDialog();
    EXPECT_EQ(again.charsEdit()->toPlainText(), QStringLiteral("ab\ncd"));
    EXPECT_FALSE(again.headButton()->isEnabled()) << "fixed characters have no insert position";
    again.accept();
    EXPECT_EQ(again.m_arrChars, expected);
}

// The size typed into the several-characters dialog is checked when OK is
// pressed: outside 5..999 the user is told, the dialog stays open on the
// field and the frame keeps its size.
TEST_F(PreviewPropertyDialogs, ATypedSizeOutsideItsRangeKeepsTheDialogOpen)
{
    struct Case {
        const char* typed;
        const char* message; // null: accepted
    };
    const Case cases[] = {
        {"4", "5 から 999 までの整数を入力してください。"},
        {"1000", "5 から 999 までの整数を入力してください。"},
        {"", "正の整数を入力してください。"},
        {"36", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageRecorder::instance().clear();
        CPreview1SizeMultiCodeWaku frame;
        // 72 differs from every typed size, so the checks below can tell a kept size from a stored
        // one.
        frame.m_nSize = 72;
        bool stayedOpen = false;
        bool focusOnSize = false;
        // Set up before EditPreviewFrameProperties, because that call does not return until the
        // dialog is closed.
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CGlyphPreview1SizeMultiCodeWakuPropertyDlg*>(modal);
            if (!dialog) {
                ADD_FAILURE() << "not the several-characters dialog";
                // Closing the unexpected window lets the modal call return instead of leaving the
                // test waiting.
                modal->close();
                return;
            }
            QLineEdit* edit = dialog->sizeBox()->Edit();
            // The click puts the focus in the field, then Ctrl+A and Backspace remove the 72 shown
            // there. Otherwise the typed digits would join the old ones.
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            QTest::keyClick(edit, Qt::Key_Return);
            // Visibility and focus are read before reject(), which hides the dialog and would
            // spoil both.
            stayedOpen = dialog->isVisible();
            focusOnSize = edit->hasFocus();
            // A refused size leaves the modal loop running, so the dialog has to be dismissed here
            // for the call to end.
            if (stayedOpen)
                dialog->reject();
        });
        const bool accepted = EditPreviewFrameProperties(frame, QStringLiteral("キブレル試験小"), 0, nullptr);
        if (c.message) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(focusOnSize);
            EXPECT_FALSE(accepted);
            ASSERT_FALSE(MessageRecorder::instance().empty());
            EXPECT_EQ(MessageRecorder::instance().last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(frame.m_nSize, 72);
        } else {
            EXPECT_TRUE(accepted);
            EXPECT_TRUE(MessageRecorder::instance().empty());
            EXPECT_EQ(frame.m_nSize, 36);
        }
    }
}

TEST_F(PreviewPropertyDialogs, ClearingTheOtherFontReturnsToTheEditedFace)
{
    CPreview1SizeMultiCodeWaku frame;
    frame.m_bOtherFont = true;
    frame.m_strFaceName = QStringLiteral("Some Other Face");
    // The set starts at 0 so that the 128 expected below, the one that belongs to font kind 0,
    // shows it was set anew along with the face name.
    frame.m_nCharSet = 0;
    frame.m_nFontKind = 0;
    frame.m_nSize = 72;
    // The zero timer fires only once events are processed, which happens inside the modal loop,
    // when the dialog is already the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CGlyphPreview1SizeMultiCodeWakuPropertyDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->fontCombo()->isEnabled());
        dialog->otherFontBox()->setChecked(false);
        dialog->verticalButton()->setChecked(true);
        dialog->headButton()->setChecked(true);
        dialog->sizeBox()->SetValue(36);
        dialog->accept();
    });
    ASSERT_TRUE(EditPreviewFrameProperties(frame, QStringLiteral("キブレル試験小"), 0, nullptr));
    EXPECT_FALSE(frame.m_bOtherFont);
    EXPECT_EQ(frame.m_strFaceName, QStringLiteral("キブレル試験小"));
    EXPECT_EQ(frame.m_nCharSet, 128);
    EXPECT_TRUE(frame.m_bVertical);
    EXPECT_TRUE(frame.m_bInsertAtHead);
    EXPECT_EQ(frame.m_nSize, 36);
}

TEST_F(PreviewPropertyDialogs, AnOtherFontNeedsAChoice)
{
    CGlyphPreview1SizeMultiCodeWakuPropertyDlg dialog;
    dialog.m_bOtherFont = true;
    dialog.m_strFaceName = QStringLiteral("No Such Face Anywhere 12345");
    dialog.OnInitDialog();
    // An unknown face selects nothing rather than falling back to the first entry; accept() then
    // has no font to store and asks for one.
    EXPECT_EQ(dialog.fontCombo()->currentIndex(), -1);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_FALSE(MessageRecorder::instance().empty());
    EXPECT_EQ(MessageRecorder::instance().last().text, QStringLiteral("フォントを選択してください。"));
}

// Every family name fontconfig knows, in every language a face gives.
QStringList EveryInstalledFamilyName()
{
    QProcess list;
    // No shell is involved, so the braces and the backslash-n reach fc-list as written, and
    // fc-list itself turns the latter into a line end.
    list.start(QStringLiteral("fc-list"), {QStringLiteral("--format=%{family}\\n")});
    // On a timeout or a failed start the list is empty, and the caller's check for a known family
    // then stops the test.
    if (!list.waitForFinished(60000))
        return {};
    QStringList names;
    // Each line holds one face, with its family names separated by commas, hence the second split.
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        names += line.split(u',');
    return names;
}

// The frame's face is found in the list by any of its names, exactly: never
// a longer family that begins with it, and a face held by its other name is
// its own entry. OK with nothing touched keeps the face as the frame named it.
// The names that begin a listed family are tried only where no installed
// face has them (fonts-noto-mono gives "Noto Sans Mono").
TEST_F(PreviewPropertyDialogs, TheFramesFaceIsSelectedByAnyOfItsNamesExactly)
{
    const QStringList installed = EveryInstalledFamilyName();
    ASSERT_TRUE(installed.contains(QStringLiteral("Noto Sans Mono CJK JP"))) << "fc-list lists no Noto Sans Mono CJK JP";
    struct Case {
        QString face;
        QString selected; // empty: nothing, and OK asks for a font
    };
    // IPAexMincho and IPAex明朝 name the same face, which the list shows under the Japanese name
    // only.
    std::vector<Case> cases = {
        {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans Mono CJK JP")},
        {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Serif CJK JP")},
        {QStringLiteral("IPAexMincho"), QStringLiteral("IPAex明朝")},
        {QStringLiteral("IPAex明朝"), QStringLiteral("IPAex明朝")},
    };
    int beginnings = 0;
    for (const char* beginning : {"Noto", "Noto Sans", "Noto Sans Mono", "Noto Sans Mono CJK", "Noto Sans CJK", "Noto Serif CJK"}) {
        const QString face = QString::fromUtf8(beginning);
        // The comparison ignores case, so a beginning that is installed under different capitals
        // is left out too.
        if (!installed.contains(face, Qt::CaseInsensitive)) {
            cases.push_back({face, QString()});
            ++beginnings;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face.toStdString());
        MessageRecorder::instance().clear();
        CGlyphPreview1SizeMultiCodeWakuPropertyDlg dialog;
        dialog.m_bOtherFont = true;
        dialog.m_strFaceName = c.face;
        dialog.OnInitDialog();
        const bool listed = !c.selected.isEmpty();
        EXPECT_EQ(dialog.fontCombo()->currentIndex() >= 0, listed);
        if (listed)
            EXPECT_EQ(dialog.fontCombo()->currentText(), c.selected);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, listed);
        // The stored name is compared with the frame's name, not the list's: IPAexMincho selects
        // IPAex明朝 but must still come back as IPAexMincho.
        if (listed)
            EXPECT_EQ(dialog.m_strFaceName, c.face);
        else
            EXPECT_EQ(MessageRecorder::instance().last().text, QStringLiteral("フォントを選択してください。"));
    }
    // Skipping comes after the loop, so the cases with full names have been checked by then.
    if (beginnings == 0)
        GTEST_SKIP() << "every beginning of the listed families is installed as a face of its own: no longer family "
                        "was tried by a name it begins with";
}

} // namespace

