#pragma once
// A report list with banded rows: odd rows RGB(249, 248, 255), even rows
// white, whatever the column.

#include <QColor>
#include <QTreeWidget>

class CMyListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMyListCtrl(QWidget* parent = nullptr);

    static QColor RowBackground(int row);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
