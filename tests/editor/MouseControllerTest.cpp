// The select tool and the rotate/skew box over abstract mouse events, on a
// glyph record and a host that records what the controller asks of the view.

#include "editor/Selection.h"
#include "editor/SelectionOps.h"
#include "editor/StrokeWidths.h"

#include "QuietMouseHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Outline = std::vector<CGlyphPoint>;

// These flags carry the contour structure: a contour runs from the point with S to the one with
// ContourEnd. An off-curve point is simply one without OnCurve, hence the 0.
constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;
constexpr uint16_t Off = 0;
constexpr uint16_t Sel = PointFlag::Selected;

// Counter-clockwise from the lower left: 0 lower left, 1 lower right, 2 upper right, 3 upper left.
// The tests rely on these indexes. extra is added to each point, usually Sel.
Outline Square(int left, int bottom, int size, uint16_t extra = 0)
{
    return {CGlyphPoint(left, bottom, S | extra), CGlyphPoint(left + size, bottom, On | extra),
            CGlyphPoint(left + size, bottom + size, On | extra), CGlyphPoint(left, bottom + size, E | extra)};
}

// A clockwise square: the counter of a ring.
Outline Counter(int left, int bottom, int size, uint16_t extra = 0)
{
    return {CGlyphPoint(left, bottom, S | extra), CGlyphPoint(left, bottom + size, On | extra),
            CGlyphPoint(left + size, bottom + size, On | extra), CGlyphPoint(left + size, bottom, E | extra)};
}

// No flags need adjusting, since each contour carries its own start and end marks. The points of b
// are found at their old index plus a.size().
Outline Join(Outline a, const Outline& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One cubic from (0, 0) to (200, 200), then straight down and back.
Outline CurveContour()
{
    return {CGlyphPoint(0, 0, S), CGlyphPoint(0, 100, Off), CGlyphPoint(100, 200, Off), CGlyphPoint(200, 200, On),
            CGlyphPoint(200, 0, E)};
}

std::vector<bool> SelectedFlags(const Outline& outline)
{
    std::vector<bool> out;
    for (const CGlyphPoint& p : outline)
        out.push_back(p.HasFlag(PointFlag::Selected));
    return out;
}

// Records what the controller asks for, so tests can check counts and ids. Callbacks not
// overridden here keep the behaviour of QuietMouseHost.
class Host : public QuietMouseHost {
public:
    CCharData* Glyph() override { return &glyph; }
    const CEditSettings& Settings() const override { return settings; }
    // At zoom 1 mouse positions equal glyph coordinates, which is why most tests use the same
    // numbers for both. At zoom 2 glyph point (200, 200) lies at (400, 400).
    ViewScale Scale() const override { return {zoom, 96, 96}; }
    // One call stands for one recorded edit, so a whole drag should add exactly 1 however many
    // moves it has.
    void CompleteEdit() override { ++edits; }
    void RunCommand(unsigned id) override
    {
        // The id is recorded even when the condition below keeps the tool unchanged.
        commands.push_back(id);
        // The document's rotate/skew command: the box needs width and height.
        const GlyphRect& r = glyph.m_Edit->m_rcSelection;
        if (id == MouseCommand::RotateSlant && glyph.m_Edit->m_bSelection && r.left != r.right && r.top != r.bottom)
            glyph.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    }
    void SetCurrentPoint(int index) override { current = index; }
    void SetCursorCode(int code) override { cursor = code; }
    void ShowCursorPosition(int x, int y) override { position = QPoint(x, y); }

    CCharData glyph;
    CEditSettings settings;
    double zoom = 1.0;
    int edits = 0;
    std::vector<unsigned> commands;
    // -1 means that no current point has been reported. Tests that run several cases set it back
    // themselves.
    int current = -1;
    int cursor = 0;
    QPoint position;
};

class Mouse : public ::testing::Test {
protected:
    // With snapping off, the expected coordinates follow from the mouse positions alone. A test
    // about the grid turns it on again.
    void SetUp() override { host.settings.bSnapToGrid = 0; }

    MouseInput At(int x, int y, Qt::KeyboardModifiers keys = {})
    {
        MouseInput in;
        in.logical = QPoint(x, y);
        in.shift = keys.testFlag(Qt::ShiftModifier);
        in.ctrl = keys.testFlag(Qt::ControlModifier);
        in.alt = keys.testFlag(Qt::AltModifier);
        // Each event comes a full second after the one before, so a press is not taken for the
        // third click of a triple click by accident. The click tests overwrite the time.
        in.time = (clock += 1000);
        return in;
    }
    void Press(int x, int y, Qt::KeyboardModifiers keys = {}) { mouse.OnLButtonDown(At(x, y, keys)); }
    void Move(int x, int y, Qt::KeyboardModifiers keys = {}) { mouse.OnMouseMove(At(x, y, keys)); }
    void Release(int x, int y, Qt::KeyboardModifiers keys = {}) { mouse.OnLButtonUp(At(x, y, keys)); }
    // A single move and then a release at the same position, with the same keys held throughout.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        Press(from.x(), from.y(), keys);
        Move(to.x(), to.y(), keys);
        Release(to.x(), to.y(), keys);
    }
    void Plant(const Outline& outline)
    {
        host.glyph.m_Outline = outline;
        // Needed after writing the outline directly: it brings the selection state in m_Edit,
        // which the box handles depend on, in line with the point flags.
        UpdateSelection(host.glyph, 1);
    }
    Outline& outline() { return host.glyph.m_Outline; }

    // Declared before the controller because members are built in this order and the controller is
    // constructed from the host.
    Host host;
    CMouseController mouse {host};
    uint64_t clock = 100000;
};

