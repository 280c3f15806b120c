// List mode as the user meets it: the table re-created as a list with the
// carousel strip, rows opening their glyphs, the strip sliding after the
// selection moves, M finding the active view's glyph, and a 65,535-glyph font
// listed without formatting a cell nobody sees.

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableLayout.h"
#include "chartable/CharTableListCtrl.h"
#include "chartable/CharTableSettings.h"
#include "chartable/CharTableWnd.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"
#include "sheets/ModalDriver.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>

namespace {

constexpr unsigned kShowCharTableMenuId = 32814;

// Opens the table by its menu command in a real main window, with the mode chosen through the
// stored settings. Tests that need a list call OpenListTable; the others write the flag and run
// the command themselves.
class CharTableListMode : public MainWindowTest {
protected:
    // Stored table settings are dropped before each test, so a flag one test writes, such as
    // bListMode or bDispVert, does not decide how the next test's table opens.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\ChrTblWindow"));
    }
    // Looks the window up afresh on each call, because switching the list mode replaces it. Gives
    // null when no table is open.
    CCharTableWnd* table() { return dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data()); }
    CCharTableWnd* OpenListTable(const QString& fixture)
    {
        // The flag has to be stored before the command runs: the mode is settled when the window
        // is created, and a later change means creating it again.
        WriteCharTableFlag(QStringLiteral("bListMode"), true);
        m_doc = open(fixture);
        if (!m_doc)
            return nullptr;
        main().RunCommand(kShowCharTableMenuId);
        settle();
        if (table()) {
            // A fixed size keeps the number of visible rows and the click positions the same from
            // run to run.
            table()->resize(700, 600);
            table()->show();
        }
        settle();
        return table();
    }
    // The view row of the list item whose code is `code`.
    int RowOfCode(CCharTableWnd& t, uint32_t code)
    {
        // Items keep the order in which the layout built them, while the view has its own sorted
        // order. The item index found here is therefore turned into a view row, which holds only
        // until the next sort. A code that is not listed gives -1.
        const auto& items = t.layout().m_listItems;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].code == code)
                return t.listCtrl()->model().RowOfItem(int(i));
        return -1;
    }
    QPoint RowCentre(CCharTableWnd& t, int row)
    {
        CCharTableListCtrl* list = t.listCtrl();
        // Scrolling comes first because visualRect depends on the scroll position: a row out of
        // view would give a point outside the viewport. The point is in viewport coordinates, so
        // clicks must be sent to the viewport, not to the list.
        list->scrollTo(list->model().index(row, 0));
        return list->visualRect(list->model().index(row, 1)).center();
    }
    CKivrelDoc* m_doc = nullptr;
};

TEST_F(CharTableListMode, RowsOpenTheirGlyphsOnDoubleClickAndOnClickWhenAsked)
{
    CCharTableWnd* t = OpenListTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->listCtrl());
    EXPECT_TRUE(t->listCtrl()->isVisible());
    EXPECT_FALSE(t->verticalBar()->isVisible());
    EXPECT_EQ(t->listCtrl()->model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "シフトJIS");
    // The glyphs are looked up by Shift-JIS, the code kind the table opens in, as its first column
    // title shows.
    const uint16_t a = m_doc->GetGlyphIndex('A', 0, CodeKind::ShiftJis, 0);
    const uint16_t b = m_doc->GetGlyphIndex('B', 0, CodeKind::ShiftJis, 0);
    QWidget* viewport = t->listCtrl()->viewport();
    const QPoint rowA = RowCentre(*t, RowOfCode(*t, 'A'));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, rowA);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, rowA);
    settle();
    ASSERT_TRUE(view());
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), a);
    // With bSGClick still off, a single click selects row B but leaves glyph A in the view.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, RowCentre(*t, RowOfCode(*t, 'B')));
    settle();
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), a);
    // The setting is read at click time, so it works without opening the table again.
    t->m_settings.bSGClick = true;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, RowCentre(*t, RowOfCode(*t, 'B')));
    settle();
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), b);
    // M in the list selects the row of the active view's glyph.
    t->listCtrl()->SelectItem(0);
    // The selection was moved to item 0 first, so only the key can bring it back to row B.
    QTest::keyClick(t->listCtrl(), Qt::Key_M);
    settle();
    // SelectedItem gives an item index while RowOfCode gives a view row, so the row is converted
    // before the two are compared.
    EXPECT_EQ(t->listCtrl()->SelectedItem(), t->listCtrl()->model().ItemOfRow(RowOfCode(*t, 'B')));
}

