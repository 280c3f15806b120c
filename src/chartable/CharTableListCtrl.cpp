/*
 * Puts a CCharTableListCells on screen through an index: m_order maps each view row to an item of
 * the window's list, and sorting rearranges only that index. Callers must keep the two numberings
 * apart, since rows change with every sort and items do not. The view edits its own m_cells, and
 * the model works on a copy that Rebuild hands over, so changed settings show only after a
 * Rebuild. Header clicks reach the model's sort by signal, while sorts made in code silence the
 * header and call it directly.
 */
#include "chartable/CharTableListCtrl.h"

#include "platform/ColorRef.h"
#include "platform/ScreenDpi.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <numeric>

namespace {

// A COLORREF keeps red in its low byte, so this is red F9, green F8, blue FF.
constexpr COLORREF kOddRowColor = 0xFFF8F9;

} // namespace

// ---- Model ----

void CharTableListModel::Reset(const CCharTableListCells& cells)
{
    beginResetModel();
    m_cells = cells;
    m_columns = m_cells.Columns();
    m_titles = m_cells.ColumnTitles();
    // The copied cells still point at the window's own item vector, but the row count is fixed
    // here; a changed vector needs another Reset. The order starts as the list's own, so any
    // earlier sort is gone.
    m_order.resize(size_t(m_cells.RowCount()));
    std::iota(m_order.begin(), m_order.end(), 0);
    endResetModel();
}

int CharTableListModel::ItemOfRow(int row) const
{
    return row >= 0 && row < int(m_order.size()) ? m_order[size_t(row)] : -1;
}

// A linear search, as no reverse map is kept; fine for a single lookup, costly if called for each
// row.
int CharTableListModel::RowOfItem(int item) const
{
    const auto at = std::find(m_order.begin(), m_order.end(), item);
    return at == m_order.end() ? -1 : int(at - m_order.begin());
}

int CharTableListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int CharTableListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CharTableListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        ++m_nFormattedCells;
        return m_cells.GetCellText(ItemOfRow(index.row()), ColumnAt(index.column()));
    case Qt::BackgroundRole:
        // Goes by view row, not item, so the stripes stay alternating after a sort.
        if (index.row() % 2 == 1)
            return ColorFromRef(kOddRowColor);
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default: return {};
    }
}

QVariant CharTableListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles[section];
}

void CharTableListModel::sort(int column, Qt::SortOrder order)
{
    // Column -1, a header without an indicator, ends here and leaves the rows as they are; it does
    // not bring back the list's order.
    if (column < 0 || column >= int(m_columns.size()))
        return;
    const ListColumn what = m_columns[size_t(column)];
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current cell are held as persistent indexes. Their items are noted
    // before the reorder, because a row number means another item afterwards: item 7 moving from
    // row 2 to row 40 must take its index along.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> items;
    for (const QModelIndex& index : before)
        items.push_back(ItemOfRow(index.row()));
    // Rows that compare equal keep their present order, so an earlier sort by another column
    // survives as the tie-break. Descending tests for > 0 instead of negating the ascending test,
    // which would call equal rows "less" and break the strict ordering the sort requires.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int answer = m_cells.Compare(a, b, what);
        return order == Qt::AscendingOrder ? answer < 0 : answer > 0;
    });
    QModelIndexList after;
    for (size_t i = 0; i < items.size(); ++i)
        after.push_back(index(RowOfItem(items[i]), before[int(i)].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- View ----

CCharTableListCtrl::CCharTableListCtrl(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("CharTableList%1").arg(kControlId));
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // Set before the connection below, so it starts no sort.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        m_model.sort(column, order);
    });
    // Needs the selection model that setModel created above. It also fires when SelectItem moves
    // the current row, and passes -1 when there is no current row.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (onSelectionChanged)
                    onSelectionChanged(m_model.ItemOfRow(current.row()));
            });
}

void CCharTableListCtrl::Rebuild()
{
    // Hidden while rebuilt: a visible view would format its rows once per
    // step. A list not yet shown (its window is still being made) stays as it is.
    const bool wasHidden = isHidden();
    hide();
    m_model.Reset(m_cells);
    const std::vector<ListColumn> columns = m_cells.Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(int(i), CScreenDpi::ScaleX(CCharTableListCells::ColumnWidth(columns[i])));
    if (!wasHidden)
        show();
}

// Takes a list item, not a view row, and reads the view's own cells rather than the model's copy.
QString CCharTableListCtrl::GetCellText(int item, int column) const
{
    const std::vector<ListColumn> columns = m_cells.Columns();
    if (column < 0 || column >= int(columns.size()))
        return {};
    return m_cells.GetCellText(item, columns[size_t(column)]);
}

int CCharTableListCtrl::SelectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.front().row();
}

int CCharTableListCtrl::SelectedItem() const
{
    return m_model.ItemOfRow(SelectedRow());
}

// Clears only the arrow; the rows keep their order until the next Rebuild.
void CCharTableListCtrl::ClearSort()
{
    const QSignalBlocker block(horizontalHeader());
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void CCharTableListCtrl::SortBy(int column, Qt::SortOrder order)
{
    {
        // Unblocked, the indicator's signal would sort as well. The explicit call below sorts
        // exactly once, even where the arrow already stood on this column, as after a Rebuild.
        const QSignalBlocker block(horizontalHeader());
        horizontalHeader()->setSortIndicator(column, order);
    }
    m_model.sort(column, order);
}

void CCharTableListCtrl::SelectItem(int item)
{
    const int row = m_model.RowOfItem(item);
    if (row < 0)
        return;
    const QModelIndex index = m_model.index(row, 0);
    setCurrentIndex(index);
    // Selects the row even if it was already current but not selected.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void CCharTableListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Holding the key down acts once. The event still goes on to the table view.
    if (event->key() == Qt::Key_M && !(event->modifiers() & Qt::ControlModifier) && !event->isAutoRepeat()
        && onGoToActiveViewGlyph)
        onGoToActiveViewGlyph();
    QTableView::keyPressEvent(event);
}