// ---- Coordinates, snapping, the edit range, the tool-reset rule ----

TEST(SnapToGrid, NearestMultipleWithHalvesGoingUp)
{
    struct Case {
        // -6 lies halfway between -8 and -4 and goes up to -4, just as -2 goes to 0. Grid 0 must
        // return the point unchanged instead of dividing by zero.
        int grid, in, out;
    } cases[] = {{4, -2, 0}, {4, 2, 4}, {5, -3, -5}, {5, 3, 5}, {4, -6, -4}, {5, -2, 0}, {1, 7, 7}, {0, -3, -3}};
    for (const Case& c : cases) {
        QPoint p(c.in, c.in);
        SnapPointToGrid(c.grid, p);
        EXPECT_EQ(p, QPoint(c.out, c.out)) << "grid " << c.grid << " at " << c.in;
    }
}

// The result is true exactly when both arguments are equal.
TEST(ToolReset, ChosenTwiceInvertsTheContinueSetting)
{
    EXPECT_TRUE(ToolReturnsToSelect(false, false));
    EXPECT_FALSE(ToolReturnsToSelect(false, true));
    EXPECT_FALSE(ToolReturnsToSelect(true, false));
    EXPECT_TRUE(ToolReturnsToSelect(true, true));
}

TEST_F(Mouse, PressBeyondTheEditRangeIsIgnoredAndADragStopsAtItsEdge)
{
    // The edit range ends at 20000, so these points leave 10 units of room.
    Plant({CGlyphPoint(19990, 0, S), CGlyphPoint(19990, 100, On), CGlyphPoint(19900, 100, E)});
    // One unit past the range: the press starts no tracking and selects nothing.
    Press(20001, 0);
    EXPECT_FALSE(mouse.IsTracking());
    EXPECT_EQ(SelectedFlags(outline()), std::vector<bool>(3, false));

    Drag({19990, 0}, {20005, 0});
    // The mouse asks for 20005, but the position is held at 20000 before the point follows, so
    // both the point and the readout stop there.
    EXPECT_EQ(outline()[0].x, 20000);
    EXPECT_EQ(host.position, QPoint(20000, 0));
}

TEST_F(Mouse, AMoveShowsTheUnsnappedPosition)
{
    host.settings.bSnapToGrid = 1;
    host.zoom = 2.0;
    Move(-5, 7);
    // -2.5 and 3.5 round away from zero; the grid leaves the readout alone.
    EXPECT_EQ(host.position, QPoint(-3, 4));
}

// ---- Point drags ----

TEST_F(Mouse, DraggingAPointMovesItByThePixelsOverTheZoomAndRecordsOneEdit)
{
    host.zoom = 2.0;
    Plant(CurveContour());
    const QPoint onPoint(400, 400); // (200, 200) at zoom 2
    // The mouse ends at (421, 393), which is (210.5, 196.5) in glyph units and rounds to (211,
    // 197). The point therefore shifts by (11, -3), and so does its handle, from (100, 200) to
    // (111, 197).
    Drag(onPoint, onPoint + QPoint(21, -7));
    // 221 / 2 = 110.5 -> 111 and 393 / 2 = 196.5 -> 197 (away from zero).
    EXPECT_EQ(QPoint(outline()[3].x, outline()[3].y), QPoint(211, 197));
    // The incoming handle travels with its point.
    EXPECT_EQ(QPoint(outline()[2].x, outline()[2].y), QPoint(111, 197));
    EXPECT_EQ(host.edits, 1);
    EXPECT_EQ(host.current, 3);
}

