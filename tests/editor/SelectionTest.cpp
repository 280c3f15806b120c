/*
 * Checks how a selection gets its rectangle and centre, how the cursor finds a segment, and how
 * dragging that segment bends it. The outlines are small lists of flagged points, in which a
 * contour runs from its start flag to its end flag and closes back to its first point. A segment
 * is named by the index of its starting point in the whole outline, and a position on it by a
 * parameter from 0 to 1. Those two values, as reported by the hit tests, are also what DragSegment
 * takes, together with a copy of the outline from before the drag.
 */
#include "editor/HitTest.h"
#include "editor/SegmentDrag.h"
#include "editor/Selection.h"
#include "geometry/OutlineShapes.h"

#include <gtest/gtest.h>

namespace {

// Adds to the selection already there and does not replace it, which lets a test widen its
// selection in steps. The indices are not checked, so they must lie within the outline.
void SelectPoints(std::vector<CGlyphPoint>& outline, std::initializer_list<int> indices)
{
    for (int i : indices)
        outline[i].flags |= PointFlag::Selected;
}

TEST(SelectionState, UpdateSelectionSetsRectangleAndCentre)
{
    CCharData glyph;
    glyph.m_Outline = Rect(-3, -3, 4, 4);
    // Two opposite corners are enough to span the whole square.
    SelectPoints(glyph.m_Outline, {0, 2});
    ASSERT_NE(UpdateSelection(glyph, 1), 0);
    EXPECT_EQ(glyph.m_Edit->m_bSelection, 1);
    EXPECT_EQ(glyph.m_Edit->m_rcSelection, (GlyphRect{-3, -3, 4, 4}));
    // (-3 + 4) / 2 truncates to 0, not 1.
    EXPECT_EQ(glyph.m_Edit->m_TransformCenterX, 0);
    EXPECT_EQ(glyph.m_Edit->m_TransformCenterY, 0);
}

TEST(SelectionState, PointsAtOnePlaceAreNotTransformable)
{
    // The two selected points share one place, so the selection has neither width nor height.
    // UpdateSelection then reports 0 and leaves the old centre of 77 alone.
    // HasMultiplePointsSelected counts points and not places, so it still says true.
    CCharData glyph;
    glyph.m_Outline = {CGlyphPoint(5, 5, 0x0501), CGlyphPoint(5, 5, 0x0401), CGlyphPoint(9, 0, 0x0201)};
    glyph.m_Edit.Write().m_TransformCenterX = 77;
    EXPECT_EQ(UpdateSelection(glyph, 1), 0);
    EXPECT_EQ(glyph.m_Edit->m_bSelection, 0);
    EXPECT_EQ(glyph.m_Edit->m_TransformCenterX, 77);
    EXPECT_TRUE(HasMultiplePointsSelected(glyph.m_Outline));

    glyph.m_Outline[1].flags &= ~PointFlag::Selected;
    EXPECT_EQ(UpdateSelection(glyph, 1), 0);
    EXPECT_FALSE(HasMultiplePointsSelected(glyph.m_Outline));
}

TEST(SelectionState, NoSelectionKeepsTheOldRectangle)
{
    CCharData glyph;
    glyph.m_Outline = Rect(0, 0, 10, 10);
    // With nothing selected the rectangle is left as it was, so only the return value tells that
    // it is out of date.
    glyph.m_Edit.Write().m_rcSelection = {1, 2, 3, 4};
    EXPECT_FALSE(CalcSelectionRect(glyph));
    EXPECT_EQ(glyph.m_Edit->m_rcSelection, (GlyphRect{1, 2, 3, 4}));
}

TEST(ContourInside, CounterInsideOuterButNotTheOtherWay)
{
    // The container's first and last index come first, then those of the contour being tested.
    // Swapping the two pairs turns the answer round, as the second check shows.
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 100);
    AppendRect(outline, 20, 20, 80, 80, false);
    AppendRect(outline, 90, 40, 140, 60); // sticks out of the first
    EXPECT_TRUE(IsContourInsideContour(outline, 0, 3, 4, 7));
    EXPECT_FALSE(IsContourInsideContour(outline, 4, 7, 0, 3));
    EXPECT_FALSE(IsContourInsideContour(outline, 0, 3, 8, 11));
    // A contour sharing an edge with its container still lies inside it.
    std::vector<CGlyphPoint> touching = Rect(0, 0, 100, 100);
    AppendRect(touching, 0, 0, 50, 50);
    EXPECT_TRUE(IsContourInsideContour(touching, 0, 3, 4, 7));
}

