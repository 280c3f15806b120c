// Which metric lines the view draws for a glyph: the Windows box only when it
// differs, the rotated glyph's box, no advance line for fixed width, only the
// set insets of the bounding-box frame, and the origin drag moving the y axis.

#include "editor/MetricLinePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// The baseline glyph. At zoom 0.5 each expected coordinate is half the font value: 880 becomes 440
// and -120 becomes -60. The Windows metrics equal the ascent and descent, so tests change one of
// them to make the boxes differ.
MetricLineInput Glyph()
{
    MetricLineInput in;
    in.zoom = 0.5;
    in.left = -100;
    in.right = 700;
    in.bottom = -300;
    in.top = 600;
    in.advanceWidth = 1000;
    in.advanceHeight = 1000;
    in.vertOrigin = 880;
    in.ascent = 880;
    in.descent = 120;
    in.winAscent = 880;
    in.winDescent = 120;
    return in;
}

// Keeps the order of the plan, so callers can compare the result with a list or by index.
std::vector<PlannedMetricLine> WithPen(const std::vector<PlannedMetricLine>& lines, MetricPen pen)
{
    std::vector<PlannedMetricLine> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), [&](const PlannedMetricLine& l) { return l.pen == pen; });
    return out;
}

} // namespace

TEST(MetricLinePlan, EmBoxAndWindowsBox)
{
    MetricLineInput in = Glyph();
    const std::vector<PlannedMetricLine> same = PlanMetricLines(in);
    EXPECT_TRUE(WithPen(same, MetricPen::RedDotted).empty());
    ASSERT_EQ(WithPen(same, MetricPen::Red).size(), 1u);
    // The box reaches one pixel past its right and bottom edges: 1000 * 0.5 + 1 = 501 and -120 *
    // 0.5 - 1 = -61.
    EXPECT_EQ(WithPen(same, MetricPen::Red)[0], (PlannedMetricLine {MetricPen::Red, 0, -61, 501, 440, true}));

    in.winDescent = 200;
    const std::vector<PlannedMetricLine> differs = PlanMetricLines(in);
    ASSERT_EQ(WithPen(differs, MetricPen::RedDotted).size(), 1u);
    // Only the bottom moves: -200 * 0.5 - 1 = -101.
    EXPECT_EQ(WithPen(differs, MetricPen::RedDotted)[0], (PlannedMetricLine {MetricPen::RedDotted, 0, -101, 501, 440, true}));

    // A rotated glyph: A - advance height to A, and never the Windows box.
    in.rotated = true;
    // The bottom becomes (880 - 600) * 0.5 - 1 = 139. winDescent is still 200, so the Windows box
    // is absent because of the rotation and not because the boxes agree.
    in.advanceHeight = 600;
    const std::vector<PlannedMetricLine> rotated = PlanMetricLines(in);
    EXPECT_TRUE(WithPen(rotated, MetricPen::RedDotted).empty());
    ASSERT_EQ(WithPen(rotated, MetricPen::Red).size(), 1u);
    EXPECT_EQ(WithPen(rotated, MetricPen::Red)[0], (PlannedMetricLine {MetricPen::Red, 0, 139, 501, 440, true}));
}

TEST(MetricLinePlan, GreenLinesFollowTheGlyphsMetrics)
{
    MetricLineInput in = Glyph();
    EXPECT_EQ(WithPen(PlanMetricLines(in), MetricPen::Green),
              (std::vector<PlannedMetricLine> {{MetricPen::Green, 500, -300, 500, 600}}));
    // Stays set for the rest of the test, so no advance line at 500 appears among the palt and
    // vertical lines below.
    in.fixedWidth = true;
    EXPECT_TRUE(WithPen(PlanMetricLines(in), MetricPen::Green).empty());

    in.palt = true;
    in.paltPlacement = 100;
    in.paltAdvance = -200;
    in.verticalMetrics = true;
    in.vertOrigin = 900;
    const std::vector<PlannedMetricLine> green = WithPen(PlanMetricLines(in), MetricPen::Green);
    // Halved values again. The vertical origin is 900 (450) and the bottom of the advance 900 -
    // 1000 = -100 (-50). The palt box starts at -100 (-50) and ends at 1000 - 200 - 100 = 700
    // (350).
    const std::vector<PlannedMetricLine> expected = {
        {MetricPen::Green, -100, 450, 700, 450},
        {MetricPen::Green, -100, -50, 700, -50},
        {MetricPen::Green, -50, -300, -50, 600},
        {MetricPen::Green, 350, -300, 350, 600},
    };
    EXPECT_EQ(green, expected);
}

