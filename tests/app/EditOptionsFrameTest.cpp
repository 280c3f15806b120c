// Edit > Options on the real main window: the sheet's Apply reaches the
// document through the main frame's WM_USER+107, a tool-bar size change
// made through Apply only says to restart after closing the sheet, and each
// page, opened from the Edit menu, shows what the settings hold and stores
// what the user chose.

#include "common/MainWindowFixture.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "sheets/OptionSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include <vector>

namespace {

// Drives the option sheet without a modal loop: a handler installed in ModalRunner receives the
// sheet, works its controls and returns its result. Settings are written before the font is
// opened, the sheet is then opened by command or menu, and the tests compare the controls, the
// stored settings and the recorded messages. The settings file is shared with other windows of the
// run, so the fixture notes a set of values at the start and puts them back at the end.
constexpr unsigned ID_EDIT_OPTIONS = 32855;

class EditOptionsFrame : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The installed handler can hold references to locals of the finished test, so it must not
        // stay behind for a later sheet.
        ModalRunner<COptionSheet>::Install({});
        // The base teardown comes first, so anything written to these settings during it is
        // overwritten by the restore below.
        MainWindowTest::TearDown();
        // Later windows of this run must not inherit the values applied here.
        QSettings store(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini")),
                        QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Settings"));
        // A null value means the name was absent at the start. It is removed again instead of
        // being stored empty, so that later reads see it as missing.
        for (const QString& name : m_before.keys())
            if (m_before[name].isNull())
                store.remove(name);
            else
                store.setValue(name, m_before[name]);
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QSettings store(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini")),
                        QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Settings"));
        QStringList names {QStringLiteral("nGridSize"), QStringLiteral("ToolbarBtnSizeKindByOSMetrics"),
                           QStringLiteral("ToolbarBtnSizeKind"), QStringLiteral("bPaletteToolContinue")};
        // Display settings are taken from the table itself, so a new entry there is saved and
        // restored without a change here.
        for (const DisplayDefault& d : kDisplayDefaults)
            names.append(QString::fromLatin1(d.name));
        for (const QString& name : names)
            m_before[name] = store.value(name);
    }
    // Setting name to its value after the base SetUp; a null QVariant stands for a name that was
    // not in the file.
    QMap<QString, QVariant> m_before;

    // Edit > Options from the main window's menu, the sheet worked by `user`.
    void chooseEditOptions(std::function<void(COptionSheet&)> user)
    {
        // The handler replaces the modal loop, so `user` must close the sheet itself, by OK or
        // reject. `user` is captured by copy because the handler stays installed after this method
        // returns.
        ModalRunner<COptionSheet>::Install([user](COptionSheet& sheet) {
            sheet.show();
            user(sheet);
            return int(sheet.result());
        });
        // The item is found by the command number in its data, so its text may change; the menu
        // itself is found by its exact title.
        QAction* options = nullptr;
        for (QAction* menu : main().menuBar()->actions())
            if (menu->text() == QStringLiteral("編集(&E)"))
                for (QAction* item : menu->menu()->actions())
                    if (item->data().toUInt() == ID_EDIT_OPTIONS)
                        options = item;
        // A failed ASSERT leaves only this method, and the calling test goes on with its own
        // checks.
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(options->isEnabled());
        options->trigger();
        settle();
    }
    // Shows a page the way the user does, by its tab.
    static CPropertyPage* clickTab(COptionSheet& sheet, int index)
    {
        // If the current page refuses to be left, the click changes nothing and the old page is
        // returned. A caller that must know compares GetActiveIndex with the index it asked for.
        QTabBar* tabs = sheet.findChild<QTabBar*>();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        return sheet.GetActivePage();
    }
};

// A control of a page: the value it shows from the settings, the value the
// user sets (check boxes 0 or 1, combo boxes their item).
struct PageControl {
    // The name is the control's object name, which is how ControlValue finds it; for many controls
    // it equals the setting's name.
    const char* name;
    int shown;
    int chosen;
};
// A setting as text: a number for a DWORD value.
struct StoredSetting {
    const char* name;
    const char* value;
};
// One round for a tab: `before` is stored, each control must show `shown` and take `chosen`, and
// after OK the settings must equal `after`. Controls need not follow the order inside a stored
// string. For example, nBoundingBoxOffset "5,6,7,8" is left, right, top, bottom, so offsetTop
// shows 7; PointLimit1000 is min X, max X, min Y, max Y.
struct OptionPageCase {
    int index;
    const char* pageClass;
    std::vector<StoredSetting> before;
    std::vector<PageControl> controls;
    std::vector<StoredSetting> after;
};

// Each page with settings unlike the defaults; the font's em is 1000.
const OptionPageCase kOptionPages[] = {
    {0,
     "COptionGeneralPage",
     {{"nPointDblClkMode", "3"}, {"nContourDblClkMode", "2"}, {"bAutoOnRetouchRotate", "1"},
      {"bPaletteToolContinue", "1"}, {"bEnableDragContourLine", "0"}, {"bEnableClickSelectLine", "0"},
      {"bEnableInternalClickSelRect", "0"}},
     {{"nPointDblClkMode", 3, 4}, {"nContourDblClkMode", 2, 0}, {"bAutoOnRetouchRotate", 1, 0},
      {"bPaletteToolContinue", 1, 0}, {"bEnableDragContourLine", 0, 1}, {"bEnableClickSelectLine", 0, 1},
      {"bEnableInternalClickSelRect", 0, 1}},
     {{"nPointDblClkMode", "4"}, {"nContourDblClkMode", "0"}, {"bAutoOnRetouchRotate", "0"},
      {"bPaletteToolContinue", "0"}, {"bEnableDragContourLine", "1"}, {"bEnableClickSelectLine", "1"},
      {"bEnableInternalClickSelRect", "1"}}},
    {1,
     "CGridPage",
     {{"bSnapToGrid", "0"}, {"nGridSize", "10"}, {"bAdjustGrid", "0"}, {"nViewGridSizeMin", "12"}},
     {{"bSnapToGrid", 0, 1}, {"nGridSize", 10, 25}, {"bAdjustGrid", 0, 1}, {"nViewGridSizeMin", 12, 30}},
     {{"bSnapToGrid", "1"}, {"nGridSize", "25"}, {"bAdjustGrid", "1"}, {"nViewGridSizeMin", "30"}}},
    {2,
     "COptionLimtDataPage",
     {{"PointLimit1000", "-900,3900,-800,1900"}},
     {{"pointLimitMinX", -900, -500}, {"pointLimitMaxX", 3900, 3000}, {"pointLimitMaxY", 1900, 1500},
      {"pointLimitMinY", -800, -700}},
     {{"PointLimit1000", "-500,3000,-700,1500"}}},
    {3,
     "COptionBoundingBoxPage",
     {{"bSaveRegBoundingBoxOffset", "1"}, {"nBoundingBoxOffset", "5,6,7,8"}},
     {{"offsetTop", 7, 30}, {"offsetLeft", 5, 10}, {"offsetRight", 6, 20}, {"offsetBottom", 8, -40},
      {"bSaveRegBoundingBoxOffset", 1, 1}},
     {{"bSaveRegBoundingBoxOffset", "1"}, {"nBoundingBoxOffset", "10,20,30,-40"}}},
    {4,
     "COptionViewPage",
     {{"bDrawCoordinateValue", "1"}, {"bDispSelectLineBold", "0"}, {"bDispSelectPointBold", "0"},
      {"bDispTmplFontWhenNoPoint", "1"}, {"bDispFill", "1"}, {"bDispPointText", "1"}, {"bDispPointMark", "0"},
      {"bDispConectLine", "1"}, {"bDrawContourStartMark", "0"}, {"bDispGlyphBoundingBox", "1"},
      {"bDispScale", "0"}, {"bDispGridLine", "1"}, {"bDispTemplateFont", "1"}},
     {{"bDrawCoordinateValue", 1, 0}, {"bDispSelectLineBold", 0, 1}, {"bDispSelectPointBold", 0, 1},
      {"bDispTmplFontWhenNoPoint", 1, 0}, {"bDispFill", 1, 0}, {"bDispPointText", 1, 0}, {"bDispPointMark", 0, 1},
      {"bDispConectLine", 1, 0}, {"bDrawContourStartMark", 0, 1}, {"bDispGlyphBoundingBox", 1, 0},
      {"bDispScale", 0, 1}, {"bDispGridLine", 1, 0}, {"bDispTemplateFont", 1, 0}},
     {{"bDrawCoordinateValue", "0"}, {"bDispSelectLineBold", "1"}, {"bDispSelectPointBold", "1"},
      {"bDispTmplFontWhenNoPoint", "0"}, {"bDispFill", "0"}, {"bDispPointText", "0"}, {"bDispPointMark", "1"},
      {"bDispConectLine", "0"}, {"bDrawContourStartMark", "1"}, {"bDispGlyphBoundingBox", "0"},
      {"bDispScale", "1"}, {"bDispGridLine", "0"}, {"bDispTemplateFont", "0"}}},
};

void WriteSetting(const StoredSetting& setting)
{
    // The text decides the stored type: "25" becomes a DWORD, while "5,6,7,8" does not parse and
    // is stored as a string. A lone negative number such as "-7" would also become a string, as
    // toUInt rejects it.
    bool number = false;
    const uint32_t value = QString::fromLatin1(setting.value).toUInt(&number);
    if (number)
        WriteSettingDword(QStringLiteral("Settings"), QString::fromLatin1(setting.name), value);
    else
        WriteSettingString(QStringLiteral("Settings"), QString::fromLatin1(setting.name),
                           QString::fromLatin1(setting.value));
}

QString ReadSetting(const char* name)
{
    QString text;
    // The string is tried first; a setting stored as a DWORD falls through to the numeric read
    // below.
    if (ReadSettingString(QStringLiteral("Settings"), QString::fromLatin1(name), text))
        return text;
    // Signed, so a stored 4294967295 would come back as "-1".
    int32_t value = 0;
    if (ReadSettingDword(QStringLiteral("Settings"), QString::fromLatin1(name), value))
        return QString::number(value);
    // No expected value equals this text, so a setting that was never stored fails the comparison
    // and is named as missing in the output.
    return QStringLiteral("<missing>");
}

// The value a control of the page shows, or sets it; -1 when the page has no such control.
int ControlValue(CPropertyPage& page, const char* name, std::optional<int> set = std::nullopt)
{
    const QString id = QString::fromLatin1(name);
    // The three control types are tried in turn under the same object name. In each case the value
    // is read back after setting, so the caller sees what the control accepted, not what was asked
    // for.
    if (auto* box = page.findChild<QCheckBox*>(id)) {
        // A click toggles, so it is sent only when the state differs; a row such as
        // bSaveRegBoundingBoxOffset {1, 1} leaves the box alone. The point near the left edge aims
        // at the box itself, because the middle of a wide widget may lie outside its clickable
        // part.
        if (set && box->isChecked() != (*set != 0))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        return box->isChecked() ? 1 : 0;
    }
    if (auto* spin = page.findChild<QSpinBox*>(id)) {
        // QSpinBox limits the value to its range, so the returned number can differ from the one
        // set.
        if (set)
            spin->setValue(*set);
        return spin->value();
    }
    if (auto* combo = page.findChild<QComboBox*>(id)) {
        if (set)
            combo->setCurrentIndex(*set);
        // This is also -1 when the combo box has no current item.
        return combo->currentIndex();
    }
    return -1;
}

TEST_F(EditOptionsFrame, ApplyReachesTheDocumentWhileTheSheetIsOpen)
{
    CKivrelDoc* doc = open(FixturePath("latin-253.otf"));
    ASSERT_TRUE(doc && view());
    const int gridBefore = doc->m_Settings.nGridSize;
    // Entry 0 means the size follows the metrics, and entries 1 to 4 stand for kinds 0 to 3, hence
    // the + 1.
    const int toolbarIndex = m_shell->ToolbarSizeFollowsMetrics() ? 0 : m_shell->ToolbarSizeKind() + 1;
    int gridWhileOpen = 0;
    ModalRunner<COptionSheet>::Install([&](COptionSheet& sheet) {
        sheet.show();
        sheet.spinBox("nGridSize")->setValue(gridBefore + 3);
        // Picks an entry that surely differs from the current one: 4, or 3 when 4 is already
        // chosen. Without a change there would be no restart message to check.
        sheet.comboBox("toolbarSizeIndex")->setCurrentIndex(toolbarIndex == 4 ? 3 : 4);
        QTest::mouseClick(sheet.applyButton(), Qt::LeftButton);
        // The sheet's own event loop delivers the posted message.
        QCoreApplication::sendPostedEvents();
        // Read before the sheet closes, so the new grid size can only have come from Apply.
        gridWhileOpen = doc->m_Settings.nGridSize;
        sheet.reject();
        return int(sheet.result());
    });
    // The sheet closed with Cancel: the main window offers the restart; No keeps running.
    recorder().scriptAnswers({IDOK, IDNO});
    main().RunCommand(ID_EDIT_OPTIONS);
    settle();
    EXPECT_EQ(gridWhileOpen, gridBefore + 3);
    const auto& messages = recorder().messages();
    // Must hold before the two messages are indexed. The first belongs to Apply and has only OK;
    // the second comes from the main window and asks Yes or No.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type & MB_TYPEMASK, unsigned(MB_OK));
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("オプション画面を閉じた後、再起動してください。")));
    EXPECT_EQ(messages[1].type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_TRUE(messages[1].text.endsWith(QStringLiteral("再起動しますか?")));
    EXPECT_TRUE(m_shell->started.isEmpty());
}

