// The embedded-bitmap window's geometry: cell sizes that never divide by
// zero, where small metrics and negative bearings put the pixels and the
// origin line, and the strike table's keys, wheel and clicks at its ends.

#include "bitmap/EmbeddedBitmapLayout.h"

#include <gtest/gtest.h>

namespace {

// Builds bitmaps from bare metrics and checks the geometry derived from them. LayoutEnlargedBitmap
// turns metrics, window size and margins into a cell size and positions, or into nothing when
// there is nothing to draw. EmbeddedPixelBlack reads the packed rows, and StrikeTableState keeps a
// selection and the first visible row in step. The helper's pixels all start as 0 bits, so a test
// that reads pixels sets its own rows.
EmbeddedBitmap Bitmap(int width, int height, int bearingX, int bearingY, int advance, int vertBearingY = 0,
                      int vertAdvance = 0)
{
    EmbeddedBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.horiBearingX = bearingX;
    bitmap.horiBearingY = bearingY;
    bitmap.horiAdvance = advance;
    bitmap.vertBearingY = vertBearingY;
    bitmap.vertAdvance = vertAdvance;
    bitmap.rows.assign(size_t((width + 7) / 8 * height), 0);
    return bitmap;
}

} // namespace

TEST(EnlargedBitmap, SmallHorizontalMetricsStartAtTheTopMarginWithAGridAsHighAsTheBitmap)
{
    const auto layout = LayoutEnlargedBitmap(Bitmap(10, 12, 1, 10, 16), {340, 260}, 10, 10);
    ASSERT_TRUE(layout);
    // The margins leave 320 x 240. The advance of 16 is wider than bearing plus bitmap, 1 + 10, so
    // it sets the columns; both divisions give 20.
    EXPECT_EQ(layout->cell, std::min(320 / 16, 240 / 12));
    EXPECT_EQ(layout->firstPixel, QPoint(10 + layout->cell, 10));
    EXPECT_EQ(layout->rows, 12);
    EXPECT_EQ(layout->columns, 16);
    EXPECT_EQ(layout->baselineRow, 10);
    EXPECT_TRUE(layout->grid);
    EXPECT_FALSE(layout->originX);
}

TEST(EnlargedBitmap, ANegativeBearingStartsAtTheMarginAndAddsTheOriginLine)
{
    const auto layout = LayoutEnlargedBitmap(Bitmap(8, 8, -2, 7, 6), {140, 140}, 10, 10);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->firstPixel.x(), 10);
    ASSERT_TRUE(layout->originX);
    // The bitmap starts 2 cells left of the origin, so the origin line moves right by 2 cells
    // while the first pixel stays at the margin.
    EXPECT_EQ(*layout->originX, 10 + 2 * layout->cell);
}

TEST(EnlargedBitmap, ATinyWindowGivesOnePixelCellsAndNoGridAndAZeroSizeBitmapNothing)
{
    // The margins use up the whole 20 pixels, so the division gives 0 and the cell is raised to 1.
    const auto tiny = LayoutEnlargedBitmap(Bitmap(16, 16, 0, 14, 16), {20, 20}, 10, 10);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->cell, 1);
    EXPECT_FALSE(tiny->grid);
    EXPECT_FALSE(LayoutEnlargedBitmap(Bitmap(0, 0, 0, 0, 0), {300, 300}, 10, 10));
    EXPECT_FALSE(LayoutEnlargedBitmap(Bitmap(5, 0, 0, 0, 8), {300, 300}, 10, 10)) << "no rows";
}

TEST(EnlargedBitmap, PixelsReadMostSignificantBitFirstAndOutsideIsWhite)
{
    EmbeddedBitmap bitmap = Bitmap(10, 2, 0, 2, 10);
    // Each row takes 2 bytes: 0x80 sets column 0, and 0x40 in the second byte sets column 9.
    bitmap.rows = {0x80, 0x40, 0x00, 0x00};
    EXPECT_TRUE(EmbeddedPixelBlack(bitmap, 0, 0));
    EXPECT_TRUE(EmbeddedPixelBlack(bitmap, 9, 0));
    EXPECT_FALSE(EmbeddedPixelBlack(bitmap, 1, 0));
    // Column 10 still has a bit in the second byte, so the width has to be checked, not just the
    // data's length.
    EXPECT_FALSE(EmbeddedPixelBlack(bitmap, 10, 0));
    EXPECT_FALSE(EmbeddedPixelBlack(bitmap, 0, 5));
    bitmap.rows.resize(1);
    EXPECT_FALSE(EmbeddedPixelBlack(bitmap, 0, 1)) << "short data reads white";
}

TEST(StrikeTable, UpOnTheFirstAndDownOnTheLastChangeNothing)
{
    StrikeTableState table{5, 2, 0, 0};
    EXPECT_FALSE(table.Up());
    EXPECT_TRUE(table.Down());
    // The selection is now 2, and with two rows in view the first must be 1.
    EXPECT_TRUE(table.Down());
    EXPECT_EQ(table.first, 1) << "scrolled one row to keep the selection in view";
    EXPECT_TRUE(table.End());
    EXPECT_EQ(table.selected, 4);
    EXPECT_EQ(table.first, 3);
    EXPECT_FALSE(table.Down());
    EXPECT_EQ(table.selected, 4);
    EXPECT_TRUE(table.Home());
    EXPECT_EQ(table.first, 0);
    EXPECT_FALSE(table.Wheel(-1));
    // The wheel stops at 5 - 2 = 3, which keeps the last page full.
    EXPECT_TRUE(table.Wheel(10));
    EXPECT_EQ(table.first, 3);
    // With rows 60 high, y 65 is the second visible row, and 3 + 1 = 4. At 125 the row would be 5,
    // past the last strike.
    EXPECT_EQ(table.StrikeAt(5, 65, 70, 60), 4);
    EXPECT_EQ(table.StrikeAt(5, 125, 70, 60), -1);
    StrikeTableState none;
    EXPECT_FALSE(none.Home() || none.End() || none.Up() || none.Down() || none.Wheel(1));
    EXPECT_EQ(none.StrikeAt(5, 5, 70, 60), -1);
}