TEST_F(CharTableListMode, OddRowsAreTintedAndHeaderClicksSort)
{
    CCharTableWnd* t = OpenListTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(t && t->listCtrl());
    const CharTableListModel& model = t->listCtrl()->model();
    // Rows count from 0, so the second line shown is the tinted one. Even rows return no
    // background at all and keep the view's own colour.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(249, 248, 255));
    EXPECT_FALSE(model.data(model.index(2, 0), Qt::BackgroundRole).isValid());
    // Sorted by code at creation; a click on the width column sorts by width.
    EXPECT_EQ(t->listCtrl()->horizontalHeader()->sortIndicatorSection(), 0);
    // In Shift-JIS mode the columns are code, CID, character, width, so width has index 3. The
    // title is asserted in case the column set changes.
    const int widthColumn = 3;
    ASSERT_EQ(model.headerData(widthColumn, Qt::Horizontal, Qt::DisplayRole).toString(), "文字幅");
    // Setting the indicator emits the header's sortIndicatorChanged signal, as a click on a
    // section does.
    t->listCtrl()->horizontalHeader()->setSortIndicator(widthColumn, Qt::DescendingOrder);
    // Neighbours may be equal, since many glyphs can share a width. The limit of 200 rows keeps
    // the check short.
    for (int row = 1; row < std::min(model.rowCount(), 200); ++row)
        EXPECT_GE(model.data(model.index(row - 1, widthColumn), Qt::DisplayRole).toInt(),
                  model.data(model.index(row, widthColumn), Qt::DisplayRole).toInt())
            << row;
}

TEST_F(CharTableListMode, TheCarouselSlidesOverTenTicksAndEndsAtRest)
{
    CCharTableWnd* t = OpenListTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(t && t->listCtrl());
    EXPECT_EQ(t->CarouselRect().height(), 80);
    // Grabbing paints the window, and it is painting that brings m_nCarouselItem up to date. With
    // nothing selected it stays at -1.
    t->grab();
    EXPECT_EQ(t->m_nCarouselItem, -1);
    t->listCtrl()->SelectItem(t->listCtrl()->model().ItemOfRow(5));
    t->grab();
    EXPECT_EQ(t->m_nCarouselItem, 5);
    // Going from no selection to a first one has no old centre to slide from, so the tick stays at
    // 0.
    EXPECT_EQ(t->CarouselTick(), 0);
    t->listCtrl()->SelectItem(t->listCtrl()->model().ItemOfRow(6));
    // Moving from row 5 to row 6 starts the slide at once, at tick 1, before anything is painted.
    EXPECT_EQ(t->CarouselTick(), 1);
    t->grab();
    EXPECT_EQ(t->m_nCarouselItem, 5); // the slide blends from the old centre
    // The ticks run on a timer, so the test waits for the count to come back to 0, for at most two
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(t->CarouselTick(), 0, 2000);
    t->grab();
    // The new centre is taken over by the first paint after the slide has ended, hence the grab
    // before this check.
    EXPECT_EQ(t->m_nCarouselItem, 6);
    // The strip is the dark band right below the bar.
    const QImage image = t->grab().toImage();
    const QRect strip = t->CarouselRect();
    EXPECT_EQ(QColor(image.pixel(2, strip.top() + 2)), QColor(0x5A, 0x5A, 0x5A));
}

TEST_F(CharTableListMode, SwitchingListModeRecreatesTheWindowAtItsPlace)
{
    CCharTableWnd* t = OpenListTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(t && t->listCtrl());
    // Place and height are copied now because the switch replaces the window. Afterwards t serves
    // only as an address to compare with.
    const QPoint place = t->geometry().topLeft();
    const int height = t->height();
    t->OnListMode();
    settle();
    settle();
    // The default passed is the opposite of what is expected, so only a value really stored
    // passes. The read after switching back uses false for the same reason.
    EXPECT_FALSE(ReadCharTableFlag(QStringLiteral("bListMode"), true));
    CCharTableWnd* grid = table();
    ASSERT_TRUE(grid);
    EXPECT_NE(grid, t);
    EXPECT_EQ(grid->listCtrl(), nullptr);
    // At its place, but for the grid's greater width, which moves it in from
    // the screen's edge only as far as that takes.
    const QRect area = grid->screen()->availableGeometry();
    EXPECT_EQ(grid->geometry().y(), place.y());
    // Either x is unchanged, or the wider grid had to move left until its frame touched the right
    // edge of the usable screen area.
    EXPECT_TRUE(grid->geometry().x() == place.x() || grid->frameGeometry().right() == area.right())
        << grid->frameGeometry().x() << " " << grid->frameGeometry().width();
    EXPECT_EQ(grid->height(), height);
    grid->OnListMode();
    settle();
    settle();
    EXPECT_TRUE(ReadCharTableFlag(QStringLiteral("bListMode"), false));
    ASSERT_TRUE(table());
    EXPECT_TRUE(table()->listCtrl());
}

