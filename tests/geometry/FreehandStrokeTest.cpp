// Freehand strokes into outline points: the rules of the division into
// segments and of what each segment contributes, the fits underneath, and
// strokes shaped like real mouse input, which must never give wild or broken
// points.

#include "OverlapTestShapes.h"

#include "common/FreeTypeOutline.h"
#include "geometry/BSplineFit.h"
#include "geometry/BmpPoint.h"
#include "geometry/ContourWalk.h"
#include "geometry/CubicBezier.h"
#include "geometry/CubicFit.h"
#include "geometry/FreehandStroke.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

namespace {

using Stroke = std::vector<CBmpPoint>;

Stroke MakeStroke(std::initializer_list<std::pair<int, int>> points)
{
    Stroke stroke;
    for (const auto& [x, y] : points)
        stroke.emplace_back(x, y, PointFlag::OnCurve);
    return stroke;
}

// A stroke along a function of t in [0, 1], one point per step.
template <class F>
Stroke StrokeAlong(int steps, F f)
{
    Stroke stroke;
    // Both ends are included, so there are steps + 1 points and t reaches exactly 0 and 1.
    // Rounding to whole units can make neighbouring points coincide, as slow mouse movement does.
    for (int i = 0; i <= steps; ++i) {
        const auto [x, y] = f(static_cast<double>(i) / steps);
        stroke.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), PointFlag::OnCurve);
    }
    return stroke;
}

// Takes the stroke by value because smoothing empties its input; the check makes that part of the
// contract for every test that goes through here.
Stroke Smooth(Stroke stroke)
{
    Stroke output;
    SmoothFreehandStroke(stroke, output);
    EXPECT_TRUE(stroke.empty());
    return output;
}

std::vector<std::pair<int, int>> Coordinates(const Stroke& points)
{
    std::vector<std::pair<int, int>> xy;
    for (const CBmpPoint& p : points)
        xy.emplace_back(p.x, p.y);
    return xy;
}

// Runs the two preparation steps in order, step deltas first and marks second, on a copy of the
// stroke. Testing the single bit ignores any other mark a point may carry.
std::set<size_t> CurveStarts(Stroke stroke)
{
    ComputeStepDeltas(stroke);
    MarkStrokeCurveStarts(stroke);
    std::set<size_t> marked;
    for (size_t i = 0; i < stroke.size(); ++i) {
        if (stroke[i].mark & BmpMark::CurveStart)
            marked.insert(i);
    }
    return marked;
}

TEST(FreehandStroke, OnePointStrokeComesBackAsThatPoint)
{
    // The unusual flags and the mark are there to show that a lone point is passed through whole,
    // not rebuilt as a plain on-curve point.
    CBmpPoint point(12, -7, 0x0101);
    point.mark = BmpMark::Fixed;
    Stroke stroke{point};
    Stroke output;
    SmoothFreehandStroke(stroke, output);
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], point);
    EXPECT_EQ(output[0].mark, BmpMark::Fixed);
    EXPECT_TRUE(stroke.empty());
}

TEST(FreehandStroke, TwoPointStrokeKeepsItsEndOnlyFromFourUnitsOn)
{
    struct Case {
        std::pair<int, int> end;
        std::vector<std::pair<int, int>> expected;
    };
    // The limit is a straight-line distance: (2, 3) is about 3.6 units away and loses its end,
    // while (4, 0) is exactly 4 away and keeps it.
    const Case cases[] = {
        {{3, 0}, {{0, 0}}},
        {{2, 3}, {{0, 0}}},
        {{4, 0}, {{0, 0}, {4, 0}}},
        {{200, 150}, {{0, 0}, {200, 150}}},
    };
    for (const Case& c : cases) {
        const Stroke output = Smooth(MakeStroke({{0, 0}, c.end}));
        EXPECT_EQ(Coordinates(output), c.expected) << c.end.first << ", " << c.end.second;
        for (const CBmpPoint& p : output)
            EXPECT_EQ(p.flags, PointFlag::OnCurve);
    }
}

