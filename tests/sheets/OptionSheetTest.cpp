// The editing options: the sheet's pages over the document's values, what
// applying them writes to the settings, the restart question of a tool-bar
// size change, and the save's outline-range warning.

#include "../common/MessageRecorder.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/DocumentShell.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "sheets/OptionSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shell whose restart and exit are only recorded.
class RestartShell : public CDocumentShell {
public:
    void RestartApplication() override { ++restarts; }
    void ExitApplication() override { ++exits; }
    int restarts = 0;
    int exits = 0;
};

// The windows the program installs, as far as the options sheet goes.
class SheetWindows : public CDocumentWindows {
public:
    void RunOptionSheet(CKivrelDoc& document, const EditOptionValues& values) override
    {
        // KeptBy hands back the sheet that belongs to this document, which is how a second run can
        // open on the page of the last OK. Since the sheet is reused, Fill has to come before the
        // modal run, or it would show the values of the previous run.
        COptionSheet& sheet = COptionSheet::KeptBy(document, nullptr);
        sheet.Fill(values);
        sheet.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9);
    }
};

// Gives each test an empty settings file, an empty message record, and its own shell and windows.
// The tests then go through the document's command, so the path covered runs from OnEditOptions
// through the sheet to the document's settings and the file.
class OptionSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStore();
        MessageRecorder::instance().clear();
        // Install returns what was in place before; it is kept so that TearDown can put it back
        // before m_shell and m_windows are destroyed.
        m_previousShell = InstallDocumentShell(&m_shell);
        m_previousWindows = InstallDocumentWindows(&m_windows);
    }
    void TearDown() override
    {
        InstallDocumentShell(m_previousShell);
        InstallDocumentWindows(m_previousWindows);
        // An empty runner drops the callback of the last RunSheet, which would otherwise stay
        // installed for later tests.
        ModalRunner<COptionSheet>::Install({});
        ClearStore();
        MessageRecorder::instance().clear();
    }
    static QString StorePath() { return QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini")); }
    static void ClearStore() { QFile::remove(StorePath()); }
    static QStringList WrittenNames()
    {
        // Reads the file itself rather than the document, so the list holds just the names that
        // were really written. Sorting makes it comparable with an expected list that is sorted
        // too.
        QSettings store(StorePath(), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Settings"));
        QStringList names = store.childKeys();
        names.sort();
        return names;
    }
    static QString Written(const char* name)
    {
        QString value;
        ReadSettingString(QStringLiteral("Settings"), QString::fromLatin1(name), value);
        return value;
    }
    static int WrittenDword(const char* name)
    {
        // An unlikely start value: no test expects -12345, so a name whose read leaves the value
        // alone cannot pass as a stored 0 or 1.
        int32_t value = -12345;
        ReadSettingDword(QStringLiteral("Settings"), QString::fromLatin1(name), value);
        return value;
    }
    static void OpenDocument(CKivrelDoc& doc, uint16_t unitsPerEm)
    {
        // The em size goes in first because LoadPointLimit picks the defaults and the setting's
        // name by it: 1000 gives PointLimit1000, 2048 gives PointLimit2048.
        doc.m_head.unitsPerEm = unitsPerEm;
        doc.LoadPointLimit();
    }
    // Runs Edit > Options; `user` works the shown sheet's widgets.
    void RunSheet(CKivrelDoc& doc, std::function<void(COptionSheet&)> user)
    {
        // Stands in for the modal loop: the sheet is shown, worked and left in one call. The
        // callback is captured by copy because the runner stays installed after RunSheet returns.
        // A test that only presses Apply returns with the sheet not closed by a button.
        ModalRunner<COptionSheet>::Install([user](COptionSheet& sheet) {
            sheet.show();
            user(sheet);
            return int(sheet.result());
        });
        doc.OnEditOptions();
    }
    // The sheet's button: "ok", "cancel" or "apply".
    static void Press(COptionSheet& sheet, const char* which)
    {
        // Finds the button by its object name and sends a real click, so a disabled button does
        // nothing, as for the user.
        QTest::mouseClick(sheet.findChild<QPushButton*>(QString::fromLatin1(which)), Qt::LeftButton);
    }

    RestartShell m_shell;
    CDocumentShell* m_previousShell = nullptr;
    SheetWindows m_windows;
    CDocumentWindows* m_previousWindows = nullptr;
};

// The names that every apply writes, changed or not: the palette switch and whatever
// kDisplayDefaults lists. The order is that of the table, so callers sort the list before
// comparing it with WrittenNames.
QStringList AlwaysWritten()
{
    QStringList names {QStringLiteral("bPaletteToolContinue")};
    for (const DisplayDefault& d : kDisplayDefaults)
        names.append(QString::fromLatin1(d.name));
    return names;
}

TEST_F(OptionSheetTest, ApplyingWithoutChangesWritesOnlyTheAlwaysWrittenValues)
{
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    RunSheet(doc, [](COptionSheet& sheet) { Press(sheet, "ok"); });
    QStringList expected = AlwaysWritten();
    expected.sort();
    EXPECT_EQ(WrittenNames(), expected);
    EXPECT_TRUE(MessageRecorder::instance().empty());
}

TEST_F(OptionSheetTest, EveryValueShowsItsDefaultAndIsKeptUnderItsName)
{
    struct Check {
        const char* name;
        int defaultValue;
    };
    const Check checks[] = {
        {"bSnapToGrid", 1}, {"bAdjustGrid", 1}, {"bEnableInternalClickSelRect", 1}, {"bPaletteToolContinue", 0},
        {"bEnableDragContourLine", 1}, {"bEnableClickSelectLine", 1}, {"bAutoOnRetouchRotate", 0},
        {"bDrawCoordinateValue", 0}, {"bDispSelectLineBold", 1}, {"bDispSelectPointBold", 1},
        {"bDispTmplFontWhenNoPoint", 0}, {"bDispFill", 0}, {"bDispPointText", 0}, {"bDispPointMark", 1},
        {"bDispConectLine", 0}, {"bDispScale", 1}, {"bDispGridLine", 0}, {"bDispTemplateFont", 0},
        {"bDrawContourStartMark", 1}, {"bDispGlyphBoundingBox", 0}, {"bSaveRegBoundingBoxOffset", 0},
    };
    const Check spins[] = {{"nGridSize", 4}, {"nViewGridSizeMin", 8}};
    const Check combos[] = {{"nPointDblClkMode", 1}, {"nContourDblClkMode", 1}};
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    RunSheet(doc, [&](COptionSheet& sheet) {
        for (const Check& c : checks) {
            EXPECT_EQ(sheet.checkBox(c.name)->isChecked(), c.defaultValue != 0) << c.name;
            // Each box is turned to the opposite of its default, so that every one counts as a
            // change and has to be written. The number boxes go one up for the same reason, and
            // the combos go to 2, away from their default of 1.
            sheet.checkBox(c.name)->setChecked(c.defaultValue == 0);
        }
        for (const Check& c : spins) {
            EXPECT_EQ(sheet.spinBox(c.name)->value(), c.defaultValue) << c.name;
            sheet.spinBox(c.name)->setValue(c.defaultValue + 1);
        }
        for (const Check& c : combos) {
            EXPECT_EQ(sheet.comboBox(c.name)->currentIndex(), c.defaultValue) << c.name;
            sheet.comboBox(c.name)->setCurrentIndex(2);
        }
        Press(sheet, "ok");
    });
    for (const Check& c : checks)
        EXPECT_EQ(WrittenDword(c.name), c.defaultValue == 0 ? 1 : 0) << c.name;
    for (const Check& c : spins)
        EXPECT_EQ(WrittenDword(c.name), c.defaultValue + 1) << c.name;
    for (const Check& c : combos)
        EXPECT_EQ(WrittenDword(c.name), 2) << c.name;
}

TEST_F(OptionSheetTest, ApplyIsEnabledByAChangeAndSpentByApplying)
{
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    RunSheet(doc, [](COptionSheet& sheet) {
        EXPECT_FALSE(sheet.applyButton()->isEnabled());
        sheet.checkBox("bDispFill")->setChecked(true);
        EXPECT_TRUE(sheet.applyButton()->isEnabled());
        Press(sheet, "apply");
        EXPECT_FALSE(sheet.applyButton()->isEnabled());
        sheet.spinBox("nGridSize")->setValue(5);
        EXPECT_TRUE(sheet.applyButton()->isEnabled());
        // The grid size was changed to 5 after the last Apply, so rejecting the sheet must drop it
        // while bDispFill, already applied, stays written.
        sheet.reject();
    });
    EXPECT_EQ(WrittenDword("bDispFill"), 1);
    EXPECT_EQ(doc.m_Settings.nGridSize, 4) << "the grid size was never applied";
}

TEST_F(OptionSheetTest, ReopensOnThePageOfTheLastApplyOrOk)
{
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    QStringList titles;
    RunSheet(doc, [&titles](COptionSheet& sheet) {
        for (int page = 0; page < sheet.GetPageCount(); ++page)
            titles << sheet.GetPage(page)->Title();
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        sheet.SetActivePage(4);
        Press(sheet, "ok");
    });
    EXPECT_EQ(titles, QStringList({QStringLiteral("全般"), QStringLiteral("グリッド"), QStringLiteral("データ範囲"),
                                   QStringLiteral("実ボディ"), QStringLiteral("表示")}));
    RunSheet(doc, [](COptionSheet& sheet) {
        EXPECT_EQ(sheet.GetActivePage()->Title(), QStringLiteral("表示"));
        // Moves to page 1 and then cancels. The next run expects page 4 again, so merely visiting
        // a page must not be remembered.
        sheet.SetActivePage(1);
        Press(sheet, "cancel");
    });
    RunSheet(doc, [](COptionSheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), 4) << "Cancel keeps the page of the last OK";
        sheet.reject();
    });
    CKivrelDoc other;
    OpenDocument(other, 1000);
    RunSheet(other, [](COptionSheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "each document keeps its own page";
        sheet.reject();
    });
}