// The press alone selects the point. An edit is recorded only once something has moved, otherwise
// each click would add an undo step without a change.
TEST_F(Mouse, AClickWithoutMovementRecordsNothing)
{
    Plant(CurveContour());
    const Outline before = outline();
    Press(200, 200);
    Release(200, 200);
    EXPECT_EQ(host.edits, 0);
    EXPECT_EQ(outline()[3].x, before[3].x);
    EXPECT_TRUE(outline()[3].HasFlag(PointFlag::Selected));
}

TEST_F(Mouse, ARetractedHandleGivesWayToItsPoint)
{
    // The second control point sits on the end point it leads into.
    Plant({CGlyphPoint(0, 0, S), CGlyphPoint(0, 100, Off), CGlyphPoint(200, 200, Off), CGlyphPoint(200, 200, On),
           CGlyphPoint(200, 0, E)});
    Drag({200, 200}, {210, 230});
    // Points 2 and 3 share a position, and the on-curve one must win the hit. If the handle won,
    // the point would stay behind and could not be grabbed there at all.
    EXPECT_EQ(host.current, 3);
    EXPECT_EQ(QPoint(outline()[3].x, outline()[3].y), QPoint(210, 230));
    EXPECT_EQ(QPoint(outline()[2].x, outline()[2].y), QPoint(210, 230));
}

TEST_F(Mouse, ShiftHoldsAPointDragTo45Degrees)
{
    Plant(Square(0, 0, 100));
    Drag({100, 0}, {180, 70}, Qt::ShiftModifier);
    // The raw movement is (80, 70). Only the direction is checked, since equal absolute values
    // mean 45 degrees; the length is left open.
    const int dx = outline()[1].x - 100, dy = outline()[1].y;
    EXPECT_EQ(std::abs(dx), std::abs(dy));
    EXPECT_GT(dx, 0);
}

TEST_F(Mouse, AHandleOfASmoothPointKeepsTheOppositeOneAlignedOrMirrored)
{
    // A smooth point at (100, 0) with handles to (50, 0) and (150, 0).
    const Outline smooth = {CGlyphPoint(0, 100, S),   CGlyphPoint(0, 0, Off),      CGlyphPoint(50, 0, Off),
                            CGlyphPoint(100, 0, On | PointFlag::Smooth),           CGlyphPoint(150, 0, Off),
                            CGlyphPoint(200, 0, Off), CGlyphPoint(200, 100, E)};
    Plant(smooth);
    // The dragged handle ends at (-40, 30) from the point, so the opposite one should point along
    // (40, -30).
    Drag({50, 0}, {60, 30});
    // The opposite handle turns onto the line through the point, keeping its length.
    const double ux = outline()[4].x - 100.0, uy = outline()[4].y;
    // One unit of tolerance, because rounding to whole coordinates changes the length slightly.
    EXPECT_NEAR(std::hypot(ux, uy), 50.0, 1.0);
    EXPECT_NEAR(ux * 30 - uy * -40, 0.0, 60.0); // parallel to (40, 30) reversed

    Plant(smooth);
    Drag({50, 0}, {60, 30}, Qt::AltModifier);
    // Alt reflects the dragged handle through the point: 2 * 100 - 60 = 140 and 2 * 0 - 30 = -30.
    EXPECT_EQ(QPoint(outline()[4].x, outline()[4].y), QPoint(140, -30));
}

TEST_F(Mouse, ShiftClickRunsTheShorterWayAndCtrlShiftTheOther)
{
    // Point 0 starts selected and anchors the range. Point 2 is two steps away forwards and six
    // steps backwards.
    const Outline ring = {CGlyphPoint(0, 0, S | Sel), CGlyphPoint(100, 0, On),   CGlyphPoint(200, 0, On),
                          CGlyphPoint(300, 100, On),  CGlyphPoint(300, 200, On), CGlyphPoint(200, 300, On),
                          CGlyphPoint(100, 300, On),  CGlyphPoint(0, 200, E)};
    Plant(ring);
    Press(200, 0, Qt::ShiftModifier);
    Release(200, 0, Qt::ShiftModifier);
    EXPECT_EQ(SelectedFlags(outline()), (std::vector<bool> {true, true, true, false, false, false, false, false}));

    Plant(ring);
    Press(200, 0, Qt::ShiftModifier | Qt::ControlModifier);
    Release(200, 0, Qt::ShiftModifier | Qt::ControlModifier);
    // The long way runs through 7, 6, 5, 4 and 3, so only point 1 stays unselected.
    EXPECT_EQ(SelectedFlags(outline()), (std::vector<bool> {true, false, true, true, true, true, true, true}));
}

