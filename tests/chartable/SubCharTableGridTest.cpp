// The grid of the alternates and variation-sequence pop-ups: its size, its
// hit test, its place on the screen and the texts of its tip.

#include "chartable/SubCharTableGrid.h"
#include "model/UnicodeIVS.h"

#include <gtest/gtest.h>

namespace {

TEST(SubCharTableGrid, SizeIsTheSmallestNearSquare)
{
    // Each pair is {columns, rows} for n = 1 to 10, read at n - 1. Columns grow before rows: 5
    // cells need 3 by 2, and 7 need 3 by 3.
    const int expected[][2] = {{1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {3, 3}, {3, 3}, {3, 3}, {4, 3}};
    for (int n = 1; n <= 10; ++n) {
        int columns = 0;
        int rows = 0;
        SubCharTableGrid::SizeFor(n, columns, rows);
        EXPECT_EQ(columns, expected[n - 1][0]) << n;
        EXPECT_EQ(rows, expected[n - 1][1]) << n;
        EXPECT_GE(columns * rows, n);
    }
}

// Three cells make SizeFor choose 2 by 2, which leaves a fourth place without a glyph for the hit
// test to refuse.
SubCharTableGrid ThreeCells(bool sample)
{
    SubCharTableGrid grid;
    grid.marginX = grid.marginY = 4;
    grid.cellWidth = 30;
    grid.cellHeight = 30;
    grid.sampleHeight = 20;
    grid.showSample = sample;
    grid.count = 3;
    SubCharTableGrid::SizeFor(3, grid.columns, grid.rows);
    return grid;
}

TEST(SubCharTableGrid, HitTestFindsGlyphCellsOnly)
{
    const SubCharTableGrid grid = ThreeCells(false);
    // 4 + 2 * 30 + 4 = 68 each way; sampleHeight is set but must not count while showSample is
    // false.
    EXPECT_EQ(grid.ClientSize(), QSize(68, 68));
    struct {
        // Cells start at 4 and are 30 wide, so column 0 covers pixels 4 to 33 and (33, 33) is the
        // last pixel of cell 0. Row 1, column 0 is index 1 * 2 + 0 = 2. The bottom margin begins
        // at 64.
        int x, y, index;
    } const cases[] = {
        {5, 5, 0}, {40, 10, 1}, {10, 40, 2}, {33, 33, 0},
        {2, 10, -1},  // left margin
        {10, 66, -1}, // bottom margin
        {40, 40, -1}, // the fourth, empty cell
        {-5, 10, -1}, {80, 10, -1}, {10, 100, -1}, // outside
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(SubCharTableGrid, TheSampleBandLiesAboveTheGlyphBand)
{
    const SubCharTableGrid grid = ThreeCells(true);
    // Each row is now 20 + 30 = 50 high, so the height is 4 + 2 * 50 + 4 = 108, while the width
    // stays 68.
    EXPECT_EQ(grid.ClientSize(), QSize(68, 108));
    EXPECT_EQ(grid.GlyphBand(2), QRect(4, 4 + 50 + 20, 30, 30));
    // Row 1 starts at 54 and its sample band runs to 73, so y = 60 lies in the sample above the
    // glyph and must still select cell 2.
    EXPECT_EQ(grid.HitTest(10, 60), 2);
}

TEST(ClampPopupToScreen, MovesLeftAndUpButNeverRightOrDown)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize outer(100, 80);
    // The right edge would be 950 + 100 = 1050, so x falls back to 1000 - 100 = 900; y already
    // fits and stays.
    EXPECT_EQ(ClampPopupToScreen({950, 300}, outer, screen), QPoint(900, 300));
    EXPECT_EQ(ClampPopupToScreen({300, 790}, outer, screen), QPoint(300, 720));
    EXPECT_EQ(ClampPopupToScreen({990, 790}, outer, screen), QPoint(900, 720));
    EXPECT_EQ(ClampPopupToScreen({-20, -30}, outer, screen), QPoint(-20, -30));
    EXPECT_EQ(ClampPopupToScreen({0, 0}, outer, screen), QPoint(0, 0));
    // A second screen to the left: its own right edge counts.
    EXPECT_EQ(ClampPopupToScreen({-50, 10}, outer, QRect(-1000, 0, 1000, 800)), QPoint(-100, 10));
}

TEST(SubCharTableTips, AlternatesTipLines)
{
    EXPECT_EQ(GsubTipText(13698, 0x845B, 0, 0, 0x8A8B, 0x336B), QStringLiteral("CID:13698\nUnicode:845B\nSJIS:8A8B\nJIS:336B"));
    // With no code of its own, the glyph is shown by its base character and selector; codes that
    // are 0 read as four dashes.
    EXPECT_EQ(GsubTipText(14000, 0, 0x845B, 0xE0101, 0, 0), QStringLiteral("CID:14000\nUnicode:845B E0101\nSJIS:----\nJIS:----"));
    EXPECT_EQ(GsubTipText(9000, 0, 0, 0, 0, 0), QStringLiteral("CID:9000\nUnicode:----\nSJIS:----\nJIS:----"));
}

TEST(SubCharTableTips, VariationTipLines)
{
    CIVSVariationSelectorInfo entry;
    entry.selector = 0xE0100;
    entry.glyph = 1481;
    entry.isDefault = 1;
    EXPECT_EQ(IvsTipText(0x845B, entry, 1481, 0x845B), QStringLiteral("Unicode:845B E0100\nCID:1481\nUnicode 845Bのデフォルト"));
    entry.selector = 0xE0101;
    entry.glyph = 7652;
    entry.isDefault = 0;
    EXPECT_EQ(IvsTipText(0x845B, entry, 7652, 0), QStringLiteral("Unicode:845B E0101\nCID:7652"));
    // A different code for the same glyph gets its own line between the sequence and the CID; the
    // 0 above adds none.
    EXPECT_EQ(IvsTipText(0x845B, entry, 7652, 0xFA00), QStringLiteral("Unicode:845B E0101\nUnicode:FA00\nCID:7652"));
}

} // namespace
