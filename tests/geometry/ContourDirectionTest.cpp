/*
 * Checks the direction repair and the contour functions around it on small outlines whose results
 * can be worked out by hand. The builders rect, circle and join make flagged point lists, and
 * orientations turns an outline into one code for each contour found, 2 for counter-clockwise and
 * 1 for clockwise. The repair and the reversal work in place and return 1 when they changed
 * something and 0 when they did not, so the tests compare both the return value and the points.
 * Later cases cover sorting, the inside test, conversion to drawing points and the nesting parity.
 */
#include "geometry/ContourDirection.h"
#include "geometry/ContourRegion.h"
#include "geometry/OutlineCleanup.h"
#include "geometry/PolyDraw.h"

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;
constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
// Ends a contour whose last edge is a straight line. A contour that closes with a curve has
// ContourEnd alone on its last control point instead, as in circle.
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;

// A rectangle from its lower left corner, counter-clockwise (y upwards) or clockwise.
Outline rect(int left, int bottom, int right, int top, bool counterClockwise, uint16_t extra = 0)
{
    // Both orders start at the lower left corner, so reversing one with its first point kept gives
    // exactly the other. The extra flags go on all four points.
    if (counterClockwise)
        return {{left, bottom, S | extra}, {right, bottom, On | extra}, {right, top, On | extra}, {left, top, E | extra}};
    return {{left, bottom, S | extra}, {left, top, On | extra}, {right, top, On | extra}, {right, bottom, E | extra}};
}

Outline join(std::initializer_list<Outline> contours)
{
    Outline all;
    for (const Outline& c : contours)
        all.insert(all.end(), c.begin(), c.end());
    return all;
}

// A circle of four curves, clockwise or not, starting at its rightmost point.
Outline circle(int cx, int cy, int r, bool counterClockwise)
{
    // Handle length of a quarter circle, cut to whole units: 55 for a radius of 100, 27 for 50.
    const int k = r * 552 / 1000;
    Outline c = {
        {cx + r, cy, S},       {cx + r, cy + k, 0}, {cx + k, cy + r, 0}, {cx, cy + r, On},
        {cx - k, cy + r, 0},   {cx - r, cy + k, 0}, {cx - r, cy, On},    {cx - r, cy - k, 0},
        {cx - k, cy - r, 0},   {cx, cy - r, On},    {cx + k, cy - r, 0}, {cx + r, cy - k, PointFlag::ContourEnd},
    };
    if (!counterClockwise)
        ReverseContourDirection(c, false);
    return c;
}

std::vector<int> orientations(const Outline& outline)
{
    std::vector<int> result;
    for (const ContourRange& c : FindContours(outline))
        result.push_back(GetContourOrientation(outline, c.first, c.last));
    return result;
}

TEST(FixContourDirections, DirectionsFollowTheNestingDepth)
{
    // Expected codes follow the order of the contours in the outline, not their depth, hence {1,
    // 2} when the hole comes first. The duplicates stay {2, 2} because neither has a point
    // strictly inside the other.
    const struct {
        const char* name;
        Outline outline;
        int result;
        std::vector<int> expected; // 2 counter-clockwise, 1 clockwise
    } cases[] = {
        {"outer clockwise", rect(0, 0, 100, 100, false), 1, {2}},
        {"outer counter-clockwise", rect(0, 0, 100, 100, true), 0, {2}},
        {"hole counter-clockwise", join({rect(0, 0, 100, 100, true), rect(20, 20, 80, 80, true)}), 1, {2, 1}},
        {"hole clockwise", join({rect(0, 0, 100, 100, true), rect(20, 20, 80, 80, false)}), 0, {2, 1}},
        {"island in a hole", join({rect(0, 0, 100, 100, false), rect(20, 20, 80, 80, false), rect(40, 40, 60, 60, false)}),
         1, {2, 1, 2}},
        {"hole listed first", join({rect(20, 20, 80, 80, true), rect(0, 0, 100, 100, true)}), 1, {1, 2}},
        {"partly outside is not nested", join({rect(0, 0, 100, 100, true), rect(50, 20, 150, 80, true)}), 0, {2, 2}},
        {"side by side", join({rect(0, 0, 100, 100, false), rect(200, 0, 300, 100, true)}), 1, {2, 2}},
        {"hole touching the outer edge", join({rect(0, 0, 100, 100, true), rect(0, 20, 80, 80, true)}), 1, {2, 1}},
        {"duplicate contours", join({rect(0, 0, 100, 100, true), rect(0, 0, 100, 100, true)}), 0, {2, 2}},
        {"curved ring", join({circle(0, 0, 100, false), circle(0, 0, 50, false)}), 1, {2, 1}},
    };
    for (const auto& c : cases) {
        // The repair works in place and the table is const, so each case runs on a copy.
        Outline outline = c.outline;
        EXPECT_EQ(FixContourDirections(outline), c.result) << c.name;
        EXPECT_EQ(orientations(outline), c.expected) << c.name;
        EXPECT_EQ(FixContourDirections(outline), 0) << c.name << ": a second run changes nothing";
    }
}