// A half circle of radius 40 whose ends stand `gap` apart.
Stroke Bulge(int gap)
{
    Stroke stroke = StrokeAlong(60, [gap](double t) {
        // x runs from 0 to the gap and y rises to 40 and returns to 0. With a gap of 8 the middle
        // of the stroke is at (4, 40).
        const double a = std::numbers::pi * t;
        return std::pair{gap / 2.0 - gap / 2.0 * std::cos(a), 40 * std::sin(a)};
    });
    // Sets the end outright, so that the distance under test is exactly the gap and owes nothing
    // to rounding.
    stroke.back().x = static_cast<int16_t>(gap);
    stroke.back().y = 0;
    // The segment fit is called directly in these tests, without the marking step, so the start of
    // the only segment has to be marked by hand.
    stroke.front().mark = BmpMark::CurveStart;
    return stroke;
}

// Only the distance between the ends counts, not the height of the bulge: at 8 units a stroke 40
// high still collapses to a line, and at 9 it is fitted. Control points are recognised by their
// zero flags.
TEST(FreehandStroke, SegmentWithEndsWithinEightUnitsIsStraight)
{
    Stroke output;
    FitStrokeSegments(Bulge(8), output);
    EXPECT_EQ(Coordinates(output), (std::vector<std::pair<int, int>>{{0, 0}, {8, 0}}));

    output.clear();
    FitStrokeSegments(Bulge(9), output);
    const bool curved = std::any_of(output.begin(), output.end(), [](const CBmpPoint& p) { return p.flags == 0; });
    EXPECT_TRUE(curved) << "a bulge whose ends are 9 units apart is a curve";
}

