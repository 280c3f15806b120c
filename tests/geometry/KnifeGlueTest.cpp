/*
 * Checks the tools that work along a straight line: the knife that cuts contours, the fallback
 * that opens one, the glue that joins two, and the crossing lists behind them. Most tests build
 * rectangles or a circle, run one tool with a line given by its two ends, and then check contour
 * counts, signed areas and exact points. Tools that refuse return false, and the outline or result
 * must then be left as it was.
 */
#include "geometry/ContourRegion.h"
#include "geometry/ContourWalk.h"
#include "geometry/KnifeGlue.h"
#include "OutlineShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const ViewScale kView; // zoom 1 at 96 dots per inch: a snap box of 3 units

// Areas are signed, so a clockwise counter subtracts from the contour around it and the sum is the
// net ink, provided the contours do not overlap.
double TotalArea(const std::vector<CGlyphPoint>& outline)
{
    double area = 0;
    for (const ContourRange& contour : FindContours(outline))
        area += ContourSignedArea(outline, contour);
    return area;
}

int Occurrences(const std::vector<CGlyphPoint>& outline, int x, int y)
{
    return static_cast<int>(
        std::count_if(outline.begin(), outline.end(), [&](const CGlyphPoint& p) { return p.x == x && p.y == y; }));
}

// Crossing points are marked with flags while an outline is worked on, as the snapping test below
// shows. A finished outline must not carry them.
bool NoWorkingFlags(const std::vector<CGlyphPoint>& outline)
{
    return std::none_of(outline.begin(), outline.end(), [](const CGlyphPoint& p) {
        return p.HasFlag(PointFlag::Selected) || p.HasFlag(PointFlag::CrossingMark);
    });
}

// A circle of radius 100 about the origin from four cubics, counter-clockwise.
std::vector<CGlyphPoint> GlueCircle()
{
    // A quarter circle needs handles of about 0.5523 times the radius, which rounds to 55 here.
    // The contour end flag sits on the last handle, since the last curve closes back onto the
    // first point.
    const int k = 55;
    return {CGlyphPoint(100, 0, 0x0101),  CGlyphPoint(100, k, 0),   CGlyphPoint(k, 100, 0),
            CGlyphPoint(0, 100, 0x0001),  CGlyphPoint(-k, 100, 0),  CGlyphPoint(-100, k, 0),
            CGlyphPoint(-100, 0, 0x0001), CGlyphPoint(-100, -k, 0), CGlyphPoint(-k, -100, 0),
            CGlyphPoint(0, -100, 0x0001), CGlyphPoint(k, -100, 0),  CGlyphPoint(100, -k, 0x0200)};
}

TEST(Knife, CutsABarIntoTwoClosedContours)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 300);
    ASSERT_TRUE(CutContoursAlongLine(-50, 150, 150, 150, outline, kView));
    // Each crossing, (100, 150) and (0, 150), appears once in each piece, and the cut itself
    // becomes a closing edge. The lower piece keeps the original first point, and both pieces keep
    // the direction of the bar.
    const std::vector<CGlyphPoint> expected{
        CGlyphPoint(0, 0, 0x0101),   CGlyphPoint(100, 0, 0x0001),   CGlyphPoint(100, 150, 0x0001),
        CGlyphPoint(0, 150, 0x0201), CGlyphPoint(100, 150, 0x0101), CGlyphPoint(100, 300, 0x0001),
        CGlyphPoint(0, 300, 0x0001), CGlyphPoint(0, 150, 0x0201)};
    EXPECT_EQ(outline, expected);
}

TEST(Knife, CutsARingIntoTwoPieces)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 300, 300);
    AppendRect(outline, 100, 100, 200, 200, false);
    ASSERT_TRUE(CutContoursAlongLine(-50, 150, 350, 150, outline, kView));
    // The line meets four edges, at x = 0, 100, 200 and 300. The counter does not survive as a
    // contour: each half is a U shape of 300 × 150 less 100 × 50, which is 40000.
    EXPECT_EQ(CountContours(outline), 2);
    for (const ContourRange& contour : FindContours(outline))
        EXPECT_NEAR(ContourSignedArea(outline, contour), 40000, 1e-6);
    EXPECT_TRUE(NoWorkingFlags(outline));
}

TEST(Knife, CutsCurvesAndKeepsTheArea)
{
    std::vector<CGlyphPoint> outline = GlueCircle();
    const double area = TotalArea(outline);
    ASSERT_TRUE(CutContoursAlongLine(-200, 30, 200, 30, outline, kView));
    EXPECT_EQ(CountContours(outline), 2);
    // Outline points hold whole units, so the split curves are rounded and the area may shift
    // slightly. Half a percent allows for that.
    EXPECT_NEAR(TotalArea(outline), area, area * 0.005);
    for (const ContourRange& contour : FindContours(outline))
        EXPECT_GT(ContourSignedArea(outline, contour), 0);
}

