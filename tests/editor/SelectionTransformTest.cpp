/*
 * Checks moving, turning, scaling and skewing the selected points, first on a bare glyph and then
 * through the menu-level commands. The transforms work on the points flagged as selected, take
 * handles along where the point type asks for it, and either change the whole selection or refuse
 * and change nothing. The turns and skews are made about the centre stored in the glyph's edit
 * state. The commands read their values from the document's m_TransformDialogs and, on success,
 * also bring the selection rectangle, the centre, the undo history and the modified marks up to
 * date.
 */
#include "editor/SelectionTransform.h"
#include "editor/TransformCommands.h"
#include "geometry/OutlineShapes.h"
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

namespace {

// A contour around a corner point (index 1) with both handles, and a smooth
// point (index 4) with both handles.
std::vector<CGlyphPoint> HandlesOutline()
{
    // In the flags 0x0001 is on the curve, 0x0100 a contour start, 0x0200 a contour end, 0x0400
    // selected and 0x2000 smooth. The smooth point's handles, at 3 and 5, lie 50 units below and
    // above it on one vertical line, so turned positions are easy to work out by hand.
    return {
        CGlyphPoint(0, 0, 0x0101),  CGlyphPoint(100, 0, 0x0401), // corner, selected
        CGlyphPoint(150, 0, 0x0000), CGlyphPoint(200, 50, 0x0000),
        CGlyphPoint(200, 100, 0x2001), // smooth
        CGlyphPoint(200, 150, 0x0000), CGlyphPoint(150, 200, 0x0000), CGlyphPoint(0, 200, 0x0201),
    };
}

// Sets the centre by hand and does not derive it from the selection, so a test can turn points
// about a place of its choice.
CCharData GlyphWith(std::vector<CGlyphPoint> outline, int cx = 0, int cy = 0)
{
    CCharData glyph;
    glyph.m_Outline = std::move(outline);
    glyph.m_Edit.Write().m_TransformCenterX = cx;
    glyph.m_Edit.Write().m_TransformCenterY = cy;
    return glyph;
}

TEST(SelectionTransforms, RotationTurnsCounterClockwise)
{
    CCharData glyph = GlyphWith({CGlyphPoint(100, 0, 0x0501), CGlyphPoint(0, 0, 0x0001), CGlyphPoint(0, 50, 0x0201)});
    ASSERT_TRUE(RotateSelection(glyph, 90));
    EXPECT_EQ(glyph.m_Outline[0], CGlyphPoint(0, 100, 0x0501));
    // This point is not selected and must stay, although a turn about (0, 0) would have moved it.
    EXPECT_EQ(glyph.m_Outline[2], CGlyphPoint(0, 50, 0x0201));
}

TEST(SelectionTransforms, SkewDirections)
{
    // Points above and below, right and left of the centre (0, 0).
    const std::vector<CGlyphPoint> points{CGlyphPoint(0, 100, 0x0501), CGlyphPoint(0, -100, 0x0401),
                                          CGlyphPoint(100, 0, 0x0401), CGlyphPoint(-100, 0, 0x0601)};
    CCharData horizontal = GlyphWith(points);
    ASSERT_TRUE(SkewSelectionHorizontally(horizontal, 10));
    // A positive angle leans the shape to the left above the centre and to the right below it. The
    // shift of 17.6 is rounded to 18, and a point level with the centre does not move.
    EXPECT_EQ(horizontal.m_Outline[0].x, -18); // tan 10 degrees * 100 = 17.6
    EXPECT_EQ(horizontal.m_Outline[1].x, 18);
    EXPECT_EQ(horizontal.m_Outline[2].x, 100);

    CCharData vertical = GlyphWith(points);
    ASSERT_TRUE(SkewSelectionVertically(vertical, 10));
    // The vertical skew raises points to the right of the centre and lowers those to the left,
    // again by 17.6 rounded to 18.
    EXPECT_EQ(vertical.m_Outline[2].y, 18);
    EXPECT_EQ(vertical.m_Outline[3].y, -18);
    EXPECT_EQ(vertical.m_Outline[0].y, 100);
}

TEST(SelectionTransforms, HalvesRoundAwayFromTheCentre)
{
    // Rotating (95, 100) and (105, 100) by 60 degrees about (100, 100): x
    // offsets of -2.5 and +2.5.
    CCharData glyph = GlyphWith({CGlyphPoint(95, 100, 0x0501), CGlyphPoint(105, 100, 0x0601)}, 100, 100);
    ASSERT_TRUE(RotateSelection(glyph, 60));
    // -2.5 becomes -3 and 2.5 becomes 3, giving 97 and 103, so a symmetrical shape stays
    // symmetrical about its centre. Rounding halves upwards would give 98 and 103.
    EXPECT_EQ(glyph.m_Outline[0].x, 97);
    EXPECT_EQ(glyph.m_Outline[1].x, 103);

    CCharData scaled = GlyphWith({CGlyphPoint(-5, 5, 0x0501), CGlyphPoint(5, -5, 0x0601)});
    // The arguments after the centre are a numerator and a denominator for x and then for y, so
    // 50, 100 means one half.
    ASSERT_TRUE(ScaleSelection(scaled, 0, 0, 50, 100, 50, 100));
    EXPECT_EQ(scaled.m_Outline[0], CGlyphPoint(-3, 3, 0x0501));
    EXPECT_EQ(scaled.m_Outline[1], CGlyphPoint(3, -3, 0x0601));
}

TEST(SelectionTransforms, CornerHandlesStayForRotationButFollowAMove)
{
    CCharData rotated = GlyphWith(HandlesOutline(), 100, 0);
    rotated.m_Outline[1].x = 90; // the corner moves off the centre
    ASSERT_TRUE(RotateSelection(rotated, 90));
    // The corner starts 10 to the left of the centre (100, 0), and a quarter turn
    // counter-clockwise takes it 10 below.
    EXPECT_EQ(rotated.m_Outline[1], CGlyphPoint(100, -10, 0x0401));
    EXPECT_EQ(rotated.m_Outline[2], CGlyphPoint(150, 0, 0)); // handle of the corner stays

    CCharData moved = GlyphWith(HandlesOutline());
    ASSERT_TRUE(MoveSelection(moved, 10, 20));
    EXPECT_EQ(moved.m_Outline[1], CGlyphPoint(110, 20, 0x0401));
    EXPECT_EQ(moved.m_Outline[2], CGlyphPoint(160, 20, 0));
    EXPECT_EQ(moved.m_Outline[0], CGlyphPoint(0, 0, 0x0101)); // the corner's neighbour on-curve point stays
}

TEST(SelectionTransforms, SmoothPointTurnsWithBothHandles)
{
    std::vector<CGlyphPoint> outline = HandlesOutline();
    outline[1].flags &= ~PointFlag::Selected;
    outline[4].flags |= PointFlag::Selected;
    // The centre is the smooth point itself, so the point stays while its unselected handles turn:
    // the lower one, at offset (0, -50), goes to (50, 0), and the upper one to (-50, 0).
    CCharData glyph = GlyphWith(outline, 200, 100);
    ASSERT_TRUE(RotateSelection(glyph, 90));
    EXPECT_EQ(glyph.m_Outline[3], CGlyphPoint(250, 100, 0));
    EXPECT_EQ(glyph.m_Outline[5], CGlyphPoint(150, 100, 0));
}

TEST(SelectionTransforms, SelectedHandleTurnsTheHandleAcrossItsSmoothPoint)
{
    std::vector<CGlyphPoint> outline = HandlesOutline();
    outline[1].flags &= ~PointFlag::Selected;
    // The smooth point is not selected and stays at (200, 100). The handle moves from above it to
    // its right, so the other one has to swing from below to the left to keep the line through the
    // point straight.
    outline[5].flags |= PointFlag::Selected; // the handle after the smooth point
    CCharData glyph = GlyphWith(outline);
    ASSERT_TRUE(MoveSelection(glyph, 50, -50));
    EXPECT_EQ(glyph.m_Outline[5], CGlyphPoint(250, 100, 0x0400));
    // The opposite handle keeps its length of 50 on the opposite side.
    EXPECT_EQ(glyph.m_Outline[3], CGlyphPoint(150, 100, 0));
}

TEST(SelectionTransforms, ResultsOutsideTheEditRangeAreRefused)
{
    const std::vector<CGlyphPoint> outline{CGlyphPoint(15000, 0, 0x0501), CGlyphPoint(-100, 0, 0x0401),
                                           CGlyphPoint(0, 300, 0x0201)};
    CCharData glyph = GlyphWith(outline);
    // Coordinates may run from -20000 to 20000. Doubling 15000 gives 30000, moving it by 5001
    // gives 20001, and the tangent of 89.99 degrees is over 5000, so all three leave the range.
    // The last call is refused for its zero denominator.
    EXPECT_FALSE(ScaleSelection(glyph, 0, 0, 200, 100, 100, 100));
    EXPECT_FALSE(MoveSelection(glyph, 5001, 0));
    EXPECT_FALSE(SkewSelectionVertically(glyph, 89.99));
    EXPECT_FALSE(ScaleSelection(glyph, 0, 0, 1, 0, 1, 1));
    EXPECT_EQ(glyph.m_Outline, outline);
    // 20000 itself is still allowed, so 5000 is the longest move to the right.
    EXPECT_TRUE(MoveSelection(glyph, 5000, 0));
    EXPECT_EQ(glyph.m_Outline[0].x, 20000);
    // Also when only a realigned handle would leave the range.
    CCharData handles = GlyphWith({CGlyphPoint(0, 0, 0x0101), CGlyphPoint(0, -100, 0x0000),
                                   CGlyphPoint(19990, -100, 0x2001), CGlyphPoint(19995, -100, 0x0400),
                                   CGlyphPoint(20000, 0, 0x0000), CGlyphPoint(10000, -100, 0x0201)});
    const std::vector<CGlyphPoint> before = handles.m_Outline;
    // The selected handle goes to (19995, 3900), almost straight above its smooth point at (19990,
    // -100). The opposite handle is 19990 long and would have to point almost straight down, to a
    // y of about -20090.
    EXPECT_FALSE(MoveSelection(handles, 0, 4000)); // turns the handle at index 1 below -20000
    // Here the selected handle itself leaves the range: 19995 - 40000 = -20005.
    EXPECT_FALSE(MoveSelection(handles, -40000, 0));
    EXPECT_EQ(handles.m_Outline, before);
}

TEST(SelectionTransforms, DragSkewLevelWithTheCentreRestoresTheCopy)
{
    const std::vector<CGlyphPoint> copy{CGlyphPoint(0, 100, 0x0501), CGlyphPoint(50, 0, 0x0601)};
    CCharData glyph = GlyphWith(copy);
    // The first pair is where the mouse went down and the second where it is now. Moving 30
    // sideways at a height of 100 above the centre shifts a point at that height by 30.
    ASSERT_TRUE(DragSkewSelectionHorizontally(glyph, copy, 0, 100, 30, 100));
    EXPECT_EQ(glyph.m_Outline[0].x, 30);
    // At the centre's own height the slope would need a division by zero. The copy is put back, so
    // the skew from the previous mouse position does not remain on screen.
    ASSERT_TRUE(DragSkewSelectionHorizontally(glyph, copy, 0, 100, 30, 0)); // cursor level with the centre
    EXPECT_EQ(glyph.m_Outline, copy);
    ASSERT_TRUE(DragSkewSelectionVertically(glyph, copy, 50, 0, 0, 40)); // cursor plumb with the centre
    EXPECT_EQ(glyph.m_Outline, copy);
    // The single-point form follows the same rule and returns (7, 9) unchanged.
    EXPECT_EQ(CalcHorizontalSkewPoint(glyph, 0, 100, 30, 0, 7, 9), QPoint(7, 9));
}

TEST(SelectionTransforms, DragRotationStartsFromTheCopyEveryTime)
{
    const std::vector<CGlyphPoint> copy{CGlyphPoint(100, 0, 0x0501), CGlyphPoint(0, 0, 0x0201)};
    CCharData glyph = GlyphWith(copy);
    // Each step passes the same copy and the same two mouse positions, which describe a quarter
    // turn about (0, 0).
    for (int step = 0; step < 5; ++step)
        ASSERT_TRUE(DragRotateSelection(glyph, copy, 100, 0, 0, 100));
    EXPECT_EQ(glyph.m_Outline[0], CGlyphPoint(0, 100, 0x0501));
    EXPECT_EQ(CalcRotatedPoint(glyph, 100, 0, 0, 100, 100, 0), QPoint(0, 100));
    // Lifting the mouse by 50 at a distance of 100 from the centre is a slope of one half, so the
    // point at x 100 rises by 50.
    EXPECT_EQ(CalcVerticalSkewPoint(glyph, 100, 0, 100, 50, 100, 0), QPoint(100, 50));
}

TEST(SelectionTransforms, AnchorPointsRowByRow)
{
    // The nine anchors run from left to right, starting with the top row, so 0 is the top left, 4
    // the middle and 8 the bottom right, as with choice 8 of the centre dialog. The middle x, (-3
    // + 4) / 2, is cut to 0.
    const auto anchors = GetSelectionAnchorPoints({-3, 0, 4, 10});
    EXPECT_EQ(anchors[0], QPoint(-3, 10));
    EXPECT_EQ(anchors[1], QPoint(0, 10));
    EXPECT_EQ(anchors[4], QPoint(0, 5));
    EXPECT_EQ(anchors[8], QPoint(4, 0));
}

TEST(MovePointWithHandles, OnCurvePointTakesItsHandles)
{
    CCharData glyph = GlyphWith(HandlesOutline());
    // The target is a position and not a distance. The point goes from (200, 100) to (210, 90),
    // and both handles shift by the same (10, -10). The two flags say whether x and y are to be
    // applied.
    ASSERT_TRUE(MovePointWithHandles(glyph, 4, 210, 90, true, true));
    EXPECT_EQ(glyph.m_Outline[3], CGlyphPoint(210, 40, 0));
    EXPECT_EQ(glyph.m_Outline[5], CGlyphPoint(210, 140, 0));
    // Only the column that was edited.
    ASSERT_TRUE(MovePointWithHandles(glyph, 4, 0, 0, false, true));
    EXPECT_EQ(glyph.m_Outline[4].x, 210);
    EXPECT_EQ(glyph.m_Outline[4].y, 0);
}

TEST(MovePointWithHandles, SmoothHandleKeepsGrabbedLengthOrMirrors)
{
    struct Case {
        bool mirror;
        QPoint moved, expectedOpposite;
    };
    const Case cases[] = {
        {false, {200, 200}, {200, 50}}, // recorded length 50 kept
        {true, {200, 200}, {200, 0}},   // exact mirror
        {false, {250, 100}, {150, 100}},
        {false, {200, 100}, {200, 50}}, // onto the point itself: the recorded position holds
    };
    for (const Case& c : cases) {
        CCharData glyph = GlyphWith(HandlesOutline());
        // The last argument is where the opposite handle was when the drag began. Its distance
        // from the smooth point, 50, is the length kept without mirroring; with mirroring the
        // length of the dragged handle is used, here 100.
        ASSERT_TRUE(MovePointWithHandles(glyph, 5, c.moved.x(), c.moved.y(), true, true, c.mirror, QPoint(200, 50)));
        EXPECT_EQ(QPoint(glyph.m_Outline[3].x, glyph.m_Outline[3].y), c.expectedOpposite) << c.moved.x();
    }
    // A corner point's other handle does not move.
    CCharData corner = GlyphWith(HandlesOutline());
    corner.m_Outline[4].flags &= ~PointFlag::Smooth;
    ASSERT_TRUE(MovePointWithHandles(corner, 5, 300, 300, true, true));
    EXPECT_EQ(corner.m_Outline[3], CGlyphPoint(200, 50, 0));
    // 30000 is outside the edit range, so the move is refused.
    EXPECT_FALSE(MovePointWithHandles(corner, 5, 30000, 0, true, true));
}

TEST(MovePointWithHandles, CutPieceMovesOnlySelectedPoints)
{
    CCharData glyph;
    glyph.m_Edit.Write().m_CutPiece = {CGlyphPoint(0, 0, 0x0501), CGlyphPoint(10, 0, 0x0001), CGlyphPoint(0, 10, 0x0201)};
    // The cut piece is stored in the edit state, apart from the glyph's outline. The two numbers
    // are a distance, and the unselected neighbours stay where they are.
    ASSERT_TRUE(MoveSelectedCutPoints(glyph, 5, 5));
    EXPECT_EQ(glyph.m_Edit->m_CutPiece[0], CGlyphPoint(5, 5, 0x0501));
    EXPECT_EQ(glyph.m_Edit->m_CutPiece[1], CGlyphPoint(10, 0, 0x0001));
}

class TransformCommands : public ::testing::Test {
protected:
    // The history is reset last, so that its first snapshot already holds the selected rectangle
    // and its centre. Undo then returns to this state.
    void SetUp() override
    {
        doc.AllocateGlyphRecords(3);
        CCharData& glyph = doc.m_CharData[kGlyph];
        glyph.m_Outline = Rect(100, 100, 300, 200);
        for (CGlyphPoint& p : glyph.m_Outline)
            p.flags |= PointFlag::Selected;
        glyph.m_Edit.Write().m_TransformCenterX = 200;
        glyph.m_Edit.Write().m_TransformCenterY = 150;
        doc.ResetUndoHistory(kGlyph);
    }
    CCharData& glyph() { return doc.m_CharData[kGlyph]; }
    // Counts the starting snapshot too: 1 means that nothing was recorded, 2 that one command was.
    int undoSteps() const { return static_cast<int>(doc.m_CharDataUndoRedo[kGlyph].m_Snapshots.size()); }