TEST_F(OptionSheetTest, DataRangeShowsTheEmDefaultsAndIsWrittenPerEm)
{
    struct Case {
        uint16_t em;
        const char* name;
    };
    for (const Case& c : {Case {1000, "PointLimit1000"}, Case {2048, "PointLimit2048"}}) {
        SCOPED_TRACE(c.em);
        // Both em sizes share one settings file, so it is cleared to let each case start from its
        // defaults.
        ClearStore();
        CKivrelDoc doc;
        OpenDocument(doc, c.em);
        std::array<int, 4> shown {};
        RunSheet(doc, [&](COptionSheet& sheet) {
            const char* names[] = {"pointLimitMinX", "pointLimitMaxX", "pointLimitMinY", "pointLimitMaxY"};
            for (int i = 0; i < 4; ++i)
                shown[i] = sheet.spinBox(names[i])->value();
            sheet.spinBox("pointLimitMaxY")->setValue(2 * c.em + 7);
            Press(sheet, "ok");
        });
        // The defaults scale with the em, from minus one em to four ems in X and to two ems in Y.
        // For 2048 that is -2048, 8192, -2048, 4096.
        EXPECT_EQ(shown, (std::array<int, 4> {-c.em, 4 * c.em, -c.em, 2 * c.em}));
        // All four limits go into one string in the order minimum X, maximum X, minimum Y, maximum
        // Y, even though only the last was changed. For 1000 it reads -1000,4000,-1000,2007.
        EXPECT_EQ(Written(c.name), QStringLiteral("%1,%2,%3,%4").arg(-c.em).arg(4 * c.em).arg(-c.em).arg(2 * c.em + 7));
        EXPECT_EQ(doc.m_PointLimitMaxY, 2 * c.em + 7);
    }
}

