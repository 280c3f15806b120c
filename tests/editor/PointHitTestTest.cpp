// What lies under the cursor in the editing view: points, the selection's
// handles, the metric lines and the guide-line bands.

#include "editor/MetricHitTest.h"
#include "editor/PointHitTest.h"
#include "geometry/OutlineShapes.h"

#include <gtest/gtest.h>

namespace {

// Reach of a point's box to each side in view pixels. A point at 10 is hit from 7 to 13.
constexpr PointBox kMarker{3, 3};

// Rect gives points 0 to 3, so the three added here are 4, 5 and 6. At (0, 0) points 0 and 6
// coincide and 6 wins. With point 6 moved to (100, 100), it meets a corner of the rectangle and
// point 4, the start of the unfinished contour, and 4 wins although 6 is higher.
TEST(PointHitTest, CoincidentPointsGiveTheHigherIndex)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 100);
    outline.emplace_back(100, 100, 0x0101); // an open contour starting on a corner
    outline.emplace_back(200, 0, 0x0001);
    outline.emplace_back(0, 0, 0x0001); // over the first contour's start
    EXPECT_EQ(HitTestPoint(outline, 1.0, {0, 0}, kMarker), 6);
    // The start of the contour being drawn wins over the later point.
    outline[6] = CGlyphPoint(100, 100, 0x0001);
    EXPECT_EQ(HitTestPoint(outline, 1.0, {101, 99}, kMarker), 4);
    EXPECT_EQ(HitTestPoint(outline, 1.0, {50, 50}, kMarker), -1);
}

TEST(PointHitTest, PointBoxesAreHalfOpen)
{
    const std::vector<CGlyphPoint> outline{CGlyphPoint(10, 10, 0x0101)};
    struct Case {
        int x;
        bool hit;
    } cases[] = {{6, false}, {7, true}, {10, true}, {13, true}, {14, false}};
    // Each offset is tried on x and then on y with the other coordinate on the point, so an error
    // in one axis cannot hide behind the other.
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestPoint(outline, 1.0, {c.x, 10}, kMarker) == 0, c.hit) << "x " << c.x;
        EXPECT_EQ(HitTestPoint(outline, 1.0, {10, c.x}, kMarker) == 0, c.hit) << "y " << c.x;
    }
    // At zoom 2 the point lies at 20.
    EXPECT_EQ(HitTestPoint(outline, 2.0, {23, 20}, kMarker), 0);
    // The box keeps its size in view pixels at any zoom: 20 + 3 is in and 24 is out, while a box
    // scaled with the zoom would reach 26.
    EXPECT_EQ(HitTestPoint(outline, 2.0, {24, 20}, kMarker), -1);
}