TEST_F(EditOptionsFrame, EachPageShowsTheSettingsAndStoresTheUsersChoice)
{
    for (const OptionPageCase& c : kOptionPages) {
        SCOPED_TRACE(c.pageClass);
        // Written before the font is opened, so both the document and the sheet start from these
        // values.
        for (const StoredSetting& setting : c.before)
            WriteSetting(setting);
        CKivrelDoc* doc = open(FixturePath("latin-253.otf"));
        ASSERT_TRUE(doc && view());
        // The limits row uses PointLimit1000, so the table fits only a font with this em.
        ASSERT_EQ(doc->m_head.unitsPerEm, 1000);
        chooseEditOptions([&](COptionSheet& sheet) {
            CPropertyPage* page = clickTab(sheet, c.index);
            ASSERT_NE(page, nullptr);
            EXPECT_STREQ(page->metaObject()->className(), c.pageClass);
            for (const PageControl& control : c.controls) {
                // The first call only reads; the second sets the value and returns what the
                // control then holds, which catches a missed click or a value cut to the range.
                EXPECT_EQ(ControlValue(*page, control.name), control.shown) << control.name;
                EXPECT_EQ(ControlValue(*page, control.name, control.chosen), control.chosen) << control.name;
            }
            QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        });
        for (const StoredSetting& setting : c.after)
            EXPECT_EQ(ReadSetting(setting.name), QString::fromLatin1(setting.value)) << setting.name;
        EXPECT_TRUE(NothingShown());
        // The font is closed in each round, so the next page is tested with a document opened
        // after its own settings were written.
        doc->OnCloseDocument();
        settle();
    }
}

