// The character table as the user meets it: opened from the main frame's
// "文字一覧" on a font, offscreen, driven with the bar's combos, the mouse,
// the wheel, the keys and dropped files.

#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableSettings.h"
#include "chartable/CharTableWnd.h"
#include "chartable/SetCharTblSizeDlg.h"
#include "platform/ModalRunner.h"
#include "platform/CodeConversion.h"
#include "platform/Settings.h"

#include "CharTableOnFrameFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

// Drives an open character table through its combos, mouse, wheel, keys, dropped files and
// settings dialog, and checks what follows in the layout, the document's active glyph, the
// messages shown and the stored settings. OpenTable opens the font and its table, and settle()
// lets queued work finish before a result is read. Code kind decides which cell holds which code,
// so tests that look for a character choose the kind first and only then ask for the cell's
// centre. The tests on closing and on saved places follow the stored values into the next opening.
class CharTableWindow : public CharTableOnFrameTest {
protected:
    static void ChooseCodeKind(CCharTableWnd& table, int item)
    {
        QComboBox* combo = table.dialogBar()->codeKindCombo();
        combo->setCurrentIndex(item);
        // setCurrentIndex alone does not emit activated, the signal Qt keeps for a user's choice,
        // so it is sent by hand.
        emit combo->activated(item);
    }
    // The centre of the cell that shows the code, scrolled into view.
    QPoint CellCentre(CCharTableWnd& table, uint32_t code)
    {
        table.layout().ScrollToCode(code);
        table.UpdateScrollBars();
        // The search starts at the top row because rows above it are scrolled out of view; the
        // first cell with the code wins.
        for (int row = table.layout().m_nTopRow; row < table.layout().m_nRowCount; ++row)
            for (int column = 0; column < table.layout().m_nColumns; ++column)
                if (table.layout().CellAt(column, row).code == code)
                    return table.CellRect(column, row).center();
        // A code that is not found gives the point (0, 0), which lies in no cell looked for, so
        // choose a code kind that has the code.
        return {};
    }
    // Sends one wheel event over the middle of the table, handled before the call returns. The
    // delta is Qt's angle delta, where 120 is one notch of a common wheel and negative values
    // scroll down.
    void Wheel(CCharTableWnd& table, int delta)
    {
        const QPoint at = table.TableRect().center();
        QWheelEvent event(at, table.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&table, &event);
    }
};

TEST_F(CharTableWindow, TheCodeKindComboSwitchesTables)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->windowTitle().left(7), QStringLiteral("文字一覧 - "));
    EXPECT_EQ(table->layout().m_nRowCount, 602);
    EXPECT_EQ(table->dialogBar()->rangeCombo()->count(), 15);
    ChooseCodeKind(*table, 1);
    EXPECT_EQ(table->layout().m_nRowCount, 578);
    ChooseCodeKind(*table, 2);
    EXPECT_EQ(table->layout().m_nRowCount, 8192);
    EXPECT_EQ(table->dialogBar()->rangeCombo()->count(), 66);
    ChooseCodeKind(*table, 3);
    EXPECT_EQ(table->layout().m_nColumns, 10);
    EXPECT_FALSE(table->dialogBar()->rangeCombo()->isVisible());
    // Adding 9 before dividing rounds up, so a part-filled last row counts: 20 glyphs need 2 rows,
    // 21 need 3.
    EXPECT_EQ(table->layout().m_nRowCount, (int(m_doc->m_CharData.size()) + 9) / 10);
}

TEST_F(CharTableWindow, ADoubleClickOpensTheGlyphAndASingleClickOnlyWhenAsked)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    // Item 2 is the Unicode table, so the cells can be looked up by 'A' and 'B' directly.
    ChooseCodeKind(*table, 2);
    const uint16_t a = m_doc->GetGlyphIndex('A', 0, CodeKind::Unicode, 0);
    const uint16_t b = m_doc->GetGlyphIndex('B', 0, CodeKind::Unicode, 0);
    QTest::mouseDClick(table, Qt::LeftButton, Qt::NoModifier, CellCentre(*table, 'A'));
    settle();
    ASSERT_TRUE(view());
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), a);
    QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, CellCentre(*table, 'B'));
    settle();
    // With bSGClick off, a single click on B leaves A as the active glyph.
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), a);
    // The open table's own settings are changed, and the next click follows them without the table
    // being reopened.
    table->m_settings.bSGClick = true;
    QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, CellCentre(*table, 'B'));
    settle();
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), b);
}

