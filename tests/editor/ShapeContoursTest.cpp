// The contours the rectangle and ellipse tools add, and which way they run.

#include "editor/ShapeContours.h"
#include "geometry/ContourRegion.h"
#include "geometry/OutlineShapes.h"

#include <gtest/gtest.h>

namespace {

// Direction of the glyph's last contour: true when counter-clockwise.
bool lastRunsCounterClockwise(const CCharData& glyph)
{
    // The shapes are appended, so the contour just added is the last one. The outline must hold at
    // least one contour, since back() on an empty list is undefined.
    const std::vector<ContourRange> contours = FindContours(glyph.m_Outline);
    return ContourSignedArea(glyph.m_Outline, contours.back()) > 0;
}

TEST(ShapeContours, EllipseHasTwelvePointsAroundItsCentre)
{
    // The corners come top right first, yet the points start at the left extreme and pass the
    // bottom next, which is counter-clockwise with y up. Control points are rounded to whole
    // units: 30 - 30 x 0.5523 = 13.43 gives 13, and 50 - 50 x 0.5523 = 22.39 gives 22.
    CCharData glyph;
    AddEllipseContour(glyph, 100, 60, 0, 0);
    const std::vector<CGlyphPoint> expected{
        {0, 30, 0x2101}, {0, 13, 0},      {22, 0, 0},       {50, 0, 0x2001}, {78, 0, 0},   {100, 13, 0},
        {100, 30, 0x2001}, {100, 47, 0}, {78, 60, 0},      {50, 60, 0x2001}, {22, 60, 0}, {0, 47, 0x0200},
    };
    EXPECT_EQ(glyph.m_Outline, expected);
    EXPECT_TRUE(lastRunsCounterClockwise(glyph));

    CCharData clockwise;
    // Both settings are needed: the variant counts only while the menu flag is set. The start
    // point stays (0, 30) and the other points follow in reverse, while 0x0100 stays on the first
    // point and 0x0200 on the last.
    clockwise.m_Edit.Write().m_bVariantFromMenu = 1;
    clockwise.m_Edit.Set(&CharEditState::m_EllipseVariant, 0);
    AddEllipseContour(clockwise, 0, 0, 100, 60);
    const std::vector<CGlyphPoint> reversed{
        {0, 30, 0x2101}, {0, 47, 0},      {22, 60, 0},      {50, 60, 0x2001}, {78, 60, 0}, {100, 47, 0},
        {100, 30, 0x2001}, {100, 13, 0}, {78, 0, 0},       {50, 0, 0x2001},  {22, 0, 0},  {0, 13, 0x0200},
    };
    EXPECT_EQ(clockwise.m_Outline, reversed);
}

TEST(ShapeContours, RectangleDirectionFollowsNesting)
{
    CCharData glyph;
    AddRectangleContour(glyph, 0, 0, 1000, 1000);
    EXPECT_TRUE(lastRunsCounterClockwise(glyph));
    EXPECT_EQ(glyph.m_Outline.front().flags, 0x0101);
    EXPECT_EQ(glyph.m_Outline.back().flags, 0x0201);
    // Inside the outer contour: a hole.
    AddRectangleContour(glyph, 800, 800, 200, 200);
    EXPECT_TRUE(!lastRunsCounterClockwise(glyph));
    // Inside the hole: counter-clockwise again.
    AddRectangleContour(glyph, 400, 400, 600, 600);
    EXPECT_TRUE(lastRunsCounterClockwise(glyph));
    EXPECT_EQ(glyph.m_Outline.size(), 12u);
}

TEST(ShapeContours, AShapeAcrossAnEdgeIsNotInsideThatContour)
{
    CCharData glyph;
    glyph.m_Outline = Rect(0, 0, 1000, 1000);
    // Two corners lie inside the square and two beyond its right edge at 1000, so the shape counts
    // as outside and keeps the outer direction.
    AddRectangleContour(glyph, 900, 400, 1100, 600);
    EXPECT_TRUE(lastRunsCounterClockwise(glyph));
    // An ellipse is probed at its four extremes: its box corners may stick out.
    CCharData round;
    round.m_Outline = Rect(0, 0, 1000, 1000);
    // The extremes (0, 500), (500, 0), (1000, 500) and (500, 1000) lie exactly on the square's
    // edges, so touching an edge still counts as inside.
    AddEllipseContour(round, 0, 0, 1000, 1000);
    EXPECT_FALSE(lastRunsCounterClockwise(round));
    CCharData across;
    across.m_Outline = Rect(0, 0, 1000, 1000);
    // Only the right extreme (1200, 700) is outside; one is enough.
    AddEllipseContour(across, 500, 500, 1200, 900);
    EXPECT_TRUE(lastRunsCounterClockwise(across));
}

TEST(ShapeContours, ChosenVariantDecidesTheDirection)
{
    struct Case {
        uint8_t variant;
        bool counterClockwise;
    } cases[] = {{0, false}, {2, false}, {1, true}, {7, true}};
    // The lowest bit decides: even variants run clockwise, odd ones counter-clockwise, even in an
    // empty glyph. The cast to int makes a failure print a number instead of a character.
    for (const Case& c : cases) {
        CCharData empty;
        empty.m_Edit.Write().m_bVariantFromMenu = 1;
        empty.m_Edit.Write().m_RectVariant = c.variant;
        AddRectangleContour(empty, 0, 0, 10, 10);
        EXPECT_EQ(lastRunsCounterClockwise(empty), c.counterClockwise) << int(c.variant);
    }
    // Without the chosen flag the variant's bit does not count.
    CCharData automatic;
    automatic.m_Edit.Set(&CharEditState::m_RectVariant, 0);
    AddRectangleContour(automatic, 0, 0, 10, 10);
    EXPECT_TRUE(lastRunsCounterClockwise(automatic));
}

TEST(ShapeContours, DegenerateShapesAreAppendedAsTheyAre)
{
    CCharData glyph;
    // Zero width still gives four points, with no merging of equal ones. Such a contour has no
    // area, so its direction cannot be tested.
    AddRectangleContour(glyph, 5, 5, 5, 20);
    ASSERT_EQ(glyph.m_Outline.size(), 4u);
    EXPECT_EQ(glyph.m_Outline[1].x, 5);
}

TEST(ShapeContours, CurveConversionMarksAreCleared)
{
    CCharData glyph;
    glyph.m_Outline = Rect(0, 0, 10, 10);
    // The result tells whether a mark was removed. Comparing with a fresh rectangle afterwards
    // shows that the other flag bits survive.
    EXPECT_FALSE(ClearCurveConversionMarks(glyph));
    glyph.m_Outline[1].flags |= PointFlag::HandleLine;
    EXPECT_TRUE(ClearCurveConversionMarks(glyph));
    EXPECT_EQ(glyph.m_Outline, Rect(0, 0, 10, 10));
}

} // namespace