// Settings edited by hand past what the pages take: each field shows the
// nearest value it accepts, so every page can be left and OK closes the
// sheet without a word.
TEST_F(EditOptionsFrame, StoredValuesOutsideAFieldsRangeShowItsNearestValue)
{
    // These lie beyond both ends of the ranges, except the -7, which is valid and must come
    // through unchanged beside its corrected neighbours.
    const StoredSetting stored[] = {
        {"nViewGridSizeMin", "4294967295"}, {"nGridSize", "0"},
        {"PointLimit1000", "-40000,40000,-99999,99999"},
        {"bSaveRegBoundingBoxOffset", "1"}, {"nBoundingBoxOffset", "30001,-30001,123456,-7"},
        {"nPointDblClkMode", "9"}, {"nContourDblClkMode", "4294967295"},
    };
    struct Shown {
        int page;
        const char* control;
        int value;
    };
    // The same stored 4294967295 ends at opposite ends: nViewGridSizeMin shows its highest value,
    // 100, but nContourDblClkMode shows its first item, 0. The 9 in nPointDblClkMode shows the
    // last item, 4.
    const Shown shown[] = {
        {0, "nPointDblClkMode", 4}, {0, "nContourDblClkMode", 0},
        {1, "nViewGridSizeMin", 100}, {1, "nGridSize", 1},
        {2, "pointLimitMinX", -30000}, {2, "pointLimitMaxX", 30000},
        {2, "pointLimitMinY", -30000}, {2, "pointLimitMaxY", 30000},
        {3, "offsetLeft", 30000}, {3, "offsetRight", -30000}, {3, "offsetTop", 30000}, {3, "offsetBottom", -7},
    };
    for (const StoredSetting& setting : stored)
        WriteSetting(setting);
    ASSERT_TRUE(open(FixturePath("latin-253.otf")) && view());
    // Drops whatever opening the font recorded, so NothingShown below speaks only for the sheet.
    recorder().clear();
    // Neither Accepted nor Rejected, so the check below also fails if the lambda stops early.
    int result = -1;
    chooseEditOptions([&](COptionSheet& sheet) {
        for (int index = 0; index < 5; ++index) {
            CPropertyPage* page = clickTab(sheet, index);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(sheet.GetActiveIndex(), index) << "a page refused to be left";
            for (const Shown& s : shown)
                if (s.page == index)
                    EXPECT_EQ(ControlValue(*page, s.control), s.value) << s.control;
        }
        // Going back to tab 1 makes the last page be left as well; the loop alone only leaves tabs
        // 0 to 3.
        clickTab(sheet, 1);
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        result = sheet.result();
    });
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(result, int(QDialog::Accepted));
    // OK replaced the stored 4294967295 with the value the field showed.
    EXPECT_EQ(ReadSetting("nViewGridSizeMin"), QStringLiteral("100"));
}