TEST_F(CharTableWindow, TheCornerMarksAnswerASingleClickWithoutOpeningTheGlyph)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCodeKind(*table, 2);
    const QPoint centre = CellCentre(*table, 'A');
    // Turns the centre point back into a column and row: pixels from the grid's edge divided by
    // the cell size, plus the first column or row scrolled into view. With cells 30 wide, a point
    // 75 pixels in is column 2 when nothing is scrolled.
    const QRect cell = table->CellRect((centre.x() - table->layout().m_nGridLeft) / table->layout().m_nCellWidth
                                           + table->layout().m_nLeftColumn,
                                       (centre.y() - table->layout().m_nGridTop) / table->layout().GetRowHeight()
                                           + table->layout().m_nTopRow);
    // Two pixels above the lower edge of the row, where the corner marks are hit.
    const int bottom = cell.top() + table->layout().GetRowHeight() - 2;
    const uint16_t shown = m_doc->GetActiveViewGlyph();
    // The last argument tells a double click from a single one. A true result means that the click
    // was answered, here by the mark in the lower left corner.
    EXPECT_TRUE(table->HitTestClick(cell.left() + 2, bottom, false));   // variation sequences
    EXPECT_FALSE(table->HitTestClick(cell.left() + cell.width() - 3, bottom, false)); // no alternates
    EXPECT_FALSE(table->HitTestClick(centre.x(), centre.y(), false));   // single clicks do not open
    // Even a double click is refused on the row headers.
    EXPECT_FALSE(table->HitTestClick(2, centre.y(), true));             // the row headers
    // An opening that was merely queued would take effect here, so the check below would notice
    // it.
    settle();
    EXPECT_EQ(m_doc->GetActiveViewGlyph(), shown);
}

TEST_F(CharTableWindow, EveryWheelNotchMovesOneRowAndKeysPage)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    // With no visible rows a page would be 0, and the paging checks below would say nothing.
    ASSERT_GT(table->layout().m_nVisibleRows, 0);
    Wheel(*table, -120);
    EXPECT_EQ(table->layout().m_nTopRow, 1);
    Wheel(*table, -960);
    // Eight notches' worth of delta in one event still moves a single row.
    EXPECT_EQ(table->layout().m_nTopRow, 2);
    Wheel(*table, 30);
    // A quarter of a notch moves a whole row too: the sign of the delta counts, not its size.
    EXPECT_EQ(table->layout().m_nTopRow, 1);
    EXPECT_EQ(table->verticalBar()->value(), 1);
    const int page = table->layout().m_nVisibleRows;
    QTest::keyClick(table, Qt::Key_PageDown);
    EXPECT_EQ(table->layout().m_nTopRow, 1 + page);
    QTest::keyClick(table, Qt::Key_End);
    // End stops with the last page filled, not with the last row on top: 602 rows with 20 visible
    // would give row 582.
    EXPECT_EQ(table->layout().m_nTopRow, table->layout().m_nRowCount - page);
    QTest::keyClick(table, Qt::Key_Home);
    EXPECT_EQ(table->layout().m_nTopRow, 0);
}

TEST_F(CharTableWindow, TheMKeyGoesToTheActiveGlyph)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    ChooseCodeKind(*table, 2);
    const uint16_t glyph = m_doc->GetGlyphIndex(0x4E08, 0, CodeKind::Unicode, 0);
    m_doc->ShowGlyph({0, 0, 0, 0, glyph});
    settle();
    QTest::keyClick(table, Qt::Key_M);
    // The row is found by its first code: 0x4E08 stands in the row that begins at 0x4E00.
    EXPECT_EQ(table->layout().GetRowFirstCode(), 0x4E00u);
}

TEST_F(CharTableWindow, ADroppedTextFileAsksAndOtherDropsDoNothing)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    // The capital extension shows that the file type is matched without regard to case.
    const QString text = m_dir.filePath("chars.TXT");
    {
        // The inner block closes the file at its end, so its text is written out before the file
        // is dropped.
        QFile out(text);
        out.open(QIODevice::WriteOnly);
        out.write("ABC\nDEF\n");
    }
    // Two files at once are ignored, even though each alone would be accepted.
    table->DropFiles({text, text});
    table->DropFiles({m_dir.filePath("list.csv")});
    EXPECT_TRUE(NothingShown());
    // The answer is set before the drop, because the question is asked and answered inside
    // DropFiles.
    recorder().scriptAnswers({IDNO});
    table->DropFiles({text});
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("テキストファイル「chars」で文字一覧を表示しますか？")));
    EXPECT_FALSE(table->layout().m_bDrawTextFileChar);
    recorder().scriptAnswers({IDYES});
    table->DropFiles({text});
    recorder().clear();
    EXPECT_TRUE(table->layout().m_bDrawTextFileChar);
    // Rows follow the lines of the file: two lines of three characters give two rows, and the
    // final line break adds none.
    EXPECT_EQ(table->layout().m_nRowCount, 2);
    QComboBox* mode = table->dialogBar()->displayModeCombo();
    EXPECT_EQ(mode->currentText(), QStringLiteral("テキストファイルの文字"));
    // The box grows to its longest item once the bar is laid out again.
    const auto textField = [mode] {
        // Asks the style for the part of the combo that holds the text, since the arrow and frame
        // take up some of the widget's width.
        QStyleOptionComboBox option;
        option.initFrom(mode);
        return mode->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, mode);
    };
    const int textWidth = mode->fontMetrics().horizontalAdvance(mode->currentText());
    // The new width comes only with a later layout pass, so the test waits for it instead of
    // measuring once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return textField().width() >= textWidth; }))
        << textField().width() << " for " << textWidth;
}

