#include "geometry/CurveMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Stand-in for the outline point type: 16-bit fields built from ints.
struct TestPoint {
    TestPoint(int px, int py, int pflags)
        : x(static_cast<int16_t>(px)), y(static_cast<int16_t>(py)), flags(static_cast<uint16_t>(pflags))
    {
    }
    bool operator==(const TestPoint&) const = default;
    int16_t x;
    int16_t y;
    uint16_t flags;
};

void PrintTo(const TestPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", 0x" << std::hex << p.flags << std::dec << ")";
}

using Outline = std::vector<TestPoint>;

TEST(RoundToFontUnit, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(RoundToFontUnit(2.5), 3);
    EXPECT_EQ(RoundToFontUnit(-2.5), -3);
    EXPECT_EQ(RoundToFontUnit(0.5), 1);
    EXPECT_EQ(RoundToFontUnit(-0.5), -1);
    EXPECT_EQ(RoundToFontUnit(1.49999), 1);
    EXPECT_EQ(RoundToFontUnit(-0.4), 0);
    EXPECT_EQ(RoundToFontUnit(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToFontUnit(-kInf), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundToFontUnit(kNan), 0);
}

TEST(SolveQuadratic, FindsRealRoots)
{
    double x1 = 0;
    double x2 = 0;
    ASSERT_EQ(SolveQuadratic(1, -3, 2, x1, x2), 2);
    EXPECT_DOUBLE_EQ(x1, 2);
    EXPECT_DOUBLE_EQ(x2, 1);
    ASSERT_EQ(SolveQuadratic(1, 3, 2, x1, x2), 2);
    EXPECT_DOUBLE_EQ(x1, -2);
    EXPECT_DOUBLE_EQ(x2, -1);
    ASSERT_EQ(SolveQuadratic(1, 2, 1, x1, x2), 1);
    EXPECT_DOUBLE_EQ(x1, -1);
    EXPECT_EQ(SolveQuadratic(1, 0, 1, x1, x2), 0);
    ASSERT_EQ(SolveQuadratic(0, 2, -4, x1, x2), 1);
    EXPECT_DOUBLE_EQ(x1, 2);
    ASSERT_EQ(SolveQuadratic(2, -4, 0, x1, x2), 2);
    EXPECT_DOUBLE_EQ(x1, 2);
    EXPECT_DOUBLE_EQ(x2, 0);
}

TEST(SolveQuadratic, KeepsPrecisionOfTheSmallRoot)
{
    double x1 = 0;
    double x2 = 0;
    ASSERT_EQ(SolveQuadratic(1, -1e8, 1, x1, x2), 2);
    EXPECT_NEAR(x2, 1e-8, 1e-20);
}

TEST(SolveQuadratic, DegenerateEquationHasNoRoot)
{
    double x1 = 7;
    double x2 = 7;
    EXPECT_EQ(SolveQuadratic(0, 0, 5, x1, x2), 0);
    EXPECT_EQ(SolveQuadratic(0, 0, 0, x1, x2), 0);
    EXPECT_EQ(x1, 7);
}

TEST(SolveCubic, GivesThreeRootsInTrigonometricOrder)
{
    double x[3] = {};
    ASSERT_EQ(SolveCubic(1, -6, 11, -6, x[0], x[1], x[2]), 3);
    EXPECT_NEAR(x[0], 3, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);
    EXPECT_NEAR(x[2], 2, 1e-12);
}

TEST(SolveCubic, HandsSmallLeadingCoefficientToQuadratic)
{
    double x[3] = {};
    ASSERT_EQ(SolveCubic(1e-9, 1, -3, 2, x[0], x[1], x[2]), 2);
    EXPECT_DOUBLE_EQ(x[0], 2);
    EXPECT_DOUBLE_EQ(x[1], 1);
}

TEST(SolveCubic, OneRealRoot)
{
    double x[3] = {};
    // x^3 + x - 2 = (x - 1)(x^2 + x + 2)
    ASSERT_EQ(SolveCubic(1, 0, 1, -2, x[0], x[1], x[2]), 1);
    EXPECT_NEAR(x[0], 1, 1e-12);
    // 2x^3 + 16 = 0
    ASSERT_EQ(SolveCubic(2, 0, 0, 16, x[0], x[1], x[2]), 1);
    EXPECT_NEAR(x[0], -2, 1e-12);
}

TEST(SolveCubic, RepeatedRoots)
{
    double x[3] = {};
    // (x - 1)^2 (x + 2) = x^3 - 3x + 2
    ASSERT_EQ(SolveCubic(1, 0, -3, 2, x[0], x[1], x[2]), 2);
    EXPECT_NEAR(x[0], -2, 1e-9);
    EXPECT_NEAR(x[1], 1, 1e-9);
    // (x - 2)^3
    ASSERT_EQ(SolveCubic(1, -6, 12, -8, x[0], x[1], x[2]), 1);
    EXPECT_NEAR(x[0], 2, 1e-9);
}

// Three distinct roots a hundredth apart make a discriminant of about 1e-15:
// they are three roots, not one double root and another.
TEST(SolveCubic, RootsCloseTogetherStayApart)
{
    double x[3] = {};
    // (x - 0.004)(x - 0.006)(x + 0.01)
    ASSERT_EQ(SolveCubic(1, 0, -7.6e-5, 2.4e-7, x[0], x[1], x[2]), 3);
    std::sort(std::begin(x), std::end(x));
    EXPECT_NEAR(x[0], -0.01, 1e-12);
    EXPECT_NEAR(x[1], 0.004, 1e-12);
    EXPECT_NEAR(x[2], 0.006, 1e-12);
}

TEST(SolveCubic, NearlyDoubleRootGivesNoNan)
{
    // Two roots almost equal: rounding puts the cosine of the trigonometric
    // form just outside [-1, 1].
    struct Case {
        double b, c, d;
    };
    for (const Case& k : {Case{257.0859047335037, -54311.66581937605, 2206051.0764514985},
                          Case{2685.1970739916587, -2459400.7599966545, 491971672.3807544},
                          Case{-6782.968251631726, -1220429814.8014524, -13938128955396.984}}) {
        double x[3] = {};
        const int count = SolveCubic(1, k.b, k.c, k.d, x[0], x[1], x[2]);
        ASSERT_GE(count, 1);
        for (int i = 0; i < count; ++i) {
            ASSERT_FALSE(std::isnan(x[i])) << k.b;
            const double value = ((x[i] + k.b) * x[i] + k.c) * x[i] + k.d;
            EXPECT_LT(std::fabs(value), 1e-6 * std::fabs(k.d)) << k.b << " root " << x[i];
        }
    }
}

// Leaving out roots far outside the range must not touch the others: those
// well inside come out bit for bit as SolveCubic gives them, in its order,
// and whatever it gives is one of SolveCubic's roots.
void ExpectSameRootsWithin(double a, double b, double c, double d, double lo, double hi)
{
    double all[3] = {}, within[3] = {};
    const int allCount = SolveCubic(a, b, c, d, all[0], all[1], all[2]);
    const int count = SolveCubicWithin(a, b, c, d, lo, hi, within[0], within[1], within[2]);
    std::vector<double> wanted, given(within, within + count);
    for (int i = 0; i < allCount; ++i) {
        if (all[i] > lo + 1e-10 && all[i] < hi - 1e-10)
            wanted.push_back(all[i]);
    }
    std::vector<double> givenInside;
    for (double root : given) {
        EXPECT_NE(std::find(all, all + allCount, root), all + allCount) << a << " " << b << " " << c << " " << d;
        if (root > lo + 1e-10 && root < hi - 1e-10)
            givenInside.push_back(root);
    }
    EXPECT_EQ(givenInside, wanted) << a << " " << b << " " << c << " " << d;
}

TEST(SolveCubicWithin, KeepsTheRootsInsideTheRange)
{
    struct Case {
        double a, b, c, d;
    };
    // Roots 3, 1, 2; 0.5 and two far off either way; 0.2, 0.4, 0.9; 5, 6
    // and 7; a double root with one inside; one real root; a tiny leading
    // term.
    for (const Case& k : {Case{1, -6, 11, -6}, Case{1, 99.5, -10050.5, 5000}, Case{1, -1.5, 0.62, -0.072},
                          Case{1, -18, 107, -210},
                          Case{1, 0, -3, 2}, Case{1, 0, 1, -2}, Case{1e-9, 1, -3, 2}}) {
        ExpectSameRootsWithin(k.a, k.b, k.c, k.d, -1e-6, 1 + 1e-6);
        ExpectSameRootsWithin(k.a, k.b, k.c, k.d, 0.5, 2.5);
    }
    double x[3] = {};
    // Roots 0.5, 100 and -100: only the one inside needs its cosine.
    ASSERT_EQ(SolveCubicWithin(1, -0.5, -10000, 5000, -1e-6, 1 + 1e-6, x[0], x[1], x[2]), 1);
    EXPECT_NEAR(x[0], 0.5, 1e-12);
    EXPECT_EQ(SolveCubicWithin(1, -18, 107, -210, -1e-6, 1 + 1e-6, x[0], x[1], x[2]), 0);
}

// The equations of curves against lines, as the crossing searches pose
// them, with roots everywhere and near the ends of the range.
TEST(SolveCubicWithin, KeepsTheRootsInsideTheRangeOnScatteredEquations)
{
    uint32_t state = 777;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    };
    for (int i = 0; i < 20000; ++i) {
        // Three roots placed around 0..1, some of them far off.
        const double scale = i % 3 == 0 ? 1000.0 : 1.5;
        const double r1 = next() * scale, r2 = next() * 1.5, r3 = i % 5 == 0 ? 1.0 : next();
        const double lead = next() * 1000;
        ExpectSameRootsWithin(lead, -lead * (r1 + r2 + r3), lead * (r1 * r2 + r1 * r3 + r2 * r3), -lead * r1 * r2 * r3,
                              -1e-6, 1 + 1e-6);
    }
}

