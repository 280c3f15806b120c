// The measuring line: the points it dots and labels, the label texts of
// distances and angles, and the stretch of a guide line its dimensions cover,
// which starts at the outermost crossing where the outline leaves the box.

#include "editor/MeasureLinePlan.h"

#include <gtest/gtest.h>

namespace {

constexpr int Start = PointFlag::ContourStart | PointFlag::OnCurve;
constexpr int On = PointFlag::OnCurve;
constexpr int End = PointFlag::ContourEnd | PointFlag::OnCurve;

std::vector<CGlyphPoint> Box(int x0, int y0, int x1, int y1)
{
    return {{x0, y0, Start}, {x1, y0, On}, {x1, y1, On}, {x0, y1, End}};
}

std::vector<double> Xs(const std::vector<CDBPoint>& points)
{
    std::vector<double> xs;
    for (const CDBPoint& p : points)
        xs.push_back(p.x);
    return xs;
}

} // namespace

TEST(MeasureLinePlan, ARulerAcrossNoContourHasItsTwoEndsAndTheTotal)
{
    const MeasurePlan plan = PlanMeasureLine({0, 0}, {300, 400}, Box(600, 600, 700, 700), false);
    ASSERT_EQ(plan.points.size(), 2u);
    const std::vector<MeasureLabel> labels = MeasureDistanceLabels(plan.points);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "500");
    EXPECT_EQ(labels[0].at.x, 150);
}

TEST(MeasureLinePlan, CrossingsAreOrderedFromTheStart)
{
    const MeasurePlan plan = PlanMeasureLine({1000, 50}, {0, 50}, Box(200, 0, 600, 100), false);
    EXPECT_EQ(Xs(plan.points), (std::vector<double> {1000, 600, 200, 0}));
    std::vector<QString> texts;
    for (const MeasureLabel& l : MeasureDistanceLabels(plan.points))
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<QString> {"400", "400", "200"}));
}

TEST(MeasureLinePlan, LabelTexts)
{
    EXPECT_EQ(MeasureDistanceLabels({{0, 0}, {125, 0}})[0].text, "125");
    EXPECT_EQ(MeasureDistanceLabels({{0, 0}, {125.04, 0}})[0].text, "125.0");
    EXPECT_TRUE(MeasureDistanceLabels({{0, 0}, {0.04, 0}}).empty());
    const struct {
        CDBPoint to;
        const char* text;
    } angles[] = {{{0, 100}, "　90°"}, {{-100, 0}, "　180°"}, {{0, -100}, "　-90°"}, {{100, 100}, "　45°"},
                  {{100, 50}, "　26.6°"}};
    for (const auto& a : angles)
        EXPECT_EQ(MeasureAngleLabel({0, 0}, a.to), QString::fromUtf8(a.text));
}

TEST(MeasureLinePlan, GuideMeasuresFromTheOutermostCrossingOutsideTheBox)
{
    // A horizontal guide at y 50 across an advance of 1000; the outline pokes
    // out on the left (to -100) but not on the right.
    CGuideLine guide(50, 0);
    const auto [p, q] = GuideDimensionEnds(guide, true, 880, 120, 1000);
    EXPECT_EQ(Xs({p, q}), (std::vector<double> {0, 1000}));
    const MeasurePlan plan = PlanMeasureLine(p, q, Box(-100, 0, 500, 100), true);
    EXPECT_EQ(Xs(plan.points), (std::vector<double> {-100, 500, 1000}));
}

TEST(MeasureLinePlan, TiltedGuideIsMeasuredInsideTheBox)
{
    // y = x: inside the box from (0, 0) to (880, 880).
    CGuideLine guide(0, 45);
    const auto [p, q] = GuideDimensionEnds(guide, true, 880, 120, 1000);
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(q.x, 880, 1e-9);
    EXPECT_NEAR(q.y, 880, 1e-9);
}
