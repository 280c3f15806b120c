/*
 * Computes where an enlarged glyph bitmap and its guide lines go, tests single bits of that
 * bitmap, and moves the selection and scroll position of the strike list. Nothing here draws:
 * callers pass in sizes and act on the results. The list methods rely on strikes and visible being
 * up to date, and their bool tells the caller whether to refresh.
 */
#include "bitmap/EmbeddedBitmapLayout.h"

#include <algorithm>

std::optional<EnlargedBitmapLayout> LayoutEnlargedBitmap(const EmbeddedBitmap& bitmap, QSize client, int marginX,
                                                         int marginY)
{
    const int across = bitmap.horiAdvance != 0 ? bitmap.horiAdvance : bitmap.width;
    const int down = std::max(bitmap.height, bitmap.vertAdvance);
    // A zero-size bitmap (a space with small metrics) gives nothing to divide by.
    if (across <= 0 || down <= 0)
        return std::nullopt;
    EnlargedBitmapLayout layout;
    // The tighter direction decides: 200 by 200 usable pixels for 20 columns and 25 rows give
    // min(10, 8) = 8. The floor of 1 keeps a tiny client from yielding zero or negative cells.
    layout.cell = std::max(std::min((client.width() - 2 * marginX) / across, (client.height() - 2 * marginY) / down), 1);
    layout.grid = layout.cell > 2;
    layout.columns = bitmap.horiAdvance;
    layout.rows = down;
    layout.baselineRow = bitmap.vertBearingY >= 0 ? bitmap.vertBearingY + bitmap.horiBearingY : bitmap.horiBearingY;
    const int x = bitmap.horiBearingX < 0 ? marginX : marginX + bitmap.horiBearingX * layout.cell;
    const int y = bitmap.vertBearingY < 0 ? marginY : marginY + bitmap.vertBearingY * layout.cell;
    layout.firstPixel = {x, y};
    // A negative bearing puts the first pixel on the margin and moves the origin right instead:
    // bearing -2 with cell 8 and margin 10 gives 26.
    if (bitmap.horiBearingX < 0)
        layout.originX = marginX - layout.cell * bitmap.horiBearingX;
    return layout;
}

bool EmbeddedPixelBlack(const EmbeddedBitmap& bitmap, int column, int row)
{
    const int stride = (bitmap.width + 7) / 8;
    const size_t at = size_t(row) * size_t(stride) + size_t(column / 8);
    // The index is used only after these tests, which also cover bitmap data shorter than its
    // stated size.
    if (column < 0 || row < 0 || column >= bitmap.width || row >= bitmap.height || at >= bitmap.rows.size())
        return false;
    return (bitmap.rows[at] >> (7 - column % 8)) & 1;
}

bool StrikeTableState::Home()
{
    if (strikes <= 0)
        return false;
    const bool changed = selected != 0 || first != 0;
    selected = 0;
    first = 0;
    return changed;
}

bool StrikeTableState::End()
{
    if (strikes <= 0)
        return false;
    const bool changed = selected != strikes - 1 || first != LastFirst();
    selected = strikes - 1;
    first = LastFirst();
    return changed;
}

bool StrikeTableState::Up()
{
    if (selected <= 0)
        return false;
    --selected;
    if (selected < first)
        first = selected;
    return true;
}

bool StrikeTableState::Down()
{
    if (selected + 1 >= strikes)
        return false;
    ++selected;
    // With 3 visible rows from 0, moving from strike 2 to 3 leaves the window, so first becomes 1.
    if (selected >= first + visible)
        first = std::min(first + 1, LastFirst());
    return true;
}

bool StrikeTableState::Wheel(int steps)
{
    const int before = first;
    first = std::clamp(first + steps, 0, LastFirst());
    return first != before;
}

int StrikeTableState::StrikeAt(int x, int y, int clientWidth, int rowHeight) const
{
    if (rowHeight <= 0 || x < 0 || x >= clientWidth - 1 || y < 0)
        return -1;
    // With first = 2 and rows of 60, y = 130 is strike 2 + 2 = 4.
    const int strike = first + y / rowHeight;
    return strike < strikes ? strike : -1;
}
