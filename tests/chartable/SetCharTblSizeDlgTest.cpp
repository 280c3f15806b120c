// The display-settings dialog driven through its controls, as the table
// opens it: the enabling rules follow the boxes, OK refuses what the table
// cannot show and changes nothing until it succeeds, and the table stores
// every value only after OK.

#include "chartable/CharTableWnd.h"
#include "chartable/SetCharTblSizeDlg.h"
#include "platform/CheckedSpinBox.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"
#include "common/UnwrittenFifo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds and shows the settings dialog without a table behind it, so each test can work the
// controls and then read m_values and result() directly. The dialog is not run modally: a click on
// OK returns at once, whether it was accepted or refused. Messages are recorded by the base class
// and checked by their text.
class SettingsDialog : public RecordedMessagesTest {
protected:
    // Each call destroys the previous dialog, so references and control pointers taken from it
    // must not be used afterwards. The values are filled in before OnInitDialog(), which loads the
    // controls from them; a test that changes m_values later has to call it again.
    CSetCharTblSizeDlg& Dialog(bool notLatin = true)
    {
        m_dialog = std::make_unique<CSetCharTblSizeDlg>();
        m_dialog->m_values.nFontSize = 24;
        m_dialog->m_values.nSampleSize = 16;
        m_dialog->m_values.strSampleFontName = QStringLiteral("Arial");
        m_dialog->m_bNotLatin = notLatin;
        m_dialog->OnInitDialog();
        m_dialog->show();
        return *m_dialog;
    }
    std::unique_ptr<CSetCharTblSizeDlg> m_dialog;
};

TEST_F(SettingsDialog, EnablingFollowsTheBoxes)
{
    CSetCharTblSizeDlg& d = Dialog();
    EXPECT_TRUE(d.sampleSizeSpin()->isEnabled());
    EXPECT_FALSE(d.dispCodeBox()->isEnabled());
    EXPECT_FALSE(d.textFilePathEdit()->isEnabled());
    // Sharing the band makes a size of its own pointless for the sample: the size field goes grey,
    // and colour 6 becomes available in place of colour 5.
    QTest::mouseClick(d.sameFrameBox(), Qt::LeftButton);
    EXPECT_FALSE(d.sampleSizeSpin()->isEnabled());
    EXPECT_FALSE(d.colorButton(5)->isEnabled()); // separate-band sample
    EXPECT_TRUE(d.colorButton(6)->isEnabled());
    // Text-file mode opens the path and its browse button, and also the code box, which was
    // disabled until now.
    QTest::mouseClick(d.textFileBox(), Qt::LeftButton);
    EXPECT_TRUE(d.dispCodeBox()->isEnabled());
    EXPECT_TRUE(d.textFilePathEdit()->isEnabled());
    EXPECT_TRUE(d.browseButton()->isEnabled());
}

TEST_F(SettingsDialog, OkRefusesALargerSampleInItsOwnBandUntilTheBandsAreShared)
{
    CSetCharTblSizeDlg& d = Dialog();
    // 30 is larger than the character size of 24 set by Dialog(), which a sample in its own band
    // may not be.
    d.sampleSizeSpin()->setValue(30);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("サンプルサイズは文字サイズ以下にしてください。")));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_values.nSampleSize, 16); // nothing changes before OK succeeds
    // The 30 is still in the field after the refusal; sharing the bands is all that is needed for
    // the same value to pass.
    QTest::mouseClick(d.sameFrameBox(), Qt::LeftButton);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_values.nSampleSize, 30);
    EXPECT_TRUE(d.m_values.bSameFrameSampleGlyph);
}

// A size typed outside 12..512 is named when OK is pressed; the dialog stays
// open with the field to mend. The arrows step within the range.
TEST_F(SettingsDialog, ATypedSizeOutsideItsRangeKeepsTheDialogOpen)
{
    struct Case {
        bool sample; // else the character size
        const char* typed;
    };
    // 11 and 513 lie just outside the two ends of the range; 4 and 9999 try the sample field
    // further out.
    const Case cases[] = {{false, "11"}, {false, "513"}, {true, "4"}, {true, "9999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CSetCharTblSizeDlg& d = Dialog();
        // Typed keys and the later focus check need the dialog to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        CCheckedSpinBox* spin = c.sample ? d.sampleSizeSpin() : d.fontSizeSpin();
        QTest::mouseClick(spin, Qt::LeftButton);
        // The old number is removed first, so the field holds just the typed digits and not a mix
        // with 24 or 16.
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, QString::fromLatin1(c.typed));
        // Drops anything recorded while typing, so that the message counted below comes from the
        // Return key.
        recorder().clear();
        QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("12 から 512 までの整数を入力してください。")));
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_TRUE(spin->hasFocus());
        // The text must stay as typed: a field that corrected 513 to 512 would hide the error from
        // the user.
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(d.m_values.nFontSize, 24);
        EXPECT_EQ(d.m_values.nSampleSize, 16);
    }
    CSetCharTblSizeDlg& d = Dialog();
    d.fontSizeSpin()->setValue(512);
    // At the upper limit a further step changes nothing.
    d.fontSizeSpin()->stepUp();
    EXPECT_EQ(d.fontSizeSpin()->value(), 512);
}

