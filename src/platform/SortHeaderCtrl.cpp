/*
 * Paints the header sections that have been a sort column and leaves the others to QHeaderView.
 * SetSortColumn stores the column and direction, the mouse handlers store the pressed section, and
 * each asks for a repaint. paintSection then reads that state, gets the label's room from TextRect
 * and has PaintSortMark add the triangle. No rows are sorted here.
 */
#include "platform/SortHeaderCtrl.h"

#include <QMouseEvent>
#include <QPainter>

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void CSortHeaderCtrl::SetSortColumn(int column, bool ascending)
{
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    // Entries are never taken out, so a former sort column keeps its look when the mark moves on.
    m_ownerDrawn.insert(column);
    viewport()->update();
}

int CSortHeaderCtrl::GetColumnWidths(std::vector<uint16_t>& widths) const
{
    widths.clear();
    if (!model())
        return -1;
    // Counts logical indexes, so the widths follow the model's column order even if sections have
    // been moved on screen.
    for (int column = 0; column < count(); ++column)
        widths.push_back(static_cast<uint16_t>(sectionSize(column)));
    return count();
}

QRect CSortHeaderCtrl::TextRect(const QRect& section, bool sortColumn, bool pressed)
{
    // Edges as the platform gives them: right and bottom exclusive.
    int left = section.left(), top = section.top();
    int right = section.left() + section.width(), bottom = section.top() + section.height();
    if (pressed) {
        left += 1;
        top += 2;
        right += 1;
    }
    // For a sort column 100 wide and 20 high at 0,0, h is 5 and the text spans x 5 to 79. Pressed,
    // it spans 6 to 80 and starts 2 lower, while the bottom stays put.
    const int h = section.height() / 4;
    right -= sortColumn ? 4 * h : h;
    left += h;
    if (left >= right)
        return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void CSortHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!m_ownerDrawn.contains(logicalIndex))
        return QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, palette().button());

    const bool sortColumn = logicalIndex == m_nSortColumn;
    const QRect text = TextRect(rect, sortColumn, logicalIndex == m_pressedSection);
    if (!text.isEmpty() && model()) {
        const QString label = model()->headerData(logicalIndex, orientation()).toString().left(255);
        // A model that gives no alignment yields 0 here, which ends up as left-aligned.
        const auto format = Qt::Alignment(model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt());
        Qt::Alignment align = Qt::AlignLeft;
        if (format & Qt::AlignHCenter)
            align = Qt::AlignHCenter;
        else if (format & Qt::AlignRight)
            align = Qt::AlignRight;
        painter->setPen(palette().buttonText().color());
        painter->drawText(text, align | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
    }
    // Drawn even when no text fits; the clip set above keeps it inside a narrow section.
    if (sortColumn)
        PaintSortMark(*painter, rect);
    painter->restore();
}

void CSortHeaderCtrl::PaintSortMark(QPainter& painter, const QRect& rect) const
{
    const int h = rect.height() / 4;
    const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height(), top = rect.top();
    const QPen light(palette().light().color(), 1), shadow(palette().dark().color(), 1);
    auto path = [&painter](const QPen& pen, std::initializer_list<QPoint> points) {
        painter.setPen(pen);
        const QPoint* previous = nullptr;
        for (const QPoint& point : points) {
            if (previous)
                painter.drawLine(*previous, point);
            previous = &point;
        }
    };
    // In a section 100 wide and 20 high at 0,0, the light lines run from 90,5 to 95,14 and back to
    // 83,14, and the shadow closes the left side from 84,14 to 90,4.
    if (m_bSortAscending) {
        path(light, {{right - 2 * h, top + h}, {right - h, bottom - h - 1}, {right - 3 * h - 2, bottom - h - 1}});
        path(shadow, {{right - 3 * h - 1, bottom - h - 1}, {right - 2 * h, top + h - 1}});
    } else {
        path(light, {{right - h - 1, top + h}, {right - 2 * h - 1, bottom - h}});
        path(shadow, {{right - 2 * h - 2, bottom - h}, {right - 3 * h - 1, top + h}, {right - h - 1, top + h}});
    }
}

void CSortHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    // Outside the sections this is -1, which matches no column when painting.
    m_pressedSection = logicalIndexAt(event->position().toPoint());
    viewport()->update();
    QHeaderView::mousePressEvent(event);
}

void CSortHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedSection = -1;
    viewport()->update();
    // The base class must see the release, since it emits sectionClicked from it.
    QHeaderView::mouseReleaseEvent(event);
}