TEST(CharTableListScale, SixtyFiveThousandRowsFormatOnlyTheVisibleCells)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    doc.m_LoadContext.automationFace = 0;
    // This test uses an installed system font, not a fixture, and fails at this point on a machine
    // without it.
    ASSERT_TRUE(doc.LoadFontFile(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")));
    CCharTableLayout layout(&doc);
    layout.m_nCodeKind = CodeKind::Cid;
    layout.BuildListRows();
    ASSERT_EQ(layout.m_listItems.size(), 65535u);
    // The control runs here without its table window, so the test hands it the document and rows
    // itself, before SetCodeKind and Rebuild. It borrows both, and being declared last it is
    // destroyed first.
    CCharTableListCtrl list;
    list.m_cells.m_pDoc = &doc;
    list.m_cells.m_pItems = &layout.m_listItems;
    list.SetCodeKind(CodeKind::Cid);
    list.Rebuild();
    // Sorting all rows must leave the format counter at 0, which shows that the order comes from
    // comparing values and not cell texts.
    list.SortBy(0, Qt::DescendingOrder);
    EXPECT_EQ(list.model().rowCount(), 65535);
    EXPECT_EQ(list.model().m_nFormattedCells, 0);
    // The glyphs run from 0 to 65534, so descending order starts with 65534.
    EXPECT_EQ(list.model().data(list.model().index(0, 0), Qt::DisplayRole).toString(), "65534");
    // Asking for the text above counts as formatting too, so the counter is reset before the
    // painting is measured.
    list.model().m_nFormattedCells = 0;
    list.resize(600, 400);
    list.show();
    list.grab();
    EXPECT_GT(list.model().m_nFormattedCells, 0);
    // Formatting one column of every row would already take 65,535 cells, so staying below 2,000
    // proves that only rows near the visible part were touched. The check for more than 0 proves
    // that a paint took place.
    EXPECT_LT(list.model().m_nFormattedCells, 2000);
}

// The texts and states of the menu the bar's button pops up, read while it
// is open; the menu is closed again.
static std::vector<std::pair<QString, bool>> PopUpBarMenu(CCharTableWnd& table)
{
    std::vector<std::pair<QString, bool>> items;
    // The click below does not return while the menu is open, so the reader is queued first and
    // runs inside the menu's own event loop. Closing the menu there lets the click return. If no
    // popup is found, the list stays empty and the caller's size check fails.
    QTimer::singleShot(0, [&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            items.emplace_back(action->text(), action->isEnabled());
        menu->close();
    });
    table.dialogBar()->menuButton()->click();
    return items;
}

// In list mode the text-file item stands where the table's live-scroll
// switch does, disabled: the list has no text-file view of its own.
TEST_F(CharTableListMode, TheBarMenuOfTheListHasTheListsItems)
{
    CCharTableWnd* t = OpenListTable(FixturePath("aj1-small.otf"));
    ASSERT_NE(t, nullptr);
    const std::vector<std::pair<QString, bool>> expected = {
        {QStringLiteral("編集文字指定..."), true},
        {QStringLiteral("作成済み文字のみ表示"), true},
        {QStringLiteral("テキストファイルの文字を表示"), false},
        {QStringLiteral("リストで表示"), true},
    };
    std::vector<std::pair<QString, bool>> shown = PopUpBarMenu(*t);
    // The help entry is last. It is checked by its text and removed, so the other four can be
    // compared as a whole, texts and enabled states together.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.back().first, QStringLiteral("ヘルプ"));
    shown.pop_back();
    EXPECT_EQ(shown, expected);
}

TEST_F(CharTableListMode, TheBarMenuOfTheTableKeepsItsLiveScrollSwitch)
{
    // OpenListTable would set the flag to true, so the grid is opened by hand here.
    WriteCharTableFlag(QStringLiteral("bListMode"), false);
    m_doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(m_doc, nullptr);
    main().RunCommand(kShowCharTableMenuId);
    settle();
    ASSERT_NE(table(), nullptr);
    const std::vector<std::pair<QString, bool>> shown = PopUpBarMenu(*table());
    ASSERT_EQ(shown.size(), 5u);
    // Index 2 is the place where the list's menu has its disabled text-file item.
    EXPECT_EQ(shown[2].first, QStringLiteral("スライド中も画面をスクロールする"));
}

// ---- Text files in list mode ----

class CharTableListText : public CharTableListMode {
protected:
    // The file is closed when `out` goes out of scope, so its content is on disk before the caller
    // uses the path. A second call in the same test replaces the first file.
    QString TextFile(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("chars.txt"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return path;
    }
    // The codes of the list's rows, top to bottom.
    static std::vector<uint32_t> ListedCodes(CCharTableWnd& t)
    {
        // Goes through ItemOfRow, so the codes come in the order shown on screen and not in the
        // order of the file.
        std::vector<uint32_t> codes;
        const CharTableListModel& model = t.listCtrl()->model();
        for (int row = 0; row < model.rowCount(); ++row)
            codes.push_back(t.layout().m_listItems[size_t(model.ItemOfRow(row))].code);
        return codes;
    }
    static QStringList ComboItems(QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    // The file dropped where the list lies, as a file manager drops it.
    static void Drop(CCharTableWnd& t, const QString& path)
    {
        // Both events only point to this object, so it has to live until the drop has been
        // handled.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The events go to the table window itself, so the centre of the list is mapped into the
        // window's coordinates.
        const QPoint at = t.listCtrl()->mapTo(&t, t.listCtrl()->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&t, &enter);
        // A failure here leaves only this helper, not the calling test, and the drop is then never
        // sent.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&t, &drop);
    }
};

TEST_F(CharTableListText, ADroppedTextFileListsExactlyItsCharacters)
{
    CCharTableWnd* t = OpenListTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(t && t->listCtrl());
    // The list starts with more than a hundred rows, so the three left at the end show that the
    // file's characters replaced it.
    ASSERT_GT(t->listCtrl()->model().rowCount(), 100);
    // The drop raises a question, and its Yes has to be scripted before the drop is sent.
    recorder().scriptAnswers({IDYES});
    Drop(*t, TextFile("BCA\n"));
    EXPECT_TRUE(t->layout().m_bDrawTextFileChar);
    EXPECT_EQ(t->dialogBar()->displayModeCombo()->currentText(), QStringLiteral("テキストファイルの文字"));
    // The file reads B, C, A, but the list is sorted by code. The line break gets no row.
    EXPECT_EQ(ListedCodes(*t), (std::vector<uint32_t>{'A', 'B', 'C'}));
}

// The settings dialog turns the text file on over the vertical-writing list:
// the combo names the new mode at once, and the list holds the file's characters.
TEST_F(CharTableListText, TheDisplayModeComboFollowsTheSettingsDialog)
{
    // Stored before the window opens, so the combo starts in vertical mode and a real change can
    // be seen.
    WriteCharTableFlag(QStringLiteral("bDispVert"), true);
    CCharTableWnd* t = OpenListTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(t && t->listCtrl());
    QComboBox* combo = t->dialogBar()->displayModeCombo();
    ASSERT_EQ(combo->currentText(), QStringLiteral("縦書き用文字"));
    const QString path = TextFile("AB\n");
    bool answered = false;
    // Registered before the settings button is clicked, because that click stays inside the modal
    // dialog. An assertion that fails in here ends only the callback, so `answered` tells the test
    // afterwards whether a dialog came up at all.
    WhenModal([&](QWidget* dialog) {
        answered = true;
        // A failed step below leaves no dialog behind.
        const auto closeIfOpen = qScopeGuard([dialog] {
            // After OK the dialog is already hidden and nothing is rejected. Only an early return
            // finds it open, and leaving it so would block the click that opened it.
            if (dialog->isVisible())
                static_cast<QDialog*>(dialog)->reject();
        });
        QCheckBox* textFile = nullptr;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("テキストファイルの文字を表示(&T)"))
                textFile = box;
        ASSERT_TRUE(textFile);
        // A real click, so that the dialog's own reaction runs and enables the file field.
        QTest::mouseClick(textFile, Qt::LeftButton);
        ASSERT_TRUE(textFile->isChecked());
        // The file field, which the box has opened.
        QLineEdit* field = nullptr;
        // The edit field has no text to find it by, so it is reached as the buddy of its label.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("ファイル(&L)："))
                field = qobject_cast<QLineEdit*>(label->buddy());
        ASSERT_TRUE(field && field->isEnabled());
        QTest::mouseClick(field, Qt::LeftButton);
        // The typed path then replaces whatever the field held before.
        field->selectAll();
        QTest::keyClicks(field, path);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("OK"))
                QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    QTest::mouseClick(t->dialogBar()->settingsButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(ComboItems(combo).contains(QStringLiteral("テキストファイルの文字")));
    EXPECT_EQ(combo->currentText(), QStringLiteral("テキストファイルの文字"));
    EXPECT_EQ(ListedCodes(*t), (std::vector<uint32_t>{'A', 'B'}));
}

} // namespace
