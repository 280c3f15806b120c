// The point table beside the glyph, as the user meets it: shown from the
// View menu, a cell opened with a double click, a number typed and the cell
// left with a key or a click in the view, and the rows following what the
// select tool picks in the view.

#include "app/ChildFrameCodeBar.h"
#include "editor/GridView.h"
#include "platform/TabEdit.h"

#include "common/MainWindowFixture.h"

#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

namespace {

class PointTable : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_doc = open(FixturePath("aj1-small.otf"));
        ASSERT_TRUE(m_doc && view());
        // One curve through a smooth point: 3 is on-curve with handles 2 and 4.
        glyph().m_Outline = {{0, 0, 0x0101},   {0, 50, 0},    {50, 100, 0}, {100, 100, 0x2001},
                             {150, 100, 0},    {200, 50, 0},  {200, 0, 0x0001}, {100, -50, 0x0201}};
        showTable();
    }
    CCharData& glyph() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    CGridView* table() { return glyphFrame()->pointTable(); }
    CTabEdit* editor() { return table()->editor(); }
    size_t undoSteps() { return m_doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }
    // View > 数値テーブルを表示(L), as the user clicks it.
    void showTable()
    {
        for (QAction* action : main().ActionsFor(CodeBarId::PointTable)) {
            if (qobject_cast<QMenu*>(action->parent()) && action->text().startsWith(QStringLiteral("数値テーブル"))) {
                action->trigger();
                settle();
                return;
            }
        }
        FAIL() << "no View menu item";
    }
    // Double-clicks the x (column 1) or y (column 2) cell of a row.
    void openCell(int row, int column)
    {
        QTest::mouseDClick(table(), Qt::LeftButton, {}, table()->CellRect(row, column).center());
        settle();
    }
    void type(const QString& text, Qt::Key leave)
    {
        editor()->selectAll();
        QTest::keyClicks(editor(), text);
        QTest::keyClick(editor(), leave);
        settle();
    }

    CKivrelDoc* m_doc = nullptr;
};

TEST_F(PointTable, TypingACoordinateMovesThePointWithItsHandlesAsOneUndoStep)
{
    ASSERT_TRUE(glyphFrame()->IsPointTableShown());
    ASSERT_GT(glyphFrame()->splitter()->sizes().value(0), 0);
    const size_t before = undoSteps();
    openCell(3, 1);
    ASSERT_TRUE(table()->isEditing());
    EXPECT_EQ(editor()->text(), QStringLiteral("100"));
    EXPECT_TRUE(glyph().m_Outline[3].HasFlag(PointFlag::Selected));
    type(QStringLiteral("120"), Qt::Key_Tab);
    EXPECT_EQ(glyph().m_Outline[3].x, 120);
    EXPECT_EQ(glyph().m_Outline[2].x, 70);
    EXPECT_EQ(glyph().m_Outline[4].x, 170);
    EXPECT_EQ(glyph().m_Outline[3].y, 100);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(glyph().m_bModified, 1);
    EXPECT_TRUE(m_doc->IsModified());
    // Tab went on to the y cell of the same row.
    EXPECT_FALSE(table()->editedColumnIsX());
    EXPECT_EQ(table()->editedRow(), 3);
    EXPECT_EQ(editor()->text(), QStringLiteral("100"));
}

TEST_F(PointTable, TheSameValueOrAnOutOfRangeOneRecordsNothing)
{
    glyph().m_bModified = 0;
    m_doc->SetModifiedFlag(false);
    const size_t before = undoSteps();
    openCell(5, 2);
    const std::vector<CGlyphPoint> outline = glyph().m_Outline;
    type(QStringLiteral("50"), Qt::Key_Tab);
    EXPECT_EQ(glyph().m_bModified, 0);
    EXPECT_EQ(undoSteps(), before);
    // Five characters reach 99999, which a point cannot hold: refused, and the
    // cell shows the point's value again.
    openCell(5, 1);
    for (const char* text : {"30000", "20001", "99999"}) {
        editor()->selectAll();
        QTest::keyClicks(editor(), QString::fromLatin1(text));
        table()->CommitEdit(false);
        EXPECT_EQ(editor()->text(), QStringLiteral("200")) << text;
    }
    EXPECT_EQ(glyph().m_Outline, outline);
    EXPECT_EQ(undoSteps(), before);
    EXPECT_FALSE(m_doc->IsModified());
    // The edge of the range is accepted.
    type(QStringLiteral("20000"), Qt::Key_Tab);
    EXPECT_EQ(glyph().m_Outline[5].x, 20000);
}

TEST_F(PointTable, AMinusSignAloneCommitsZero)
{
    openCell(2, 2);
    type(QStringLiteral("-"), Qt::Key_Return);
    EXPECT_EQ(glyph().m_Outline[2].y, 0);
    // Enter moved to the next row.
    EXPECT_EQ(table()->editedRow(), 3);
    EXPECT_TRUE(glyph().m_Outline[3].HasFlag(PointFlag::Selected));
    EXPECT_FALSE(glyph().m_Outline[2].HasFlag(PointFlag::Selected));
}