TEST(Knife, LineStartingInInkIsShortenedToTheGap)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 300);
    AppendRect(outline, 200, 0, 300, 300);
    // The line starts inside the first bar and crosses x = 100, 200 and 300. The crossing at 100
    // only leaves the ink, so it is dropped, and the other two cut the second bar in half.
    ASSERT_TRUE(CutContoursAlongLine(50, 150, 350, 150, outline, kView));
    EXPECT_EQ(CountContours(outline), 3);
    // The bar the line starts in is not cut.
    EXPECT_EQ(std::vector<CGlyphPoint>(outline.begin(), outline.begin() + 4), Rect(0, 0, 100, 300));
}

TEST(Knife, SingleCrossingCutsNothingButTheFallbackOpensTheContour)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 300);
    AppendRect(outline, 500, 0, 600, 100);
    const std::vector<CGlyphPoint> before = outline;
    // The line ends beyond x = 100 but starts inside the bar, so it meets one edge only. A cut
    // needs a way in and a way out.
    EXPECT_FALSE(CutContoursAlongLine(50, 150, 150, 150, outline, kView));
    EXPECT_EQ(outline, before);

    ASSERT_TRUE(KnifeOpenContour(50, 150, 150, 150, outline, kView));
    // The other contour first, then the opened one: from the end of the
    // crossed edge round to its start, without a contour end.
    EXPECT_EQ(std::vector<CGlyphPoint>(outline.begin(), outline.begin() + 4), Rect(500, 0, 600, 100));
    const std::vector<CGlyphPoint> opened(outline.begin() + 4, outline.end());
    EXPECT_EQ(opened, (std::vector<CGlyphPoint>{CGlyphPoint(100, 300, 0x0101), CGlyphPoint(0, 300, 0x0001),
                                                CGlyphPoint(0, 0, 0x0001), CGlyphPoint(100, 0, 0x0001)}));
    // Between x = 200 and 300 at this height there is no edge to open.
    EXPECT_FALSE(KnifeOpenContour(200, 150, 300, 150, outline, kView));
}

TEST(Knife, OpeningAtAPointDropsItAndItsSegments)
{
    const std::vector<CGlyphPoint> circle = GlueCircle();
    std::vector<CGlyphPoint> opened;
    OpenContourAtPoint(circle, 3, opened);
    // The circle has 12 points. Removing the on-curve point at index 3 also removes the two curves
    // that meet there, with two handles each, so 12 - 1 - 4 = 7 remain.
    ASSERT_EQ(opened.size(), 7u);
    EXPECT_EQ(opened.front(), CGlyphPoint(-100, 0, 0x0101));
    EXPECT_EQ(opened.back(), CGlyphPoint(100, 0, 0x0001));
    // Opening at the first point must wrap round the end of the list. The same vector is passed
    // again, so its old contents must be replaced and not added to.
    OpenContourAtPoint(circle, 0, opened);
    EXPECT_EQ(opened.front(), CGlyphPoint(0, 100, 0x0101));
    EXPECT_EQ(opened.back(), CGlyphPoint(0, -100, 0x0001));
}

TEST(Glue, JoinsTwoBarsIntoOneContour)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 100);
    AppendRect(outline, 200, 0, 300, 100);
    ASSERT_TRUE(GlueContoursAlongLine(50, 50, 250, 50, outline, kView));
    EXPECT_EQ(CountContours(outline), 1);
    // The join is a bridge of no width from (100, 50) to (200, 50), walked once in each direction.
    // Each of its ends therefore occurs twice, and the area stays 10000 + 10000.
    EXPECT_EQ(Occurrences(outline, 100, 50), 2);
    EXPECT_EQ(Occurrences(outline, 200, 50), 2);
    EXPECT_NEAR(TotalArea(outline), 20000, 1e-6);
    EXPECT_TRUE(NoWorkingFlags(outline));
}

TEST(Glue, LineThroughInkOnlyJoinsNothing)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 300, 100);
    const std::vector<CGlyphPoint> before = outline;
    // Between its two crossings the line runs through ink, so there is no gap between contours to
    // bridge.
    EXPECT_FALSE(GlueContoursAlongLine(-50, 50, 350, 50, outline, kView));
    EXPECT_EQ(outline, before);
}

