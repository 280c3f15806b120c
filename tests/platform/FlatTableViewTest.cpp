// The list that makes its rows as they are drawn: over ten million rows it
// asks the model only for the rows on the screen, whatever the user does
// (opening, scrolling, the keyboard's moves, a click), and it follows the
// model's rows as they come and go.

#include "platform/FlatTableView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Rows "row N" in three columns, counting the rows whose data was asked.
class CountingModel : public QAbstractTableModel {
public:
    explicit CountingModel(int rows, int columns = 3) : m_rows(rows), m_columns(columns) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Noted before the role is looked at, so a request for any role counts, not only one for
        // text. A row asked for in all three columns still counts once.
        asked.insert(index.row());
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("row %1").arg(index.row())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return orientation == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QString::number(section))
                                                                        : QVariant();
    }
    void Remove(int row)
    {
        // The count has to change between the begin and end calls, which tell views and selection
        // models to move their indexes; changed outside them, it would disagree with the rows
        // announced.
        beginRemoveRows({}, row, row);
        --m_rows;
        endRemoveRows();
    }
    void Insert(int row)
    {
        beginInsertRows({}, row, row);
        ++m_rows;
        endInsertRows();
    }
    mutable std::set<int> asked;

private:
    int m_rows;
    int m_columns;
};

constexpr int kManyRows = 10'000'000;

// Shows the view over the big model and draws it once with grab(), which paints before it returns,
// so each test starts with the first screen's rows already in asked. The model is declared before
// the view and so outlives it.
class FlatTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.setModel(&m_model);
        m_view.setSelectionMode(QAbstractItemView::SingleSelection);
        m_view.resize(400, 300);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        m_view.grab();
    }
    // At most the rows one screen shows, with one row of margin each way.
    bool AskedOnlyAScreen() const { return int(m_model.asked.size()) <= m_view.RowsPerPage() + 2; }
    int CurrentRow() const { return m_view.currentIndex().row(); }
    bool CurrentRowShown() const
    {
        return CurrentRow() >= m_view.TopRow() && CurrentRow() < m_view.TopRow() + m_view.RowsPerPage();
    }
    CountingModel m_model{kManyRows};
    CFlatTableView m_view;
};

TEST_F(FlatTableViewTest, OpeningAsksOnlyTheRowsOnTheScreenAndScrollsOverAll)
{
    EXPECT_FALSE(m_model.asked.empty()); // the first rows are drawn
    EXPECT_TRUE(AskedOnlyAScreen()) << m_model.asked.size();
    EXPECT_LT(*m_model.asked.rbegin(), m_view.RowsPerPage() + 2);
    // The scroll bar counts in rows, and its end leaves the last page full: with 12 rows to a page
    // it would stop at 9,999,988.
    EXPECT_EQ(m_view.verticalScrollBar()->maximum(), kManyRows - m_view.RowsPerPage());

    m_model.asked.clear();
    m_view.verticalScrollBar()->setValue(kManyRows / 2);
    m_view.grab();
    EXPECT_TRUE(AskedOnlyAScreen()) << m_model.asked.size();
    ASSERT_FALSE(m_model.asked.empty());
    // The scroll value is the row at the top, and no row above it may be asked for.
    EXPECT_EQ(*m_model.asked.begin(), kManyRows / 2);
}