// All four points coincide, so only the flags and the order decide. Points 0 and 3 are on the
// curve, 1 and 2 off it, 2 and 3 selected, and each test returns the lower of its two, unlike
// HitTestPoint, which prefers the higher index. Collecting returns all of them in ascending order.
TEST(PointHitTest, KindTestsTakeTheFirstOfTheirKind)
{
    std::vector<CGlyphPoint> outline{CGlyphPoint(0, 0, 0x0101), CGlyphPoint(0, 0, 0x0000),
                                     CGlyphPoint(0, 0, 0x0400), CGlyphPoint(0, 0, 0x0601)};
    EXPECT_EQ(HitTestOnCurvePoint(outline, 1.0, {1, 1}, kMarker), 0);
    EXPECT_EQ(HitTestOffCurvePoint(outline, 1.0, {1, 1}, kMarker), 1);
    EXPECT_EQ(HitTestSelectedPoint(outline, 1.0, {1, 1}, kMarker), 2);
    EXPECT_EQ(CollectPointsAt(outline, 1.0, {1, 1}, kMarker), (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_TRUE(CollectPointsAt(outline, 1.0, {9, 9}, kMarker).empty());
}

TEST(HandleHitTest, HandleRectanglesSpanRightAndDown)
{
    // From (10, 20), 4 wide and 4 high: x 10..13, y 17..20.
    EXPECT_TRUE(PtInHandleRect(10, 20, 4, 4, {10, 20}));
    EXPECT_TRUE(PtInHandleRect(10, 20, 4, 4, {13, 17}));
    EXPECT_FALSE(PtInHandleRect(10, 20, 4, 4, {14, 17}));
    EXPECT_FALSE(PtInHandleRect(10, 20, 4, 4, {10, 16}));
    EXPECT_FALSE(PtInHandleRect(10, 20, 4, 4, {10, 21}));
    // This box reaches 4 to either side of the handle with the upper end left out, so -4 to 3 are
    // in and 4 is out.
    EXPECT_TRUE(PtNearHandle(0, 0, {4, 4}, {-4, 3}));
    EXPECT_FALSE(PtNearHandle(0, 0, {4, 4}, {4, 0}));
}

// Sets by hand the selection state the cursor test reads: the flag on every point, the selection
// rectangle and the transform centre, (50, 50) for a square from 0 to 100. The rectangle is stored
// apart from the points, so a test can change it alone.
CCharData selectedSquare(int left, int bottom, int right, int top)
{
    CCharData glyph;
    glyph.m_Outline = Rect(left, bottom, right, top);
    for (CGlyphPoint& p : glyph.m_Outline)
        p.flags |= PointFlag::Selected;
    glyph.m_Edit.Write().m_bSelection = 1;
    glyph.m_Edit.Write().m_rcSelection = {left, bottom, right, top};
    glyph.m_Edit.Write().m_TransformCenterX = (left + right) / 2;
    glyph.m_Edit.Write().m_TransformCenterY = (bottom + top) / 2;
    return glyph;
}

// The handles sit outside the rectangle, and here each is hit 10 pixels off its corner or side.
// Types run clockwise from 1 at the top left to 8 at the middle of the left side, with y upward;
// opposite handles share a cursor, as 7 and 3 do.
TEST(SelectToolCursor, HandlesAroundTheSelection)
{
    const CCharData glyph = selectedSquare(0, 0, 100, 100);
    const ViewScale scale{1.0, 96, 96};
    struct Case {
        QPoint at;
        int cursor;
        int type;
    } cases[] = {
        {{-10, -10}, 337, 7}, {{110, 110}, 337, 3}, {{-10, 110}, 336, 1}, {{110, -10}, 336, 5},
        {{50, -10}, 335, 6},  {{50, 110}, 335, 2},  {{-10, 50}, 334, 8},  {{110, 50}, 334, 4},
    };
    for (const Case& c : cases) {
        const SelectToolCursor got = GetSelectToolCursor(glyph, scale, c.at, false, true);
        EXPECT_EQ(got.cursorId, c.cursor) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(got.handleType, c.type) << c.at.x() << "," << c.at.y();
    }
    // The rotate box adds its centre and icons.
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {50, 50}, true, true).cursorId, 144);
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {-30, -18}, true, true).cursorId, 157);
    // The same spot without the rotate box gives the cursor for nothing hit.
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {-30, -18}, false, true).cursorId, 333);
}

// Only the rectangle is flattened; the points stay where they were. Corner, top and bottom handles
// would scale the height, and no factor changes a height of 0, so only the sides remain.
TEST(SelectToolCursor, ZeroHeightSelectionOffersOnlyLeftAndRight)
{
    CCharData glyph = selectedSquare(0, 0, 100, 100);
    glyph.m_Edit.Write().m_rcSelection = {0, 50, 100, 50};
    const ViewScale scale{1.0, 96, 96};
    for (QPoint corner : {QPoint(-10, 40), QPoint(110, 60), QPoint(50, 40), QPoint(50, 60)})
        EXPECT_FALSE(GetSelectToolCursor(glyph, scale, corner, false, false).handleType.has_value());
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {-10, 50}, false, false).handleType, 8);
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {110, 50}, false, false).handleType, 4);
}

TEST(SelectToolCursor, MoveCursorFollowsTheInsideClickSetting)
{
    CCharData glyph = selectedSquare(0, 0, 100, 100);
    const ViewScale scale{1.0, 96, 96};
    // The middle of the selection: inside the rectangle, far from segments.
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {40, 40}, false, true).cursorId, 152);
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {40, 40}, false, false).cursorId, 333);
    // On a selected edge and on a selected point with the setting off.
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {40, 2}, false, false).cursorId, 152);
    // Five pixels off the corner point in both directions still counts as on it.
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {-5, 5}, false, false).cursorId, 152);
    // Just outside the rectangle's marker margin.
    EXPECT_EQ(GetSelectToolCursor(glyph, scale, {40, 104}, false, true).cursorId, 333);
}