// ---- Pulling a handle out of a point with Alt ----

TEST_F(Mouse, AltPressBesideAStraightSegmentInsertsTwoControlPoints)
{
    Plant(Square(0, 0, 100));
    // The segment from point 0 to point 1 becomes a curve. Its first control point stays retracted
    // on (0, 0), the second follows the mouse, and the pressed point moves from index 1 to 3.
    Drag({100, 0}, {130, -40}, Qt::AltModifier);
    ASSERT_EQ(outline().size(), 6u);
    EXPECT_EQ(outline()[1], CGlyphPoint(0, 0, Off));
    EXPECT_EQ(QPoint(outline()[2].x, outline()[2].y), QPoint(130, -40));
    EXPECT_FALSE(outline()[2].IsOnCurve());
    EXPECT_EQ(QPoint(outline()[3].x, outline()[3].y), QPoint(100, 0));
    EXPECT_EQ(host.edits, 1);

    // At a contour's start the closing segment takes the new points.
    Plant(Square(0, 0, 100));
    // The segment into point 0 comes from point 3, so the new points go to the end of the list as
    // 4 and 5. The end mark has to move from 3 to 5, or the new points would fall outside the
    // contour.
    Drag({0, 0}, {-20, 30}, Qt::AltModifier);
    ASSERT_EQ(outline().size(), 6u);
    EXPECT_FALSE(outline()[3].HasFlag(PointFlag::ContourEnd));
    EXPECT_EQ(outline()[4], CGlyphPoint(0, 100, Off));
    // The dragged handle may be selected, so that flag is masked out before the comparison.
    EXPECT_EQ(outline()[5].flags & ~Sel, PointFlag::ContourEnd);
    EXPECT_EQ(QPoint(outline()[5].x, outline()[5].y), QPoint(-20, 30));
}

TEST_F(Mouse, AltPressBetweenTwoCurvesInsertsNothing)
{
    // Point 3 has control points on both sides, so there is no straight segment next to it that
    // could take new ones. The last control point carries the end mark, as the second curve closes
    // onto point 0.
    const Outline curves = {CGlyphPoint(0, 0, S),  CGlyphPoint(50, 50, Off),  CGlyphPoint(100, 50, Off),
                            CGlyphPoint(150, 0, On), CGlyphPoint(100, -50, Off), CGlyphPoint(50, -50, Off | PointFlag::ContourEnd)};
    Plant(curves);
    Press(150, 0, Qt::AltModifier);
    Release(150, 0, Qt::AltModifier);
    EXPECT_EQ(outline().size(), curves.size());
}

// ---- Rubber band ----

TEST_F(Mouse, RubberBandSelectsPointsContoursTouchingOrInside)
{
    // A ring and a square to its right.
    const Outline shapes = Join(Join(Square(0, 0, 400), Counter(50, 50, 300)), Square(600, 0, 100));
    // Indexes 0 to 3 are the outer square, 4 to 7 its counter and 8 to 11 the separate square. The
    // "touching" band stays below y = 50 and so misses the counter. The "inside" band contains the
    // whole counter, which ends at 350, but not the outer square.
    struct Case {
        const char* what;
        QPoint from, to;
        Qt::KeyboardModifiers keys;
        std::vector<int> selected;
    } cases[] = {
        // Half-open: the maximum edges lie outside.
        {"points", {-10, -10}, {400, 400}, {}, {0, 4, 5, 6, 7}},
        {"points reversed", {406, 406}, {-1, -1}, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"touching", {350, -10}, {650, 20}, Qt::ControlModifier, {0, 1, 2, 3, 8, 9, 10, 11}},
        {"inside", {-10, -10}, {360, 360}, Qt::AltModifier, {4, 5, 6, 7}},
        {"zero width", {100, -10}, {100, 500}, {}, {}},
        {"zero height", {-10, 20}, {800, 20}, {}, {}},
    };
    for (const Case& c : cases) {
        // Planted afresh for each case, so the selection of one case cannot leak into the next.
        Plant(shapes);
        host.edits = 0;
        Drag(c.from, c.to, c.keys);
        std::vector<int> got;
        for (int i = 0; i < int(outline().size()); ++i)
            if (outline()[size_t(i)].HasFlag(PointFlag::Selected))
                got.push_back(i);
        EXPECT_EQ(got, c.selected) << c.what;
        // Changing the selection is not an edit.
        EXPECT_EQ(host.edits, 0) << c.what;
    }
}

