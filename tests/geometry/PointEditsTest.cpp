// Deleting selected points and contours, and the point context menu's
// outline changes: corner and smooth points and a contour's new start.

#include "OutlineBuilder.h"

#include "geometry/PointEdits.h"

#include <gtest/gtest.h>

namespace {

using Outline = std::vector<CGlyphPoint>;

// Both masks include OnCurve, so a point given one of them stays an on-curve point while it is
// selected or smooth.
constexpr uint16_t kSelectedFlag = PointFlag::OnCurve | PointFlag::Selected;
constexpr uint16_t kSmooth = PointFlag::OnCurve | PointFlag::Smooth;

TEST(DeleteSelectedContours, RemovesEveryContourHoldingASelectedPoint)
{
    // The first contour is selected only at its last point and the third at both ends, so one
    // selected point anywhere is enough, and two in the same contour must not cost a neighbour its
    // points. Only the middle contour has none and survives.
    Outline outline = MakeOutline({{{0, 0}, {100, 0}, {100, 100, kSelectedFlag}},
                                   {{200, 0}, {300, 0}, {300, 100}},
                                   {{400, 0, kSelectedFlag}, {500, 0}, {500, 100, kSelectedFlag}}});
    DeleteSelectedContours(outline);
    EXPECT_EQ(outline, MakeOutline({{{200, 0}, {300, 0}, {300, 100}}}));
}

TEST(DeleteSelectedContours, AFirstContourWithoutItsStartFlagIsTakenFromTheFirstPoint)
{
    Outline outline = MakeOutline({{{0, 0}, {100, 0}, {100, 100, kSelectedFlag}}, {{200, 0}, {300, 0}, {300, 100}}});
    // Without the flag nothing marks index 0 as a beginning. The contour must still be taken from
    // there, or its unselected points (0, 0) and (100, 0) would be left behind.
    outline[0].flags &= ~PointFlag::ContourStart;
    DeleteSelectedContours(outline);
    EXPECT_EQ(outline, MakeOutline({{{200, 0}, {300, 0}, {300, 100}}}));
}

TEST(DeleteSelectedContours, AnOpenLastContourRunsToTheLastPoint)
{
    Outline outline = MakeOutline({{{0, 0}, {100, 0}, {100, 100}}});
    outline.push_back(CGlyphPoint(200, 0, 0x0101));
    // The selected point is the middle one of the three, so the contour has to be followed back to
    // (200, 0) and on to the end of the vector. The closed contour before it holds no selected
    // point and stays whole.
    outline.push_back(CGlyphPoint(300, 0, kSelectedFlag));
    outline.push_back(CGlyphPoint(300, 100, 1));
    DeleteSelectedContours(outline);
    EXPECT_EQ(outline, MakeOutline({{{0, 0}, {100, 0}, {100, 100}}}));
}

TEST(DeleteSelectedPoints, TakesEverySelectedPointAndLeavesNoneSelected)
{
    // The first contour loses two of its five points and keeps its start and end. The second loses
    // all three, start and end included, and must vanish without leaving an empty contour.
    Outline outline =
        MakeOutline({{{0, 0}, {100, 0, kSelectedFlag}, {100, 100}, {50, 150, kSelectedFlag}, {0, 100}}, {{200, 0, kSelectedFlag}, {300, 0, kSelectedFlag}, {300, 100, kSelectedFlag}}});
    DeleteSelectedPoints(outline);
    EXPECT_EQ(outline, MakeOutline({{{0, 0}, {100, 100}, {0, 100}}}));
    EXPECT_FALSE(HasSelectedPoint(outline));
}

// A curve joint P at (100, 100) between handle A (index 1) and handle B (index 3).
Outline CurveJoint(CGlyphPoint a, CGlyphPoint b, uint16_t pointFlags = PointFlag::OnCurve)
{
    // Only the coordinates of a and b are used; both handles get kControl whatever flags they were
    // built with. The outline has six points, so index 6 is the first one beyond it.
    return MakeOutline({{{0, 0}, {a.x, a.y, kControl}, {100, 100, pointFlags}, {b.x, b.y, kControl}, {200, 0, kControl},
                         {150, -50, kControl}}});
}

TEST(SmoothPoint, CoincidentHandlesBecomeHorizontalKeepingTheirLengths)
{
    // Both handles at (100, 140): J = K = 40.
    Outline outline = CurveJoint(CGlyphPoint(100, 140, 0), CGlyphPoint(100, 140, 0));
    // The line from A to B has no direction here, so the handles are laid level with P: A at 100 -
    // 40 = 60 and B at 100 + 40 = 140, both with y = 100.
    ASSERT_TRUE(MakeSmoothPoint(outline, 2));
    EXPECT_EQ(outline[1].x, 60);
    EXPECT_EQ(outline[1].y, 100);
    EXPECT_EQ(outline[3].x, 140);
    EXPECT_EQ(outline[3].y, 100);
    EXPECT_TRUE(outline[2].HasFlag(PointFlag::Smooth));
}

TEST(SmoothPoint, AHandleLyingOnThePointTakesTheOthersLength)
{
    // A on P (J = 0), B 50 units to the upper right: A goes 50 back along A→B.
    Outline outline = CurveJoint(CGlyphPoint(100, 100, 0), CGlyphPoint(130, 140, 0));
    // B lies (30, 40) from P, which is 50 units. The same length the opposite way puts A at (100 -
    // 30, 100 - 40) = (70, 60), while B stays where it was.
    ASSERT_TRUE(MakeSmoothPoint(outline, 2));
    EXPECT_EQ(outline[1].x, 70);
    EXPECT_EQ(outline[1].y, 60);
    EXPECT_EQ(outline[3].x, 130);
    EXPECT_EQ(outline[3].y, 140);
}

TEST(SmoothPoint, HandlesThatWouldLeaveTheEditRangeChangeNothing)
{
    // Coincident handles 500 units above P turn level: the next one to x = 20490.
    Outline outline = MakeOutline({{{19000, 0}, {19990, 500, kControl}, {19990, 0}, {19990, 500, kControl},
                                    {19000, -900, kControl}}});
    const Outline before = outline;
    // Handles of length 500 would land at 19490 and 20490. Only the second is too far out, so
    // comparing the whole outline also catches a refusal that comes after the first handle has
    // moved.
    EXPECT_FALSE(MakeSmoothPoint(outline, 2));
    EXPECT_EQ(outline, before);
}

TEST(PointKinds, CornerAndSmoothNeedControlPointsOnBothSides)
{
    struct Case {
        const char* name;
        Outline outline;
        int point;
        bool corner;
        bool smooth;
    };
    // A joint between two handles can only change to the kind it is not yet. The line-curve joint
    // is marked smooth but has a control point on one side only, so both changes are refused.
    const Case cases[] = {
        {"smooth curve joint", CurveJoint(CGlyphPoint(60, 100, 0), CGlyphPoint(140, 100, 0), kSmooth), 2, true, false},
        {"corner curve joint", CurveJoint(CGlyphPoint(60, 100, 0), CGlyphPoint(140, 100, 0)), 2, false, true},
        {"line-curve joint", MakeOutline({{{0, 0}, {100, 100, kSmooth}, {150, 100, kControl}, {200, 50, kControl}, {200, 0}}}),
         1, false, false},
        {"control point", CurveJoint(CGlyphPoint(60, 100, 0), CGlyphPoint(140, 100, 0)), 1, false, false},
        {"beyond the outline", CurveJoint(CGlyphPoint(60, 100, 0), CGlyphPoint(140, 100, 0)), 6, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanMakeCornerPoint(c.outline, c.point), c.corner) << c.name;
        EXPECT_EQ(CanMakeSmoothPoint(c.outline, c.point), c.smooth) << c.name;
    }
}

TEST(ContourStart, TheThirdPointOfFiveBecomesTheStartInPlace)
{
    Outline outline = MakeOutline({{{-100, 0}, {-50, 0}, {-50, 50}},
                                   {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
                                   {{100, 0}, {150, 0}, {150, 50}}});
    // The middle contour begins at index 3, so index 5 is its third point, (3, 0). Its five points
    // rotate within indices 3 to 7, and the contours before and after keep their places.
    ASSERT_TRUE(CanMakeContourStart(outline, 5));
    ASSERT_TRUE(MakeContourStart(outline, 5));
    EXPECT_EQ(outline, MakeOutline({{{-100, 0}, {-50, 0}, {-50, 50}},
                                    {{3, 0}, {4, 0}, {5, 0}, {1, 0}, {2, 0}},
                                    {{100, 0}, {150, 0}, {150, 50}}}));
}

TEST(ContourStart, RefusedForStartsControlPointsAndOpenContours)
{
    const Outline closed = MakeOutline({{{0, 0}, {50, 0, kControl}, {100, 50, kControl}, {100, 100}, {0, 100}}});
    // Index 0 is already the start and index 1 is a control point. Index 3 of the same contour is
    // accepted, so the refusals come from the points and not from the contour.
    EXPECT_FALSE(CanMakeContourStart(closed, 0));
    EXPECT_FALSE(CanMakeContourStart(closed, 1));
    EXPECT_TRUE(CanMakeContourStart(closed, 3));
    Outline open = {CGlyphPoint(0, 0, 0x0101), CGlyphPoint(100, 0, 1), CGlyphPoint(100, 100, 1)};
    EXPECT_FALSE(CanMakeContourStart(open, 1));
    // The edit has to refuse by itself, even for a caller that did not ask CanMakeContourStart
    // first.
    EXPECT_FALSE(MakeContourStart(open, 1));
}

} // namespace