TEST(MetricHitTest, PaltAndVpalLinesNeedAnEntry)
{
    GlyphMetricLines m{1000, 880, 1000, std::nullopt, std::nullopt};
    for (MetricLine line : {MetricLine::PaltPlacement, MetricLine::PaltAdvance, MetricLine::VpalPlacement,
                            MetricLine::VpalAdvance}) {
        EXPECT_FALSE(MetricLinePosition(m, line).has_value());
        // Sweeps x and y together, so one loop covers the upright lines and the level ones.
        for (int at = -1200; at <= 1200; at += 1)
            ASSERT_FALSE(HitTestMetricLine(m, line, 1.0, {at, at}));
    }
    // A placement moves the line against its sign: 100 puts the palt line at -100. The advance
    // line lies at 1000 - 200 = 800, shifted by the same 100 to 700. Vertically, 880 - 50 = 830 is
    // the top, and the advance of 1000 - 100 = 900 runs down from it to -70.
    m.palt = GPOS_palt{5, 100, -200};
    m.vpal = GPOS_vpal{5, 50, -100};
    EXPECT_EQ(MetricLinePosition(m, MetricLine::PaltPlacement), -100);
    EXPECT_EQ(MetricLinePosition(m, MetricLine::PaltAdvance), 1000 - 200 - 100);
    EXPECT_EQ(MetricLinePosition(m, MetricLine::VpalPlacement), 830);
    EXPECT_EQ(MetricLinePosition(m, MetricLine::VpalAdvance), 830 + 100 - 1000);
    EXPECT_TRUE(HitTestMetricLine(m, MetricLine::PaltPlacement, 0.5, {-49, 0}));
    // At zoom 0.5 the line at -100 is drawn at -50, so one pixel beside it hits and two miss.
    EXPECT_FALSE(HitTestMetricLine(m, MetricLine::PaltPlacement, 0.5, {-48, 0}));
}

TEST(MetricHitTest, AdvanceCountsUnsignedAndRulerMarksAreHalfOpen)
{
    const GlyphMetricLines m{60000, 0, 1000, std::nullopt, std::nullopt};
    // 60000 is drawn at 600 at this zoom. Read as a signed 16-bit number it would be -5536, and
    // the line would land near -55.
    EXPECT_TRUE(HitTestMetricLine(m, MetricLine::Advance, 0.01, {601, 0}));
    EXPECT_TRUE(HitTestMetricLine(m, MetricLine::VertAdvance, 1.0, {0, -999}));
    const ViewScale at96{1.0, 96, 96};
    // A mark at 200 covers 196 to 203 along the ruler and 0 to 7 across it. The vertical ruler
    // below swaps the two axes.
    EXPECT_TRUE(HitTestRulerMark(true, 200, {196, 0}, at96));
    EXPECT_TRUE(HitTestRulerMark(true, 200, {203, 7}, at96));
    EXPECT_FALSE(HitTestRulerMark(true, 200, {204, 0}, at96));
    EXPECT_FALSE(HitTestRulerMark(true, 200, {200, 8}, at96));
    EXPECT_TRUE(HitTestRulerMark(false, 300, {7, 296}, at96));
    EXPECT_FALSE(HitTestRulerMark(false, 300, {8, 300}, at96));
}

TEST(GuideLineHitTest, BandsWidenWithTheResolution)
{
    // The line under test is the second, so a hit must return its index, 1, and not merely the
    // first line or a yes.
    const std::vector<CGuideLine> vertical{CGuideLine(500, 0), CGuideLine(100, 0)};
    struct Case {
        int dpi;
        int x;
        int expected;
    } cases[] = {
        // 2 px either side at 96 dpi, 3 at 144 dpi; the band's right edge is out.
        {96, 98, 1}, {96, 101, 1}, {96, 102, -1}, {96, 97, -1},
        {144, 97, 1}, {144, 102, 1}, {144, 103, -1}, {144, 96, -1},
    };
    for (const Case& c : cases) {
        // The reach grows with the resolution: 2 * 144 / 96 = 3 pixels.
        const ViewScale scale{1.0, c.dpi, c.dpi};
        EXPECT_EQ(HitTestVerticalGuideLine(vertical, scale, {c.x, 300}, -1000, 1000), c.expected)
            << c.dpi << " dpi at " << c.x;
    }
    // A horizontal line at 45 degrees: y = 200 + x, 4 px (3 / cos 45) either side
    // of it at 144 dpi, measured up and down.
    const std::vector<CGuideLine> horizontal{CGuideLine(200, 45)};
    const ViewScale at144{1.0, 144, 144};
    // At x 100 the line is at y 300. The band is 3 pixels thick square to the line, which measured
    // straight up is 3 / 0.707, about 4.2. So 302 and 297 hit, while 305 and 294 miss.
    EXPECT_EQ(HitTestHorizontalGuideLine(horizontal, at144, {100, 302}, -1000, 1000), 0);
    EXPECT_EQ(HitTestHorizontalGuideLine(horizontal, at144, {100, 297}, -1000, 1000), 0);
    EXPECT_EQ(HitTestHorizontalGuideLine(horizontal, at144, {100, 305}, -1000, 1000), -1);
    EXPECT_EQ(HitTestHorizontalGuideLine(horizontal, at144, {100, 294}, -1000, 1000), -1);
}

} // namespace
