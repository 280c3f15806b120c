#pragma once
// A list of rows and columns over a flat model (no children) that asks the
// model only for the rows it draws: it keeps nothing per row, so a list of
// millions of rows opens as fast as one of ten and costs no more memory.
// Rows are all of one height (the first row's); the vertical scroll bar
// counts rows. A header over the columns, selection of whole rows and the
// keyboard moves of a tree list (arrows, Page Up/Down, Home, End) as usual.

#include <QAbstractItemView>

class QHeaderView;

class CFlatTableView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit CFlatTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QHeaderView* header() const { return m_header; }
    // Without its header a list still sizes its columns as the header
    // would (the last one taking the room left): the header stays, of no height.
    void SetHeaderShown(bool shown);
    void setColumnWidth(int column, int width);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // The first row drawn at the top.
    int TopRow() const;
    // The rows the viewport shows whole (at least one).
    int RowsPerPage() const;

    void reset() override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    int RowCount() const;
    int RowHeight() const;
    int RowAt(int y) const;
    void RowsChanged();
    void changeEvent(QEvent* event) override;

    QHeaderView* m_header = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
    bool m_headerShown = true;
    // The height of every row, asked of the delegate once per model reset.
    mutable int m_rowHeight = 0;
};
