/*
 * Draws a flat model as rows of equal height and turns rows into pixels and back by arithmetic.
 * The vertical scroll bar's value is the index of the top row, and the header holds the columns'
 * places and widths; painting, hit testing and selection work from these and RowHeight(). A change
 * in the number of rows or the width of columns has to reach updateGeometries(), which sets the
 * scroll ranges and lays out the header.
 */
#include "platform/FlatTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

CFlatTableView::CFlatTableView(QWidget* parent) : QAbstractItemView(parent)
{
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setStretchLastSection(true);
    m_header->setSectionsMovable(false);
    setSelectionBehavior(SelectRows);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    // Column widths live in the header alone, so a resize there alters the horizontal range and
    // shifts the cells below it.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { updateGeometries(); });
}

void CFlatTableView::setModel(QAbstractItemModel* model)
{
    // Dropped first, so that a replaced model no longer reaches this view and a model set twice is
    // not connected twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QAbstractItemView::setModel(model);
    m_header->setModel(model);
    if (model) {
        // Removal needs a signal of its own: the base class's hook, rowsAboutToBeRemoved(), runs
        // while the rows still count, too early to set the scroll range.
        m_modelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this, &CFlatTableView::RowsChanged)
                           << connect(model, &QAbstractItemModel::layoutChanged, this, &CFlatTableView::RowsChanged);
    }
    // The base call resets the view while the header still has the old model's columns, so a
    // height measured then may not fit the new ones.
    m_rowHeight = 0;
    RowsChanged();
}

void CFlatTableView::SetHeaderShown(bool shown)
{
    m_headerShown = shown;
    updateGeometries();
}

void CFlatTableView::setColumnWidth(int column, int width)
{
    m_header->resizeSection(column, width);
}

int CFlatTableView::RowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// The tallest size hint in row 0 over all columns. Without a row or a column the font's height
// plus 4 serves, so a 16 pixel font gives 20. The result is at least 1, as callers divide by it.
int CFlatTableView::RowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    int height = fontMetrics().height() + 4;
    if (RowCount() > 0 && m_header->count() > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The font's guess is dropped, so a delegate may also ask for lower rows.
        height = 0;
        for (int column = 0; column < m_header->count(); ++column) {
            const QModelIndex index = model()->index(0, column, rootIndex());
            height = std::max(height, itemDelegateForIndex(index)->sizeHint(option, index).height());
        }
        // Kept only once a row tells it; an empty list asks again.
        m_rowHeight = std::max(height, 1);
    }
    return std::max(height, 1);
}

int CFlatTableView::TopRow() const
{
    return verticalScrollBar()->value();
}

// Rounds down: a viewport of 105 pixels with rows of 20 gives 5, the cut-off sixth row not
// counted.
int CFlatTableView::RowsPerPage() const
{
    return std::max(1, viewport()->height() / RowHeight());
}

// Rounds down above the viewport too, where plain division would round toward the top row: with
// rows of 20, y = -1 gives the row before the top one and y = -21 the second before it. The row
// may lie outside the model, so callers check or clamp it.
int CFlatTableView::RowAt(int y) const
{
    const int height = RowHeight();
    const int offset = y >= 0 ? y / height : -((-y + height - 1) / height);
    return TopRow() + offset;
}

QRect CFlatTableView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || index.row() >= RowCount())
        return {};
    // Far rows are placed far off, out of the int range's reach.
    const qint64 y = qint64(index.row() - TopRow()) * RowHeight();
    // With rows of 20 pixels, row 200,000,000 seen from the top lies at 4,000,000,000, more than a
    // 32-bit int holds, and is placed at 268,435,456 instead.
    const int clamped = int(std::clamp<qint64>(y, -(1 << 28), 1 << 28));
    return QRect(m_header->sectionViewportPosition(index.column()), clamped, m_header->sectionSize(index.column()),
                 RowHeight());
}

void CFlatTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int top = TopRow();
    const int page = RowsPerPage();
    int newTop = top;
    switch (hint) {
    case PositionAtTop:
        newTop = row;
        break;
    case PositionAtBottom:
        newTop = row - page + 1;
        break;
    case PositionAtCenter:
        newTop = row - page / 2;
        break;
    // The smallest move that shows the whole row: with top row 10 and a page of 5, rows 10 to 14
    // move nothing and row 15 makes 11 the top row.
    case EnsureVisible:
        if (row < top)
            newTop = row;
        else if (row >= top + page)
            newTop = row - page + 1;
        break;
    }
    // newTop may be negative or too large here; the scroll bar clips it to its range.
    verticalScrollBar()->setValue(newTop);
}

QModelIndex CFlatTableView::indexAt(const QPoint& point) const
{
    const int rows = RowCount();
    if (point.y() < 0 || rows == 0 || m_header->count() == 0)
        return {};
    const int row = RowAt(point.y());
    if (row >= rows)
        return {};
    int column = m_header->logicalIndexAt(point.x());
    // Beside the columns, the row's nearest column: a click anywhere on a row takes the row.
    if (column < 0)
        column = m_header->logicalIndex(point.x() < 0 ? 0 : m_header->count() - 1);
    return model()->index(row, column, rootIndex());
}