TEST_F(FlatTableViewTest, KeysMoveTheCurrentRowAndKeepItShown)
{
    m_view.setFocus();
    m_view.setCurrentIndex(m_model.index(0, 0));
    struct Case {
        Qt::Key key;
        int row; // -1: one page down from the row before
    } const cases[] = {
        {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_End, kManyRows - 1}, {Qt::Key_Down, kManyRows - 1},
        {Qt::Key_Up, kManyRows - 2}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0}, {Qt::Key_PageDown, -1},
    };
    for (const Case& c : cases) {
        // Read before the key is pressed, since a page down is measured from here. Clearing asked
        // next makes it cover both the key's handling and the redraw, so a walk through the rows
        // on the way to the end would show.
        const int before = CurrentRow();
        m_model.asked.clear();
        QTest::keyClick(&m_view, c.key);
        m_view.grab();
        const int expected = c.row >= 0 ? c.row : before + m_view.RowsPerPage();
        EXPECT_EQ(CurrentRow(), expected) << c.key;
        EXPECT_TRUE(CurrentRowShown()) << c.key;
        // selectedRows() lists a row only when all its columns are selected, so this also checks
        // that a move selects the whole row and lets go of the one before.
        ASSERT_EQ(m_view.selectionModel()->selectedRows().size(), 1) << c.key;
        EXPECT_EQ(m_view.selectionModel()->selectedRows().front().row(), expected) << c.key;
        EXPECT_TRUE(AskedOnlyAScreen()) << c.key << " asked " << m_model.asked.size();
    }
}

TEST_F(FlatTableViewTest, AClickSelectsTheRowUnderThePointerAcrossItsColumns)
{
    m_view.scrollTo(m_model.index(5000, 0), QAbstractItemView::PositionAtTop);
    // Made after the scrolling, so that it counts the click alone; one signal has to cover all
    // three columns.
    QSignalSpy changed(m_view.selectionModel(), &QItemSelectionModel::selectionChanged);
    const QRect third = m_view.visualRect(m_model.index(5002, 2));
    ASSERT_TRUE(third.isValid());
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_view.indexAt(third.center()).row(), 5002);
    ASSERT_EQ(m_view.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(m_view.selectionModel()->selectedRows().front().row(), 5002);
    // Beside the last column, the same row.
    const QPoint beside(m_view.header()->length() + 5, third.center().y());
    // Where the columns reach the viewport's edge, there is no room beside them to test.
    if (beside.x() < m_view.viewport()->width())
        EXPECT_EQ(m_view.indexAt(beside).row(), 5002);
    // Below the last row, nothing.
    m_view.scrollTo(m_model.index(kManyRows - 1, 0), QAbstractItemView::PositionAtTop);
    // The scroll range ends with a full page, so the last row cannot come to the top of a longer
    // one; the point is therefore taken from the row's own rectangle, three pixels under it.
    EXPECT_FALSE(m_view.indexAt(QPoint(5, m_view.visualRect(m_model.index(kManyRows - 1, 0)).bottom() + 3)).isValid());
}

TEST_F(FlatTableViewTest, RowsTakenOutOrAddedMoveTheScrollRangeAndTheSelection)
{
    const int page = m_view.RowsPerPage();
    // Row 10 becomes 9 when row 3 goes, then 11 after two rows are put in at the top, while the
    // total ends one higher than it began, at 10,000,001. The current row and the selection have
    // to follow the same row, not keep its old number.
    m_view.setCurrentIndex(m_model.index(10, 0));
    m_model.Remove(3);
    EXPECT_EQ(m_view.verticalScrollBar()->maximum(), kManyRows - 1 - page);
    EXPECT_EQ(CurrentRow(), 9);
    m_model.Insert(0);
    m_model.Insert(0);
    EXPECT_EQ(m_view.verticalScrollBar()->maximum(), kManyRows + 1 - page);
    EXPECT_EQ(CurrentRow(), 11);
    ASSERT_EQ(m_view.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(m_view.selectionModel()->selectedRows().front().row(), 11);
}

} // namespace

namespace {

TEST(FlatTableViewAlone, ALoneColumnWithoutItsHeaderFillsTheWidth)
{
    CountingModel model(50, 1);
    CFlatTableView view;
    view.SetHeaderShown(false);
    view.setModel(&model);
    view.resize(420, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Measured against the viewport and not the 420 set above, because a frame or a scroll bar may
    // take part of that.
    EXPECT_EQ(view.visualRect(model.index(3, 0)).width(), view.viewport()->width());
    EXPECT_EQ(view.indexAt(QPoint(view.viewport()->width() - 3, 5)).row(), 0);
}

} // namespace