// ---- Segment drags ----

TEST_F(Mouse, DraggingACurveBendsItThroughTheMouse)
{
    Plant(CurveContour());
    // The curve's middle: (62.5, 137.5).
    Drag({62, 137}, {40, 170});
    const CGlyphPoint& p0 = outline()[0];
    const CGlyphPoint& c1 = outline()[1];
    const CGlyphPoint& c2 = outline()[2];
    const CGlyphPoint& p3 = outline()[3];
    // Samples the bent curve at 1001 parameters and keeps the smallest distance to the mouse. This
    // tests the result without fixing how the movement is shared between the two handles. The
    // limit of 2 leaves room for whole-number coordinates.
    double best = 1e9;
    for (int k = 0; k <= 1000; ++k) {
        const double t = k / 1000.0, u = 1 - t;
        const double x = u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
        const double y = u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
        best = std::min(best, std::hypot(x - 40, y - 170));
    }
    EXPECT_LT(best, 2.0);
    EXPECT_EQ(host.edits, 1);
}

TEST_F(Mouse, AStraightSegmentBendsOnlyWithAlt)
{
    Plant(CurveContour());
    // (200, 100) is the middle of the straight segment between points 3 and 4, far from either
    // end.
    Drag({200, 100}, {260, 100});
    EXPECT_EQ(outline().size(), 5u);
    EXPECT_EQ(host.edits, 0);
    // The click selected the segment instead.
    EXPECT_EQ(SelectedFlags(outline()), (std::vector<bool> {false, false, false, true, true}));

    Plant(CurveContour());
    Drag({200, 100}, {260, 100}, Qt::AltModifier);
    // The segment takes two control points at 4 and 5, and its former end moves to index 6.
    ASSERT_EQ(outline().size(), 7u);
    EXPECT_FALSE(outline()[4].IsOnCurve());
    EXPECT_FALSE(outline()[5].IsOnCurve());
    EXPECT_EQ(host.edits, 1);
    // The provisional marks go when the drag ends.
    for (const CGlyphPoint& p : outline())
        EXPECT_FALSE(p.HasFlag(PointFlag::HandleLine));
}

TEST_F(Mouse, GrabsNearTheEndsOfACurveOnlySelectIt)
{
    Plant(CurveContour());
    // t below 0.1 on the curve, beyond 10 pixels of any on-curve point.
    Drag({1, 20}, {-40, 20});
    EXPECT_EQ(host.edits, 0);
    // Compares coordinates as well as flags: the curve keeps its shape, and both ends and both
    // handles become selected.
    EXPECT_EQ(outline(), [] {
        Outline o = CurveContour();
        for (int i : {0, 1, 2, 3})
            o[size_t(i)].flags |= Sel;
        return o;
    }());
}

TEST_F(Mouse, WithSegmentDragsOffAClickOnlySelects)
{
    host.settings.bEnableDragContourLine = 0;
    Plant(CurveContour());
    // The same drag as in the bending test, so the setting alone makes the difference.
    Drag({62, 137}, {40, 170});
    EXPECT_EQ(host.edits, 0);
    EXPECT_EQ(SelectedFlags(outline()), (std::vector<bool> {true, true, true, true, false}));
}

// ---- The selection box ----