TEST(Crossings, NearOnCurvePointSnapsToIt)
{
    const std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 300);
    std::vector<CROSSOVERPOINTINFO> crossings;
    // The line passes 2 units above the bottom corners, inside the 3-unit snap box, so each
    // crossing moves onto the corner. Crossings come in outline order, not line order: the corner
    // at x = 100 is first although the line starts on the left.
    CollectKnifeCrossings(-50, 2, 150, 2, outline, kView, crossings);
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_EQ(crossings[0].onPoint, 1);
    EXPECT_EQ(crossings[0].index, 1);
    EXPECT_EQ(crossings[0].position, CDBPoint(100, 0));

    std::vector<CGlyphPoint> inserted;
    InsertLineCrossings(-50, 2, 150, 2, outline, inserted, kView);
    // Snapped crossings add no points. The existing corners are marked instead.
    ASSERT_EQ(inserted.size(), 4u);
    EXPECT_TRUE(inserted[0].HasFlag(PointFlag::Selected));
    EXPECT_TRUE(inserted[1].HasFlag(PointFlag::Selected));
    EXPECT_FALSE(inserted[2].HasFlag(PointFlag::Selected));
}

TEST(Crossings, RulerReportsEveryCrossingUnsnapped)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 300);
    std::vector<CROSSOVERPOINTINFO> crossings;
    // This is the same line as in the snapping test, but the positions stay at height 2 because a
    // measurement must not move to a nearby corner.
    CollectLineOutlineCrossings(-50, 2, 150, 2, outline, crossings);
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_EQ(crossings[0].position, CDBPoint(100, 2));
    EXPECT_EQ(crossings[1].position, CDBPoint(0, 2));
    crossings.clear();
    CollectLineOutlineCrossings(-200, 30, 200, 30, GlueCircle(), crossings);
    EXPECT_EQ(crossings.size(), 2u);
}

TEST(Crossings, SplitCurveAtLineGivesPiecesWithoutTheEnds)
{
    const double line[4] = {-200, 30, 200, 30};
    std::vector<CDBGlyphPoint> pieces;
    ASSERT_TRUE(SplitCurveAtLine(line, CDBPoint(100, 0), CDBPoint(100, 55), CDBPoint(55, 100), CDBPoint(0, 100),
                                 pieces));
    // The five points are two handles, the split point and two handles. The caller already holds
    // the curve's ends, so they are left out.
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[2].flags, PointFlag::OnCurve | PointFlag::Selected);
    EXPECT_NEAR(pieces[2].y, 30, 0.5);
    const double miss[4] = {-200, 300, 200, 300};
    EXPECT_FALSE(SplitCurveAtLine(miss, CDBPoint(100, 0), CDBPoint(100, 55), CDBPoint(55, 100), CDBPoint(0, 100),
                                  pieces));
}

TEST(InsideOutline, WindingRuleWithRaysThroughVertices)
{
    std::vector<CGlyphPoint> ring = Rect(0, 0, 300, 300);
    AppendRect(ring, 100, 100, 200, 200, false);
    struct Case {
        double x, y, rx, ry;
        bool inside;
    };
    // Each case counts the edges met between (x, y) and (rx, ry), with opposite directions
    // cancelling. From (150, 150) the ray meets the counter's edge and the outer edge, which run
    // opposite ways and sum to 0, so the point is outside. From (50, 150) it meets three edges,
    // and 1 - 1 + 1 leaves 1, so the point is inside.
    const Case cases[] = {
        {50, 150, 400, 150, true},  {150, 150, 400, 150, false}, {150, 150, 150, 400, false},
        {250, 250, 250, 400, true}, {350, 150, 400, 150, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInsideOutline(c.x, c.y, c.rx, c.ry, ring), c.inside) << c.x << "," << c.y;
    // The horizontal ray from inside the diamond runs through its left vertex.
    const std::vector<CGlyphPoint> diamond{CGlyphPoint(0, 100, 0x0101), CGlyphPoint(100, 0, 0x0001),
                                           CGlyphPoint(200, 100, 0x0001), CGlyphPoint(100, 200, 0x0201)};
    EXPECT_TRUE(IsPointInsideOutline(100, 100, 300, 100, diamond));
    // This ray passes through both side corners, (0, 100) and (200, 100). Each must count as one
    // crossing, so that the two cancel.
    EXPECT_FALSE(IsPointInsideOutline(-50, 100, 300, 100, diamond));
}

TEST(ContourSplicing, SplitAndJoinRefuseTheWrongContours)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 100);
    AppendRect(outline, 200, 0, 300, 100);
    std::vector<CGlyphPoint> result;
    // Points 1 and 5 lie on different contours, so there is no single contour to split. Points 0
    // and 2 in the next call lie on the same one, so there is nothing to join.
    EXPECT_FALSE(SplitContourAtPoints(outline, result, 1, 5));
    EXPECT_FALSE(JoinContoursAtPoints(outline, result, 0, 2));
    EXPECT_TRUE(result.empty());
}

} // namespace
