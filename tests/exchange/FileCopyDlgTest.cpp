// The batch-copy dialog as a user meets it, offscreen: the code texts each
// code kind accepts, the checks OK runs in order with their messages and
// focus, the CID rule after choosing a source, and the filter settings.

#include "common/TestSupport.h"
#include "model/DocumentWindows.h"
#include "exchange/FileCopyDlg.h"
#include "exchange/FileCopySettings.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The same digits can pass for one kind and fail for another: "30421" is a good Unicode code but
// too long for Shift-JIS, and "A0" is refused for a CID, where "12345" passes and a sixth digit
// does not. Empty text, a letter beyond F and a full-width "ｆ" are refused as well.
TEST(FileCopyCodeText, EachKindAcceptsItsOwnDigitsAndLength)
{
    struct Case {
        const char* text;
        int kind;
        bool valid;
    } const cases[] = {
        {"3042", CodeKind::Unicode, true}, {"3042", CodeKind::ShiftJis, true}, {"30421", CodeKind::Unicode, true},
        {"30421", CodeKind::ShiftJis, false}, {"A0", CodeKind::Cid, false}, {"12ab", CodeKind::Jis, true},
        {"12345", CodeKind::Cid, true}, {"123456", CodeKind::Cid, false}, {"", CodeKind::Unicode, false},
        {"30G1", CodeKind::Unicode, false}, {"ｆ", CodeKind::Unicode, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidCodeText(QString::fromUtf8(c.text), c.kind), c.valid) << c.text << " kind " << c.kind;
}

// Holds a dialog filled in so that OK would accept it. A test spoils or changes one part and
// presses OK, so the outcome can be put down to that change. Several tests call SetUp again in
// mid-test to get back to this state.
class FileCopyDlgTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        // On a repeated call the new dialog is built first, and the assignment then destroys the
        // previous one.
        dialog = std::make_unique<CFileCopyDlg>();
        dialog->m_strSourcePath = QStringLiteral("/fonts/a.otf");
        dialog->m_strDestinationPath = QStringLiteral("/fonts/new.otf");
        // The member holds the code kind less one, hence the subtraction.
        dialog->m_nCodeKind = CodeKind::Unicode - 1;
        dialog->m_strFrom = QStringLiteral("3042");
        dialog->m_strTo = QStringLiteral("3093");
        dialog->m_bSameCode = true;
        // The fields are assigned before the dialog is shown; later changes in the tests go mostly
        // through the widgets, as a user's would.
        dialog->show();
    }
    void TearDown() override { dialog.reset(); }
    // Presses OK: true when the dialog closed.
    bool PressOk()
    {
        // The click is handled before mouseClick returns, so the result can be read straight away.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        return dialog->result() == QDialog::Accepted && !dialog->isVisible();
    }
    std::unique_ptr<CFileCopyDlg> dialog;
};

// Each case breaks one field of the valid dialog and names the message and the widget that must
// get the focus. A missing path sends the focus to the button that chooses it, a bad code to its
// own edit. In the last case the click clears the same-code box, so the first target code, which
// the fixture never fills in, becomes required.
TEST_F(FileCopyDlgTest, ChecksRunInOrderWithTheirMessageAndFocus)
{
    const QString badCode = QStringLiteral("コードの指定が間違っています");
    struct Case {
        std::function<void(CFileCopyDlg&)> change;
        QString message;
        std::function<QWidget*(CFileCopyDlg&)> focus;
    } const cases[] = {
        {[](CFileCopyDlg& d) { d.sourceEdit()->clear(); }, QStringLiteral("コピー元ファイルを指定してください"),
         [](CFileCopyDlg& d) { return d.button(1164); }},
        {[](CFileCopyDlg& d) { d.destinationEdit()->clear(); }, QStringLiteral("コピー先ファイルを指定してください"),
         [](CFileCopyDlg& d) { return d.button(1167); }},
        {[](CFileCopyDlg& d) { QTest::mouseClick(d.specifyByFileBox(), Qt::LeftButton); },
         QStringLiteral("コピーする文字が指定されているファイルを選択してください"),
         [](CFileCopyDlg& d) { return d.button(1169); }},
        {[](CFileCopyDlg& d) { d.fromEdit()->setText(QStringLiteral("30G2")); }, badCode,
         [](CFileCopyDlg& d) { return d.fromEdit(); }},
        {[](CFileCopyDlg& d) { d.toEdit()->clear(); }, badCode, [](CFileCopyDlg& d) { return d.toEdit(); }},
        {[](CFileCopyDlg& d) { QTest::mouseClick(d.sameCodeBox(), Qt::LeftButton); }, badCode,
         [](CFileCopyDlg& d) { return d.firstTargetEdit(); }},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so that the field broken by the case before does not
        // trigger its message again.
        SetUp();
        c.change(*dialog);
        EXPECT_FALSE(PressOk()) << c.message.toStdString();
        EXPECT_TRUE(ShownOnce(0, c.message));
        // The dialog's own focusWidget is asked because it remembers the child that was given
        // focus even when the window is not the active one, as may happen offscreen.
        EXPECT_EQ(dialog->focusWidget(), c.focus(*dialog)) << c.message.toStdString();
    }
}