class SelectionBox : public Mouse {
protected:
    // The flags are set before planting because Plant derives the selection state from them. A
    // failed ASSERT here leaves only this helper, not the calling test.
    void SelectAll(Outline o)
    {
        for (CGlyphPoint& p : o)
            p.flags |= Sel;
        Plant(o);
        ASSERT_EQ(host.glyph.m_Edit->m_bSelection, 1);
    }
    // Computed from the points themselves, so it can be held against m_rcSelection. The start
    // values lie beyond the edit range and inside out, and the first point replaces them all.
    GlyphRect Bounds()
    {
        GlyphRect r {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (const CGlyphPoint& p : outline())
            r = {std::min<int>(r.left, p.x), std::min<int>(r.bottom, p.y), std::max<int>(r.right, p.x),
                 std::max<int>(r.top, p.y)};
        return r;
    }
};

TEST_F(SelectionBox, AMoveDragMovesTheSelectionAndCentre)
{
    SelectAll(Square(0, 0, 100));
    // The press lands inside the box, on its centre, and shifts everything by (20, 30).
    Drag({50, 50}, {70, 80});
    EXPECT_EQ(Bounds(), (GlyphRect {20, 30, 120, 130}));
    EXPECT_EQ(QPoint(host.glyph.m_Edit->m_TransformCenterX, host.glyph.m_Edit->m_TransformCenterY), QPoint(70, 80));
    EXPECT_EQ(host.glyph.m_Edit->m_rcSelection, (GlyphRect {20, 30, 120, 130}));
    EXPECT_EQ(host.edits, 1);

    // Several selected points move together when one of them is dragged.
    Drag({120, 30}, {120, 30});
    // A press and release at one spot leaves the count at 1.
    EXPECT_EQ(host.edits, 1);
}

TEST_F(SelectionBox, CornerScaleKeepsTheAspectWithShiftAndTheLastValidSizeBeyondTheCorner)
{
    SelectAll(Square(0, 0, 100));
    // The top-right handle sits 10 pixels out.
    Press(110, 110);
    // The 10 pixels between handle and corner are kept, so the mouse at (210, 160) puts the corner
    // at (200, 150).
    Move(210, 160);
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 200, 150}));
    Move(210, 160, Qt::ShiftModifier);
    // The ratios are 2.0 across and 1.5 up, and Shift applies the larger one to both.
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 200, 200}));
    Move(160, 160, Qt::ShiftModifier);
    // Each move scales the outline as it was at the press. Scaling the current 200 units again
    // would not give 150.
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 150, 150}));
    Move(-200, -200, Qt::ShiftModifier);
    // Past the opposite corner the size would turn negative, so the last valid result stays, also
    // on release.
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 150, 150}));
    Release(-200, -200, Qt::ShiftModifier);
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 150, 150}));
    EXPECT_EQ(host.edits, 1);
}

TEST_F(SelectionBox, AltScalesAboutTheCentre)
{
    SelectAll(Square(0, 0, 100));
    Drag({110, 110}, {130, 130}, Qt::AltModifier);
    // The corner moves out by 20 and the opposite one does the same, which is 140 / 100 about (50,
    // 50).
    EXPECT_EQ(Bounds(), (GlyphRect {-20, -20, 120, 120}));

    // With Shift as well the larger ratio (140 / 100 across) holds both ways.
    SelectAll(Square(0, 0, 100));
    Drag({110, 110}, {130, 120}, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(Bounds(), (GlyphRect {-20, -20, 120, 120}));
    // An edge handle scales one axis only.
    SelectAll(Square(0, 0, 100));
    // The top handle follows only the vertical 50 units. The 30 units sideways are ignored.
    Drag({50, 110}, {80, 160});
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 100, 150}));
}

TEST_F(SelectionBox, CtrlKeepsTheStemsOfARingWhereAPlainScaleDoublesThem)
{
    const Outline ring = Join(Square(0, 0, 400), Counter(50, 50, 300));
    // The horizontal distance between the left edges of the counter and the outer square, 50
    // before any scaling.
    const auto stem = [&] { return outline()[4].x - outline()[0].x; };
    // The right handle dragged 400 units: twice as wide.
    SelectAll(ring);
    Drag({410, 200}, {810, 200});
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 800, 400}));
    EXPECT_EQ(stem(), 100);

    SelectAll(ring);
    Drag({410, 200}, {810, 200}, Qt::ControlModifier);
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 800, 400}));
    // The width is rebuilt from measured strokes and whole coordinates, so up to 15 percent (7.5
    // units) of difference is accepted.
    EXPECT_NEAR(stem(), 50, 50 * 0.15);
    EXPECT_EQ(mouse.StrokeWidths(), QPoint(50, 50));
}

TEST_F(SelectionBox, TheBoxToolRotatesSkewsAndMovesTheCentre)
{
    SelectAll(Square(0, 0, 100));
    host.glyph.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    // The centre mark at (50, 50).
    Drag({50, 50}, {70, 60});
    EXPECT_EQ(QPoint(host.glyph.m_Edit->m_TransformCenterX, host.glyph.m_Edit->m_TransformCenterY), QPoint(70, 60));
    EXPECT_EQ(Bounds(), (GlyphRect {0, 0, 100, 100}));
    EXPECT_EQ(host.edits, 0);
    // Puts the pivot back, because the rotation check below measures distances from (50, 50).
    host.glyph.m_Edit.Write().m_TransformCenterX = host.glyph.m_Edit.Write().m_TransformCenterY = 50;

    // The rotate mark beyond the top-right corner, turned a quarter round.
    Drag({124, 124}, {-24, 124});
    for (const CGlyphPoint& p : outline())
        EXPECT_NEAR(std::hypot(p.x - 50.0, p.y - 50.0), std::hypot(50.0, 50.0), 1.5);
    // A quarter turn maps the square onto itself, so its bounds prove nothing. This makes sure
    // that the point itself has left its corner.
    EXPECT_NE(outline()[1], CGlyphPoint(100, 0, On | Sel));
    EXPECT_EQ(host.edits, 1);

    // The skew mark over the top edge: the top slides, the bottom the other way.
    SelectAll(Square(0, 0, 100));
    host.glyph.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    Drag({50, 124}, {90, 124});
    EXPECT_EQ(outline()[0].y, 0);
    EXPECT_EQ(outline()[3].y, 100);
    EXPECT_GT(outline()[3].x, 0);
    EXPECT_LT(outline()[0].x, 0);
    // The count runs on through the test: one for the rotation and one for the skew.
    EXPECT_EQ(host.edits, 2);
}

