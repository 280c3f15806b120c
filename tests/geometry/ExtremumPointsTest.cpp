// Adding on-curve points at a contour's extremes by splitting the curve that
// bulges past them, for the popup commands, the Edit menu and the Shift-click
// of the insert-point tool.

#include "OutlineBuilder.h"

#include "geometry/CubicBezier.h"
#include "geometry/ExtremumPoints.h"

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;

// The flags expected on an inserted point: on-curve and smooth, with neither contour flag, because
// a split falls inside a segment and must leave the contour's start and end where they were.
constexpr uint16_t kNewPoint = PointFlag::OnCurve | PointFlag::Smooth;

// A circle of radius 100 with its on-curve points at the four extremes.
Outline ExtremumCircle()
{
    return MakeOutline({{{100, 0},
                         {100, 55, kControl},
                         {55, 100, kControl},
                         {0, 100},
                         {-55, 100, kControl},
                         {-100, 55, kControl},
                         {-100, 0},
                         {-100, -55, kControl},
                         {-55, -100, kControl},
                         {0, -100},
                         {55, -100, kControl},
                         {100, -55, kControl}}});
}

// A lens: a curve rising to y 90 at x 50 and a line back.
Outline Lens()
{
    return MakeOutline({{{0, 0}, {30, 120, kControl}, {70, 120, kControl}, {100, 0}}});
}

// The same lens drawn the other way round, so that its curve closes the contour.
Outline ClosingLens()
{
    return MakeOutline({{{0, 0}, {100, 0}, {70, 120, kControl}, {30, 120, kControl}}});
}

// Works on its own copy and drops the command's result, so a test can compare the outcome in one
// expression; tests that care about the returned bool call the command directly.
Outline Ran(Outline outline, bool (*command)(Outline&, int), int point)
{
    command(outline, point);
    return outline;
}

TEST(ExtremumPoints, CircleWithOnCurveExtremesGainsNothing)
{
    using Command = bool (*)(Outline&, int);
    for (Command command : {&AddContourTopExtremumPoint, &AddContourBottomExtremumPoint,
                            &AddContourLeftExtremumPoint, &AddContourRightExtremumPoint}) {
        // An on-curve start, a control point in the middle and the control point that ends the
        // contour: the kind of point passed in must make no difference.
        for (int point : {0, 5, 11}) {
            Outline outline = ExtremumCircle();
            EXPECT_FALSE(command(outline, point));
            EXPECT_EQ(outline, ExtremumCircle());
        }
    }
    Outline outline = ExtremumCircle();
    EXPECT_FALSE(AddTopExtremumPoint(outline));
    EXPECT_FALSE(AddContourExtremumPoints(
        outline, 3, {ExtremumSide::Top, ExtremumSide::Bottom, ExtremumSide::Left, ExtremumSide::Right}));
    EXPECT_EQ(outline, ExtremumCircle());
}

// Halving the control polygon gives the numbers: the midpoints are (15, 60), (50, 120) and (85,
// 60), then (32.5, 90) and (67.5, 90), then (50, 90). Halves round away from zero, hence 33 and
// 68. After the split no control point lies above the new on-curve point, so a second run finds
// nothing to add.
TEST(ExtremumPoints, ControlPointTopGainsOneSmoothPointAndSecondRunChangesNothing)
{
    // The curve's top is at t = 0.5: (50, 90); its neighbours sit level with it.
    const Outline expected = MakeOutline(
        {{{0, 0}, {15, 60, kControl}, {33, 90, kControl}, {50, 90, kNewPoint}, {68, 90, kControl},
          {85, 60, kControl}, {100, 0}}});
    for (bool wholeOutline : {false, true}) {
        Outline outline = Lens();
        EXPECT_TRUE(wholeOutline ? AddTopExtremumPoint(outline) : AddContourTopExtremumPoint(outline, 3));
        EXPECT_EQ(outline, expected);
        EXPECT_FALSE(wholeOutline ? AddTopExtremumPoint(outline) : AddContourTopExtremumPoint(outline, 3));
        EXPECT_EQ(outline, expected);
    }
}

