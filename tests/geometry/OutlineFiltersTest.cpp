// The outline filters on small outlines whose results can be worked out by
// hand: corners, straight runs, sharp spikes, selections, the rescaling step
// and the edit range.

#include "OutlineBuilder.h"

#include "geometry/OutlineFilters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Outline = std::vector<CGlyphPoint>;

constexpr uint16_t kSel = PointFlag::OnCurve | PointFlag::Selected;

// Counter-clockwise square (filled area on the left), lower left corner first.
Outline Square(int left, int bottom, int size)
{
    // The tests index the corners in this order: 0 lower left, 1 lower right, 2 upper right, 3
    // upper left. With the filled area on the left, a positive amount moves edges to the right of
    // travel, which is outwards.
    return MakeOutline({{{left, bottom}, {left + size, bottom}, {left + size, bottom + size}, {left, bottom + size}}});
}

Outline Join2(const Outline& a, const Outline& b)
{
    // Appending is enough to keep the contours apart, since each brings its own start and end
    // flags.
    Outline joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// Advance, ascent and descent: the box spans x from 0 to 1000 and y from -120 to 880.
const FilterEmBox kBox {1000, 880, 120};

TEST(OutlineFilterPoint, ACornerMovesToWhereTheOffsetEdgesMeet)
{
    // Travelling east then north: the right-hand side is outside.
    double x = 0, y = 0;
    // The eastward edge shifts down to y = -5 and the northward edge right to x = 105, so the
    // offset lines meet at (105, -5). The negative amount below shifts both inwards, to (95, 5).
    OffsetPointXY(CGlyphPoint(0, 0, 1), CGlyphPoint(100, 0, 1), CGlyphPoint(100, 100, 1), 5, x, y, false);
    EXPECT_NEAR(x, 105, 1e-9);
    EXPECT_NEAR(y, -5, 1e-9);
    OffsetPointXY(CGlyphPoint(0, 0, 1), CGlyphPoint(100, 0, 1), CGlyphPoint(100, 100, 1), -5, x, y, false);
    EXPECT_NEAR(x, 95, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
}

TEST(OutlineFilterPoint, EdgesInOneDirectionMoveThePointStraightOut)
{
    double x = 0, y = 0;
    // Both offset lines are the same line y = -7, so there is no single meeting point to solve
    // for; the point keeps its x.
    OffsetPointXY(CGlyphPoint(0, 0, 1), CGlyphPoint(50, 0, 1), CGlyphPoint(100, 0, 1), 7, x, y, false);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, -7, 1e-9);
}

TEST(OutlineFilterPoint, ASharpSpikeIsCappedAtFourTimesTheAmountAlongTheBisector)
{
    // The offset lines of this spike meet about 500 units out.
    const CGlyphPoint prev(0, 0, 1), tip(1000, 10, 1), next(0, 20, 1);
    for (int amount : {5, -5, 20}) {
        double x = 0, y = 0;
        OffsetPointXY(prev, tip, next, amount, x, y, false);
        // For amount 5 the tip may travel 20 units rather than about 500, ending at x = 1020; for
        // -5 it ends at x = 980.
        EXPECT_NEAR(std::hypot(x - 1000, y - 10), 4 * std::abs(amount), 1e-9) << amount;
        // Along the bisector, which points straight along +x here: out for a positive amount.
        EXPECT_NEAR(y, 10, 1e-9);
        EXPECT_EQ(x > 1000, amount > 0);
    }
}

TEST(OutlineFilterPoint, AnUnselectedPointStaysWhenOnlySelectedPointsMove)
{
    double x = 0, y = 0;
    // The last argument limits movement to selected points. The results start at 0, so reading 100
    // shows that the point's own position is written out even when it does not move.
    OffsetPointXY(CGlyphPoint(0, 0, 1), CGlyphPoint(100, 0, 1), CGlyphPoint(100, 100, 1), 5, x, y, true);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
}

TEST(ThicknessFilter, GrowsASquareOutwardsSeparatelyInXAndY)
{
    Outline square = Square(0, 0, 100);
    // The amounts act on their own axes: 5 and 0 widen the square by 5 on each side and leave its
    // height alone.
    ASSERT_TRUE(ApplyThicknessFilter(square, 5, 0, false, kBox));
    EXPECT_EQ(square, MakeOutline({{{-5, 0}, {105, 0}, {105, 100}, {-5, 100}}}));
    square = Square(0, 0, 100);
    ASSERT_TRUE(ApplyThicknessFilter(square, 0, -3, false, kBox));
    EXPECT_EQ(square, MakeOutline({{{0, 3}, {100, 3}, {100, 97}, {0, 97}}}));
}

TEST(ThicknessFilter, ZeroAmountsStillCountAsAChange)
{
    Outline square = Square(0, 0, 100);
    // True reports that the filter ran, not that a point moved. With no growth the resize factor
    // is 1000 / 1000, so even that step changes nothing.
    EXPECT_TRUE(ApplyThicknessFilter(square, 0, 0, true, kBox));
    EXPECT_EQ(square, Square(0, 0, 100));
}

TEST(ThicknessFilter, NothingToDoWithoutAFinishedContour)
{
    Outline empty;
    EXPECT_FALSE(ApplyThicknessFilter(empty, 5, 5, false, kBox));
    // No point carries a contour end, so there is no finished contour to thicken.
    Outline open = {CGlyphPoint(0, 0, 0x0101), CGlyphPoint(100, 0, 1), CGlyphPoint(100, 100, 1)};
    const Outline before = open;
    EXPECT_FALSE(ApplyThicknessFilter(open, 5, 5, false, kBox));
    EXPECT_EQ(open, before);
}

TEST(ThicknessFilter, WithASelectionOnlySelectedPointsMove)
{
    Outline outline = Square(0, 0, 100);
    outline[1].flags |= PointFlag::Selected;
    // The selection is read from the outline itself: one selected corner is enough to hold the
    // other three still. The false argument only turns the resize step off.
    ASSERT_TRUE(ApplyThicknessFilter(outline, 5, 5, false, kBox));
    Outline expected = Square(0, 0, 100);
    expected[1] = CGlyphPoint(105, -5, kSel);
    EXPECT_EQ(outline, expected);
}

TEST(ThicknessFilter, CoincidentContoursAndAnOpenLastContourAreCopiedUnchanged)
{
    // Three points in one place give no edge direction to offset along. Indices 0 to 2 are this
    // contour, 3 to 6 the square and 7 to 8 the open contour, so the later checks also rely on no
    // point being added or dropped.
    Outline outline = MakeOutline({{{50, 50}, {50, 50}, {50, 50}}, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    outline.push_back(CGlyphPoint(300, 300, 0x0101));
    outline.push_back(CGlyphPoint(400, 300, 1));
    ASSERT_TRUE(ApplyThicknessFilter(outline, 5, 5, false, kBox));
    EXPECT_EQ(Outline(outline.begin(), outline.begin() + 3), MakeOutline({{{50, 50}, {50, 50}, {50, 50}}}));
    EXPECT_EQ(outline[3], CGlyphPoint(-5, -5, 0x0101));
    EXPECT_EQ(outline[7], CGlyphPoint(300, 300, 0x0101));
    EXPECT_EQ(outline[8], CGlyphPoint(400, 300, 1));
}

TEST(ThicknessFilter, AResultBeyondTheEditRangeLeavesTheOutlineAlone)
{
    // The right edge at 19998 would land on 20003. The refusal covers the whole outline, including
    // points whose new places would fit.
    Outline outline = Square(19900, 0, 98);
    const Outline before = outline;
    EXPECT_FALSE(ApplyThicknessFilter(outline, 5, 5, false, kBox));
    EXPECT_EQ(outline, before);
    // Amount 100 with the resize step scaling a small advance by five.
    outline = Square(4000, 0, 100);
    // The advance of 50 narrows by 2 · 20 to 10, giving a factor of 50 / 10 = 5 about x = 25. The
    // right edge, thinned to 4080, would go to (4080 - 25) · 5 + 25 = 20300.
    EXPECT_FALSE(ApplyThicknessFilter(outline, -20, 0, true, {50, 880, 120}));
    EXPECT_EQ(outline, Square(4000, 0, 100));
}

TEST(ThicknessFilter, TheResizeStepScalesAboutTheMiddleOfTheAdvanceAndTheEmBox)
{
    // The box grows by 10 in width and in height.
    Outline outline = Square(100, 0, 800);
    ASSERT_TRUE(ApplyThicknessFilter(outline, 5, 5, true, kBox));
    const double fx = 1000.0 / 1010.0;
    const double fy = 1000.0 / 1010.0;
    // Half the em height of 1000, measured up from the descent at -120, gives 380. The scaling is
    // about the box and not the glyph, so the left edge goes from 100 to 95 and back to 99, not to
    // 100.
    const double cy = 500 - 120;
    EXPECT_EQ(outline[0].x, std::lround((95 - 500) * fx + 500));
    EXPECT_EQ(outline[1].x, std::lround((905 - 500) * fx + 500));
    EXPECT_EQ(outline[0].y, std::lround((-5 - cy) * fy + cy));
    EXPECT_EQ(outline[2].y, std::lround((805 - cy) * fy + cy));
}

TEST(ThicknessFilter, TheResizeStepRescalesOnlyWhollySelectedContoursWhenPointsAreSelected)
{
    Outline outline = MakeOutline({{{100, 0, kSel}, {300, 0, kSel}, {300, 200, kSel}, {100, 200, kSel}},
                                   {{500, 0}, {700, 0, kSel}, {700, 200}, {500, 200}}});
    // Only the first contour is wholly selected: its left edge goes from 100 to 50 and is then
    // scaled to 91. Scaling the other contour too would pull its moved point from 750 to 727.
    ASSERT_TRUE(ApplyThicknessFilter(outline, 50, 0, true, kBox));
    // The half-selected contour's moved point keeps its thickened place.
    EXPECT_EQ(outline[5].x, 750);
    EXPECT_EQ(outline[4].x, 500);
    // The wholly selected one is scaled back towards the middle of the advance.
    EXPECT_EQ(outline[0].x, std::lround((50 - 500) * (1000.0 / 1100.0) + 500));
}

TEST(FitOutlineToBounds, AFactorThatIsNotPositiveAndFiniteLeavesItsAxisUnscaled)
{
    const OutlineBounds before {0, 100, 0, 100};
    const OutlineBounds grown {-10, 110, -10, 110};
    const OutlineBounds shrunk {0, 100, 45, 55};
    struct Case {
        const char* name;
        FilterEmBox box;
        OutlineBounds after;
    };
    // The factor is the box size over that size plus the outline's growth. A box of size 0 gives 0
    // / 20 = 0; an em height of 50 with an outline 90 shorter gives 50 / -40, which would flip the
    // glyph. The call still returns true.
    const Case cases[] = {
        {"zero advance", {0, 0, 0}, grown},
        {"box shrunk past the em", {1000, 50, 0}, shrunk},
    };
    for (const Case& c : cases) {
        Outline outline = Square(0, 0, 100);
        ASSERT_TRUE(FitOutlineToBounds(outline, before, c.after, c.box, true, true, false)) << c.name;
        EXPECT_EQ(outline, Square(0, 0, 100)) << c.name;
    }
}

TEST(HollowFilter, EachContourBecomesABandOfTwiceItsPoints)
{
    Outline outline = Join2(Square(0, 0, 100), Square(300, 0, 100));
    // The outer ring is the contour grown by 10 and the inner one is the original turned round.
    // Their windings cancel inside, leaving just the band filled. The reversed ring keeps its
    // first point, so (0, 0) still leads.
    ASSERT_TRUE(ApplyHollowFilter(outline, 10, false, kBox));
    ASSERT_EQ(outline.size(), 16u);
    EXPECT_EQ(Outline(outline.begin(), outline.begin() + 8),
              MakeOutline({{{-10, -10}, {110, -10}, {110, 110}, {-10, 110}}, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}}));
}

TEST(WhiteOutFilter, TheEmBoxRectangleComesFirstAndTheContoursTurn)
{
    Outline outline = Square(0, 0, 100);
    // The box runs counter-clockwise and adds 1 everywhere within it; the turned square adds -1,
    // so its inside drops to 0 and empties under the non-zero rule.
    ASSERT_TRUE(ApplyWhiteOutFilter(outline, kBox));
    EXPECT_EQ(outline, MakeOutline({{{0, -120}, {1000, -120}, {1000, 880}, {0, 880}},
                                    {{0, 0}, {0, 100}, {100, 100}, {100, 0}}}));
}

TEST(ChangeSelectedContourThickness, MapsTheThickenedContoursBackOntoTheirBox)
{
    Outline outline = MakeOutline({{{0, 0, kSel}, {200, 0, kSel}, {200, 100, kSel}, {0, 100, kSel}},
                                   {{500, 0}, {600, 0}, {600, 100}, {500, 100}}});
    // The second contour does not grow, so the common box goes from 0..600 by 0..100 to -10..600
    // by -10..110. Mapping that back sends the corner (-10, -10) to (0, 0), while the unselected
    // contour is left out of the mapping and stays at 500.
    ASSERT_TRUE(ChangeSelectedContourThickness(outline, 10, 10, true, true, true, true));
    // Thickened by 10, then the grown box of all contours mapped back onto
    // the old one: the corners return, the stroke keeps its weight.
    EXPECT_EQ(outline[0].x, 0);
    EXPECT_EQ(outline[0].y, 0);
    EXPECT_EQ(outline[4], CGlyphPoint(500, 0, 0x0101));
    // Without mapping back only the wholly selected contour grows.
    outline = MakeOutline({{{0, 0, kSel}, {200, 0, kSel}, {200, 100, kSel}, {0, 100, kSel}},
                           {{500, 0}, {600, 0}, {600, 100}, {500, 100}}});
    ASSERT_TRUE(ChangeSelectedContourThickness(outline, 10, 10, true, true, false, true));
    EXPECT_EQ(outline[0], CGlyphPoint(-10, -10, 0x0101 | PointFlag::Selected));
    EXPECT_EQ(outline[4], CGlyphPoint(500, 0, 0x0101));
}

} // namespace