TEST_F(SelectionBox, HoverShowsTheHandleCodes)
{
    SelectAll(Square(0, 0, 100));
    struct Case {
        QPoint at;
        // Opposite handles share a code because they pull along the same line. (300, 300) is away
        // from every handle.
        int code;
    } plain[] = {{{50, 50}, 152}, {{110, 110}, 337}, {{-10, -10}, 337}, {{-10, 110}, 336}, {{110, -10}, 336},
                 {{50, 110}, 335}, {{50, -10}, 335}, {{110, 50}, 334}, {{-10, 50}, 334},  {{300, 300}, 333}};
    for (const Case& c : plain) {
        Move(c.at.x(), c.at.y());
        EXPECT_EQ(host.cursor, c.code) << c.at.x() << "," << c.at.y();
    }
    host.glyph.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    // The marks of this tool sit 24 pixels outside the box, while the scale handles sit 10 pixels
    // out.
    const Case box[] = {{{50, 50}, 144}, {{124, 124}, 157}, {{-24, -24}, 157}, {{50, 124}, 156}, {{124, 50}, 158}};
    for (const Case& c : box) {
        Move(c.at.x(), c.at.y());
        EXPECT_EQ(host.cursor, c.code) << c.at.x() << "," << c.at.y();
    }
    Plant(Square(0, 0, 100));
    // The box tool was set above and has to be put back, as the point hover code belongs to the
    // select tool.
    host.glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    Move(102, 98);
    EXPECT_EQ(host.cursor, 303);
    Move(300, 300);
    EXPECT_EQ(host.cursor, 333);
}

// ---- Double and triple clicks ----

TEST_F(Mouse, TripleClickSelectsAnOuterContourWithItsCounters)
{
    const Outline shapes = Join(Join(Square(0, 0, 400), Counter(50, 50, 300)), Square(600, 0, 100));
    Plant(shapes);
    mouse.OnLButtonDblClk(At(200, 1));
    MouseInput third = At(200, 1);
    // The clock has already advanced past the double click, whose time is clock - 1000. This puts
    // the third press 300 ms after it.
    third.time = clock - 1000 + 300;
    mouse.OnLButtonDown(third);
    EXPECT_EQ(SelectedFlags(outline()),
              (std::vector<bool> {true, true, true, true, true, true, true, true, false, false, false, false}));
    // The tool changes because Host answers the rotate/skew command for a selection that has width
    // and height.
    EXPECT_EQ(host.glyph.m_Edit->m_Tool, GlyphTool::RotateSkewBox);

    // 500 ms later it is an ordinary press: on the contour the double click
    // selected, it grabs the selection.
    Plant(shapes);
    host.glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    mouse.OnLButtonDblClk(At(200, 1));
    MouseInput late = At(200, 1);
    late.time = clock - 1000 + 500;
    mouse.OnLButtonDown(late);
    mouse.OnLButtonUp(late);
    EXPECT_EQ(host.glyph.m_Edit->m_Tool, GlyphTool::Select);
    // Only the four points of the outer contour: without a third click the counter is not added.
    EXPECT_EQ(CountSelected(outline()), 4);
    EXPECT_EQ(host.edits, 0);
}

