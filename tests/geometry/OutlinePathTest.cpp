// Turning an outline into a closed path and an open tail: how contours close,
// what becomes of the contour still being drawn, and the unfinished curve at
// its end.

#include "geometry/OutlinePath.h"

#include <gtest/gtest.h>

namespace {

constexpr int On = PointFlag::OnCurve;
constexpr int Start = PointFlag::ContourStart | PointFlag::OnCurve;
constexpr int End = PointFlag::ContourEnd;

// "M x,y", "L x,y" and "C x,y x,y x,y" for each element of the path.
std::string Describe(const QPainterPath& path)
{
    std::string text;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const std::string at = std::to_string(int(e.x)) + "," + std::to_string(int(e.y));
        if (e.type == QPainterPath::MoveToElement)
            text += (text.empty() ? "M " : " M ") + at;
        else if (e.type == QPainterPath::LineToElement)
            text += " L " + at;
        else if (e.type == QPainterPath::CurveToElement)
            text += " C " + at;
        else
            text += " " + at;
    }
    return text;
}

OutlinePaths Build(const std::vector<CGlyphPoint>& outline, UnfinishedCurve unfinished = UnfinishedCurve::Drop)
{
    return BuildOutlinePaths(outline, [](const CGlyphPoint& p) { return QPointF(p.x, p.y); }, unfinished);
}

TEST(OutlinePathTest, ContoursCloseWithALineOrWithACurveBackToTheirStart)
{
    const OutlinePaths lines = Build({{0, 0, Start}, {10, 0, On}, {10, 10, On | End}});
    EXPECT_EQ(Describe(lines.closed), "M 0,0 L 10,0 L 10,10 L 0,0");
    EXPECT_TRUE(lines.openTail.isEmpty());

    // The contour ends on a control point: the closing curve returns to the start.
    const OutlinePaths curve = Build({{0, 0, Start}, {10, 0, On}, {10, 10, 0}, {0, 10, End}});
    EXPECT_EQ(Describe(curve.closed), "M 0,0 L 10,0 C 10,10 0,10 0,0");
    EXPECT_EQ(curve.closed.fillRule(), Qt::WindingFill);
}

TEST(OutlinePathTest, TheContourStillBeingDrawnIsAnOpenTail)
{
    const std::vector<CGlyphPoint> outline = {{0, 0, Start},   {10, 0, On},      {10, 10, On | End},
                                              {20, 20, Start}, {30, 20, On},     {40, 30, 0},
                                              {50, 30, On},    {60, 40, 0}};
    const OutlinePaths paths = Build(outline);
    EXPECT_EQ(Describe(paths.closed), "M 0,0 L 10,0 L 10,10 L 0,0");
    // The trailing control point has no end: its curve is not drawn. A single
    // control point between two on-curve points still makes a curve.
    EXPECT_EQ(Describe(paths.openTail), "M 20,20 L 30,20 C 40,30 40,30 50,30");
    const OutlinePaths kept = Build(outline, UnfinishedCurve::Keep);
    EXPECT_EQ(Describe(kept.openTail), "M 20,20 L 30,20 C 40,30 40,30 50,30 L 60,40");
}

TEST(OutlinePathTest, TwoTrailingControlPointsAreDroppedTogether)
{
    const OutlinePaths paths = Build({{0, 0, Start}, {10, 0, On}, {20, 10, 0}, {30, 10, 0}});
    EXPECT_EQ(Describe(paths.openTail), "M 0,0 L 10,0");
    EXPECT_TRUE(paths.closed.isEmpty());
}

TEST(OutlinePathTest, AnOutlineWithoutAnyContourEndIsOpenThroughout)
{
    const OutlinePaths paths = Build({{0, 0, Start}, {10, 0, On}, {20, 20, Start}, {30, 20, On}});
    EXPECT_TRUE(paths.closed.isEmpty());
    EXPECT_EQ(Describe(paths.openTail), "M 0,0 L 10,0 M 20,20 L 30,20");
    // A lone start point draws nothing.
    EXPECT_TRUE(Build({{5, 5, Start}}).openTail.isEmpty());
    EXPECT_TRUE(Build({}).closed.isEmpty());
}

} // namespace
