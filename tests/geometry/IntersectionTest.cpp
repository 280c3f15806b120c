/*
 * Checks the crossing searches from the bottom up: first two segments, then one cubic against
 * itself, then two cubics against each other. The segment tests fix which end points count, and
 * the curve tests expect the same rule for whole curves, where a start counts and an end does not.
 * Curve results are checked by evaluating each curve at the parameters returned, or against a slow
 * search over all pairs of pieces.
 */
#include "geometry/CubicBezier.h"
#include "geometry/CurveIntersection.h"
#include "geometry/SegmentIntersection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Segments {
    const char* name;
    CDBPoint a, b, c, d;
};

// Segments AB and CD are half-open in the exclusive test: A and C belong to them, B and D do not.
// In a chain of segments, a crossing at a joint is therefore counted once, by the segment that
// starts there. In "meet at B only" the lines touch at (10, 0), which is the end of AB, so only
// the inclusive test reports it. With its last argument false, the overlap test agrees with the
// exclusive one on each of these cases.
TEST(IntersectSegments, EndPointsCountOnlyAtTheStarts)
{
    const struct {
        Segments s;
        bool exclusive, inclusive, overlap;
    } cases[] = {
        {{"plain crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}}, true, true, true},
        {{"meet at B only", {0, 0}, {10, 0}, {10, -5}, {10, 5}}, false, true, false},
        {{"meet at D only", {10, -5}, {10, 5}, {0, 0}, {10, 0}}, false, true, false},
        {{"meet at A", {0, 0}, {10, 0}, {0, -5}, {0, 5}}, true, true, true},
        {{"meet at C", {0, -5}, {0, 5}, {0, 0}, {10, 0}}, true, true, true},
        {{"apart", {0, 0}, {10, 0}, {20, -5}, {20, 5}}, false, false, false},
        {{"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}}, false, false, false},
    };
    for (const auto& c : cases) {
        CDBPoint p, second;
        EXPECT_EQ(IntersectSegmentsExclusive(c.s.a, c.s.b, c.s.c, c.s.d, p), c.exclusive) << c.s.name;
        EXPECT_EQ(IntersectSegments(c.s.a, c.s.b, c.s.c, c.s.d, p), c.inclusive) << c.s.name;
        EXPECT_EQ(IntersectSegmentsOverlap(c.s.a, c.s.b, c.s.c, c.s.d, p, second, false), c.overlap) << c.s.name;
    }
    CDBPoint p;
    ASSERT_TRUE(IntersectSegmentsExclusive({0, 0}, {10, 10}, {0, 10}, {10, 0}, p));
    EXPECT_EQ(p, CDBPoint(5, 5));
}

// For segments on one line the answer is made of start points: A if it lies on CD, then C if it
// lies on AB, with B and D still left out. In "both start inside", A = 0 lies between 5 and -5 and
// C = 5 lies between 0 and 10, so both are given, A first. In "reversed segment" each start is the
// other's end, so nothing is found. Where A and C coincide, the point is given once.
TEST(IntersectSegmentsOverlap, CollinearOverlapGivesTheStartPointsInside)
{
    constexpr double none = kNoSecondCrossing;
    const struct {
        Segments s;
        bool found;
        CDBPoint first, second;
    } cases[] = {
        {{"same segment", {0, 0}, {10, 0}, {0, 0}, {10, 0}}, true, {0, 0}, {none, none}},
        {{"reversed segment", {0, 0}, {10, 0}, {10, 0}, {0, 0}}, false, {}, {none, none}},
        {{"CD starts inside AB", {0, 0}, {10, 0}, {5, 0}, {20, 0}}, true, {5, 0}, {none, none}},
        {{"both start inside", {0, 0}, {10, 0}, {5, 0}, {-5, 0}}, true, {0, 0}, {5, 0}},
        {{"AB inside CD", {2, 0}, {8, 0}, {0, 0}, {10, 0}}, true, {2, 0}, {none, none}},
        {{"vertical overlap", {0, 0}, {0, 10}, {0, 5}, {0, 20}}, true, {0, 5}, {none, none}},
        {{"sloped overlap", {0, 0}, {10, 10}, {5, 5}, {20, 20}}, true, {5, 5}, {none, none}},
        {{"disjoint on one line", {0, 0}, {10, 0}, {20, 0}, {30, 0}}, false, {}, {none, none}},
        {{"touch end to start", {0, 0}, {10, 0}, {10, 0}, {20, 0}}, false, {}, {none, none}},
    };
    for (const auto& c : cases) {
        CDBPoint first, second;
        ASSERT_EQ(IntersectSegmentsOverlap(c.s.a, c.s.b, c.s.c, c.s.d, first, second, true), c.found) << c.s.name;
        // The second point is checked even when nothing is found, so it must be set to the marker
        // value in that case too. The first point has a defined value only on success.
        EXPECT_EQ(second, c.second) << c.s.name;
        if (c.found)
            EXPECT_EQ(first, c.first) << c.s.name;
    }
}

// Here x(t) = 90t - 210t² + 140t³ and y(t) = 60t(1 - t). Setting x = 10 gives t = 0.5 at the top
// of the loop and t = 0.173 and 0.827 at the crossing, whose height is 60/7, about 8.57.
const CubicCurve loop{{0, 0}, {30, 20}, {-10, 20}, {20, 0}};
// The x coordinates of the control points never decrease, so this curve cannot come back to cross
// itself.
const CubicCurve arch{{0, 0}, {0, 20}, {30, 20}, {30, 0}};

TEST(FindCubicBezierSelfCrossing, FindsTheLoopOnBothBranches)
{
    double t1 = 0, t2 = 0;
    CDBPoint x;
    ASSERT_TRUE(FindCubicBezierSelfCrossing(loop, t1, t2, x));
    EXPECT_LT(t1, t2);
    // Both parameters land on the crossing, to the fineness of the search.
    for (double t : {t1, t2}) {
        const CDBPoint p = EvalCubicBezier(loop.p0, loop.p1, loop.p2, loop.p3, t);
        EXPECT_NEAR(p.x, x.x, 0.05);
        EXPECT_NEAR(p.y, x.y, 0.05);
    }
    EXPECT_NEAR(x.x, 10, 0.01); // the loop is symmetric about x = 10
    EXPECT_FALSE(FindCubicBezierSelfCrossing(arch, t1, t2, x));
}

// The search the sweep stands in for: every pair of the curve's pieces, the
// last piece j that crosses a later one, with the first such piece.
bool LastCrossingOfEveryPair(const CubicCurve& c, size_t pieces, CDBPoint& crossing)
{
    // A curve cut into n pieces has n + 1 points, and piece j runs from p[j] to p[j + 1].
    std::vector<CDBPoint> p(pieces + 1);
    FlattenCubicBezier(c.p0, c.p1, c.p2, c.p3, p);
    CDBPoint unused;
    for (size_t j = pieces; j-- > 0;) {
        // Neighbouring pieces are tested as well. Their shared joint is the end of piece j, which
        // the half-open rule leaves out, so it does not count as a crossing.
        for (size_t k = j + 1; k < pieces; ++k) {
            if (IntersectSegmentsOverlap(p[j], p[j + 1], p[k], p[k + 1], crossing, unused, false))
                return true;
        }
    }
    return false;
}

TEST(FindCubicBezierSelfCrossing, FindsWhatTestingEveryPairOfPiecesFinds)
{
    const struct {
        const char* name;
        CubicCurve curve;
    } cases[] = {
        {"loop", loop},
        {"arch", arch},
        {"tight loop", {{0, 0}, {100, 100}, {-100, 100}, {1, 0}}},
        {"wide loop", {{0, 0}, {400, 300}, {-380, 300}, {20, -5}}},
        {"cusp", {{0, 0}, {40, 30}, {0, 30}, {40, 0}}},
        {"s-bend", {{0, 0}, {50, 80}, {-20, -60}, {30, 20}}},
        {"straight", {{0, 0}, {10, 10}, {20, 20}, {30, 30}}},
        {"point", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
        // Creeping along x by a little over a thousandth a step of the
        // control polygon while y swings; a loop a few thousandths wide; a
        // loop far from the origin.
        {"creeping", {{0, 0}, {0.0011, 5}, {0.0022, -5}, {0.0033, 0}}},
        {"tiny loop", {{0, 0}, {0.003, 0.002}, {-0.001, 0.002}, {0.002, 0}}},
        {"far loop", {{30000, 30000}, {30030, 30020}, {29990, 30020}, {30020, 30000}}},
        {"handles drawn in", {{0, 0}, {0, 0}, {10, 30}, {40, 30}}},
        {"rising with a level middle", {{0, 0}, {40, 10}, {-30, 10}, {10, 20}}},
    };
    for (const auto& c : cases) {
        CDBPoint expected, unused;
        // A loop is expected only if it shows both at 20 pieces and at 1000, and the expected
        // point comes from the finer pass. The coarse pass runs first because it tests at most 190
        // pairs, against 499,500 for the fine one.
        const bool loops = LastCrossingOfEveryPair(c.curve, 20, unused) && LastCrossingOfEveryPair(c.curve, 1000, expected);
        double t1 = 0, t2 = 0;
        CDBPoint x;
        ASSERT_EQ(FindCubicBezierSelfCrossing(c.curve, t1, t2, x), loops) << c.name;
        if (loops) {
            // The comparison is exact, so the search must end on the same pair of fine pieces and
            // compute the point in the same way. A nearby crossing is not enough.
            EXPECT_EQ(x.x, expected.x) << c.name;
            EXPECT_EQ(x.y, expected.y) << c.name;
        }
    }
}

// This is the curve form of the "same segment" and "reversed segment" cases. Two equal curves
// share every point but give only their common start, while a curve and its reverse give nothing.
TEST(IntersectCubicBeziers, IdenticalAndReversedCurves)
{
    CurveCrossingList hits;
    IntersectCubicBeziers(arch, arch, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].point, arch.p0);
    EXPECT_EQ(hits[0].first, 0);
    EXPECT_EQ(hits[0].second, 0);
    hits.clear();
    IntersectCubicBeziers(arch, arch.Reversed(), hits);
    EXPECT_TRUE(hits.empty());
}

TEST(IntersectCubicBeziers, CrossingArchesMeetWhereBothCurvesPass)
{
    // The arch and the same arch upside down, shifted up: they cross twice.
    const CubicCurve bowl{{0, 20}, {0, 0}, {30, 0}, {30, 20}};
    CurveCrossingList hits;
    // Both curves have the same x(t), and their heights are 60t(1 - t) and 20 - 60t(1 - t). They
    // are equal at height 10, where t is about 0.211 and 0.789. The hits must come in order along
    // the first curve.
    IntersectCubicBeziers(arch, bowl, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_LT(hits[0].first, hits[1].first);
    for (const CurveCrossing& h : hits) {
        const CDBPoint onS = EvalCubicBezier(arch.p0, arch.p1, arch.p2, arch.p3, h.first);
        const CDBPoint onO = EvalCubicBezier(bowl.p0, bowl.p1, bowl.p2, bowl.p3, h.second);
        EXPECT_NEAR(onS.y, 10, 0.05);
        EXPECT_NEAR(onO.y, 10, 0.05);
        EXPECT_NEAR(onS.x, onO.x, 0.05);
    }
    EXPECT_TRUE(CubicBeziersMayCross(arch, bowl));
    // The same arch moved 100 to the right covers x from 100 to 130, clear of the 0 to 30 of the
    // first.
    const CubicCurve far{{100, 0}, {100, 20}, {130, 20}, {130, 0}};
    EXPECT_FALSE(CubicBeziersMayCross(arch, far));
}

// Consecutive curves of a contour always share such a joint. The point is the end of the first
// curve, which does not count, so walking a contour does not report its own joints.
TEST(IntersectCubicBeziers, CurvesMeetingAtTheirEndsGiveNoCrossing)
{
    // The second curve starts where the first ends.
    const CubicCurve next{{30, 0}, {30, -20}, {60, -20}, {60, 0}};
    CurveCrossingList hits;
    IntersectCubicBeziers(arch, next, hits);
    EXPECT_TRUE(hits.empty());
}

// Two strokes of a glyph and of its neighbour moved by a unit overlap over
// one unit, both running a hair above y = 346 towards it and crossing there
// at an angle of about 1e-7: the crossing lies between x = 751 and 752.
TEST(IntersectCubicBeziers, NearlyCoincidentCurvesCrossAtAGrazingAngle)
{
    // With these control points the heights are 346 + (1 - t)³ here and 346 + 2t³ on the other
    // curve. Over the shared unit of x both stay within 1e-5 of 346, which is why the height is
    // checked so finely.
    const CubicCurve ending{{942, 347}, {907, 346}, {776, 346}, {751, 346}};
    const CubicCurve starting{{752, 346}, {728, 346}, {705, 346}, {683, 348}};
    // Both orders are tried because the two curves play different parts in the search, and a
    // crossing this shallow could be lost in one order only.
    for (const bool swapped : {false, true}) {
        CurveCrossingList hits;
        if (swapped)
            IntersectCubicBeziers(starting, ending, hits);
        else
            IntersectCubicBeziers(ending, starting, hits);
        ASSERT_EQ(hits.size(), 1u) << (swapped ? "starting first" : "ending first");
        const CurveCrossing& hit = hits[0];
        EXPECT_GT(hit.point.x, 751);
        EXPECT_LT(hit.point.x, 752);
        EXPECT_NEAR(hit.point.y, 346, 1e-5);
        // The first parameter belongs to whichever curve was passed first, so the curves are
        // matched to the call before they are evaluated.
        const CubicCurve& s = swapped ? starting : ending;
        const CubicCurve& o = swapped ? ending : starting;
        const CDBPoint onS = EvalCubicBezier(s.p0, s.p1, s.p2, s.p3, hit.first);
        const CDBPoint onO = EvalCubicBezier(o.p0, o.p1, o.p2, o.p3, hit.second);
        EXPECT_NEAR(onS.x, hit.point.x, 0.01);
        EXPECT_NEAR(onO.x, hit.point.x, 0.01);
    }
}

} // namespace