TEST(ContourInside, DegenerateContourIsNeverInside)
{
    // Both points lie well within the square, but two points joined by lines enclose no area, so
    // the answer is false.
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 100);
    outline.emplace_back(10, 10, PointFlag::OnCurveContourStart);
    outline.emplace_back(20, 20, PointFlag::OnCurve | PointFlag::ContourEnd);
    EXPECT_FALSE(IsContourInsideContour(outline, 0, 3, 4, 5));
}

TEST(Snapping, LinesSnapToMultiplesOf45Degrees)
{
    struct Case {
        int x1, y1;
        QPoint expected;
    };
    // The larger of the two distances is kept and the other becomes 0 or equal to it. (10, 3) is
    // about 17 degrees up and goes flat to (10, 0); (10, 7) is 35 degrees, nearer to 45, and
    // becomes (10, 10). (-10, -4), at just under 22 degrees, is still flat, since the halfway
    // angle is 22.5.
    const Case cases[] = {
        {10, 3, {10, 0}},   {10, 7, {10, 10}},  {-3, 10, {0, 10}},   {-10, -4, {-10, 0}},
        {0, 25, {0, 25}},   {-7, 10, {-10, 10}}, {-9, -8, {-9, -9}}, {6, -9, {9, -9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapLineTo45Degrees(0, 0, c.x1, c.y1), c.expected) << c.x1 << "," << c.y1;
}

TEST(Snapping, ProjectionKeepsTheHandleDirection)
{
    const CDBPoint p(0, 0), a(10, 0);
    // Only the part of (30, 40) along the line counts, which gives (30, 0). The result may lie
    // beyond the handle at (10, 0).
    const CDBPoint projected = ProjectPointOntoLine(p, a, CDBPoint(30, 40));
    EXPECT_NEAR(projected.x, 30, 1e-9);
    EXPECT_NEAR(projected.y, 0, 1e-9);
    // A handle lying on its point cannot give a direction: the point stays.
    EXPECT_EQ(ProjectPointOntoLine(p, p, CDBPoint(5, 5)), p);
    EXPECT_EQ(ProjectPointOntoLine(p, a, a), a);
}

TEST(ZoomHistory, TrimStopsAtTheFirstClearlySmallerZoom)
{
    // Trimming works from the newest entry back: 3.0 is larger than the current 2.0 and 1.95 is
    // too close to it, so both go. 1.5 is clearly smaller and ends the trimming, leaving the older
    // entries as they are.
    std::vector<double> history{1.0, 1.5, 1.95, 3.0};
    TrimZoomHistory(history, 2.0);
    EXPECT_EQ(history, (std::vector<double>{1.0, 1.5}));
}

// --- Hit tests: cursor in zoomed font units, zoom 1 unless given.

TEST(HitTests, StraightSegmentBandReachesBeyondItsEnds)
{
    // The cursor is 2 pixels above the bottom edge and halfway along it, hence segment 0 and a
    // parameter near 0.5.
    const std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 50);
    const ViewScale view;
    SegmentHit hit;
    ASSERT_TRUE(HitTestSegment(outline, 3, 50, 2, view, &hit));
    EXPECT_EQ(hit.index, 0);
    EXPECT_NEAR(hit.param, 0.5, 0.03);
    // One pixel beyond the bottom edge's end, on its axis.
    EXPECT_TRUE(IsPointNearSegment(101, 0, CDBPoint(0, 0), CDBPoint(100, 0), 3, view));
    // The reach past an end is limited: 1 pixel beyond still hits, 3 pixels do not. Sideways, 4
    // pixels are too far for a width of 3.
    EXPECT_FALSE(IsPointNearSegment(103, 0, CDBPoint(0, 0), CDBPoint(100, 0), 3, view));
    EXPECT_FALSE(IsPointNearSegment(50, 4, CDBPoint(0, 0), CDBPoint(100, 0), 3, view));
    // 144 dots per inch widen the band to 4.5 pixels.
    const ViewScale dense{1.0, 144, 144};
    // The width is meant for 96 dots per inch, so here it becomes 3 * 144 / 96 = 4.5, and a cursor
    // 4 pixels away is inside.
    EXPECT_TRUE(IsPointNearSegment(50, 4, CDBPoint(0, 0), CDBPoint(100, 0), 3, dense));
    EXPECT_FALSE(HitTestSegment(outline, 3, 50, 25, view));
}

TEST(HitTests, CurveHitReportsItsStartAndParameter)
{
    // A half-round arch from (0, 0) to (300, 0), closed by the baseline.
    const std::vector<CGlyphPoint> outline{CGlyphPoint(0, 0, 0x0101), CGlyphPoint(300, 0, 0x0001),
                                           CGlyphPoint(300, 200, 0x0000), CGlyphPoint(0, 200, 0x0200)};
    // The cursor is given in zoomed units while the outline stays in font units, so at zoom 2 each
    // outline position doubles before the two are compared.
    const ViewScale view{2.0, 96, 96};
    SegmentHit hit;
    // The curve's top at t = 0.5 is (150, 150); zoomed: (300, 300).
    ASSERT_TRUE(HitTestSegment(outline, 3, 300, 300, view, &hit));
    // The curve starts at point 1 and ends at point 0, passing the end of the list. The index
    // reported is that of its start.
    EXPECT_EQ(hit.index, 1);
    EXPECT_NEAR(hit.param, 0.5, 0.02);
    EXPECT_FALSE(HitTestSegment(outline, 3, 300, 250, view));
}

TEST(HitTests, SelectedOutlineTestsOnlyFullySelectedSegments)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 100, 100);
    const ViewScale view;
    SelectPoints(outline, {0, 1});
    SegmentHit hit;
    ASSERT_TRUE(HitTestCurrentOutline(outline, 6, 50, 0, view, &hit));
    EXPECT_EQ(hit.index, 0);
    // The right edge runs from point 1 to point 2, and point 2 is not selected.
    EXPECT_FALSE(HitTestCurrentOutline(outline, 6, 100, 50, view));
    // The closing edge from the last point back to the first.
    SelectPoints(outline, {3});
    ASSERT_TRUE(HitTestCurrentOutline(outline, 6, 0, 50, view, &hit));
    EXPECT_EQ(hit.index, 3);
}