    static constexpr int kGlyph = 1;
    CKivrelDoc doc;
};

TEST_F(TransformCommands, ScaleHalvesAboutTheCentreAndRecordsUndo)
{
    doc.m_TransformDialogs.scalePercent = 50;
    ASSERT_TRUE(RunScaleSelectionCommand(doc, kGlyph));
    // The rectangle reaches 100 to each side of the centre (200, 150) and 50 up and down; halved,
    // that is 50 and 25.
    EXPECT_EQ(glyph().m_Edit->m_rcSelection, (GlyphRect{150, 125, 250, 175}));
    EXPECT_EQ(glyph().m_Edit->m_TransformCenterX, 200);
    EXPECT_EQ(glyph().m_Edit->m_TransformCenterY, 150);
    EXPECT_EQ(glyph().m_bModified, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_TRUE(doc.UndoGlyph(kGlyph));
    EXPECT_EQ(glyph().m_Outline[0].x, 100);
}

TEST_F(TransformCommands, AbsoluteMovePutsTheCentreThere)
{
    // An absolute move gives the place where the centre is to land, so the shift is (0 - 200, 0 -
    // 150). The left edge goes from 100 to -100 and the bottom edge from 100 to -50.
    doc.m_TransformDialogs.moveAbsolute = true;
    doc.m_TransformDialogs.moveX = 0;
    doc.m_TransformDialogs.moveY = 0;
    ASSERT_TRUE(RunMoveSelectionCommand(doc, kGlyph));
    EXPECT_EQ(glyph().m_Edit->m_TransformCenterX, 0);
    EXPECT_EQ(glyph().m_Edit->m_TransformCenterY, 0);
    EXPECT_EQ(glyph().m_Edit->m_rcSelection, (GlyphRect{-100, -50, 100, 50}));
}

TEST_F(TransformCommands, RefusedOrEmptyTransformsRecordNothing)
{
    const std::vector<CGlyphPoint> before = glyph().m_Outline;
    // A turn of 0 degrees changes nothing, so it counts as not carried out and adds no undo step.
    doc.m_TransformDialogs.rotateAngle = 0.0;
    EXPECT_FALSE(RunRotateSelectionCommand(doc, kGlyph));
    doc.m_TransformDialogs.scaleSeparateAxes = true;
    // A thousandfold width puts the right edge at 200 + 100 * 1000, far beyond 20000. The skew and
    // the move that follow are refused for leaving the range as well.
    doc.m_TransformDialogs.scaleXPercent = 100000;
    EXPECT_FALSE(RunScaleSelectionCommand(doc, kGlyph));
    doc.m_TransformDialogs.horizontalSkewAngle = 89.999;
    EXPECT_FALSE(RunHorizontalSkewCommand(doc, kGlyph));
    doc.m_TransformDialogs.moveX = 25000;
    EXPECT_FALSE(RunMoveSelectionCommand(doc, kGlyph));
    EXPECT_EQ(glyph().m_Outline, before);
    EXPECT_EQ(glyph().m_Edit->m_TransformCenterX, 200);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_FALSE(doc.IsModified());

    // The document must still be usable after the four refusals: a valid command goes through and
    // adds exactly one step.
    doc.m_TransformDialogs.verticalSkewAngle = 45;
    EXPECT_TRUE(RunVerticalSkewCommand(doc, kGlyph));
    EXPECT_EQ(undoSteps(), 2);
}

} // namespace