TEST(FixContourDirections, ReversedContourKeepsItsFirstPoint)
{
    Outline outline = rect(0, 0, 100, 100, false); // (0,0) (0,100) (100,100) (100,0)
    ASSERT_EQ(FixContourDirections(outline), 1);
    const Outline expected = {{0, 0, S}, {100, 0, On}, {100, 100, On}, {0, 100, E}};
    EXPECT_EQ(outline, expected);
}

TEST(FixContourDirections, LeavesAnUnfinishedContourAlone)
{
    // The rectangle takes indexes 0 to 3. The two points added have no ContourEnd, so the result
    // of 1 comes from the rectangle alone.
    Outline outline = rect(0, 0, 100, 100, false);
    outline.push_back({10, 10, S});
    outline.push_back({10, 50, On});
    ASSERT_EQ(FixContourDirections(outline), 1);
    EXPECT_EQ(outline[4], CGlyphPoint(10, 10, S));
    EXPECT_EQ(outline[5], CGlyphPoint(10, 50, On));
}

TEST(FixContourDirections, ContourWithoutAreaIsLeftAsItIs)
{
    // A flat sliver inside a box: reversing it would change nothing of the fill.
    const Outline sliver = {{20, 50, S}, {80, 50, On}, {50, 50, E}};
    // The sliver runs along y = 50 and back. It lies one deep, where a contour with area would
    // have to turn clockwise, yet the result must be 0.
    Outline outline = join({rect(0, 0, 100, 100, true), sliver});
    EXPECT_EQ(FixContourDirections(outline), 0);
    EXPECT_EQ(outline, join({rect(0, 0, 100, 100, true), sliver}));
}

TEST(ReverseContourDirection, CurvesStayTheSameCurvesRunBackwards)
{
    Outline outline = circle(0, 0, 100, true);
    const Outline original = outline;
    // The first of the 12 points stays and point i moves to 12 - i, so 11 goes to 1 and 1 goes to
    // 11. ContourEnd belongs to the last position and does not travel with its point.
    ASSERT_EQ(ReverseContourDirection(outline, false), 1);
    EXPECT_EQ(outline.front(), original.front());
    EXPECT_EQ(orientations(outline), std::vector<int>{1});
    // The old second point (a control point) now ends the contour.
    EXPECT_EQ(outline.back(), CGlyphPoint(original[1].x, original[1].y, PointFlag::ContourEnd));
    EXPECT_EQ(outline[1], CGlyphPoint(original[11].x, original[11].y, 0));
    ReverseContourDirection(outline, false);
    EXPECT_EQ(outline, original);
}

TEST(ReverseContourDirection, OnlySelectedContoursWhenAsked)
{
    const Outline selected = rect(0, 0, 10, 10, true, PointFlag::Selected);
    Outline partly = rect(20, 0, 30, 10, true, PointFlag::Selected);
    // One unselected point is enough to keep the whole contour from being reversed.
    partly[2].flags &= ~PointFlag::Selected;
    Outline outline = join({selected, partly});
    ASSERT_EQ(ReverseContourDirection(outline, true), 1);
    EXPECT_EQ(orientations(outline), (std::vector<int>{1, 2}));
    EXPECT_EQ(Outline(outline.begin() + 4, outline.end()), partly);

    Outline none = partly;
    EXPECT_EQ(ReverseContourDirection(none, true), 0);
    EXPECT_EQ(none, partly);
}