TEST(HitTests, ContourOutsideTheCursorBoxIsSkippedAndOpenContourEndsTheTest)
{
    std::vector<CGlyphPoint> outline = Rect(0, 0, 10, 10);
    AppendRect(outline, 500, 500, 600, 600);
    SegmentHit hit;
    ASSERT_TRUE(HitTestSegment(outline, 3, 550, 500, ViewScale{}, &hit));
    // The index counts from the start of the outline and not of the contour, so the second
    // contour's first edge is 4.
    EXPECT_EQ(hit.index, 4);
    // Without its end flag the second contour is open. The search gives up there, although the
    // cursor still lies on the same edge.
    outline[7].flags &= ~PointFlag::ContourEnd;
    EXPECT_FALSE(HitTestSegment(outline, 3, 550, 500, ViewScale{}));
}

TEST(HitTests, GlyphAndCutPieceUseTheirOwnWidths)
{
    // The same square and the same cursor, 5 pixels from the bottom edge, serve both calls. Only
    // the width each one uses can make the answers differ.
    CCharData glyph;
    glyph.m_Outline = Rect(0, 0, 100, 100);
    glyph.m_Edit.Write().m_CutPiece = Rect(0, 0, 100, 100);
    EXPECT_FALSE(HitTestGlyphSegment(glyph, 50, 5, ViewScale{}));
    EXPECT_TRUE(HitTestCutPieceSegment(glyph, 50, 5, ViewScale{}));
}

// --- Segment drag

struct DragFixture {
    std::vector<CGlyphPoint> outline;
    SegmentDragState drag;

    // Call this after filling the outline, because it takes the copy that the drag is measured
    // against. The grab position is where the mouse went down, and a move is the cursor's distance
    // from it.
    void Begin(int grabX, int grabY)
    {
        drag.copy = outline;
        drag.grabX = grabX;
        drag.grabY = grabY;
    }
};

TEST(SegmentDrag, LineTurnsIntoCurveOnlyBeyondOneUnit)
{
    DragFixture f;
    f.outline = Rect(0, 0, 300, 300);
    f.Begin(150, 0);
    // One unit each way is still treated as a click, so the line stays a line. At two units it
    // becomes a curve, and two control points are inserted into the outline and the copy alike.
    EXPECT_FALSE(DragSegment(f.outline, f.drag, 0, 0.5, 151, 1));
    EXPECT_EQ(f.outline.size(), 4u);

    ASSERT_TRUE(DragSegment(f.outline, f.drag, 0, 0.5, 152, 2));
    ASSERT_EQ(f.outline.size(), 6u);
    // The copy holds the new control points at the line's thirds.
    EXPECT_EQ(f.drag.copy[1], CGlyphPoint(100, 0, PointFlag::HandleLine));
    EXPECT_EQ(f.drag.copy[2], CGlyphPoint(200, 0, PointFlag::HandleLine));
    EXPECT_FALSE(f.outline[1].IsOnCurve());
    EXPECT_TRUE(f.outline[1].HasFlag(PointFlag::HandleLine));
}

