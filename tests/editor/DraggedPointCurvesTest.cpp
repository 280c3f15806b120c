// Which curves a dragged point reshapes: both sides of an on-curve point, a
// control point's own curve, and the curve across its anchor only when that
// anchor is smooth; searches wrap round the contour and skip straight sides.

#include "editor/DraggedPointCurves.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t Smooth = PointFlag::OnCurve | PointFlag::Smooth;

// One closed contour: 0 start, curve 0-(1,2)-3, curve 3-(4,5)-6, straight
// 6-7, straight 7 back to 0. Points 3 and 0 are given their flags by the case.
std::vector<CGlyphPoint> Contour(uint16_t anchor3, uint16_t anchor0)
{
    std::vector<CGlyphPoint> outline = {
        {0, 0, uint16_t(anchor0 | PointFlag::ContourStart)},
        {0, 100, 0},
        {50, 200, 0},
        {150, 200, anchor3},
        {250, 200, 0},
        {300, 100, 0},
        {300, 0, On},
        {150, -50, uint16_t(On | PointFlag::ContourEnd)},
    };
    // A second contour after it, so that wrapping must stay inside the first.
    outline.push_back({500, 500, uint16_t(On | PointFlag::ContourStart)});
    outline.push_back({600, 600, 0});
    outline.push_back({700, 600, 0});
    outline.push_back({800, 500, uint16_t(On | PointFlag::ContourEnd)});
    return outline;
}

const DraggedCurve kFirst {0, 3, {1, 2}};
const DraggedCurve kSecond {3, 6, {4, 5}};

} // namespace

TEST(DraggedPointCurves, CurvesFoundForEachKindOfPoint)
{
    const struct {
        const char* what;
        uint16_t anchor3;
        int active;
        std::vector<DraggedCurve> curves;
    } cases[] = {
        {"on-curve between two curves", On, 3, {kFirst, kSecond}},
        {"on-curve between curve and line", On, 6, {kSecond}},
        {"on-curve between two lines", On, 7, {}},
        {"contour start: the closing side is straight", On, 0, {kFirst}},
        {"second control point, corner anchor after it", On, 2, {kFirst}},
        {"second control point, smooth anchor after it", Smooth, 2, {kFirst, kSecond}},
        {"first control point, corner anchor before it", On, 4, {kSecond}},
        {"first control point, smooth anchor before it", Smooth, 4, {kFirst, kSecond}},
        {"index past the outline", On, 12, {}},
        {"no index", On, -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurvesMovedByPoint(Contour(c.anchor3, On), c.active), c.curves) << c.what;
}

TEST(DraggedPointCurves, SearchesWrapAroundTheContour)
{
    // The contour's last segment is a curve back to its smooth start:
    // 0-(1,2)-3, then 3-(4,5)-0 closing.
    const std::vector<CGlyphPoint> outline = {
        {0, 0, uint16_t(PointFlag::OnCurve | PointFlag::Smooth | PointFlag::ContourStart)},
        {0, 100, 0},
        {100, 100, 0},
        {100, 0, PointFlag::OnCurve},
        {100, -100, 0},
        {0, -100, PointFlag::ContourEnd},
    };
    const DraggedCurve opening {0, 3, {1, 2}};
    const DraggedCurve closing {3, 0, {4, 5}};
    EXPECT_EQ(CurvesMovedByPoint(outline, 0), (std::vector<DraggedCurve> {closing, opening}));
    // The first control point of the contour: across the smooth start the closing curve.
    EXPECT_EQ(CurvesMovedByPoint(outline, 1), (std::vector<DraggedCurve> {closing, opening}));
    // The contour's last point, a second control point: its curve and, across
    // the smooth start, the opening one.
    EXPECT_EQ(CurvesMovedByPoint(outline, 5), (std::vector<DraggedCurve> {closing, opening}));
}

TEST(DraggedPointCurves, AContourOfControlPointsOnlyHasNoCurves)
{
    const std::vector<CGlyphPoint> outline = {
        {0, 0, PointFlag::ContourStart},
        {100, 0, 0},
        {100, 100, PointFlag::ContourEnd},
    };
    EXPECT_TRUE(CurvesMovedByPoint(outline, 1).empty());
}