QModelIndex CFlatTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, -1 makes Down land on row 0, while Page Down counts from row 0. The
    // clamp after the switch keeps every move inside the model.
    int row = current.isValid() ? current.row() : -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= RowsPerPage();
        break;
    case MovePageDown:
        row = std::max(row, 0) + RowsPerPage();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        row = std::max(row, 0);
        break;
    }
    row = std::clamp(row, 0, rows - 1);
    return model()->index(row, current.isValid() ? current.column() : 0, rootIndex());
}

int CFlatTableView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int CFlatTableView::verticalOffset() const
{
    return TopRow() * RowHeight();
}

void CFlatTableView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    const int rows = RowCount();
    const int columns = m_header->count();
    if (rows == 0 || columns == 0 || !selectionModel())
        return;
    // Only the rectangle's height matters, since whole rows are selected. Ends beyond the rows are
    // clamped, so a drag past the last row reaches up to that row.
    const QRect area = rect.normalized();
    const int first = std::clamp(RowAt(area.top()), 0, rows - 1);
    const int last = std::clamp(RowAt(area.bottom()), 0, rows - 1);
    const QItemSelection selection(model()->index(first, 0, rootIndex()),
                                   model()->index(last, columns - 1, rootIndex()));
    selectionModel()->select(selection, flags);
}

QRegion CFlatTableView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int top = TopRow();
    // Each range is cut to the rows near the viewport, which keeps the pixel heights small even
    // with millions of rows selected. The bound reaches past the last whole row to take in one cut
    // off at the lower edge.
    const int bottom = top + RowsPerPage() + 1;
    const int height = RowHeight();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.model() != model())
            continue;
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first > last)
            continue;
        // Sections cannot be dragged into another order, so a range's columns lie side by side and
        // one rectangle covers them.
        const int left = m_header->sectionViewportPosition(range.left());
        const int right = m_header->sectionViewportPosition(range.right()) + m_header->sectionSize(range.right());
        region += QRect(left, (first - top) * height, right - left, (last - first + 1) * height);
    }
    return region;
}

void CFlatTableView::paintEvent(QPaintEvent*)
{
    if (!model())
        return;
    QPainter painter(viewport());
    const int rows = RowCount();
    const int columns = m_header->count();
    const int height = RowHeight();
    const QModelIndex current = currentIndex();
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    // Ends at the model's last row or the viewport's lower edge, so the cost follows the rows on
    // view, not the size of the model.
    for (int row = TopRow(), y = 0; row < rows && y < viewport()->height(); ++row, y += height) {
        for (int column = 0; column < columns; ++column) {
            if (m_header->isSectionHidden(column))
                continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            // A fresh copy for each cell keeps one cell's selected state from carrying over to the
            // next.
            QStyleOptionViewItem option = base;
            option.rect = QRect(m_header->sectionViewportPosition(column), y, m_header->sectionSize(column), height);
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        // Drawn after the row's cells, which would otherwise paint over the frame.
        if (current.isValid() && current.row() == row && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(base);
            focus.rect = QRect(-horizontalOffset(), y, m_header->length(), height);
            focus.state |= QStyle::State_KeyboardFocusChange;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void CFlatTableView::updateGeometries()
{
    const int headerHeight = m_headerShown && !m_header->isHidden() ? m_header->sizeHint().height() : 0;
    // Has to come before the viewport is measured: the margin makes the band the header is laid in
    // and lowers the height that RowsPerPage() divides.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    const int page = RowsPerPage();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(page);
    // The largest value still fills the last page: 100 rows at 8 a page give 0 to 92.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - page));
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - area.width()));
    QAbstractItemView::updateGeometries();
}

void CFlatTableView::scrollContentsBy(int dx, int)
{
    if (dx != 0)
        m_header->setOffset(horizontalScrollBar()->value());
    // The vertical distance counts rows, not pixels, so nothing is shifted by it; all is painted
    // anew from the new top row.
    viewport()->update();
}

void CFlatTableView::RowsChanged()
{
    updateGeometries();
    viewport()->update();
}

void CFlatTableView::reset()
{
    QAbstractItemView::reset();
    // Cleared before RowsChanged(), which measures the new first row for the page size.
    m_rowHeight = 0;
    RowsChanged();
}

void CFlatTableView::doItemsLayout()
{
    QAbstractItemView::doItemsLayout();
    RowsChanged();
}

void CFlatTableView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    viewport()->update();
}

void CFlatTableView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    RowsChanged();
}

void CFlatTableView::changeEvent(QEvent* event)
{
    // Both can change the delegate's size hints, so the next RowHeight() measures again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_rowHeight = 0;
    QAbstractItemView::changeEvent(event);
}