TEST(SegmentDrag, ClosingLineMovesTheContourEndToTheNewControlPoint)
{
    DragFixture f;
    f.outline = Rect(0, 0, 300, 300);
    f.Begin(0, 150);
    // Segment 3 runs from the last point back to the first, so the new control points go in at 4
    // and 5. The end flag has to move from 3 to 5, or the contour would stop before its own
    // closing curve.
    ASSERT_TRUE(DragSegment(f.outline, f.drag, 3, 0.5, -30, 150));
    ASSERT_EQ(f.outline.size(), 6u);
    EXPECT_FALSE(f.outline[3].HasFlag(PointFlag::ContourEnd));
    EXPECT_EQ(f.outline[5].flags & (PointFlag::ContourEnd | PointFlag::HandleLine),
              PointFlag::ContourEnd | PointFlag::HandleLine);
}

TEST(SegmentDrag, WeightsMoveOneOrBothControlPoints)
{
    const std::vector<CGlyphPoint> curve{CGlyphPoint(0, 0, 0x0101), CGlyphPoint(100, 0, 0), CGlyphPoint(200, 0, 0),
                                         CGlyphPoint(300, 0, 0x0001), CGlyphPoint(150, -100, 0x0201)};
    struct Case {
        double t;
        bool firstMoves, secondMoves;
    };
    // The curve starts flat at y 0, so a y other than 0 shows which control point moved. Near an
    // end only the control point on that side follows the mouse; in the middle both do.
    for (const Case& c : {Case{0.1, true, false}, Case{0.9, false, true}, Case{0.5, true, true}}) {
        DragFixture f;
        f.outline = curve;
        f.Begin(0, 0);
        ASSERT_TRUE(DragSegment(f.outline, f.drag, 0, c.t, 0, 30));
        EXPECT_EQ(f.outline[1].y != 0, c.firstMoves) << c.t;
        EXPECT_EQ(f.outline[2].y != 0, c.secondMoves) << c.t;
    }
    // At the middle both share the move equally: each control point rises by
    // 4/3 of the drag.
    DragFixture f;
    f.outline = curve;
    f.Begin(0, 0);
    // At t = 0.5 each control point has a weight of 3/8, together 3/4. To lift the curve by 30
    // both must rise by 30 / (3/4) = 40.
    DragSegment(f.outline, f.drag, 0, 0.5, 0, 30);
    EXPECT_EQ(f.outline[1].y, 40);
    EXPECT_EQ(f.outline[2].y, 40);
}

TEST(SegmentDrag, SmoothStartKeepsItsHandleDirection)
{
    DragFixture f;
    // The start point is smooth with its first control point lying on it.
    f.outline = {CGlyphPoint(0, 0, 0x2101), CGlyphPoint(0, 0, 0), CGlyphPoint(200, 0, 0), CGlyphPoint(300, 0, 0x0001),
                 CGlyphPoint(150, -100, 0x0201)};
    f.Begin(0, 0);
    // t 0.3 is on the first control point's side, so that point would normally follow. Lying on
    // its smooth start point it has no direction to slide along, and so it stays put.
    DragSegment(f.outline, f.drag, 0, 0.3, 0, 30);
    EXPECT_EQ(f.outline[1].x, 0);
    EXPECT_EQ(f.outline[1].y, 0);
}

TEST(SegmentDrag, ParametersOutsideTheDragWindowChangeNothing)
{
    const std::vector<CGlyphPoint> curve{CGlyphPoint(0, 0, 0x0101), CGlyphPoint(100, 0, 0), CGlyphPoint(200, 0, 0),
                                         CGlyphPoint(300, 0, 0x0201)};
    // At 0 and 1 the control points have no influence on the curve, and 0.05 and 0.95 are still
    // too close to the ends. NaN is in the list because each ordered comparison with it is false,
    // so a plain test for too small or too large would let it through.
    for (double t : {0.0, 1.0, 0.05, 0.95, std::nan("")}) {
        DragFixture f;
        f.outline = curve;
        f.Begin(0, 0);
        EXPECT_FALSE(DragSegment(f.outline, f.drag, 0, t, 0, 50)) << t;
        EXPECT_EQ(f.outline, curve);
    }
}

} // namespace