TEST_F(PointTable, KeysStayPutAtTheEnds)
{
    struct Case {
        int row;
        Qt::Key key;
        int expected;
    } cases[] = {{7, Qt::Key_Return, 7}, {7, Qt::Key_Down, 7}, {0, Qt::Key_Up, 0},
                 {3, Qt::Key_PageDown, 7}, {5, Qt::Key_Home, 0}, {1, Qt::Key_End, 7}};
    for (const Case& c : cases) {
        openCell(c.row, 1);
        QTest::keyClick(editor(), c.key);
        settle();
        EXPECT_EQ(table()->editedRow(), c.expected) << c.row << " key " << c.key;
        EXPECT_TRUE(table()->isEditing());
    }
}

TEST_F(PointTable, PageDownStopsAtTheLastPoint)
{
    glyph().m_Outline.assign(10, CGlyphPoint(5, 5, 0x0001));
    glyph().m_Outline.back().flags = 0x0201;
    table()->UpdateScrollRange();
    ASSERT_GE(table()->visibleRows(), 10);
    openCell(3, 2);
    QTest::keyClick(editor(), Qt::Key_PageDown);
    EXPECT_EQ(table()->editedRow(), 9);
    EXPECT_EQ(table()->topRow(), 0);
    QTest::keyClick(editor(), Qt::Key_PageUp);
    EXPECT_EQ(table()->editedRow(), 0);
    // With 20 rows in view the arithmetic is the same.
    EXPECT_EQ(RowAfterKey(TableKey::PageDown, 3, 10, 20), 9);
}

TEST_F(PointTable, NumberColumnWidensWithThePointCount)
{
    const int charWidth = table()->layout().charWidth;
    struct Case {
        int points;
        int characters;
    } cases[] = {{999, 5}, {1000, 6}, {9999, 6}, {10000, 7}};
    for (const Case& c : cases) {
        glyph().m_Outline.assign(size_t(c.points), CGlyphPoint(0, 0, 0x0001));
        glyph().m_Outline.front().flags = 0x0101;
        glyph().m_Outline.back().flags = 0x0201;
        EXPECT_EQ(table()->NumberColumnWidth(), c.characters * charWidth) << c.points;
    }
}

TEST_F(PointTable, OneWheelNotchMovesOneRow)
{
    glyph().m_Outline.assign(200, CGlyphPoint(10, 10, 0x0001));
    table()->UpdateScrollRange();
    ASSERT_GT(table()->visibleRows(), 0);
    int expected = 0;
    for (int delta : {-120, -15, -480, 120}) {
        const QPointF at = table()->CellRect(2, 1).center();
        QWheelEvent wheel(at, table()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table(), &wheel);
        expected += delta < 0 ? 1 : -1;
        EXPECT_EQ(table()->topRow(), expected) << delta;
        EXPECT_EQ(table()->scrollBar()->value(), expected);
    }
}

TEST_F(PointTable, APaneWiderThanItsContentIsNarrowed)
{
    const int preferred = table()->GetPreferredWidth();
    glyphFrame()->SetPointTableWidth(preferred + 120);
    settle();
    EXPECT_EQ(glyphFrame()->splitter()->sizes().value(0), preferred);
    // Hiding the table parks the editor, committing it first.
    openCell(1, 1);
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("7"));
    showTable();
    EXPECT_FALSE(glyphFrame()->IsPointTableShown());
    EXPECT_EQ(glyph().m_Outline[1].x, 7);
    EXPECT_FALSE(table()->isEditing());
}

TEST_F(PointTable, AClickSelectsOnlyThatRowsPoint)
{
    glyph().m_Outline[0].flags |= PointFlag::Selected;
    glyph().m_Edit.Write().m_bSelection = 1;
    QTest::mouseClick(table(), Qt::LeftButton, {}, table()->CellRect(4, 0).center());
    for (size_t i = 0; i < glyph().m_Outline.size(); ++i)
        EXPECT_EQ(glyph().m_Outline[i].HasFlag(PointFlag::Selected), i == 4) << i;
    EXPECT_EQ(glyph().m_Edit->m_bSelection, 0);
}

TEST_F(PointTable, OutlineCommandsRefreshTheActiveTable)
{
    glyph().m_Outline.resize(3);
    glyph().m_Outline.back().flags = 0x0201;
    openCell(2, 1);
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("33"));
    SyncActivePointTable();
    EXPECT_EQ(glyph().m_Outline[2].x, 33);
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(table()->scrollBar()->maximum(), 0);
}

// ---- The table and the select tool in the view ----