TEST_F(OptionSheetTest, SavingTheRealBodySwitchedOnWritesTheDistances)
{
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    RunSheet(doc, [](COptionSheet& sheet) {
        sheet.checkBox("bSaveRegBoundingBoxOffset")->setChecked(true);
        Press(sheet, "apply");
    });
    // The four distances are written as soon as the switch is on, though none of them was touched.
    EXPECT_EQ(Written("nBoundingBoxOffset"), QStringLiteral("0,0,0,0"));
    EXPECT_EQ(WrittenDword("bSaveRegBoundingBoxOffset"), 1);
    // Switched off again: only the switch is written besides the fixed set.
    ClearStore();
    // The file is gone but the same document still holds the switch as on, so unticking it is a
    // change and its name is written. The changed left distance must stay out of the file, since
    // distances are saved only while the switch is on.
    RunSheet(doc, [](COptionSheet& sheet) {
        sheet.checkBox("bSaveRegBoundingBoxOffset")->setChecked(false);
        sheet.spinBox("offsetLeft")->setValue(-20);
        Press(sheet, "apply");
    });
    QStringList expected = AlwaysWritten() << QStringLiteral("bSaveRegBoundingBoxOffset");
    expected.sort();
    EXPECT_EQ(WrittenNames(), expected);
    // The running document still uses the distance.
    EXPECT_EQ(doc.m_Settings.nBoundingBoxOffset[0], -20);
}