TEST(FreehandStroke, ShortStrokesStartCurvesOnlyAtTheirStartAndReversals)
{
    struct Case {
        const char* name;
        Stroke stroke;
        std::set<size_t> expected;
    };
    // In the inflection case the y steps grow to 12 up to point 6 and then shrink to 0, so the
    // bend changes sense there without either coordinate turning back. The last two cases bracket
    // the minimum distance from the start: sqrt(288) is about 16.97 and is dropped, sqrt(313) is
    // about 17.69 and is kept.
    const Case cases[] = {
        // Right and up, then back left: x turns at point 6.
        {"x reverses",
         MakeStroke({{0, 0},
                     {10, 3},
                     {20, 6},
                     {30, 9},
                     {40, 12},
                     {50, 15},
                     {60, 18},
                     {50, 21},
                     {40, 24},
                     {30, 27},
                     {20, 30},
                     {10, 33},
                     {0, 36},
                     {-10, 39}}),
         {0, 6}},
        // An S bend without reversals: too short for its inflection to count.
        {"inflection",
         MakeStroke({{0, 0},
                     {10, 2},
                     {20, 6},
                     {30, 12},
                     {40, 20},
                     {50, 30},
                     {60, 42},
                     {70, 52},
                     {80, 60},
                     {90, 66},
                     {100, 70},
                     {110, 72},
                     {120, 73},
                     {130, 73}}),
         {0}},
        // The reversal of y at point 1 lies sqrt(288) from the start: dropped.
        {"too close", MakeStroke({{0, 0}, {12, 12}, {24, 0}}), {0}},
        {"far enough", MakeStroke({{0, 0}, {12, 13}, {24, 0}}), {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveStarts(c.stroke), c.expected) << c.name;
}

TEST(FreehandStroke, LongStrokesAlsoStartCurvesAtCorners)
{
    // Two long straight stretches meeting at a right angle, both rising in x
    // and y so that no reversal marks the corner.
    Stroke stroke;
    // The first stretch moves 4 right and 1 up per point and ends with point 59 at (236, 59); the
    // second moves 1 right and 4 up. The corner is therefore at index 59 of 119 points.
    for (int i = 0; i < 60; ++i)
        stroke.emplace_back(i * 4, i, PointFlag::OnCurve);
    for (int i = 1; i < 60; ++i)
        stroke.emplace_back(236 + i, 59 + i * 4, PointFlag::OnCurve);
    const std::set<size_t> starts = CurveStarts(stroke);
    ASSERT_EQ(starts.size(), 2u);
    // The set is sorted, so its last element is the corner, the other being the stroke's start.
    // The corner may be found up to 8 points away, since the test does not fix the exact index.
    EXPECT_NEAR(static_cast<double>(*starts.rbegin()), 59, 8);
}

TEST(FreehandStroke, FirstAndLastPointsFollowTheSegments)
{
    // A straight stroke: its own first and last point.
    Stroke line = StrokeAlong(40, [](double t) { return std::pair{300 * t, 100 * t}; });
    const Stroke straight = Smooth(line);
    EXPECT_EQ(Coordinates(straight).front(), (std::pair{0, 0}));
    EXPECT_EQ(Coordinates(straight).back(), (std::pair{300, 100}));

    // An arc: the B-spline's first control point, then the stroke's last.
    const Stroke arc = StrokeAlong(80, [](double t) {
        return std::pair{200 * std::cos(t * 1.2), 200 * std::sin(t * 1.2)};
    });
    std::vector<BSplinePoint> samples;
    for (const CBmpPoint& p : arc)
        samples.push_back({p.x, p.y});
    std::set<std::pair<int, int>> firstControls;
    // The test does not say how many control points the smoothing settles on, so it gathers the
    // first control point of the fits with 3, 4 and 5 and accepts a match with any of them.
    for (int m = 3; m <= 5; ++m) {
        std::vector<BSplinePoint> controls;
        ASSERT_TRUE(FitBSplineLeastSquares(samples, m, controls));
        firstControls.insert({controls[0].x, controls[0].y});
    }
    const Stroke curved = Smooth(arc);
    // A curved result needs at least four points: a start, two control points and an end. The flag
    // check on index 1 depends on this.
    ASSERT_GT(curved.size(), 3u);
    EXPECT_TRUE(firstControls.count(Coordinates(curved).front()));
    EXPECT_EQ(curved[1].flags, 0) << "a curve follows its start";
    EXPECT_EQ(Coordinates(curved).back(), (std::pair<int, int>{arc.back().x, arc.back().y}));
    EXPECT_EQ(curved.back().flags, PointFlag::OnCurve);
}

TEST(FreehandStroke, SegmentKeepsAtMostFourCubicPiecesThenItsEnd)
{
    // A segment the spline follows only roughly, with sharp turns that need
    // many cubic pieces; it is the stroke's only segment.
    Stroke wave = StrokeAlong(99, [](double t) {
        // Two and a half sine periods whose height fades from 400 to 0, so the stroke ends on the
        // axis at (1000, 0).
        return std::pair{1000 * t, 400 * std::sin(t * 5 * std::numbers::pi) * (1 - t)};
    });
    wave.front().mark = BmpMark::CurveStart;
    Stroke output;
    FitStrokeSegments(wave, output);
    // Four pieces give three points each, a start and two control points, and the segment's end
    // makes 13. That is why each third index from 0 to 9 is on-curve.
    ASSERT_EQ(output.size(), 13u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(output[i].flags, i % 3 == 0 ? PointFlag::OnCurve : 0) << i;
    EXPECT_EQ(Coordinates(output).back(), (std::pair<int, int>{int(wave.back().x), int(wave.back().y)}));
}

TEST(CubicFit, WritesPieceStartsAndControlsUpToItsCapacity)
{
    std::vector<CDBPoint> zigzag;
    for (int i = 0; i <= 40; ++i)
        zigzag.emplace_back(i * 10, (i % 2) * 30);
    std::vector<CDBPoint> all, capped;
    const int count = FitCubicsToPolyline(zigzag, 2, all, 1000);
    EXPECT_EQ(count % 3, 0);
    // Makes sure the uncapped fit needs more than four pieces; otherwise the capacity of 12 below
    // would cut nothing off.
    EXPECT_GT(count, 12);
    EXPECT_EQ(FitCubicsToPolyline(zigzag, 2, capped, 12), 12);
    // The capped result must be a prefix of the full one: running out of capacity stops the
    // writing but does not alter the pieces already written.
    EXPECT_TRUE(std::equal(capped.begin(), capped.end(), all.begin()));
    EXPECT_TRUE(capped.front() == zigzag.front());
}

TEST(CubicFit, FollowsTheCurveWithinTheTolerance)
{
    // Sized beforehand because flattening fills the points it is given; 61 points make 60 steps.
    std::vector<CDBPoint> arc(61);
    FlattenQuadBezier({0, 0}, {100, 200}, {200, 0}, arc);
    std::vector<CDBPoint> fitted;
    const int count = FitCubicsToPolyline(std::span<const CDBPoint>(arc), 2, fitted, 100);
    ASSERT_GE(count, 3);
    // The fit writes only starts and control points, so the last piece lacks its end. Adding it
    // lets the loop below read four points for each piece: a count of 3 becomes 4 points and one
    // piece at k = 0.
    fitted.push_back(arc.back());
    for (const CDBPoint& p : arc) {
        double nearest = 1e9;
        for (size_t k = 0; k + 3 < fitted.size(); k += 3) {
            for (int i = 0; i <= 200; ++i) {
                const CDBPoint q = EvalCubicBezier(fitted[k], fitted[k + 1], fitted[k + 2], fitted[k + 3], i / 200.0);
                nearest = std::min(nearest, std::hypot(q.x - p.x, q.y - p.y));
            }
        }
        // Compares the squared distance with the same number that was passed as tolerance, so a
        // point may lie about 1.41 units from the nearest of the 201 samples taken on each piece.
        EXPECT_LT(nearest * nearest, 2.0) << p.x << ", " << p.y;
    }
}

TEST(CubicFit, RepeatedAndDoubledBackPointsGiveFiniteControlPoints)
{
    // Repeated points give steps of zero length, and doubling back can bring a run's start and end
    // to the same place. Either could turn a normalised direction or a length ratio into a
    // division by zero, which would show up as a non-finite coordinate.
    const std::vector<std::vector<CDBPoint>> cases = {
        {{0, 0}, {0, 0}, {0, 0}},
        {{0, 0}, {0, 0}, {5, 5}, {5, 5}, {10, 0}},
        {{0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}},
        {{0, 0}, {50, 1}, {100, 0}, {50, -1}, {0, 0}, {50, 1}},
    };
    for (const auto& points : cases) {
        std::vector<CDBPoint> fitted;
        FitCubicsToPolyline(points, 2, fitted, 100);
        EXPECT_FALSE(fitted.empty());
        for (const CDBPoint& p : fitted)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(BSplineFit, RecoversTheControlPointsOfAStraightRun)
{
    std::vector<BSplinePoint> line;
    for (int i = 0; i <= 12; ++i)
        line.push_back({static_cast<int16_t>(i * 25), static_cast<int16_t>(i * 10)});
    // The positions agree with the knot averages of a clamped quadratic B-spline. With four
    // control points the one inner knot is at 1/2 and the averages are 0, 1/4, 3/4 and 1, which on
    // a run 300 wide gives x 0, 75, 225 and 300.
    const std::vector<std::vector<std::pair<int, int>>> expected = {
        {{0, 0}, {150, 60}, {300, 120}},
        {{0, 0}, {75, 30}, {225, 90}, {300, 120}},
        {{0, 0}, {50, 20}, {150, 60}, {250, 100}, {300, 120}},
    };
    for (int k = 3; k <= 5; ++k) {
        std::vector<BSplinePoint> controls;
        ASSERT_TRUE(FitBSplineLeastSquares(line, k, controls));
        std::vector<std::pair<int, int>> got;
        for (const BSplinePoint& c : controls)
            got.emplace_back(c.x, c.y);
        EXPECT_EQ(got, expected[static_cast<size_t>(k - 3)]) << k << " control points";
    }
}

TEST(BSplineFit, RefusesFitsWithoutAUniqueAnswer)
{
    const std::vector<BSplinePoint> same(10, BSplinePoint{5, 5});
    const std::vector<BSplinePoint> few = {{0, 0}, {10, 0}, {20, 5}};
    const std::vector<BSplinePoint> many(20, BSplinePoint{0, 0});
    // Starts with a leftover point, so that the check for emptiness proves a refused fit clears
    // its output instead of leaving old control points behind.
    std::vector<BSplinePoint> controls{{1, 1}};
    EXPECT_FALSE(FitBSplineLeastSquares(same, 3, controls));
    EXPECT_TRUE(controls.empty());
    // Three samples cannot determine four control points; in the next line the samples would
    // suffice, but two control points are below the accepted minimum.
    EXPECT_FALSE(FitBSplineLeastSquares(few, 4, controls));
    EXPECT_FALSE(FitBSplineLeastSquares(few, 2, controls));
}

TEST(StepDeltas, EachPointStepsFromTheOneBeforeTheFirstFromTheLast)
{
    Stroke points = MakeStroke({{10, 10}, {30000, 6}, {-30000, 20000}});
    ComputeStepDeltas(points);
    // The first point steps from the last: 10 - (-30000) = 30010 and 10 - 20000 = -19990. The
    // third would step 30000 to the left twice over, -60000 in x, while its y step, 20000 - 6 =
    // 19994, still fits.
    const std::vector<std::pair<int, int>> expected = {
        {30010, -19990},
        {29990, -4},
        // Too long for 16 bits: held at the limit, the sign kept.
        {-32768, 19994},
    };
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ((std::pair<int, int>{points[i].dx, points[i].dy}), expected[i]) << i;
}

// What any fitted stroke must be: nothing wild (every point within the
// stroke's box grown by its own size on every side) and only on-curve and
// control flags.
::testing::AssertionResult SaneFit(const Stroke& stroke, bool checkCubicFit = true)
{
    int left = stroke[0].x, right = left, bottom = stroke[0].y, top = bottom;
    for (const CBmpPoint& p : stroke) {
        left = std::min<int>(left, p.x);
        right = std::max<int>(right, p.x);
        bottom = std::min<int>(bottom, p.y);
        top = std::max<int>(top, p.y);
    }
    const int w = right - left, h = top - bottom;
    std::vector<CDBPoint> polyline;
    for (const CBmpPoint& p : stroke)
        polyline.emplace_back(p.x, p.y);
    std::vector<CDBPoint> cubics;
    // The capacity is far above what these strokes need, so the fit runs to its end and each piece
    // is checked. The result is examined before rounding to integers could hide a non-finite
    // value.
    if (checkCubicFit)
        FitCubicsToPolyline(polyline, 2, cubics, 1 << 20);
    for (const CDBPoint& p : cubics) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return ::testing::AssertionFailure() << "a cubic fit gave a non-finite point";
    }
    const Stroke output = Smooth(stroke);
    if (output.empty())
        return ::testing::AssertionFailure() << "nothing came out";
    for (const CBmpPoint& p : output) {
        // For a box from x 0 to 300 the allowed range is -300 to 600. A stroke without extent gets
        // no margin at all: for the dot shape only (5, 5) itself passes.
        if (p.x < left - w || p.x > right + w || p.y < bottom - h || p.y > top + h)
            return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is far outside the stroke";
        if (p.flags != PointFlag::OnCurve && p.flags != 0)
            return ::testing::AssertionFailure() << "flags 0x" << std::hex << p.flags;
    }
    return ::testing::AssertionSuccess();
}

Stroke Jittered(Stroke stroke, uint32_t seed)
{
    for (CBmpPoint& p : stroke) {
        // A linear congruential step whose unsigned overflow wraps by definition, so a seed gives
        // the same stroke on each run. The upper bits are used because the low bits of such a
        // generator repeat quickly; modulo 3 minus 1 yields -1, 0 or 1.
        seed = seed * 1664525u + 1013904223u;
        p.x = static_cast<int16_t>(p.x + static_cast<int>((seed >> 16) % 3) - 1);
        seed = seed * 1664525u + 1013904223u;
        p.y = static_cast<int16_t>(p.y + static_cast<int>((seed >> 16) % 3) - 1);
    }
    return stroke;
}

TEST(FreehandStroke, MouseShapedStrokesFitSanely)
{
    using std::numbers::pi;
    // The dot is 31 copies of one point. The hook climbs to y 278 at step 139 and continues at y
    // 220, so it also holds a jump of 58 units between neighbours, as a fast mouse would leave.
    const std::vector<std::pair<const char*, Stroke>> shapes = {
        {"circle",
         StrokeAlong(300,
                     [](double t) {
                         return std::pair{200 * std::cos(2 * pi * t), 200 * std::sin(2 * pi * t)};
                     })},
        {"small circle",
         StrokeAlong(40,
                     [](double t) {
                         return std::pair{9 * std::cos(2 * pi * t), 9 * std::sin(2 * pi * t)};
                     })},
        {"spiral",
         StrokeAlong(600,
                     [](double t) {
                         return std::pair{300 * t * std::cos(8 * pi * t), 300 * t * std::sin(8 * pi * t)};
                     })},
        {"zigzag",
         StrokeAlong(400,
                     [](double t) {
                         return std::pair{500 * t, 60 * std::fabs(std::fmod(t * 20, 2) - 1)};
                     })},
        {"hook",
         StrokeAlong(200,
                     [](double t) {
                         return t < 0.7
                             ? std::pair{0.0, 400 * t}
                             : std::pair{-80 * std::sin((t - 0.7) * 10), 280 - 60 * std::cos((t - 0.7) * 10)};
                     })},
        {"dot",
         StrokeAlong(30,
                     [](double) {
                         return std::pair{5.0, 5.0};
                     })},
        {"scribble",
         StrokeAlong(500,
                     [](double t) {
                         return std::pair{300 * std::sin(17 * t), 200 * std::sin(23 * t + 1)};
                     })},
    };
    for (const auto& [name, stroke] : shapes) {
        EXPECT_TRUE(SaneFit(stroke)) << name;
        EXPECT_TRUE(SaneFit(Jittered(stroke, 7))) << name << " with jitter";
    }
}

// A contour walked as a mouse would draw it: a point every unit or so.
Stroke WalkContour(const std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    Stroke stroke;
    auto add = [&stroke](const CDBPoint& p) {
        const int x = static_cast<int>(std::lround(p.x));
        const int y = static_cast<int>(std::lround(p.y));
        // Each segment begins with the point the previous one ended on, and close samples can
        // round to the same unit, so only a point that differs from the last one is added.
        if (stroke.empty() || stroke.back().x != x || stroke.back().y != y)
            stroke.emplace_back(x, y, PointFlag::OnCurve);
    };
    ContourSegmentVisitor visitor;
    visitor.line = [&add](const CDBPoint& a, const CDBPoint& b) {
        // At least one step, since the loop divides by the count and a zero-length line would
        // otherwise divide by zero. A line from (0, 0) to (3, 4) takes 5 steps, about one unit
        // each.
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y)));
        for (int i = 0; i <= steps; ++i)
            add({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
    };
    visitor.curve = [&add](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        const int steps = std::max(1, static_cast<int>(GetCubicBezierLength(p0, p1, p2, p3)));
        for (int i = 0; i <= steps; ++i)
            add(EvalCubicBezier(p0, p1, p2, p3, static_cast<double>(i) / steps));
    };
    WalkContourSegments(outline, contour, visitor);
    return stroke;
}

TEST(FreehandStroke, NotoGlyphContoursDrawnByHandFitSanely)
{
    const auto face
        = FreeTypeOutlineFace::FromFile(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0);
    // The font must be installed at this path; without it the test fails instead of being skipped.
    ASSERT_TRUE(face.IsOpen());
    const int step = face.NumGlyphs() / 500;
    int strokes = 0;
    for (int n = 0; n < 500; ++n) {
        // Spreads the samples evenly over the whole face and begins at 1, which leaves out glyph
        // 0, the missing-glyph shape.
        const int g = 1 + n * step;
        const auto outline = face.ClosedOutline(g);
        if (!outline)
            continue;
        for (const ContourRange& c : FindContours(*outline)) {
            const Stroke stroke = WalkContour(*outline, c);
            ++strokes;
            // The direct cubic fit is switched off for these strokes, leaving the checks on the
            // smoothed output. The assertion stops at the first bad contour, and since the jitter
            // below is seeded with the glyph number, the message is enough to reproduce it.
            ASSERT_TRUE(SaneFit(stroke, false)) << "glyph " << g << " contour at " << c.first;
            ASSERT_TRUE(SaneFit(Jittered(stroke, static_cast<uint32_t>(g)), false))
                << "glyph " << g << " contour at " << c.first << " with jitter";
        }
    }
    // Glyphs without an outline are skipped silently, so this guards against the test passing
    // after having checked next to nothing.
    EXPECT_GT(strokes, 2000);
}

} // namespace
