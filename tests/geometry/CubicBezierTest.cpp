#include "geometry/CubicBezier.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

const CDBPoint p0(0, 0), p1(0, 20), p2(30, 20), p3(30, 0);

TEST(EvalCubicBezier, HitsEndsAndMiddle)
{
    EXPECT_EQ(EvalCubicBezier(p0, p1, p2, p3, 0), p0);
    EXPECT_EQ(EvalCubicBezier(p0, p1, p2, p3, 1), p3);
    // B(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8
    EXPECT_EQ(EvalCubicBezier(p0, p1, p2, p3, 0.5), CDBPoint(15, 15));
}

TEST(CubicBezierTangentAngle, FollowsTheCurve)
{
    constexpr double pi = std::numbers::pi;
    EXPECT_NEAR(GetCubicBezierTangentAngle(p0, p1, p2, p3, 0), pi / 2, 1e-12);
    EXPECT_NEAR(GetCubicBezierTangentAngle(p0, p1, p2, p3, 0.5), 0, 1e-12);
    EXPECT_NEAR(GetCubicBezierTangentAngle(p0, p1, p2, p3, 1), -pi / 2, 1e-12);
}

TEST(DBPoint, EqualWithinTolerance)
{
    EXPECT_EQ(CDBPoint(1, 2), CDBPoint(1 + 1e-12, 2 - 1e-12));
    EXPECT_NE(CDBPoint(1, 2), CDBPoint(1 + 1e-10, 2));
}

} // namespace
