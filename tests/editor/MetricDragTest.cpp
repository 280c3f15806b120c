// Metric-line drags as arithmetic: every value stays within the field it is
// saved to, and the palt and vpal boxes never turn inside out.

#include "editor/MetricDrag.h"

#include <gtest/gtest.h>

namespace {

MetricValues Values()
{
    MetricValues v;
    v.advanceWidth = 1000;
    v.vertOrigin = 880;
    v.advanceHeight = 1000;
    return v;
}

TEST(MetricDrag, AdvanceWidthFollowsXWithinItsField)
{
    const std::pair<int, int> cases[] = {{640, 640}, {-30, 0}, {70000, 65535}};
    for (const auto& [x, expected] : cases) {
        MetricValues v = Values();
        EXPECT_TRUE(DragMetricLine(MetricLine::Advance, {}, x, 0, v));
        EXPECT_EQ(v.advanceWidth, expected) << x;
    }
}

TEST(MetricDrag, AdvanceHeightLineMovesTheEmBoxOrTheAdvance)
{
    MetricDragRules emBox;
    emBox.emBoxFollowsHeight = true;
    MetricValues v = Values();
    ASSERT_TRUE(DragMetricLine(MetricLine::VertAdvance, emBox, 0, -150, v));
    EXPECT_EQ(v.vertOrigin, 850);
    EXPECT_EQ(v.advanceHeight, 1000);
    // Far below: the vertical origin stops at the top of its 16 bits.
    ASSERT_TRUE(DragMetricLine(MetricLine::VertAdvance, emBox, 0, 40000, v));
    EXPECT_EQ(v.vertOrigin, 32767);

    MetricDragRules free;
    v = Values();
    ASSERT_TRUE(DragMetricLine(MetricLine::VertAdvance, free, 0, -300, v));
    EXPECT_EQ(v.advanceHeight, 1180);
    EXPECT_EQ(v.vertOrigin, 880);
    // Above the origin the advance would be negative; far below it would pass 65535.
    ASSERT_TRUE(DragMetricLine(MetricLine::VertAdvance, free, 0, 5000, v));
    EXPECT_EQ(v.advanceHeight, 0);
    ASSERT_TRUE(DragMetricLine(MetricLine::VertAdvance, free, 0, -70000, v));
    EXPECT_EQ(v.advanceHeight, 65535);
}

TEST(MetricDrag, VerticalOriginCarriesTheProportionalAdvanceAndTheVpal)
{
    MetricDragRules rules;
    rules.heightFollowsOrigin = true;
    MetricValues v = Values();
    v.hasVpal = true;
    v.vpalPlacement = 100;
    v.vpalAdvance = -200;
    ASSERT_TRUE(DragMetricLine(MetricLine::VertOrigin, rules, 0, 900, v));
    EXPECT_EQ(v.vertOrigin, 900);
    EXPECT_EQ(v.advanceHeight, 1020);
    EXPECT_EQ(v.vpalPlacement, 120);
    // The bottom of the advance would go above the line: the origin stops there.
    ASSERT_TRUE(DragMetricLine(MetricLine::VertOrigin, rules, 0, -5000, v));
    EXPECT_EQ(v.advanceHeight, 0);
    EXPECT_EQ(v.vertOrigin, -120);
}

TEST(MetricDrag, PaltEdgesStayInOrderAndInSixteenBits)
{
    MetricValues v = Values();
    v.hasPalt = true;
    v.paltPlacement = -50;
    v.paltAdvance = -100;
    // Left edge at x = 50, right edge at 1000 - 100 + 50 = 950.
    ASSERT_TRUE(DragMetricLine(MetricLine::PaltPlacement, {}, 120, 0, v));
    EXPECT_EQ(v.paltPlacement, -120);
    EXPECT_EQ(v.advanceWidth + v.paltAdvance - v.paltPlacement, 950);
    ASSERT_TRUE(DragMetricLine(MetricLine::PaltPlacement, {}, 2000, 0, v));
    EXPECT_EQ(-v.paltPlacement, 950);
    ASSERT_TRUE(DragMetricLine(MetricLine::PaltPlacement, {}, -40000, 0, v));
    EXPECT_GE(v.paltPlacement, -32768);
    EXPECT_LE(v.paltPlacement, 32767);
    EXPECT_GE(v.paltAdvance, -32768);

    v = Values();
    v.hasPalt = true;
    v.paltPlacement = -50;
    v.paltAdvance = -100;
    ASSERT_TRUE(DragMetricLine(MetricLine::PaltAdvance, {}, -500, 0, v));
    EXPECT_EQ(v.advanceWidth + v.paltAdvance - v.paltPlacement, 50);
    ASSERT_TRUE(DragMetricLine(MetricLine::PaltAdvance, {}, 60000, 0, v));
    EXPECT_EQ(v.paltAdvance, 32767);

    MetricValues gone = Values();
    EXPECT_FALSE(DragMetricLine(MetricLine::PaltAdvance, {}, 300, 0, gone));
    EXPECT_EQ(gone, Values());
}

TEST(MetricDrag, VpalEdgesStayInOrderAndInSixteenBits)
{
    MetricValues v = Values();
    v.hasVpal = true;
    v.vpalPlacement = 80;
    v.vpalAdvance = -160;
    // Top edge at 880 - 80 = 800, bottom at 800 + 160 - 1000 = -40.
    ASSERT_TRUE(DragMetricLine(MetricLine::VpalPlacement, {}, 0, 700, v));
    EXPECT_EQ(v.vpalPlacement, 180);
    EXPECT_EQ(v.vertOrigin - v.vpalPlacement - v.vpalAdvance - v.advanceHeight, -40);
    ASSERT_TRUE(DragMetricLine(MetricLine::VpalPlacement, {}, 0, -900, v));
    EXPECT_EQ(v.vertOrigin - v.vpalPlacement, -40);

    v = Values();
    v.hasVpal = true;
    v.vpalPlacement = 80;
    v.vpalAdvance = -160;
    ASSERT_TRUE(DragMetricLine(MetricLine::VpalAdvance, {}, 0, 5000, v));
    EXPECT_EQ(v.vertOrigin - v.vpalPlacement - v.vpalAdvance - v.advanceHeight, 800);
    ASSERT_TRUE(DragMetricLine(MetricLine::VpalAdvance, {}, 0, -60000, v));
    EXPECT_EQ(v.vpalAdvance, 32767);
}

TEST(MetricDrag, OriginShiftKeepsPointsAndAdvanceInRange)
{
    struct Case {
        int x, advance, xMin, xMax;
        bool empty;
        int shift;
    } const cases[] = {
        {40, 1000, 50, 900, false, 40},        // the plain drag
        {1500, 1000, 50, 900, false, 1000},    // never past the advance: it stays >= 0
        {-30000, 1000, 50, 900, false, -19100}, // the rightmost point stops at 20000
        {-30000, 1000, 0, 0, true, -30000},     // no points: only the advance limits
        {-70000, 1000, 0, 0, true, -64535},     // the advance stops at 65535
        {300, 1000, -19900, 100, false, 100},  // the leftmost point stops at -20000
    };
    for (const Case& c : cases)
        EXPECT_EQ(OriginLineShift(c.x, c.advance, c.xMin, c.xMax, c.empty), c.shift) << c.x;
}

} // namespace
