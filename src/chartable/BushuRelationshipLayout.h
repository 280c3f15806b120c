#pragma once
// The related-character window's grid: the groups flow cell after cell
// through the rows with no gap; this class knows where each cell is, what
// the scroll bars allow and which cell a point hits. The window only draws.

#include "chartable/RelatedCharGroups.h"

#include <QColor>
#include <QPoint>

#include <vector>

class CBushuRelationshipLayout {
public:
    std::vector<CDWordArray2> m_groups;
    int m_nCellWidth = 40;    // always the glyph box height
    int m_nGlyphHeight = 40;
    int m_nSampleHeight = 16;
    int m_nCodeHeight = 16;
    bool m_bDispSample = true;
    bool m_bDispCode = false;
    int m_nColumns = 10;
    int m_nRowCount = 1;
    int m_nLeftColumn = 0;
    int m_nTopRow = 0;
    int m_nGridLeft = 0;
    int m_nGridTop = 0;       // the bar's height
    int m_nVisibleColumns = 0; // 0: all fit
    int m_nVisibleRows = 0;    // 0: all fit

    int GetCellHeight() const;
    int Total() const;
    // The character of a cell index and the index of its group; false beyond the total.
    bool CellAt(int index, uint32_t& code, int& group) const;

    void CalcColumns(int width);
    void CalcRows();
    // The visible counts and clamped positions for a client size.
    void UpdateScrollRanges(int cx, int cy);
    int MaxTopRow() const { return m_nVisibleRows ? m_nRowCount - m_nVisibleRows : 0; }
    int MaxLeftColumn() const { return m_nVisibleColumns ? m_nColumns - m_nVisibleColumns : 0; }
    // One row per wheel message, down for a negative delta; false when nothing moved.
    bool WheelStep(int delta);

    // The cell index under a client point, -1 for none (also beyond the total).
    int HitTest(QPoint point) const;
    QPoint CellOrigin(int index) const;

    // The background of a group's glyph boxes: six colours in turn.
    static QColor GroupColour(int group);
};