TEST(CubeRoot, ConvergesFromAbove)
{
    EXPECT_EQ(CubeRoot(-27), -3);
    EXPECT_EQ(CubeRoot(0), 0);
    EXPECT_NEAR(CubeRoot(0.001), 0.1, 1e-16);
    EXPECT_NEAR(CubeRoot(2), std::cbrt(2.0), 1e-15);
    EXPECT_NEAR(CubeRoot(1e30), 1e10, 1e-5);
}

TEST(CubeRoot, StopsOnNanAndInfinity)
{
    EXPECT_TRUE(std::isnan(CubeRoot(kNan)));
    EXPECT_EQ(CubeRoot(kInf), kInf);
    EXPECT_EQ(CubeRoot(-kInf), -kInf);
}

struct LineCase {
    int x1, y1, x, y, x2, y2;
    bool near;
};

TEST(IsPointNearLine, UsesToleranceOfNineTenths)
{
    for (const LineCase& c : {LineCase{0, 0, 5, 5, 10, 10, true}, LineCase{0, 0, 5, 6, 10, 10, false},
                              // Vertical and horizontal lines compare one coordinate only.
                              LineCase{3, 0, 3, 99, 3, 10, true}, LineCase{3, 0, 4, 5, 3, 10, false},
                              LineCase{0, 7, -50, 7, 10, 7, true}, LineCase{0, 7, 5, 8, 10, 7, false},
                              // Steep line: x compared at the point's height.
                              LineCase{0, 0, 1, 7, 2, 20, true},
                              // The point may lie beyond the end points.
                              LineCase{0, 0, 30, 15, 10, 5, true}})
        EXPECT_EQ(IsPointNearLine(c.x1, c.y1, c.x, c.y, c.x2, c.y2), c.near)
            << c.x1 << "," << c.y1 << " " << c.x << "," << c.y << " " << c.x2 << "," << c.y2;
}