TEST_F(EditOptionsFrame, TheGeneralPagesButtonSizeComesFromTheMainWindowAndIsStoredByOk)
{
    ASSERT_TRUE(open(FixturePath("latin-253.otf")) && view());
    const int shown = m_shell->ToolbarSizeFollowsMetrics() ? 0 : m_shell->ToolbarSizeKind() + 1;
    // Differs from the shown entry and is never 0, so a fixed kind gets stored. If 0 is shown, 3
    // is chosen and kind 2 is stored; if 3 is shown, 2 is chosen and kind 1 is stored.
    const int chosen = shown == 3 ? 2 : 3;
    recorder().scriptAnswers({IDNO});
    chooseEditOptions([&](COptionSheet& sheet) {
        CPropertyPage* page = clickTab(sheet, 0);
        EXPECT_EQ(ControlValue(*page, "toolbarSizeIndex"), shown);
        ControlValue(*page, "toolbarSizeIndex", chosen);
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    EXPECT_EQ(ReadSetting("ToolbarBtnSizeKindByOSMetrics"), QStringLiteral("0"));
    EXPECT_EQ(ReadSetting("ToolbarBtnSizeKind"), QString::number(chosen - 1));
    // With OK there is one message, the restart question; the notice to close the sheet first
    // belongs to Apply.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.endsWith(QStringLiteral("再起動しますか?")));
    EXPECT_TRUE(m_shell->started.isEmpty());
}

} // namespace