TEST_F(Mouse, DoubleClickOnAPointFollowsItsMode)
{
    Outline shapes = Join(Square(0, 0, 400), Counter(50, 50, 300));
    // Makes point 1 the smooth one, so that mode 1 can be seen sending a different command for
    // smooth and for other points.
    shapes[1].flags |= PointFlag::Smooth;
    const std::vector<bool> none(8, false), outer {true, true, true, true, false, false, false, false},
        both(8, true);
    struct Case {
        int mode;
        QPoint at;
        Qt::KeyboardModifiers keys;
        std::vector<bool> selected;
        std::vector<unsigned> commands;
        int current;
    } cases[] = {
        {0, {0, 0}, {}, none, {}, -1},
        {1, {400, 0}, {}, none, {32823}, 1},
        {1, {0, 0}, {}, none, {32824}, 0},
        {2, {0, 0}, {}, outer, {}, -1},
        {3, {0, 0}, {}, both, {}, -1},
        {4, {0, 0}, {}, none, {33175}, 0},
        {2, {400, 400}, Qt::ControlModifier, none, {33175}, 2},
    };
    for (const Case& c : cases) {
        Plant(shapes);
        host.settings.nPointDblClkMode = c.mode;
        host.commands.clear();
        host.current = -1;
        mouse.OnLButtonDblClk(At(c.at.x(), c.at.y(), c.keys));
        EXPECT_EQ(SelectedFlags(outline()), c.selected) << "mode " << c.mode;
        EXPECT_EQ(host.commands, c.commands) << "mode " << c.mode;
        EXPECT_EQ(host.current, c.current) << "mode " << c.mode;
    }
}

TEST_F(Mouse, DoubleClickOnASegmentFollowsTheContourMode)
{
    // The separate square starts out selected, to show whether a double click replaces the
    // selection or adds to it.
    const Outline shapes = Join(Join(Square(0, 0, 400), Counter(50, 50, 300)), Square(600, 0, 100, Sel));
    struct Case {
        int mode;
        Qt::KeyboardModifiers keys;
        int selected;
    } cases[] = {{0, {}, 4}, {1, {}, 4}, {2, {}, 8}, {1, Qt::ControlModifier, 8}, {2, Qt::ControlModifier, 12}};
    for (const Case& c : cases) {
        Plant(shapes);
        host.settings.nContourDblClkMode = c.mode;
        mouse.OnLButtonDblClk(At(200, 2, c.keys));
        EXPECT_EQ(CountSelected(outline()), c.selected) << "mode " << c.mode;
        // A count of 4 would also fit the square still being selected, so this confirms that the
        // clicked contour is the selected one.
        if (c.mode != 0 && !c.keys)
            EXPECT_TRUE(outline()[0].HasFlag(PointFlag::Selected));
    }
}

TEST_F(SelectionBox, DoubleClickOnTheCentreMarkOpensItsDialogAndOnAScaleHandleTheBox)
{
    SelectAll(Square(0, 0, 100));
    // The right scale handle lies at (110, 50). Its command makes Host switch to the box tool, and
    // the next double click already runs under that tool.
    mouse.OnLButtonDblClk(At(110, 50));
    EXPECT_EQ(host.commands, std::vector<unsigned> {33176});
    EXPECT_EQ(host.glyph.m_Edit->m_Tool, GlyphTool::RotateSkewBox);
    mouse.OnLButtonDblClk(At(50, 50));
    EXPECT_EQ(host.commands, (std::vector<unsigned> {33176, 32865}));
}

// ---- Stroke widths ----

TEST(StrokeWidths, MediansOfTheWhollySelectedContoursAndNothingWithout)
{
    Outline ring = Join(Square(0, 0, 400, Sel), Counter(50, 50, 300, Sel));
    QPoint widths;
    EXPECT_EQ(*MeasureSelectedStrokeWidths(&widths, ring), QPoint(50, 50));
    // One unselected point is enough to leave the whole counter out of the measurement.
    ring[5].flags &= ~Sel;
    // Only the outer square is wholly selected: its full width.
    EXPECT_EQ(*MeasureSelectedStrokeWidths(&widths, ring), QPoint(400, 400));
    EXPECT_EQ(*MeasureSelectedStrokeWidths(&widths, Square(0, 0, 400)), QPoint(0, 0));
}

TEST(StrokeWidths, ASelectionAcrossTheEditRangeIsMeasuredOnACappedRaster)
{
    // The square spans the full edit range, and the gap between the two contours is 2000 units on
    // each side.
    const Outline ring = Join(Square(-20000, -20000, 40000, Sel), Counter(-18000, -18000, 36000, Sel));
    QPoint widths;
    MeasureSelectedStrokeWidths(&widths, ring);
    // On a raster of limited size one cell covers several units, so 3 percent (60 units) of error
    // is allowed.
    EXPECT_NEAR(widths.x(), 2000, 2000 * 0.03);
    EXPECT_NEAR(widths.y(), 2000, 2000 * 0.03);
}

} // namespace