// Code texts that would otherwise be refused must not stop OK when they are not used: first both
// are empty with all codes chosen, then one is "xyz" with a list file chosen.
TEST_F(FileCopyDlgTest, AllCodesOrAListLeaveTheCodeTextsUnchecked)
{
    dialog->fromEdit()->clear();
    dialog->toEdit()->clear();
    QTest::mouseClick(dialog->allCodesBox(), Qt::LeftButton);
    // The box locks the edits but leaves their text alone, so the empty texts are still there when
    // OK is pressed.
    EXPECT_TRUE(dialog->fromEdit()->isReadOnly());
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(dialog->m_bAllCodes);

    SetUp();
    dialog->fromEdit()->setText(QStringLiteral("xyz"));
    QTest::mouseClick(dialog->specifyByFileBox(), Qt::LeftButton);
    // Answers in place of a file chooser, and so has to be set before the button is clicked.
    // Without a chosen list OK would stop at the missing-file message.
    dialog->m_chooseFile = [](CFileCopyDlg::Button) { return QStringLiteral("/lists/codes.csv"); };
    QTest::mouseClick(dialog->button(1169), Qt::LeftButton);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(dialog->m_strCodeFilePath, QStringLiteral("/lists/codes.csv"));
    EXPECT_TRUE(NothingShown());
}

// The cases sit on the limits: ascent passes at 500 and 1200 and fails at 499 and 1201; descent
// passes at 0 and 500 and fails at 501.
TEST_F(FileCopyDlgTest, AscentAndDescentRangesUnlessAnExistingDestinationDisabledThem)
{
    struct Case {
        const char* ascent;
        const char* descent;
        bool accepted;
    } const cases[] = {{"499", "120", false}, {"1201", "120", false}, {"500", "0", true},
                       {"1200", "500", true}, {"880", "501", false}};
    for (const Case& c : cases) {
        SetUp();
        // The fixture leaves this box ticked; the click clears it, which is what opens the two
        // edits for typing.
        QTest::mouseClick(dialog->sameMetricsBox(), Qt::LeftButton);
        ASSERT_TRUE(dialog->ascentEdit()->isEnabled());
        dialog->ascentEdit()->setText(QString::fromLatin1(c.ascent));
        dialog->descentEdit()->setText(QString::fromLatin1(c.descent));
        EXPECT_EQ(PressOk(), c.accepted) << c.ascent << " " << c.descent;
        if (!c.accepted) {
            // The size is asserted first because last() is read next.
            ASSERT_EQ(recorder().messages().size(), 1u);
            EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("の値を設定してください")));
            // Leaves no message behind, since the end of the test expects that nothing was shown.
            recorder().clear();
        }
    }

    // Now both values are out of range, 499 and 501, and OK must accept them all the same, because
    // choosing an existing destination has disabled the edits.
    SetUp();
    QTest::mouseClick(dialog->sameMetricsBox(), Qt::LeftButton);
    dialog->ascentEdit()->setText(QStringLiteral("499"));
    dialog->descentEdit()->setText(QStringLiteral("501"));
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.otf"));
    QFile file(existing);
    // Opening for writing creates the file. It stays empty: here it only has to exist at the
    // chosen path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    dialog->m_chooseFile = [&](CFileCopyDlg::Button) { return existing; };
    QTest::mouseClick(dialog->button(1167), Qt::LeftButton);
    EXPECT_FALSE(dialog->ascentEdit()->isEnabled());
    EXPECT_FALSE(dialog->fontTypeRadio(2)->isEnabled());
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(NothingShown());
}

