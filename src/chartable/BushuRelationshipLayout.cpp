/*
 * Maps a running cell index over all groups to a row and column, and back from a point to an
 * index. The steps build on each other: cell sizes and groups must be set first, then CalcColumns,
 * then CalcRows, which divides by the column count, and last UpdateScrollRanges, which needs both
 * counts. Hit testing, cell origins and the wheel then work from the scroll position kept there.
 */
#include "chartable/BushuRelationshipLayout.h"

#include <algorithm>

int CBushuRelationshipLayout::GetCellHeight() const
{
    return m_nGlyphHeight + (m_bDispSample ? m_nSampleHeight : 0) + (m_bDispCode ? m_nCodeHeight : 0);
}

int CBushuRelationshipLayout::Total() const
{
    int total = 0;
    for (const CDWordArray2& group : m_groups)
        total += int(group.size());
    return total;
}

bool CBushuRelationshipLayout::CellAt(int index, uint32_t& code, int& group) const
{
    if (index < 0)
        return false;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (index < int(m_groups[g].size())) {
            code = m_groups[g][size_t(index)];
            group = int(g);
            return true;
        }
        // What is left is the index within the following groups: with groups of 3 and 5 cells,
        // index 4 becomes 1, the second cell of group 1.
        index -= int(m_groups[g].size());
    }
    return false;
}

void CBushuRelationshipLayout::CalcColumns(int width)
{
    // At least one column, even in a window narrower than a cell, because the column count is used
    // as a divisor.
    m_nColumns = std::max(1, (width - m_nGridLeft) / std::max(1, m_nCellWidth));
}

void CBushuRelationshipLayout::CalcRows()
{
    // Rounds up: 21 cells in 10 columns give 20 / 10 + 1 = 3 rows, and 20 cells give 2.
    m_nRowCount = (Total() - 1) / m_nColumns + 1;
}

void CBushuRelationshipLayout::UpdateScrollRanges(int cx, int cy)
{
    if (cx < m_nGridLeft + m_nCellWidth * m_nColumns) {
        // Counts whole columns, so one cut off at the edge can still be scrolled fully into view.
        m_nVisibleColumns = std::max(1, (cx - m_nGridLeft) / std::max(1, m_nCellWidth));
        m_nLeftColumn = std::clamp(m_nLeftColumn, 0, std::max(0, m_nColumns - m_nVisibleColumns));
    } else {
        m_nVisibleColumns = 0;
        m_nLeftColumn = 0;
    }
    const int cellHeight = std::max(1, GetCellHeight());
    if (cy < m_nGridTop + cellHeight * m_nRowCount) {
        m_nVisibleRows = std::max(1, (cy - m_nGridTop) / cellHeight);
        m_nTopRow = std::clamp(m_nTopRow, 0, std::max(0, m_nRowCount - m_nVisibleRows));
    } else {
        m_nVisibleRows = 0;
        m_nTopRow = 0;
    }
}

bool CBushuRelationshipLayout::WheelStep(int delta)
{
    if (m_nVisibleRows == 0 || delta == 0)
        return false;
    const int row = std::clamp(m_nTopRow + (delta < 0 ? 1 : -1), 0, std::max(0, m_nRowCount - m_nVisibleRows));
    if (row == m_nTopRow)
        return false;
    m_nTopRow = row;
    return true;
}

int CBushuRelationshipLayout::HitTest(QPoint point) const
{
    if (point.x() < 0 || point.y() < m_nGridTop)
        return -1;
    const int column = (point.x() - m_nGridLeft) / std::max(1, m_nCellWidth) + m_nLeftColumn;
    // Without this test a point right of the last column would hit the next row: with 10 columns,
    // column 10 of row 0 would be index 10.
    if (column >= m_nColumns)
        return -1;
    const int index = column + ((point.y() - m_nGridTop) / std::max(1, GetCellHeight()) + m_nTopRow) * m_nColumns;
    return index < Total() ? index : -1;
}

QPoint CBushuRelationshipLayout::CellOrigin(int index) const
{
    const int row = index / m_nColumns;
    const int column = index % m_nColumns;
    return QPoint(m_nGridLeft + (column - m_nLeftColumn) * m_nCellWidth,
                  m_nGridTop + (row - m_nTopRow) * GetCellHeight());
}

QColor CBushuRelationshipLayout::GroupColour(int group)
{
    static const QColor kColours[6] = {QColor(255, 255, 224), QColor(224, 255, 255), QColor(255, 224, 224),
                                       QColor(224, 255, 224), QColor(224, 224, 255), QColor(255, 224, 255)};
    return kColours[group % 6];
}
