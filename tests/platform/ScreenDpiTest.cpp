// Screen scaling and rounding: lengths designed at 96 dpi and point sizes in
// pixels at the screen's resolution, and rounding halves away from zero.

#include "platform/ScreenDpi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class ScreenDpiTest : public ::testing::Test {
protected:
    void TearDown() override { CScreenDpi::SetForTesting(0, 0); }
};

TEST(RoundToIntTest, HalvesGoAwayFromZero)
{
    const struct {
        double value;
        int expected;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.4, 0}, {2.49, 2}, {-2.51, -3}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

TEST(MulDivTest, RoundsTheExactQuotientToNearest)
{
    EXPECT_EQ(MulDiv(10, 144, 96), 15);
    EXPECT_EQ(MulDiv(2, 120, 96), 3);   // 2.5
    EXPECT_EQ(MulDiv(-2, 120, 96), -3); // -2.5
    EXPECT_EQ(MulDiv(7, 100, 96), 7);
    // The product does not overflow 32 bits.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

TEST_F(ScreenDpiTest, LengthsAndPointSizesFollowTheResolution)
{
    CScreenDpi::SetForTesting(144, 144);
    EXPECT_EQ(CScreenDpi::ScaleX(10), 15);
    EXPECT_EQ(CScreenDpi::PointsToPixels(12), 24);
    CScreenDpi::SetForTesting(96, 96);
    for (int n : {0, 1, 7, 20, -3})
        EXPECT_EQ(CScreenDpi::ScaleX(n), n);
    // Each direction has its own resolution.
    CScreenDpi::SetForTesting(96, 192);
    EXPECT_EQ(CScreenDpi::ScaleX(20), 20);
    EXPECT_EQ(CScreenDpi::ScaleY(20), 40);
    EXPECT_EQ(CScreenDpi::PointsToPixels(9), 24);
}

TEST_F(ScreenDpiTest, AScreenThatReportsNothingCountsAs96Dpi)
{
    for (double reported : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e300})
        EXPECT_EQ(UsableDpi(reported), 96) << reported;
    EXPECT_EQ(UsableDpi(119.6), 120);
    // The process's own screen gives a usable resolution, so lengths never scale to 0.
    EXPECT_GT(CScreenDpi::DpiX(), 0);
    EXPECT_GT(CScreenDpi::ScaleY(20), 0);
}

} // namespace