// Whether the CID radio is offered depends on the button used as well as on the file. The
// collection taken through button 1165 disables it, the same path through button 1164 enables it
// again, and a .ttf through 1164 disables it.
TEST_F(FileCopyDlgTest, ACollectionFromTheInstalledPickerTakesAwayCid)
{
    dialog->codeKindRadio(3)->setChecked(true);
    dialog->m_pickInstalled = [](const QString&) { return QStringLiteral("/usr/share/fonts/font.TTC"); };
    QTest::mouseClick(dialog->button(1165), Qt::LeftButton);
    EXPECT_EQ(dialog->sourceEdit()->text(), QStringLiteral("/usr/share/fonts/font.TTC"));
    EXPECT_FALSE(dialog->codeKindRadio(3)->isEnabled());
    // CID was the chosen kind when its radio was disabled, so the choice has to move to another
    // radio, here number 2.
    EXPECT_TRUE(dialog->codeKindRadio(2)->isChecked());

    dialog->m_chooseFile = [](CFileCopyDlg::Button) { return QStringLiteral("/usr/share/fonts/font.TTC"); };
    QTest::mouseClick(dialog->button(1164), Qt::LeftButton);
    EXPECT_TRUE(dialog->codeKindRadio(3)->isEnabled());
    dialog->m_chooseFile = [](CFileCopyDlg::Button) { return QStringLiteral("/fonts/x.ttf"); };
    QTest::mouseClick(dialog->button(1164), Qt::LeftButton);
    EXPECT_FALSE(dialog->codeKindRadio(3)->isEnabled());
}

// Follows the hollow-letter width both ways: 17 goes from the settings into the filter dialog, and
// 23 comes back into the dialog's filter and into the settings.
TEST_F(FileCopyDlgTest, HollowLettersOpenTheirSettingsWithTheSavedValues)
{
    // Stored before ReadBatchFilterSettings is called below, so these are the values it picks up.
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("FileCopyOutline_Value"), 17);
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("FileCopyOutline_ModifySize"), 1);
    SetUp();
    dialog->m_Filter = ReadBatchFilterSettings();
    EXPECT_FALSE(dialog->filterSettingsButton()->isEnabled());
    // Goes through entry 3 first to show that choosing a filter is not enough to enable the
    // button; entry 2 is the one that has settings here.
    dialog->filterCombo()->setCurrentIndex(3);
    EXPECT_EQ(dialog->filterCombo()->currentText(), QStringLiteral("白抜き"));
    EXPECT_FALSE(dialog->filterSettingsButton()->isEnabled());
    dialog->filterCombo()->setCurrentIndex(2);
    EXPECT_EQ(dialog->filterCombo()->currentText(), QStringLiteral("袋文字"));
    ASSERT_TRUE(dialog->filterSettingsButton()->isEnabled());

    // The filter dialogs answer through the document windows.
    struct HollowAnswer : CDocumentWindows {
        // Keeps a copy of the settings as they arrived, before changing the width, so that the
        // test can compare what went in with what came out. Returning true stands for OK.
        bool EditHollowFilterSettings(HollowFilterSettings& settings, bool run) override
        {
            shown = settings;
            ran = run;
            settings.width = 23;
            return true;
        }
        HollowFilterSettings shown;
        // Starts as true so that the expected false can only come from the call.
        bool ran = true;
    } answer;
    CDocumentWindows* previous = InstallDocumentWindows(&answer);
    QTest::mouseClick(dialog->filterSettingsButton(), Qt::LeftButton);
    // The answer object is local to the test, so the previous windows go back right after the
    // click and no pointer to it outlives the test.
    InstallDocumentWindows(previous);
    const int shownWidth = answer.shown.width;
    const bool shownKeep = answer.shown.modifySize;
    const bool lockedShowBox = answer.shown.showWhenDoLocked && !answer.ran;
    EXPECT_EQ(shownWidth, 17);
    EXPECT_TRUE(shownKeep);
    EXPECT_TRUE(lockedShowBox);
    EXPECT_EQ(dialog->m_Filter.hollowWidth, 23);
    EXPECT_EQ(ReadBatchFilterSettings().hollowWidth, 23);
    EXPECT_EQ(dialog->m_Filter.kind, BatchFilterSettings::Hollow);
}

} // namespace