TEST_F(OptionSheetTest, ChangedValuesReachTheDocumentAndTheSettings)
{
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    RunSheet(doc, [](COptionSheet& sheet) {
        sheet.spinBox("nGridSize")->setValue(10);
        sheet.checkBox("bSnapToGrid")->setChecked(false);
        sheet.comboBox("nPointDblClkMode")->setCurrentIndex(4);
        sheet.checkBox("bDispSelectLineBold")->setChecked(false);
        Press(sheet, "ok");
    });
    EXPECT_EQ(doc.m_Settings.nGridSize, 10);
    EXPECT_EQ(doc.m_Settings.bSnapToGrid, 0);
    EXPECT_EQ(doc.m_Settings.nPointDblClkMode, 4);
    EXPECT_EQ(doc.m_Settings.bDispSelectLineBold, 0);
    EXPECT_EQ(WrittenDword("nGridSize"), 10);
    // A later document reads them.
    const CKivrelDoc later;
    EXPECT_EQ(later.m_Settings.nGridSize, 10);
    EXPECT_EQ(later.m_Settings.nPointDblClkMode, 4);
}

TEST_F(OptionSheetTest, ButtonSizeChangeThroughApplyAsksToRestartAfterClosing)
{
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    RunSheet(doc, [](COptionSheet& sheet) {
        sheet.comboBox("toolbarSizeIndex")->setCurrentIndex(3);
        Press(sheet, "apply");
    });
    const auto& messages = MessageRecorder::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type & MB_TYPEMASK, unsigned(MB_OK));
    EXPECT_EQ(messages[0].text, QStringLiteral("ツールバーのボタンサイズを変更したためKivrelの再起動が必要です。\n"
                                               "オプション画面を閉じた後、再起動してください。"));
    // Index 0 of the combo follows the screen and the fixed sizes come after it, so the stored
    // kind is the index less one: choosing 3 turns the follow flag to 0 and stores kind 2.
    EXPECT_EQ(WrittenDword("ToolbarBtnSizeKindByOSMetrics"), 0);
    EXPECT_EQ(WrittenDword("ToolbarBtnSizeKind"), 2);
    // With Apply the sheet is still in use, so the user is only told to restart later and the
    // shell is not called.
    EXPECT_EQ(m_shell.restarts, 0);
}

TEST_F(OptionSheetTest, ButtonSizeChangeThroughOkAsksWhetherToRestart)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        // The first pass stores index 1. Without clearing, the second document would read it back,
        // choosing 1 would be no change, and the question would not come.
        ClearStore();
        MessageRecorder::instance().clear();
        // The answer has to be queued before the sheet runs, because the question is asked while
        // OK is being handled.
        MessageRecorder::instance().scriptAnswers({answer});
        CKivrelDoc doc;
        OpenDocument(doc, 1000);
        RunSheet(doc, [](COptionSheet& sheet) {
            sheet.comboBox("toolbarSizeIndex")->setCurrentIndex(1);
            Press(sheet, "ok");
        });
        ASSERT_EQ(MessageRecorder::instance().messages().size(), 1u);
        const MessageRequest& asked = MessageRecorder::instance().last();
        EXPECT_EQ(asked.type & MB_TYPEMASK, unsigned(MB_YESNO));
        EXPECT_TRUE(asked.text.endsWith(QStringLiteral("再起動しますか?")));
    }
    // The counters run over both passes, so a total of one restart and one exit means that Yes
    // caused them and No caused neither.
    EXPECT_EQ(m_shell.restarts, 1);
    EXPECT_EQ(m_shell.exits, 1);
}

TEST_F(OptionSheetTest, OutlineRangeWarningStopsOnceTicked)
{
    CKivrelDoc doc;
    OpenDocument(doc, 1000);
    MessageRecorder& recorder = MessageRecorder::instance();
    // The arguments after the CID are minimum X, minimum Y, maximum X, maximum Y, unlike the
    // stored limits, which keep each axis together. These values equal the limits for an em of
    // 1000, so the limits themselves count as inside.
    doc.CheckOutlineRange(5, -1000, -1000, 4000, 2000); // inside
    EXPECT_TRUE(recorder.empty());
    // One entry per warning: the first is left unticked, so glyph 8 still warns, and the second is
    // ticked, so glyph 9 stays silent although its -5000 is far outside. That leaves two messages
    // for three faulty glyphs.
    recorder.scriptCheckBoxes({false, true});
    doc.CheckOutlineRange(7, -1001, 0, 10, 10);
    doc.CheckOutlineRange(8, 0, 0, 10, 2001);
    doc.CheckOutlineRange(9, 0, -5000, 10, 10);
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[0].text,
              QStringLiteral("[編集] メニューの[オプション]、[データ範囲]タブで設定した輪郭点の許容範囲を超えています。\n\n"
                             "CID=7\nX最小値=-1001, X最大値=10, Y最小値=0, Y最大値=10"));
    EXPECT_EQ(recorder.messages()[0].checkBoxText, QStringLiteral("次回から表示しない"));
}

} // namespace
