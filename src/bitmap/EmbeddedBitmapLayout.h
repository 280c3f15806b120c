#pragma once
// The geometry of the embedded-bitmap window apart from the widgets: where
// the enlarged view puts a glyph bitmap's pixels, its grid, baseline and
// origin line, and how the strike table's selection and first visible row
// follow the keys, the wheel and clicks.

#include "formats/EblcTable.h"

#include <QPoint>
#include <QSize>

#include <optional>

struct EnlargedBitmapLayout {
    int cell = 0;          // side of one pixel's square
    bool grid = false;     // cells wide enough for grid lines
    int columns = 0;       // grid columns: the advance
    int rows = 0;          // grid rows: the larger of height and vertical advance
    int baselineRow = 0;
    std::optional<int> originX; // the origin line, for a negative left bearing
    QPoint firstPixel;     // where pixel (0, 0) of the bitmap goes
};

// The layout in a client of that size with those margins; nullopt when the
// bitmap has nothing to scale by (no width and no advance, or no rows).
std::optional<EnlargedBitmapLayout> LayoutEnlargedBitmap(const EmbeddedBitmap& bitmap, QSize client, int marginX,
                                                         int marginY);

// Whether pixel (column, row) of the bitmap is black.
bool EmbeddedPixelBlack(const EmbeddedBitmap& bitmap, int column, int row);

// The strike table's selection and scrolling.
class StrikeTableState {
public:
    int strikes = 0;
    int visible = 0;   // whole rows the client holds
    int first = 0;     // first visible strike
    int selected = 0;

    int LastFirst() const { return std::max(strikes - visible, 0); }
    void ClampFirst() { first = std::clamp(first, 0, LastFirst()); }
    // Each answers whether the selection or the first row changed.
    bool Home();
    bool End();
    bool Up();
    bool Down();
    bool Wheel(int steps);
    // The strike whose row holds y (client pixels, rows of `rowHeight`); -1 when none.
    int StrikeAt(int x, int y, int clientWidth, int rowHeight) const;
};