TEST(SortContoursBySize, FewerPointsFirstThenNearerTheOrigin)
{
    const Outline outline = join({
        circle(500, 500, 100, true),   // 12 points, start 0
        rect(300, 300, 400, 400, true), // 4 points, start 12
        rect(-50, 10, 0, 60, true),     // 4 points nearer the origin, start 16
    });
    // The start indexes are sorted; the points stay where they are.
    std::vector<uint16_t> starts = {0, 12, 16};
    SortContoursBySize(outline, starts);
    EXPECT_EQ(starts, (std::vector<uint16_t>{16, 12, 0}));
    EXPECT_LT(CompareContoursBySize(outline, 16, 12), 0);
    EXPECT_EQ(CompareContoursBySize(outline, 12, 12), 0);
}

TEST(ContourRegion, WindingTestAtFontUnits)
{
    const Outline ring = circle(0, 0, 100, true);
    const ContourRegion region = CreateContourRegion(ring, 0, ring.size() - 1);
    // On the diagonal the curve passes at about (70.6, 70.6), between the two points tested there.
    const struct {
        double x, y;
        ContourRegion::Place place;
    } cases[] = {
        {0, 0, ContourRegion::Place::Inside},     {99, 0, ContourRegion::Place::Inside},
        {100, 0, ContourRegion::Place::Boundary}, {101, 0, ContourRegion::Place::Outside},
        {70, 70, ContourRegion::Place::Inside},   {72, 72, ContourRegion::Place::Outside},
        {0, -100, ContourRegion::Place::Boundary}, {-300, 0, ContourRegion::Place::Outside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(region.Locate(c.x, c.y), c.place) << c.x << ", " << c.y;
    // The shortened handles of 55 enclose about 31385, some 31 less than the true circle's 31416,
    // which the tolerance of 40 allows.
    EXPECT_NEAR(ContourSignedArea(ring, {0, ring.size() - 1}), 3.14159 * 100 * 100, 40);
}

TEST(ContourToPolyDrawPoints, TypesOfLinesCurvesAndTheClosingCurve)
{
    const Outline outline = {{0, 0, S}, {100, 0, On}, {100, 50, 0}, {50, 100, 0}, {0, 100, On}, {-20, 50, 0},
                             {-20, 20, PointFlag::ContourEnd}};
    std::vector<QPoint> points;
    std::vector<uint8_t> types;
    ContourToPolyDrawPoints(outline, 0, outline.size() - 1, points, types);
    using namespace PolyDraw;
    // Seven points give eight entries: the closing curve has only its two control points in the
    // outline, so the start point is added again as its end and carries CloseFigure.
    const std::vector<uint8_t> expected = {MoveTo, LineTo, BezierTo, BezierTo, BezierTo, BezierTo, BezierTo,
                                           BezierTo | CloseFigure};
    EXPECT_EQ(types, expected);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points.back(), QPoint(0, 0));
    EXPECT_TRUE(PolyDrawPath(points, types).has_value());
}

TEST(GetContourNestingParity, CountsEveryEnclosingContour)
{
    const Outline outline = join({rect(0, 0, 100, 100, true), rect(10, 10, 90, 90, true), rect(20, 20, 80, 80, true),
                                  rect(200, 0, 300, 100, true)});
    // The result is the direction code the depth asks for, not the depth: 0 and 2 enclosing
    // contours give 2, one gives 1.
    EXPECT_EQ(GetContourNestingParity(outline, 0, 3), 2);
    EXPECT_EQ(GetContourNestingParity(outline, 4, 7), 1);
    EXPECT_EQ(GetContourNestingParity(outline, 8, 11), 2);
    EXPECT_EQ(GetContourNestingParity(outline, 12, 15), 2);
}

} // namespace