TEST(ExtremumPoints, ClosingCurveGainsItsPointBeforeTheContourEnd)
{
    const Outline expected = MakeOutline({{{0, 0}, {100, 0}, {85, 60, kControl}, {68, 90, kControl},
                                           {50, 90, kNewPoint}, {33, 90, kControl}, {15, 60, kControl}}});
    EXPECT_EQ(Ran(ClosingLens(), &AddContourTopExtremumPoint, 0), expected);
    Outline whole = ClosingLens();
    EXPECT_TRUE(AddTopExtremumPoint(whole));
    EXPECT_EQ(whole, expected);
    // Checks the fixture itself: the end flag belongs on the last control point, (15, 60), not on
    // the new point or on the control point that used to end the contour.
    EXPECT_TRUE(expected.back().HasFlag(PointFlag::ContourEnd));
}

TEST(ExtremumPoints, FirstOfTwoEqualControlPointsDecides)
{
    // Both curves reach y 120 with their control points; the first one is split.
    const Outline input = MakeOutline({{{0, 0}, {10, 120, kControl}, {40, 120, kControl}, {50, 0},
                                        {60, 120, kControl}, {90, 120, kControl}, {100, 0}}});
    const Outline expected = MakeOutline(
        {{{0, 0}, {5, 60, kControl}, {15, 90, kControl}, {25, 90, kNewPoint}, {35, 90, kControl},
          {45, 60, kControl}, {50, 0}, {60, 120, kControl}, {90, 120, kControl}, {100, 0}}});
    // Point 6 ends the second curve, yet the first curve is split: the point passed in selects the
    // contour, not the segment.
    EXPECT_EQ(Ran(input, &AddContourTopExtremumPoint, 6), expected);
    Outline whole = input;
    EXPECT_TRUE(AddTopExtremumPoint(whole));
    EXPECT_EQ(whole, expected);
}

TEST(ExtremumPoints, EachSideSplitsOnlyTheContourOfThePoint)
{
    const Outline twoLenses = [] {
        Outline outline = Lens();
        for (CGlyphPoint p : Lens()) {
            // Shifting only x keeps the copied flags, so the second lens brings its own start and
            // end and forms a separate contour at indices 4 to 7.
            p.x = static_cast<int16_t>(p.x + 200);
            outline.push_back(p);
        }
        return outline;
    }();
    Outline outline = twoLenses;
    // Point 5 is a control point of the second lens. Asking for the bottom too adds nothing, since
    // y 0 is already held by on-curve points; the growth of 3 is the top split alone, which turns
    // two control points into five points.
    EXPECT_TRUE(AddContourExtremumPoints(outline, 5, {ExtremumSide::Top, ExtremumSide::Bottom}));
    ASSERT_EQ(outline.size(), twoLenses.size() + 3);
    EXPECT_TRUE(std::equal(twoLenses.begin(), twoLenses.begin() + 4, outline.begin()));
    EXPECT_EQ(outline[7], CGlyphPoint(250, 90, kNewPoint));
}

TEST(ExtremumPoints, MalformedOrOutOfRangeInputChangesNothing)
{
    // A closing curve whose contour has lost its start flag.
    Outline noStart = ClosingLens();
    // The closing curve has no point of its own to end on; it ends at the contour's start, which
    // can no longer be identified once the flag is gone.
    noStart[0].flags &= ~PointFlag::ContourStart;
    // A single control point between two on-curve points.
    const Outline oneControl = MakeOutline({{{0, 0}, {50, 120, kControl}, {100, 0}}});
    for (const Outline& input : {noStart, oneControl}) {
        Outline outline = input;
        EXPECT_FALSE(AddTopExtremumPoint(outline));
        EXPECT_FALSE(AddContourTopExtremumPoint(outline, 0));
        EXPECT_FALSE(InsertExtremumPointNearParam(outline, 0.5, 1));
        EXPECT_EQ(outline, input);
    }
    Outline lens = Lens();
    // Index 4 is one past the lens's last point, so this and the next line test both ends of the
    // valid range.
    EXPECT_FALSE(AddContourTopExtremumPoint(lens, 4));
    EXPECT_FALSE(AddContourTopExtremumPoint(lens, -1));
    EXPECT_FALSE(InsertExtremumPointNearParam(lens, 0.5, 9));
    // Point 3 is on-curve, but the segment leaving it is the closing line, which has no control
    // points to split.
    EXPECT_FALSE(SplitCurveAt(lens, 3, 0.5));
    EXPECT_EQ(lens, Lens());
}

