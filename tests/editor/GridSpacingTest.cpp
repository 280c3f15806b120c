// The grid's spacing: a step that widens with the zoom out, anchored at the
// glyph origin, and no grid at all for a size that could never advance.

#include "editor/GridSpacing.h"

#include <gtest/gtest.h>

TEST(GridSpacing, StepWidensUntilLinesAreAtLeastTheMinimumApart)
{
    struct Case {
        int size;
        bool adjust;
        int minPx;
        double zoom;
        int step;
    } cases[] = {
        {4, true, 8, 0.5, 16},  // 4 units are 2 px: lines every 16 units (8 px)
        {4, false, 8, 0.5, 4},  // not adjusted: every 4 units even if crowded
        {4, true, 8, 2.0, 4},   // already 8 px apart
        {4, true, 8, 0.3, 28},  // trunc(24 * 0.3) = 7 is short, trunc(28 * 0.3) = 8
        {0, true, 8, 1.0, 0},   // a size below 1 draws no grid
        {-5, false, 8, 1.0, 0},
        {4, true, 8, 0.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridStep(c.size, c.adjust, c.minPx, c.zoom), c.step)
            << c.size << " " << c.adjust << " " << c.zoom;
}

TEST(GridSpacing, MultiplesLieStrictlyInsideTheRangeAndIncludeTheOrigin)
{
    EXPECT_EQ(GridMultiples(16, -40.0, 48.0), (std::vector<int> {-32, -16, 0, 16, 32}));
    EXPECT_EQ(GridMultiples(16, -32.0, 32.0), (std::vector<int> {-16, 0, 16}));
    EXPECT_TRUE(GridMultiples(0, -100.0, 100.0).empty());
}