TEST_F(SettingsDialog, TextFileModeNeedsAnExistingFile)
{
    CSetCharTblSizeDlg& d = Dialog();
    QTest::mouseClick(d.textFileBox(), Qt::LeftButton);
    // The path is still empty here, which has its own message, different from that for a file that
    // does not exist.
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("表示するテキストファイルを指定してください。")));
    QTemporaryDir dir;
    const QString missing = dir.filePath("chars.txt");
    d.textFilePathEdit()->setText(missing);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("テキストファイル %1 は存在しません。").arg(missing)));
    EXPECT_FALSE(d.m_bDrawTextFileChar);
    // An empty file is enough: OK asks that the file exists, not that it holds characters. The
    // same dialog then accepts the path it has just refused.
    QFile file(missing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.m_bDrawTextFileChar);
    EXPECT_EQ(d.m_strTextFileCharFileName, missing);
}

// A path where something other than a file lies is refused with what lies
// there, not as missing; a pipe is never opened.
TEST_F(SettingsDialog, TextFileModeNamesWhatLiesThereInsteadOfAFile)
{
    CSetCharTblSizeDlg& d = Dialog();
    QTest::mouseClick(d.textFileBox(), Qt::LeftButton);
    QTemporaryDir dir;
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A check that opened the path would hang, so the kind of file has to be found out
    // without opening it.
    UnwrittenFifo fifo(dir.filePath(QStringLiteral("pipe.txt")));
    ASSERT_TRUE(fifo.Made());
    // The folder's name ends in .txt, so the name alone cannot give it away.
    const QString folder = dir.filePath(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        const char* cause;
    } cases[] = {
        {fifo.Path(), "通常のファイルではない (名前付きパイプやデバイスなど)"},
        {folder, "ファイルではなくフォルダー"},
    };
    for (const auto& c : cases) {
        d.textFilePathEdit()->setText(c.path);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        // Passing both texts to a single arg() call fills %1 and %2 together, so a percent sign in
        // the path is not taken for a placeholder.
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイル%1のオープンに失敗しました。\n原因：%2")
                                     .arg(c.path, QString::fromUtf8(c.cause))));
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.m_bDrawTextFileChar);
    }
    EXPECT_FALSE(fifo.Released()) << "the check waited for a writer";
}

TEST_F(SettingsDialog, ResetTakesThePalettesButtonColourForTheBackground)
{
    CSetCharTblSizeDlg& d = Dialog();
    QPalette palette = d.palette();
    // Three different channel values show up any mix-up of their order: RGB() puts red in the
    // lowest byte, so 12, 34, 56 becomes 0x38220C.
    palette.setColor(QPalette::Button, QColor(12, 34, 56));
    d.setPalette(palette);
    QTest::mouseClick(d.resetButton(), Qt::LeftButton);
    EXPECT_EQ(d.SwatchColor(1), RGB(12, 34, 56));
    EXPECT_EQ(d.SwatchColor(7), 0xFFC0FFu);
    EXPECT_EQ(d.m_values.crBack, CharTableSettings().crBack); // only after OK
}

TEST_F(SettingsDialog, SampleFontListKeepsTheFixedNamesAndALatinDocumentsName)
{
    CSetCharTblSizeDlg& japanese = Dialog(true);
    QComboBox* fonts = japanese.sampleFontCombo();
    ASSERT_GE(fonts->count(), 2);
    EXPECT_EQ(fonts->itemText(0), "ＭＳ 明朝");
    EXPECT_EQ(fonts->itemText(1), "ＭＳ ゴシック");
    // A leading '@' marks the rotated variant of a face for vertical writing on Windows; none of
    // these may be offered.
    for (int i = 0; i < fonts->count(); ++i)
        EXPECT_FALSE(fonts->itemText(i).startsWith('@'));
    // CFF-flavoured OpenType always; TrueType only for documents that are not Japanese.
    EXPECT_GE(fonts->findText("Noto Sans CJK JP"), 0);
    EXPECT_LT(fonts->findText("DejaVu Sans"), 0);
    // Running OnInitDialog() again rebuilds the list in the same combo box, so the pointer in
    // fonts stays good and the change comes from the flag alone.
    m_dialog->m_bNotJapanese = true;
    m_dialog->OnInitDialog();
    EXPECT_GE(fonts->findText("DejaVu Sans"), 0);
    // This call destroys the first dialog, and the combo box behind fonts with it.
    CSetCharTblSizeDlg& latin = Dialog(false);
    EXPECT_FALSE(latin.sampleFontCombo()->isEnabled());
    // OK must keep the stored name even though the disabled list gave no way to choose it.
    QTest::mouseClick(latin.okButton(), Qt::LeftButton);
    EXPECT_EQ(latin.m_values.strSampleFontName, "Arial");
}

