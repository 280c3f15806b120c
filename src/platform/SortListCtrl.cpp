/*
 * Turns a tree view into a flat list whose text, order and record release come from a derived
 * class. Changes to the rows go through CSortListModel, which wraps them in the begin and end
 * calls the view depends on, and the view then fetches text through data() and GetCellText. A
 * header click runs OnColumnClick, then SortItems, which orders the rows by CompareItems. The
 * model never releases a record; DeleteItem and DeleteAllItems do so while m_bOwnsItemData is set.
 */
#include "platform/SortListCtrl.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <algorithm>

// The rows (item data and image index) and column headings the view shows;
// the cells' text comes from the list on demand.
class CSortListModel : public QAbstractTableModel {
public:
    // The list is the model's parent and destroys it, so the reference to the list stays usable
    // for the model's working life.
    explicit CSortListModel(CSortListCtrl& list) : QAbstractTableModel(&list), m_list(list) {}

    struct Row {
        void* data;
        int image;
    };
    struct Column {
        QString heading;
        Qt::Alignment format;
    };

    // Rows have no children, which keeps the tree view a flat list.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const Row& row = m_rows[size_t(index.row())];
        if (role == Qt::DisplayRole) {
            QString text;
            m_list.GetCellText(text, row.data, index.column());
            return text;
        }
        if (role == Qt::TextAlignmentRole)
            return int(m_columns[size_t(index.column())].format | Qt::AlignVCenter);
        // Only the first column carries an icon, and an image index outside the list, such as -1,
        // shows none.
        if (role == Qt::DecorationRole && index.column() == 0 && row.image >= 0 && row.image < m_images.size())
            return m_images[row.image];
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[size_t(section)].heading;
        if (role == Qt::TextAlignmentRole)
            return int(m_columns[size_t(section)].format);
        return {};
    }

    int InsertColumn(int column, const QString& heading, Qt::Alignment format)
    {
        // The view must be told the final position, so clamping comes first: with 3 columns, 10
        // becomes 3 and -1 becomes 0.
        column = std::clamp(column, 0, columnCount());
        beginInsertColumns({}, column, column);
        m_columns.insert(m_columns.begin() + column, Column{heading, format});
        endInsertColumns();
        return column;
    }
    int InsertRow(int index, Row row)
    {
        // Unlike a column, a row with a negative index goes to the end, not the front.
        if (index < 0 || index > rowCount())
            index = rowCount();
        beginInsertRows({}, index, index);
        m_rows.insert(m_rows.begin() + index, row);
        endInsertRows();
        return index;
    }
    // The index must be valid; DeleteItem checks it. The record is handed back so that it can be
    // released once the row is gone.
    void* RemoveRow(int index)
    {
        beginRemoveRows({}, index, index);
        void* data = m_rows[size_t(index)].data;
        m_rows.erase(m_rows.begin() + index);
        endRemoveRows();
        return data;
    }
    void Clear()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    template <class Less>
    void Sort(Less less)
    {
        // A reset tells the view that every position may have changed, so the selection does not
        // survive a sort.
        beginResetModel();
        // Rows that compare equal keep their order, so clicking a column
        // again gives the same order.
        std::stable_sort(m_rows.begin(), m_rows.end(), [&less](const Row& a, const Row& b) { return less(a.data, b.data); });
        endResetModel();
    }

    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    QList<QIcon> m_images;

private:
    CSortListCtrl& m_list;
};

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeView(parent)
{
    m_model = new CSortListModel(*this);
    m_header = new CSortHeaderCtrl(this);
    setHeader(m_header);
    setModel(m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // The view's own sorting stays off; clicks are routed to OnColumnClick below, where a derived
    // class can step in.
    setSortingEnabled(false);
    setHeaderHidden(false);
    m_header->setSectionsClickable(true);
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
}

int CSortListCtrl::InsertColumn(int column, const QString& heading, Qt::Alignment format, int width)
{
    const int at = m_model->InsertColumn(column, heading, format);
    // A negative width keeps the header's default size. The position returned is used, as the
    // requested one may have been clamped.
    if (width >= 0)
        m_header->resizeSection(at, width);
    return at;
}

int CSortListCtrl::GetColumnCount() const
{
    return m_model->columnCount();
}

int CSortListCtrl::AddDataItem(void* itemData, int image, int index)
{
    return m_model->InsertRow(index, {itemData, image});
}

int CSortListCtrl::AddDataItem(void* itemData, int index)
{
    return m_model->InsertRow(index, {itemData, -1});
}

int CSortListCtrl::GetItemCount() const
{
    return m_model->rowCount();
}

void* CSortListCtrl::GetItemData(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_model->m_rows[size_t(row)].data : nullptr;
}

bool CSortListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    // Removed from the model first, so the view cannot ask for the text of a released record.
    void* data = m_model->RemoveRow(row);
    if (m_bOwnsItemData)
        FreeItemData(data);
    return true;
}

bool CSortListCtrl::DeleteAllItems()
{
    // The rows still point at released records until Clear, so an override of FreeItemData must
    // not make the view read cells.
    if (m_bOwnsItemData)
        for (const auto& row : m_model->m_rows)
            FreeItemData(row.data);
    m_model->Clear();
    return true;
}

void CSortListCtrl::SetImageList(const QList<QIcon>& images)
{
    m_model->m_images = images;
}

bool CSortListCtrl::HasImages() const
{
    return !m_model->m_images.isEmpty();
}

// Does nothing by default, since a void pointer does not tell how its record was made.
void CSortListCtrl::FreeItemData(void*) {}

void CSortListCtrl::OnColumnClick(int column)
{
    SortItems(column);
}

void CSortListCtrl::SortItems(int column)
{
    // Equal rows must compare as not less in both directions, as std::stable_sort requires, hence
    // < 0 and not <= 0. A derived class sorts downwards by reversing the sign in CompareItems.
    m_model->Sort([this, column](void* a, void* b) { return CompareItems(a, b, column) < 0; });
}