TEST(IsPointOnLine, UsesTightTolerance)
{
    EXPECT_TRUE(IsPointOnLine(0, 0, 0.5, 0.25, 2, 1));
    EXPECT_FALSE(IsPointOnLine(0, 0, 0.5, 0.25 + 1e-9, 2, 1));
    EXPECT_TRUE(IsPointOnLine(1, 1, 1 + 1e-12, 50, 1, 2));
    EXPECT_TRUE(IsPointOnLine(2, 2, 2, 2, 2, 2));
}

TEST(SameSide, OfDirection)
{
    const CDBPoint a(0, 0);
    const CDBPoint east(10, 0);
    EXPECT_TRUE(IsSameSideOfDirection(a, east, {1, 1}, {-5, 3}));
    EXPECT_TRUE(IsSameSideOfDirection(a, east, {1, -1}, {-5, -3}));
    EXPECT_FALSE(IsSameSideOfDirection(a, east, {1, 1}, {1, -1}));
    // On the line itself is on neither side.
    EXPECT_FALSE(IsSameSideOfDirection(a, east, {5, 0}, {1, 1}));
}

TEST(SameSide, ComparesAnglesWithoutWrapping)
{
    // Reference pointing west (angle pi): a direction just below the negative
    // x axis (close to -pi) does not count as just past pi.
    const CDBPoint a(0, 0);
    const CDBPoint west(-10, 0);
    EXPECT_TRUE(IsSameSideOfDirection(a, west, {-1, 1}, {1, 1}));
    EXPECT_FALSE(IsSameSideOfDirection(a, west, {-1, -1}, {1, -1}));
}