// A sample face stored before stays chosen as it is stored, offered or not
// (not installed here, or TrueType in a Japanese document's list), and OK
// with nothing touched keeps it; the fixed names keep their places.
TEST_F(SettingsDialog, AStoredSampleFaceStaysChosenWhenOkTouchesNothing)
{
    for (const char* stored : {"メイリオ", "MS Mincho", "Arial", "IPAexGothic", "Baekmuk Batang", "ＭＳ ゴシック",
                               "ＭＳ 明朝", "Noto Serif CJK JP", "游明朝"}) {
        SCOPED_TRACE(stored);
        CSetCharTblSizeDlg& dialog = Dialog(true);
        // Replaces the "Arial" set by Dialog() and loads the controls again, since the list
        // depends on the stored name.
        dialog.m_values.strSampleFontName = QString::fromUtf8(stored);
        dialog.OnInitDialog();
        QComboBox* fonts = dialog.sampleFontCombo();
        EXPECT_EQ(fonts->currentText(), QString::fromUtf8(stored));
        EXPECT_EQ(fonts->itemText(0), "ＭＳ 明朝");
        EXPECT_EQ(fonts->itemText(1), "ＭＳ ゴシック");
        // Exactly one entry may match: none would mean that an absent face was lost, and two that
        // a name already in the list, such as "ＭＳ 明朝", was added again. "MS Mincho" must also keep
        // its own spelling and not turn into the fixed name.
        int offered = 0;
        for (int i = 0; i < fonts->count(); ++i)
            offered += fonts->itemText(i) == QString::fromUtf8(stored) ? 1 : 0;
        EXPECT_EQ(offered, 1);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.m_values.strSampleFontName, QString::fromUtf8(stored));
    }
}

// Opens the dialog through a real table, to follow the values on to the table's settings and the
// stored ones. The stored tree is cleared for each test, so a value found there was written by
// that test.
class TableSettings : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
    }
    // Runs the table's settings dialog, letting `user` work its controls.
    static void RunSettings(CCharTableWnd& table, std::function<void(CSetCharTblSizeDlg&)> user)
    {
        // Queued before OnSettings(), which does not return while the dialog is open; the callback
        // then finds the dialog as the active modal widget. It holds its own copy of user.
        QTimer::singleShot(0, [user] {
            auto* dialog = dynamic_cast<CSetCharTblSizeDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            user(*dialog);
            // Steps that do not close the dialog themselves end in a cancel, which also lets
            // OnSettings() return.
            if (dialog->isVisible())
                dialog->reject();
        });
        table.OnSettings();
    }
    static bool Stored(const char* name, uint32_t& value)
    {
        return ReadSettingDword(QStringLiteral("CharTableWnd"), QString::fromLatin1(name), value);
    }
};

TEST_F(TableSettings, ValuesReachTheSettingsOnlyOnOk)
{
    ASSERT_TRUE(open(FixturePath("aj1-small.otf")));
    main().RunCommand(32814);
    settle();
    auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_TRUE(table);
    // The first run changes two controls and never presses OK, so RunSettings() cancels it;
    // neither the store nor the table may show the 40.
    RunSettings(*table, [](CSetCharTblSizeDlg& d) {
        d.fontSizeSpin()->setValue(40);
        d.viewWhenScrollBox()->setChecked(true);
    });
    uint32_t value = 0;
    EXPECT_FALSE(Stored("CHRTBLWND_nFontSize", value));
    EXPECT_EQ(table->m_settings.nFontSize, 24);
    RunSettings(*table, [](CSetCharTblSizeDlg& d) {
        d.fontSizeSpin()->setValue(40);
        d.viewWhenScrollBox()->setChecked(true);
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Stored("CHRTBLWND_nFontSize", value));
    EXPECT_EQ(value, 40u);
    // The name has to be spelled as it is stored; under another spelling, values saved earlier
    // would no longer be found.
    ASSERT_TRUE(Stored("CHRTBLWND_bViewWhenScrool", value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(table->m_settings.bViewWhenScroll);
}

} // namespace