class PointTableBesideTheView : public PointTable {
protected:
    void SetUp() override
    {
        PointTable::SetUp();
        if (HasFatalFailure())
            return;
        m_doc->m_Settings = CEditSettings();
        m_doc->m_Settings.bSnapToGrid = 0;
        // Eight corners 300 units apart: each point stands alone on the screen.
        glyph().m_Outline = {{100, 100, 0x0101}, {400, 100, 0x0001}, {700, 100, 0x0001}, {700, 400, 0x0001},
                             {700, 700, 0x0001}, {400, 700, 0x0001}, {100, 700, 0x0001}, {100, 400, 0x0201}};
        m_doc->ResetUndoHistory(view()->m_nGlyph);
        view()->RefreshGlyphView();
        settle();
    }
    QWidget* port() { return view()->viewport(); }
    QPoint pixel(int x, int y) { return view()->GlyphToClient(x, y); }
    void press(QPoint at) { QTest::mousePress(port(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(port(), Qt::LeftButton, {}, at); }
    // A move with the button held (QTest's moves carry none).
    void drag(QPoint to)
    {
        QMouseEvent event(QEvent::MouseMove, to, port()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(port(), &event);
    }
    // The rows whose kind marker is filled, as the table stands on the
    // screen: the offscreen platform keeps each window's backing store, which
    // changes only when the program repaints the table.
    std::vector<int> markedRowsOnScreen()
    {
        settle();
        const QPoint origin = table()->mapTo(&main(), QPoint(0, 0));
        const QImage shot =
            main().screen()->grabWindow(main().winId(), origin.x(), origin.y(), table()->width(), table()->height()).toImage();
        const int side = table()->layout().charWidth + 1;
        std::vector<int> rows;
        for (int row = 0; row < int(glyph().m_Outline.size()); ++row) {
            const int centreY = table()->CellRect(row, 0).top() + table()->layout().RowHeight() / 2;
            const QRect marker(2, centreY - side / 2, side, side);
            const QColor colour = shot.pixelColor(marker.center());
            if (colour == QColor(255, 0, 0) || colour == QColor(0, 0, 255))
                rows.push_back(row);
        }
        return rows;
    }
    std::vector<int> selectedPoints()
    {
        std::vector<int> rows;
        for (size_t i = 0; i < glyph().m_Outline.size(); ++i)
            if (glyph().m_Outline[i].HasFlag(PointFlag::Selected))
                rows.push_back(int(i));
        return rows;
    }
};

TEST_F(PointTableBesideTheView, TheTableMarksWhatClicksBandsTabAndEscapeLeaveSelected)
{
    ASSERT_TRUE(port()->rect().contains(pixel(100, 100)) && port()->rect().contains(pixel(750, 750)));
    ASSERT_GE(table()->visibleRows(), 8);
    ASSERT_TRUE(markedRowsOnScreen().empty());
    // A press at `from`, dragged to `to`; or, with a key, that key pressed in the view.
    struct Case {
        const char* what;
        QPoint from, to;
        std::vector<int> rows;
        Qt::Key key = Qt::Key_unknown;
    };
    const Case cases[] = {
        {"a click on a point", {400, 100}, {400, 100}, {1}},
        {"a click on another point", {700, 700}, {700, 700}, {4}},
        {"Tab to the next point", {}, {}, {5}, Qt::Key_Tab},
        {"Escape", {}, {}, {}, Qt::Key_Escape},
        {"a band over the right-hand side", {600, 50}, {750, 750}, {2, 3, 4}},
        {"a band over the lower half, from its other corner", {750, 450}, {50, 50}, {0, 1, 2, 3, 7}},
        {"a click on empty ground outside the selection", {400, 600}, {400, 600}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.key != Qt::Key_unknown) {
            pressOnView(c.key, {});
        } else {
            press(pixel(c.from.x(), c.from.y()));
            if (c.to != c.from)
                drag(pixel(c.to.x(), c.to.y()));
            release(pixel(c.to.x(), c.to.y()));
        }
        EXPECT_EQ(selectedPoints(), c.rows);
        EXPECT_EQ(markedRowsOnScreen(), c.rows);
    }
}

// The click lands where the typed number has already put the point: it
// picks the moved point, and the move is one undo step of its own.
TEST_F(PointTableBesideTheView, AClickInTheViewCommitsTheCellBeingEdited)
{
    const size_t before = undoSteps();
    openCell(1, 1);
    ASSERT_TRUE(table()->isEditing());
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("300"));
    settle();
    ASSERT_EQ(glyph().m_Outline[1].x, 400);
    press(pixel(300, 100));
    release(pixel(300, 100));
    EXPECT_EQ(glyph().m_Outline[1].x, 300);
    EXPECT_EQ(glyph().m_Outline[1].y, 100);
    EXPECT_FALSE(table()->isEditing());
    EXPECT_TRUE(editor()->text().isEmpty());
    EXPECT_EQ(selectedPoints(), std::vector<int>{1});
    EXPECT_EQ(markedRowsOnScreen(), std::vector<int>{1});
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_TRUE(m_doc->IsModified());
    // Undo takes back the typed move, and nothing else.
    pressOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(glyph().m_Outline[1].x, 400);
}

} // namespace
