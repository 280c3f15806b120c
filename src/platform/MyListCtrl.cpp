/*
 * Paints each row's band first and lets the base class draw the items over it.
 */
#include "platform/MyListCtrl.h"

#include <QPainter>

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // Qt's own alternating colours stay off so they don't cover the bands.
    setAlternatingRowColors(false);
}

QColor CMyListCtrl::RowBackground(int row)
{
    return row % 2 ? QColor(249, 248, 255) : QColor(Qt::white);
}

void CMyListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->fillRect(option.rect, RowBackground(index.row()));
    QTreeWidget::drawRow(painter, option, index);
}