TEST_F(CharTableWindow, ClosingKeepsScrollPositionPerFontKindAndTheMaximisedState)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    // Set in the layout directly; closing must store whatever row is on top at that moment.
    table->layout().m_nTopRow = 40;
    table->showMaximized();
    settle();
    table->close();
    settle();
    uint32_t row = 0;
    ASSERT_TRUE(ReadSettingDword(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_nYScrollPosJAPAN"), row));
    EXPECT_EQ(row, 40u);
    const auto placement = LoadCharTablePlacement();
    ASSERT_TRUE(placement);
    // A maximised table is stored as showCmd 3 with flags 2, and the next opening has to turn that
    // back into a maximised window.
    EXPECT_EQ(placement->showCmd, 3u);
    EXPECT_EQ(placement->flags, 2u);
    // The font is still open, so the command makes a new table for the same document, which must
    // take its row from the stored value.
    main().RunCommand(kShowCharTable);
    settle();
    auto* again = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isMaximized());
    EXPECT_EQ(again->layout().m_nTopRow, 40);
}

// The place the table was closed at is where it opens again while a screen
// shows it; one on a monitor that is gone brings it back onto the main
// window's screen, inside its free area.
TEST_F(CharTableWindow, ASavedPlaceOffEveryScreenOpensOnTheMainWindowsScreen)
{
    const QRect area = main().screen()->availableGeometry();
    const struct {
        const char* what;
        QRect saved;
        bool kept;
    } cases[] = {
        {"on the screen", QRect(area.topLeft() + QPoint(40, 30), QSize(500, 400)), true},
        {"on a monitor that is gone", QRect(-6000, -4000, 500, 400), false},
        {"far beyond the desktop", QRect(area.right() + 3000, area.bottom() + 3000, 500, 400), false},
    };
    // Opened once for all cases; only the table is closed and opened again.
    m_doc = open(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(m_doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CharTablePlacement placement;
        placement.normal = c.saved;
        // Saved before the command runs, because the place is read while the table opens.
        SaveCharTablePlacement(placement);
        main().RunCommand(kShowCharTable);
        settle();
        auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
        ASSERT_TRUE(table);
        const QRect frame = table->frameGeometry();
        if (c.kept) {
            // Kept where the table, as wide as its codes make it, fits there;
            // one that would overhang the screen's edge moves in only so far.
            EXPECT_EQ(table->geometry().y(), c.saved.y());
            // The table may be wider than the saved 500 pixels. It then keeps its left edge if it
            // fits, or is moved left until its frame ends at the screen's right edge.
            EXPECT_TRUE(table->geometry().x() == c.saved.x() || frame.right() == area.right()) << frame.x();
            EXPECT_TRUE(area.contains(frame));
        }
        else
            EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                              << frame.height();
        EXPECT_EQ(table->screen(), main().screen());
        // Closing stores a placement of its own, which the next case replaces before it opens the
        // table.
        table->close();
        settle();
    }
}

TEST_F(CharTableWindow, TheSettingsDialogsAnswersResizeTheCellsAndAreStored)
{
    CCharTableWnd* table = OpenTable(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(table);
    const int before = table->layout().m_nCellHeight;
    // The runner stands in for showing the dialog: it edits the values and answers OK. Install
    // returns the runner it replaces, which is put back below so that the second OnSettings call
    // shows the real dialog.
    auto previous = ModalRunner<CSetCharTblSizeDlg>::Install([](CSetCharTblSizeDlg& dialog) {
        EXPECT_EQ(dialog.m_values.nFontSize, 24);
        dialog.m_values.nFontSize = 36;
        dialog.m_values.nWidthType = 2;
        return int(IDOK);
    });
    table->OnSettings();
    ModalRunner<CSetCharTblSizeDlg>::Install(previous);
    EXPECT_GT(table->layout().m_nCellHeight, before);
    // Width type 2 makes each cell twice as wide as it is high.
    EXPECT_EQ(table->layout().m_nCellWidth, 2 * table->layout().m_nCellHeight);
    uint32_t stored = 0;
    // The new size is already stored while the table is open, not only when it closes.
    ASSERT_TRUE(ReadSettingDword(QStringLiteral("CharTableWnd"), QStringLiteral("CHRTBLWND_nFontSize"), stored));
    EXPECT_EQ(stored, 36u);
    // Without a runner the dialog itself comes up; cancelled, nothing changes.
    QTimer::singleShot(0, [] {
        // Runs inside the dialog's own event loop. It has to be queued beforehand, because
        // OnSettings does not return until the dialog is closed.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    table->OnSettings();
    // 36 is the size accepted the first time, so cancelling neither changes it nor goes back to
    // the default 24.
    EXPECT_EQ(table->m_settings.nFontSize, 36);
}

} // namespace