TEST(SameSide, OfTangent)
{
    // A symmetric arch from (0,0) to (30,0): at t = 0.5 the tangent points east.
    const CDBPoint p0(0, 0), p1(0, 20), p2(30, 20), p3(30, 0);
    EXPECT_TRUE(IsSameSideOfTangent(p0, p1, p2, p3, 0.5, {0, 30}, {30, 30}));
    EXPECT_FALSE(IsSameSideOfTangent(p0, p1, p2, p3, 0.5, {0, 30}, {15, 0}));
}

TEST(AngleBetweenVectors, GivesAngleOrZeroForNullVectors)
{
    EXPECT_EQ(AngleBetweenVectors(1, 0, 0, 0), 0);
    EXPECT_EQ(AngleBetweenVectors(0, 0, 0, 1), 0);
    EXPECT_NEAR(AngleBetweenVectors(1, 0, 0, 2), kPi / 2, 1e-15);
    EXPECT_NEAR(AngleBetweenVectors(1, 0, -3, 0), kPi, 1e-15);
    EXPECT_NEAR(AngleBetweenVectors(1, 1, 1, 1), 0, 1e-7);
}

TEST(AngleBetweenVectors, ParallelVectorsGiveZeroNotNan)
{
    // Their cosine rounds to just above 1.
    EXPECT_EQ(AngleBetweenVectors(-9.736640168902518, 6.749381641929201, -25.97350748422502, 18.00468247254729), 0);
}

TEST(PointsAtDistanceOnLine, PlacesPointsBothWays)
{
    CDBPoint q1;
    CDBPoint q2;
    PointsAtDistanceOnLine({0, 0}, {3, 4}, 10, q1, q2);
    EXPECT_EQ(q1, CDBPoint(-6, -8));
    EXPECT_EQ(q2, CDBPoint(6, 8));
    PointsAtDistanceOnLine({5, 5}, {5, -100}, 2, q1, q2);
    EXPECT_EQ(q1, CDBPoint(5, 7));
    EXPECT_EQ(q2, CDBPoint(5, 3));
}

