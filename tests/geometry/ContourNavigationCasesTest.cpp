#include "geometry/ContourNavigation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Two contours: a line-and-curve contour closed by a curve (0..6), and an
// unfinished one (7..8).
const std::vector<CGlyphPoint> kOutline{
    CGlyphPoint(0, 0, 0x2101),   CGlyphPoint(10, 0, 0x0001), CGlyphPoint(20, 5, 0x0000),
    CGlyphPoint(20, 15, 0x0000), CGlyphPoint(10, 20, 0x2001), CGlyphPoint(0, 20, 0x0000),
    CGlyphPoint(-10, 10, 0x0200), CGlyphPoint(50, 50, 0x0101), CGlyphPoint(60, 50, 0x0001),
};

TEST(ContourPoints, NeighboursWrapWithinTheContour)
{
    EXPECT_EQ(NextContourPoint(kOutline, 6), 0);
    EXPECT_EQ(NextContourPoint(kOutline, 2), 3);
    EXPECT_EQ(NextContourPoint(kOutline, 8), -1);
    EXPECT_EQ(PrevContourPoint(kOutline, 0), 6);
    EXPECT_EQ(PrevContourPoint(kOutline, 7), -1);
    EXPECT_EQ(FindContourEnd(kOutline, 1), 6);
    EXPECT_EQ(FindContourEnd(kOutline, 7), -1);
    EXPECT_EQ(FindLastContourStart(kOutline), 7);
    EXPECT_EQ(PrevContourPoint(kOutline, 9), -1); // past the outline: none, never a read outside it
}

TEST(ContourPoints, OppositeHandleAcrossItsOnCurvePoint)
{
    struct Case {
        int index, opposite, anchor;
    };
    const Case cases[] = {
        {3, 5, 4},   // before a smooth point: the handle after it
        {5, 3, 4},   // after a smooth point: the handle before it
        {6, 1, 0},   // the closing curve's handle: across the contour's start
        {2, -1, -1}, // after a corner point
        {0, -1, -1},
    };
    for (const Case& c : cases) {
        int anchor = 99;
        EXPECT_EQ(GetOppositeHandle(kOutline, c.index, anchor), c.opposite) << c.index;
        if (c.opposite >= 0)
            EXPECT_EQ(anchor, c.anchor) << c.index;
    }
}

} // namespace
