#pragma once
// The header of a sortable list: the sort column carries a small 3-D
// triangle (pointing up for ascending, down for descending). A column drawn
// this way once stays so: its text sits inside a margin of a quarter of the
// header's height (four quarters on the sort column's right, where the mark
// goes), on the button colour, on one line with an end ellipsis.

#include <QHeaderView>

#include <cstdint>
#include <set>
#include <vector>

class CSortHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);

    void SetSortColumn(int column, bool ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bSortAscending; }
    // Replaces `widths` with every column's width in order; -1 when the
    // header has no model to count its columns, else the number of columns.
    int GetColumnWidths(std::vector<uint16_t>& widths) const;

    // Where a section's text may go: `section` less the margins, moved as a
    // pressed button is; empty when nothing fits.
    static QRect TextRect(const QRect& section, bool sortColumn, bool pressed);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintSortMark(QPainter& painter, const QRect& rect) const;

    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    std::set<int> m_ownerDrawn;
    int m_pressedSection = -1;
};
