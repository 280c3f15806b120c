#pragma once
// The numeric point table's arithmetic, apart from its window: column widths,
// rows that fit, the top row under scrolling, the row the cell editor moves
// to on a key, and the number typed into a cell.

#include <optional>
#include <QString>

// Windows scroll-bar codes and the virtual keys the cell editor forwards.
namespace TableScroll {
inline constexpr int LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5,
                     Top = 6, Bottom = 7;
} // namespace TableScroll
namespace TableKey {
inline constexpr unsigned Tab = 0x09, Enter = 0x0D, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24,
                          Up = 0x26, Down = 0x28;
} // namespace TableKey

struct PointTableLayout {
    int charWidth = 7;   // average character width of the table's font
    int lineHeight = 14; // its height with external leading

    int RowHeight() const { return lineHeight * 12 / 10; }
    // 5 characters, 6 above 999 points, 7 above 9999.
    int NumberColumnWidth(int pointCount) const;
    int CoordinateColumnWidth() const { return 6 * charWidth; }
    int ContentWidth(int pointCount) const { return NumberColumnWidth(pointCount) + 2 * CoordinateColumnWidth(); }
    // Whole rows below the header in a client of that height.
    int VisibleRows(int clientHeight) const;
};

// The top row kept within the points: at most n - visible, at least 0.
int ClampTopRow(int top, int pointCount, int visibleRows);
// The top row after a scroll-bar action (thumb actions take `position`).
int ScrolledTopRow(int top, int action, int position, int pointCount, int visibleRows);
// The top row that shows `row`: unchanged when it is visible already.
int TopRowShowing(int row, int top, int visibleRows);
// The row the cell editor moves to on a forwarded key, clamped to the
// points; Tab stays on its row (it changes the column).
int RowAfterKey(unsigned key, int row, int pointCount, int visibleRows);

// The coordinates a cell accepts: the glyph editor's edit range.
inline constexpr int kCellMinimum = -20000;
inline constexpr int kCellMaximum = 20000;
// A cell's text as a number: an optional sign and the digits up to the
// first other character ("-" alone gives 0); none for an empty text.
std::optional<int> ParseCellNumber(const QString& text);