TEST(PointsAtDistanceOnLine, CoincidentPointsGiveTheStart)
{
    CDBPoint q1;
    CDBPoint q2;
    PointsAtDistanceOnLine({2, 3}, {2, 3}, 10, q1, q2);
    EXPECT_EQ(q1, CDBPoint(2, 3));
    EXPECT_EQ(q2, CDBPoint(2, 3));
}

TEST(QuadraticToCubic, AppendsToWhatTheTargetHolds)
{
    const Outline quadratic{{0, 0, 0x0101}, {30, 60, 0}, {60, 0, 0x0201}};
    Outline cubic{{7, 7, 1}};
    QuadraticToCubicOutline(quadratic, cubic);
    const Outline expected{{7, 7, 1}, {0, 0, 0x0101}, {20, 40, 0}, {40, 40, 0}, {60, 0, 0x0201}};
    EXPECT_EQ(cubic, expected);
}

TEST(QuadraticToCubic, SourceMayBeTheTarget)
{
    Outline outline{{0, 0, 0x0101}, {30, 60, 0}, {60, 0, 0x0201}};
    QuadraticToCubicOutline(outline, outline);
    const Outline expected{{0, 0, 0x0101}, {30, 60, 0},   {60, 0, 0x0201},
                           {0, 0, 0x0101}, {20, 40, 0}, {40, 40, 0}, {60, 0, 0x0201}};
    EXPECT_EQ(outline, expected);
}

struct ConversionCase {
    const char* name;
    Outline quadratic;
    Outline cubic;
};

class QuadraticToCubicCases : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(QuadraticToCubicCases, ConvertsContours)
{
    Outline cubic;
    QuadraticToCubicOutline(GetParam().quadratic, cubic);
    EXPECT_EQ(cubic, GetParam().cubic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuadraticToCubicCases,
    ::testing::Values(
        // Controls two thirds of the way from each end toward the quadratic control.
        ConversionCase{"one_curve",
                       {{0, 0, 0x0101}, {30, 60, 0}, {60, 0, 0x0201}},
                       {{0, 0, 0x0101}, {20, 40, 0}, {40, 40, 0}, {60, 0, 0x0201}}},
        // Two controls in a row imply the on-curve point (15, 30) between them.
        ConversionCase{"implied_on_curve_point",
                       {{0, 0, 0x0101}, {0, 30, 0}, {30, 30, 0}, {30, 0, 0x0201}},
                       {{0, 0, 0x0101}, {0, 20, 0}, {5, 30, 0}, {15, 30, 1}, {25, 30, 0}, {30, 20, 0},
                        {30, 0, 0x0201}}},
        // The start point is not repeated: the end flag moves to the last control.
        ConversionCase{"closing_curve",
                       {{0, 0, 0x0101}, {60, 0, 1}, {30, 60, 0x0200}},
                       {{0, 0, 0x0101}, {60, 0, 1}, {40, 40, 0}, {20, 40, 0x0200}}},
        // Straight contours keep every flag; a contour start never completes a curve.
        ConversionCase{"straight_then_curved_contour",
                       {{0, 0, 0x0101}, {10, 0, 0x0401}, {10, 10, 0x0201}, {100, 100, 0x0101}, {130, 160, 0},
                        {160, 100, 0x0201}},
                       {{0, 0, 0x0101}, {10, 0, 0x0401}, {10, 10, 0x0201}, {100, 100, 0x0101}, {120, 140, 0},
                        {140, 140, 0}, {160, 100, 0x0201}}},
        // (1.5, -3.5) becomes (2, -4); (0.5, -3.17) and (2.5, -3.83) become (1, -3) and (3, -4).
        ConversionCase{"rounds_half_away_from_zero",
                       {{0, 0, 0x0101}, {0, -3, 0}, {3, -4, 0}, {6, 0, 0x0201}},
                       {{0, 0, 0x0101}, {0, -2, 0}, {1, -3, 0}, {2, -4, 1}, {3, -4, 0}, {4, -3, 0},
                        {6, 0, 0x0201}}},
        ConversionCase{"empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
