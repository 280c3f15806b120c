/*
 * Checks the cubic and quadratic Bezier helpers for evaluation, flattening, splitting, length,
 * extrema, nearest point and line intersection, along with the point types they work on. Many
 * tests share one symmetric arch whose values are easy to work out by hand, and evaluation serves
 * as the reference for flattening and splitting. Point comparisons go through the tolerant
 * equality that has its own test here, so an equal point need not match bit for bit.
 */
#include "geometry/CubicBezier.h"
#include "geometry/DBGlyphPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// An arch symmetric about x = 15, with its top at (15, 15) for t = 0.5. Several expected values
// below rest on these coordinates.
const CDBPoint p0(0, 0), p1(0, 20), p2(30, 20), p3(30, 0);

TEST(EvalCubicBezier, HitsEndsAndMiddle)
{
    EXPECT_EQ(EvalCubicBezier(p0, p1, p2, p3, 0), p0);
    EXPECT_EQ(EvalCubicBezier(p0, p1, p2, p3, 1), p3);
    // B(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8
    EXPECT_EQ(EvalCubicBezier(p0, p1, p2, p3, 0.5), CDBPoint(15, 15));
    // The quadratic at its middle is (P0 + 2 P1 + P2) / 4, so y is (0 + 40 + 0) / 4 = 10.
    EXPECT_EQ(EvalQuadBezier(p0, CDBPoint(10, 20), CDBPoint(20, 0), 0.5), CDBPoint(10, 10));
}

TEST(CubicBezierTangentAngle, FollowsTheCurve)
{
    constexpr double pi = std::numbers::pi;
    // The first control lies straight above the start, so the curve leaves upward at pi / 2; by
    // symmetry it is level at the top and arrives downward.
    EXPECT_NEAR(GetCubicBezierTangentAngle(p0, p1, p2, p3, 0), pi / 2, 1e-12);
    EXPECT_NEAR(GetCubicBezierTangentAngle(p0, p1, p2, p3, 0.5), 0, 1e-12);
    EXPECT_NEAR(GetCubicBezierTangentAngle(p0, p1, p2, p3, 1), -pi / 2, 1e-12);
}

TEST(DBPoint, EqualWithinTolerance)
{
    // The tolerance lies between these two offsets: 1e-12 counts as equal, 1e-10 does not.
    EXPECT_EQ(CDBPoint(1, 2), CDBPoint(1 + 1e-12, 2 - 1e-12));
    EXPECT_NE(CDBPoint(1, 2), CDBPoint(1 + 1e-10, 2));
    EXPECT_TRUE((CDBPoint(1, 2) == tagDBPOINT{1, 2 + 1e-12}));
}

TEST(DBGlyphPoint, RoundsHalfAwayFromZeroIntoSixteenBits)
{
    // The last two values don't fit in 16 bits and must stop at the limits; wrapping would turn
    // 40000 into -25536.
    const struct {
        double value;
        int16_t expected;
    } cases[] = {{0.5, 1}, {-0.5, -1}, {1.49999, 1}, {2.5, 3}, {-2.5, -3}, {-0.4, 0}, {40000, 32767}, {-40000, -32768}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToGlyphCoordinate(c.value), c.expected) << c.value;
    EXPECT_EQ(ToGlyphPoint(CDBGlyphPoint(0.5, -0.5, 0x0301)), CGlyphPoint(1, -1, 0x0301));
}

TEST(DBGlyphPointExt, AssigningAPlainPointResetsTheLassoFields)
{
    CDBGlyphPointExt ext(CGlyphPoint(3, 4, 1));
    EXPECT_EQ(ext.crossingNumber, -1);
    EXPECT_EQ(ext.partnerIndex, -1);
    EXPECT_EQ(ext.sourceIndex, -1);
    // Both fields are moved off their defaults first, so the checks after the assignment show a
    // real reset and not values left from construction.
    ext.crossingNumber = 7;
    ext.distance = 2.5;
    ext = CDBGlyphPoint(5, 6, 0x0100);
    EXPECT_EQ(ext.crossingNumber, -1);
    EXPECT_EQ(ext.distance, 0.0);
    EXPECT_EQ(ext.flags, 0x0100);
    EXPECT_EQ(ext, CDBPoint(5, 6));
}

TEST(FlattenCubicBezier, EndsExactlyOnTheEndPoints)
{
    // The size of the output sets the number of samples: n points make n - 1 equal steps in t. Two
    // give just the ends, and with five, index 2 falls on t = 2/4.
    std::vector<CDBPoint> two(2);
    FlattenCubicBezier(p0, p1, p2, p3, two);
    EXPECT_EQ(two[0], p0);
    EXPECT_EQ(two[1], p3);

    std::vector<CDBPoint> five(5);
    FlattenCubicBezier(p0, p1, p2, p3, five);
    EXPECT_EQ(five[2], EvalCubicBezier(p0, p1, p2, p3, 0.5));
    std::vector<CDBPoint> quad(3);
    FlattenQuadBezier(p0, CDBPoint(10, 20), CDBPoint(20, 0), quad);
    EXPECT_EQ(quad[1], CDBPoint(10, 10));
    EXPECT_EQ(quad[2], CDBPoint(20, 0));
}