TEST(MetricLinePlan, OnlyNonZeroInsetsAreFramed)
{
    MetricLineInput in = Glyph();
    EXPECT_TRUE(WithPen(PlanMetricLines(in), MetricPen::Blue).empty());
    // The first inset moves the left edge to 100 (50 px) and the last raises the bottom from -120
    // to -80 (-40 px). The two zero insets give no line.
    in.boxOffset = {100, 0, 0, 40};
    const std::vector<PlannedMetricLine> blue = WithPen(PlanMetricLines(in), MetricPen::Blue);
    const std::vector<PlannedMetricLine> expected = {
        {MetricPen::Blue, 50, 440, 50, -41},
        {MetricPen::Blue, 50, -40, 501, -40},
    };
    EXPECT_EQ(blue, expected);
}

TEST(MetricLinePlan, OriginDragMovesOnlyTheYAxis)
{
    MetricLineInput in = Glyph();
    const std::vector<PlannedMetricLine> still = PlanMetricLines(in);
    in.originDragging = true;
    in.originDragX = 300;
    const std::vector<PlannedMetricLine> dragged = PlanMetricLines(in);
    const std::vector<PlannedMetricLine> navy = WithPen(dragged, MetricPen::NavyDotted);
    // The x axis keeps its place, and the y axis goes to 300 * 0.5 = 150.
    const std::vector<PlannedMetricLine> expected = {
        {MetricPen::NavyDotted, -100, 0, 700, 0},
        {MetricPen::NavyDotted, 150, -300, 150, 600},
    };
    EXPECT_EQ(navy, expected);
    ASSERT_EQ(still.size(), dragged.size());
    // The loop starts after the two axis lines at the head of the plan. All other lines must be
    // identical, or the drag would shift metrics as well as the axis.
    for (size_t i = 2; i < still.size(); ++i)
        EXPECT_EQ(still[i], dragged[i]);
}

// Insets and metrics come from the settings file and the font: values at the
// ends of the int range saturate instead of overflowing.
TEST(MetricLinePlan, ExtremeValuesSaturate)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    MetricLineInput in = Glyph();
    in.zoom = 1;
    // Subtracting the smallest int from a positive edge leaves the int range, so the top and right
    // edges stop at kMax while the left and bottom ones stop at kMin.
    in.boxOffset = {kMin, kMin, kMin, kMin};
    const std::vector<PlannedMetricLine> blue = WithPen(PlanMetricLines(in), MetricPen::Blue);
    ASSERT_EQ(blue.size(), 4u);
    EXPECT_EQ(blue[0].x1, kMin);
    EXPECT_EQ(blue[0].y1, kMax);
    EXPECT_EQ(blue[1].x1, kMax);
    EXPECT_EQ(blue[2].x2, kMax);
    EXPECT_EQ(blue[3].y1, kMin);

    in = Glyph();
    in.zoom = 1;
    in.winDescent = kMin;
    in.descent = kMin;
    in.advanceWidth = kMax;
    in.rotated = true;
    in.ascent = kMin;
    in.advanceHeight = kMax;
    const std::vector<PlannedMetricLine> red = WithPen(PlanMetricLines(in), MetricPen::Red);
    ASSERT_EQ(red.size(), 1u);
    // The extra pixel on the right would take kMax + 1 out of range, and the bottom is kMin -
    // kMax, so each stops at its own limit.
    EXPECT_EQ(red[0].x2, kMax);
    EXPECT_EQ(red[0].y1, kMin);
}