TEST(SplitCurveAt, KeepsTheShapeAndTheEndFlag)
{
    Outline outline = ClosingLens();
    // At t = 0.25 the curve from (100, 0) back to (0, 0) passes (75.9375, 67.5), which rounds to
    // (76, 68). Two new control points come before it, putting it at index 4, and two after it, so
    // the end flag must move to index 6.
    ASSERT_TRUE(SplitCurveAt(outline, 1, 0.25));
    ASSERT_EQ(outline.size(), 7u);
    const CDBPoint split = EvalCubicBezier({100, 0}, {70, 120}, {30, 120}, {0, 0}, 0.25);
    EXPECT_EQ(outline[4], CGlyphPoint(static_cast<int>(std::lround(split.x)), static_cast<int>(std::lround(split.y)),
                                      kNewPoint));
    EXPECT_EQ(outline[6].flags, PointFlag::ContourEnd);
    EXPECT_FALSE(SplitCurveAt(outline, 2, 0.5)); // a control point is no segment start
}

// An S-shaped segment whose x turns at t = 0.25 and t = 0.75 exactly; y rises
// throughout.
Outline SSegment()
{
    // The x steps between the points are 30, -50 and 30, which makes the derivative proportional
    // to 16t² - 16t + 3, zero at 0.25 and 0.75. The y steps 30, 40 and 30 are all positive, so y
    // adds no extremum.
    return MakeOutline({{{0, 0}, {30, 30, kControl}, {-20, 70, kControl}, {10, 100}}});
}

struct ShiftClickCase {
    const char* name;
    double clicked;
    int point;
    double expectedParam; // negative: nothing is inserted
};

class ShiftClick : public ::testing::TestWithParam<ShiftClickCase> {};

TEST_P(ShiftClick, InsertsTheNearestExtremum)
{
    const ShiftClickCase& c = GetParam();
    Outline outline = SSegment();
    const bool inserted = InsertExtremumPointNearParam(outline, c.clicked, c.point);
    if (c.expectedParam < 0) {
        EXPECT_FALSE(inserted);
        EXPECT_EQ(outline, SSegment());
        return;
    }
    ASSERT_TRUE(inserted);
    ASSERT_EQ(outline.size(), 7u);
    const CDBPoint at = EvalCubicBezier({0, 0}, {30, 30}, {-20, 70}, {10, 100}, c.expectedParam);
    // For 0.25 the curve point is (10, 24.0625), stored as (10, 24); for 0.75 it is (0, 75.9375),
    // stored as (0, 76).
    EXPECT_EQ(outline[3], CGlyphPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)),
                                      kNewPoint));
    EXPECT_EQ(outline[2].x, outline[3].x); // the tangent there is vertical
    EXPECT_EQ(outline[4].x, outline[3].x);
}

// Points 0, 1 and 2 all stand for the one curve segment. A click at 0.5 is equally far from both
// roots and inserts nothing rather than picking one. Point 3 starts the closing line, so nothing
// is inserted although 0.75 is near the click.
INSTANTIATE_TEST_SUITE_P(
    SSegment, ShiftClick,
    ::testing::Values(ShiftClickCase{"near_first_root", 0.3, 1, 0.25},
                      ShiftClickCase{"near_second_root", 0.7, 2, 0.75},
                      ShiftClickCase{"on_the_start_point", 0.1, 0, 0.25},
                      ShiftClickCase{"exactly_between_the_roots", 0.5, 1, -1},
                      ShiftClickCase{"on_the_last_point_which_ends_the_contour", 0.9, 3, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShiftClick, SegmentInsideItsEndPointsBoxGainsNothing)
{
    // The steps between the points are positive in both x and y, so neither coordinate turns back
    // anywhere along the curve and there is no extremum to find.
    const Outline input = MakeOutline({{{0, 0}, {20, 10, kControl}, {80, 90, kControl}, {100, 100}}});
    for (double t : {0.2, 0.5, 0.8}) {
        Outline outline = input;
        EXPECT_FALSE(InsertExtremumPointNearParam(outline, t, 1));
        EXPECT_EQ(outline, input);
    }
}

TEST(ShiftClick, ClosingSegmentSplitsBeforeTheContourEnd)
{
    Outline outline = ClosingLens();
    // Point 3 is the control point that ends the contour. The curve's only inner extremum is its
    // top at t = 0.5, so a click at 0.4 must give the same outline as the top command.
    ASSERT_TRUE(InsertExtremumPointNearParam(outline, 0.4, 3));
    EXPECT_EQ(outline, Ran(ClosingLens(), &AddContourTopExtremumPoint, 0));
}

} // namespace