TEST(SplitCubicBezier, HalvesMeetOnTheCurve)
{
    std::vector<tagDBPOINT> out;
    SplitCubicBezier(p0, p1, p2, p3, 0.25, out);
    // Two cubics of four points share the one at the cut, index 3, which leaves seven.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_TRUE(CDBPoint(out[0]) == p0);
    EXPECT_TRUE(CDBPoint(out[3]) == EvalCubicBezier(p0, p1, p2, p3, 0.25));
    EXPECT_TRUE(CDBPoint(out[6]) == p3);
    // The left half is the curve on [0, 0.25] run at four times the speed.
    EXPECT_TRUE(EvalCubicBezier(out[0], out[1], out[2], out[3], 0.5) == EvalCubicBezier(p0, p1, p2, p3, 0.125));
}

TEST(SplitCubicBezierMulti, NoParameterCopiesTheCurve)
{
    std::vector<tagDBPOINT> out;
    SplitCubicBezierMulti(p0, p1, p2, p3, {}, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(CDBPoint(out[1]) == p1);
    EXPECT_TRUE(CDBPoint(out[2]) == p2);
}

TEST(SplitCubicBezierMulti, OneParameterMatchesTheSingleSplit)
{
    std::vector<tagDBPOINT> multi, single;
    SplitCubicBezierMulti(p0, p1, p2, p3, {0.3}, multi);
    SplitCubicBezier(p0, p1, p2, p3, 0.3, single);
    ASSERT_EQ(multi.size(), single.size());
    for (size_t i = 0; i < multi.size(); ++i)
        EXPECT_TRUE(CDBPoint(multi[i]) == single[i]) << i;
}

TEST(SplitCubicBezierMulti, LaterParametersAreRescaledToTheRightHalf)
{
    std::vector<tagDBPOINT> out;
    SplitCubicBezierMulti(p0, p1, p2, p3, {0.25, 0.5}, out);
    // Each cut adds three points to the original four, so two cuts give ten, with the cuts at
    // indices 3 and 6.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_TRUE(CDBPoint(out[3]) == EvalCubicBezier(p0, p1, p2, p3, 0.25));
    EXPECT_TRUE(CDBPoint(out[6]) == EvalCubicBezier(p0, p1, p2, p3, 0.5));
    // The second split is at 1/3 of the right half.
    std::vector<tagDBPOINT> first, second;
    // The right half covers [0.25, 1], so 0.5 becomes (0.5 - 0.25) / (1 - 0.25) = 1/3 on it.
    SplitCubicBezier(p0, p1, p2, p3, 0.25, first);
    SplitCubicBezier(first[3], first[4], first[5], first[6], 1.0 / 3, second);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_TRUE(CDBPoint(out[3 + i]) == second[i]) << i;
}

TEST(SplitCubicBezierMulti, IgnoresParametersOutsideTheOpenInterval)
{
    std::vector<tagDBPOINT> out;
    // Only 0.5 cuts the curve. 0.4 lies before that cut, and 1.0 and 0.0 are no interior points. A
    // cut accepted at 1 would leave a remainder of zero length to rescale by, which is why the
    // points are also checked to be finite.
    SplitCubicBezierMulti(p0, p1, p2, p3, {0.5, 0.4, 1.0, 0.0}, out);
    EXPECT_EQ(out.size(), 7u);
    for (const tagDBPOINT& p : out)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(GetCubicBezierLength, NeverBelowTheArcLength)
{
    // With the controls evenly spaced on a straight line, the length is just the distance between
    // the ends.
    EXPECT_NEAR(GetCubicBezierLength(CDBPoint(0, 0), CDBPoint(10, 0), CDBPoint(20, 0), CDBPoint(30, 0)), 30, 1e-9);
    std::vector<CDBPoint> pieces(1001);
    FlattenCubicBezier(p0, p1, p2, p3, pieces);
    double arc = 0;
    for (size_t i = 1; i < pieces.size(); ++i)
        arc += std::hypot(pieces[i].x - pieces[i - 1].x, pieces[i].y - pieces[i - 1].y);
    // The reference is a sum of 1000 chords, a hair under the true arc length. The estimate may
    // exceed it by less than a fifth, so it serves as an upper bound and not as an exact length.
    const double estimate = GetCubicBezierLength(p0, p1, p2, p3);
    EXPECT_GE(estimate, arc);
    EXPECT_LT(estimate, arc * 1.2);
}

TEST(CubicBezierExtrema, MonotoneCoordinateGivesNoUsableParameter)
{
    // x runs steadily from 0 to 30.
    const CDBPoint a(0, 0), b(10, 10), c(20, 10), d(30, 0);
    double t1 = 0, t2 = 0;
    // Evenly spaced controls make x = 30 t, whose derivative is constant and has no root. The max
    // and min functions still return a number, so a caller has to test it with
    // IsExtremumParamInRange before use.
    EXPECT_EQ(GetCubicBezierXExtremaParams(a, b, c, d, t1, t2), 0);
    for (double t : {GetCubicBezierMaxXParam(a, b, c, d), GetCubicBezierMinXParam(a, b, c, d)})
        EXPECT_FALSE(IsExtremumParamInRange(t)) << t;
    // y has its one maximum at the middle.
    EXPECT_NEAR(GetCubicBezierMaxYParam(a, b, c, d), 0.5, 1e-12);
}

TEST(CubicBezierExtrema, PicksTheRootWithTheLargerOrSmallerCoordinate)
{
    // x'(t) = 900 t^2 - 900 t + 180: a local maximum of x, then a local minimum.
    const CDBPoint a(0, 0), b(60, 10), c(-30, 20), d(30, 30);
    // Dividing the derivative by 900 leaves t^2 - t + 0.2 = 0, with roots of about 0.276 and
    // 0.724.
    const double early = (1 - std::sqrt(0.2)) / 2;
    const double late = (1 + std::sqrt(0.2)) / 2;
    EXPECT_NEAR(GetCubicBezierMaxXParam(a, b, c, d), early, 1e-9);
    EXPECT_NEAR(GetCubicBezierMinXParam(a, b, c, d), late, 1e-9);
    // Both roots outside [0, 1]: the first root is returned, and rejected.
    const CDBPoint e(0, 0), f(-1, 0), g(31, 0), h(30, 0);
    double t1 = 0, t2 = 0;
    ASSERT_EQ(GetCubicBezierXExtremaParams(e, f, g, h, t1, t2), 2);
    EXPECT_EQ(GetCubicBezierMaxXParam(e, f, g, h), t1);
}

TEST(FindQuadBezierNearestParam, FindsTheFootOfThePerpendicular)
{
    double t = 0, distance = 0;
    // The curve is level at (10, 10) for t = 0.5 and the point lies straight above it, hence the
    // distance 30 - 10 = 20.
    ASSERT_TRUE(GetQuadBezierDistance(CDBPoint(0, 0), CDBPoint(10, 20), CDBPoint(20, 0), CDBPoint(10, 30), distance, t));
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_NEAR(distance, 20, 1e-12);
}

TEST(FindQuadBezierNearestParam, StationaryPointBeyondTheEndIsNotFound)
{
    // The curve is x = 10 t, so the foot for x = 20 is at t = 2, past the end. The parameter is
    // written even though the search fails, but the distance must keep its old value, here -7.
    double t = 0, distance = -7;
    EXPECT_FALSE(FindQuadBezierNearestParam(CDBPoint(0, 0), CDBPoint(5, 0), CDBPoint(10, 0), CDBPoint(20, 0), t));
    EXPECT_NEAR(t, 2, 1e-12);
    EXPECT_FALSE(GetQuadBezierDistance(CDBPoint(0, 0), CDBPoint(5, 0), CDBPoint(10, 0), CDBPoint(20, 0), distance, t));
    EXPECT_EQ(distance, -7);
}

TEST(IntersectCubicBezierLine, CrossesAVerticalSegment)
{
    std::array<CurveLineHit, 3> hits;
    ASSERT_EQ(IntersectCubicBezierLine(p0, p1, p2, p3, CDBPoint(15, 0), CDBPoint(15, 30), hits), 1);
    EXPECT_NEAR(hits[0].t, 0.5, 1e-12);
    EXPECT_EQ(hits[0].point, CDBPoint(15, 15));
    // A horizontal line through the arch meets it twice.
    EXPECT_EQ(IntersectCubicBezierLine(p0, p1, p2, p3, CDBPoint(-5, 10), CDBPoint(35, 10), hits), 2);
}

TEST(IntersectCubicBezierLine, SegmentBoxIsWidenedByTenMicrounits)
{
    std::array<CurveLineHit, 3> hits;
    // The curve crosses x = 15 at y = 15. A segment ending 5e-6 short of that still counts as a
    // hit; one ending 2e-5 short does not.
    EXPECT_EQ(IntersectCubicBezierLine(p0, p1, p2, p3, CDBPoint(15, 0), CDBPoint(15, 15 - 5e-6), hits), 1);
    EXPECT_EQ(IntersectCubicBezierLine(p0, p1, p2, p3, CDBPoint(15, 0), CDBPoint(15, 15 - 2e-5), hits), 0);
}

TEST(IntersectCubicBezierLine, CurveAlongTheLineCountsAtItsStart)
{
    // Every coefficient vanishes: the solver finds no root.
    const CDBPoint a(0, 0), b(5, 0), c(10, 0), d(15, 0);
    std::array<CurveLineHit, 3> hits;
    // The segment ends exactly at the curve's start, which is reported with t = 0. The segment
    // below stops at x = -1, short of the start, and gives no hit.
    ASSERT_EQ(IntersectCubicBezierLine(a, b, c, d, CDBPoint(-10, 0), CDBPoint(0, 0), hits), 1);
    EXPECT_EQ(hits[0].t, 0);
    EXPECT_EQ(hits[0].point, a);
    EXPECT_EQ(IntersectCubicBezierLine(a, b, c, d, CDBPoint(-10, 0), CDBPoint(-1, 0), hits), 0);
}

} // namespace
