// The drawing tools as a user meets them: on the real main frame, glyph
// child frame and view, offscreen, with mouse events on the view's viewport
// at half size, where a font unit is half a pixel. Every finished edit is
// one undo step.

#include "app/MainFrameBars.h"
#include "app/SetThickPenWnd.h"
#include "editor/DrawTools.h"
#include "editor/ShapeSizeDlg.h"
#include "geometry/ContourRegion.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/PointEdits.h"
#include "geometry/ThickPencil.h"
#include "platform/ModalRunner.h"

#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"
#include "common/MenuBarItem.h"

#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <climits>

namespace {

using Outline = std::vector<CGlyphPoint>;

// Short names keep the expected outlines below readable as tables: S opens a contour, On is a
// plain on-curve point, and E ends the contour. A contour without an E at its end is still open.
constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;
constexpr unsigned kRectangleTool = 32807, kEllipseTool = 32808, kLineTool = 32805, kPolygonTool = 32806;

// Corners run bottom left, bottom right, top right, top left, which is counter-clockwise with y
// pointing up. Square(100, 100, 400) ends at (100, 500). Tests that index into the outline rely on
// this order.
Outline Square(int left, int bottom, int size)
{
    return {CGlyphPoint(left, bottom, S), CGlyphPoint(left + size, bottom, On),
            CGlyphPoint(left + size, bottom + size, On), CGlyphPoint(left, bottom + size, E)};
}

// The same four corners as Square, but going up the left side first, so the signed area is
// negative. Placed inside a Square it forms a counter.
Outline Clockwise(int left, int bottom, int size)
{
    return {CGlyphPoint(left, bottom, S), CGlyphPoint(left, bottom + size, On),
            CGlyphPoint(left + size, bottom + size, On), CGlyphPoint(left + size, bottom, E)};
}

Outline Join(Outline a, const Outline& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Takes in control points as well as on-curve ones, so for curves it is the box of the points, not
// of the ink. `from` skips the contours before a new one. With no points to visit, the result
// stays inverted, with left at INT_MAX and right at INT_MIN.
GlyphRect Bounds(const Outline& outline, size_t from = 0)
{
    GlyphRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (size_t i = from; i < outline.size(); ++i) {
        r.left = std::min<int>(r.left, outline[i].x), r.right = std::max<int>(r.right, outline[i].x);
        r.bottom = std::min<int>(r.bottom, outline[i].y), r.top = std::max<int>(r.top, outline[i].y);
    }
    return r;
}

// The range given to the area runs from `first` to the last point inclusive, so the contour asked
// about must be the last one in a non-empty outline. A positive area means counter-clockwise.
bool RunsCounterClockwise(const Outline& outline, size_t first)
{
    return ContourSignedArea(outline, {first, outline.size() - 1}) > 0;
}

// Tests plant an outline, choose a tool by its command, send mouse events in font units, then
// compare the outline, the tool and the number of undo snapshots. The helpers look the shown glyph
// up afresh at each call, so they follow the view.
class DrawOnView : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function only. Without this check
        // the lines below would go on to use a document and a view that may not exist.
        if (HasFatalFailure())
            return;
        // Default settings with the grid snap off, so that a click at (300, 100) gives a point at
        // exactly those coordinates.
        m_doc->m_Settings = CEditSettings();
        m_doc->m_Settings.bSnapToGrid = 0;
        view()->SetZoom(0.5, false, 0, 0);
        // Scrolls so that the middle of the drawing area lands midway between the lower edge of
        // the ruler and the bottom of the viewport. With a viewport 600 high and a ruler of 20,
        // that is row 310; a middle found at row 350 scrolls the view 40 further.
        const int middle = (at(300, -60).y() + at(300, 660).y()) / 2;
        view()->SetVScrollPos(view()->m_geom.scrollY + middle - (port()->height() + view()->m_RulerSize.height()) / 2);
        shown().m_Outline.clear();
        shown().m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
        settle();
        // The tests draw between font units -60 and 660, clear of the rulers.
        const QRect drawing = port()->rect().adjusted(view()->m_RulerSize.width(), view()->m_RulerSize.height(), 0, 0);
        // Both opposite corners must be clear of the rulers, or clicks near the edge would miss
        // the drawing area and tests would fail for reasons unrelated to their tools.
        ASSERT_TRUE(drawing.contains(at(-60, -60)));
        ASSERT_TRUE(drawing.contains(at(660, 660)));
    }
    void TearDown() override
    {
        // An installed answer captures locals of its test by reference, so it has to be gone
        // before another test can open the dialog.
        ModalRunner<CShapeSizeDlg>::Install({});
        MainWindowTest::TearDown();
    }

    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    Outline& outline() { return shown().m_Outline; }
    // Counts the undo snapshots of the shown glyph. Tests compare it with a count taken just
    // before the gesture, because the starting number is of no interest.
    size_t steps() { return m_doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }
    QWidget* port() { return view()->viewport(); }
    QPoint at(int x, int y) { return view()->GlyphToClient(x, y); }
    void run(unsigned id) { main().RunCommand(id); }
    // The command lookup is dereferenced unchecked, so the code must belong to a tool that has a
    // command.
    void tool(uint8_t code) { run(*ToolCommandId(code)); }
    // Replaces the outline directly, outside the tools, so no undo step comes from it. The
    // new-contour flag has to agree with the outline: 0 when the last contour is open, so that a
    // drawing tool continues it, and 1 otherwise.
    void plant(const Outline& o)
    {
        outline() = o;
        shown().m_Edit.Write().m_bStartNewContour = IsLastContourOpen(o) ? 0 : 1;
        // A tool chosen afresh, not twice.
        shown().m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    }

    // Builds one mouse event with the button state Qt reports for its type: a press names its
    // button as held, a move names no button but repeats the held ones, and a release leaves none
    // held.
    void send(QEvent::Type type, QPoint client, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers keys = {})
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                      : type == QEvent::MouseMove       ? m_held
                                                                        : Qt::MouseButtons(button);
        QMouseEvent event(type, client, port()->mapToGlobal(client), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, keys);
        // Each event comes a second after the previous one, so two clicks in a row are not close
        // enough in time to count as one double click. A double click has to be sent as such.
        event.setTimestamp(m_clock += 1000);
        // Remembered for the moves that follow. A press without a release, as in the right-click
        // case, leaves its button held until the next press or release.
        m_held = held;
        QCoreApplication::sendEvent(port(), &event);
    }
    void press(int x, int y, Qt::KeyboardModifiers keys = {}) { send(QEvent::MouseButtonPress, at(x, y), Qt::LeftButton, keys); }
    void moveTo(int x, int y, Qt::KeyboardModifiers keys = {}) { send(QEvent::MouseMove, at(x, y), Qt::NoButton, keys); }
    void release(int x, int y, Qt::KeyboardModifiers keys = {}) { send(QEvent::MouseButtonRelease, at(x, y), Qt::LeftButton, keys); }
    void click(int x, int y, Qt::KeyboardModifiers keys = {})
    {
        press(x, y, keys);
        release(x, y, keys);
    }
    // Both ends are font units despite being QPoints. The move in the middle gives the tool two
    // moves before the release, the first of them short of the end point.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        press(from.x(), from.y(), keys);
        moveTo((from.x() + to.x()) / 2, (from.y() + to.y()) / 2, keys);
        moveTo(to.x(), to.y(), keys);
        release(to.x(), to.y(), keys);
    }
    // Follows the order in which Qt delivers a double click: a full click, then a double-click
    // event in place of the second press, then a release. A path tool therefore sees an ordinary
    // click first.
    void doubleClick(int x, int y)
    {
        click(x, y);
        send(QEvent::MouseButtonDblClick, at(x, y));
        release(x, y);
        m_clock += 2000; // no triple click after it
    }
    // A freehand trace through the font-unit points.
    void trace(const std::vector<QPoint>& points, Qt::KeyboardModifiers keys = {})
    {
        // The first point is the press and every later one a move, with the release on the last
        // point again. The list must not be empty.
        press(points.front().x(), points.front().y(), keys);
        for (size_t i = 1; i < points.size(); ++i)
            moveTo(points[i].x(), points[i].y(), keys);
        release(points.back().x(), points.back().y(), keys);
    }

    Qt::MouseButtons m_held;
    uint64_t m_clock = 1000000;
};

// ---- Rectangle and ellipse ----

TEST_F(DrawOnView, ShapeDragsGiveTheirCorners)
{
    // Rectangles are left, bottom, right, top. Shift takes the longer side for both, so a drag of
    // 60 by 20 gives 60 by 60. Alt makes the press point the centre: 100 - 60 = 40 and 100 + 60 =
    // 160.
    struct Case {
        unsigned tool;
        Qt::KeyboardModifiers keys;
        QPoint from, to;
        GlyphRect expected;
    } cases[] = {
        {kRectangleTool, Qt::ShiftModifier, {100, 100}, {160, 120}, {100, 100, 160, 160}},
        {kRectangleTool, Qt::ShiftModifier | Qt::AltModifier, {100, 100}, {160, 120}, {40, 40, 160, 160}},
        {kRectangleTool, {}, {100, 100}, {160, 120}, {100, 100, 160, 120}},
        {kEllipseTool, Qt::AltModifier, {300, 300}, {400, 350}, {200, 250, 400, 350}},
        {kEllipseTool, {}, {300, 300}, {200, 100}, {200, 100, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.x());
        plant({});
        run(c.tool);
        const size_t before = steps();
        drag(c.from, c.to, c.keys);
        // An ellipse is four curves, each with one on-curve point and two control points, hence
        // 12. The control points lie on the sides of its box, so Bounds still gives the dragged
        // rectangle.
        ASSERT_EQ(outline().size(), c.tool == kRectangleTool ? 4u : 12u);
        EXPECT_EQ(Bounds(outline()), c.expected);
        EXPECT_TRUE(IsOutlineWellFormed(outline()));
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
        EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 1);
    }
}

TEST_F(DrawOnView, AClickAsksTheSizeAndAltAtOkCentresTheShape)
{
    // The click at (10, 500) is the top-left corner, or the centre with Alt. Half of an odd size
    // is rounded up: width 1 centred on 10 runs from 9 to 11, two units wide.
    struct Case {
        unsigned tool;
        int w, h;
        bool alt, ok;
        GlyphRect expected;
    } cases[] = {
        {kRectangleTool, 100, 100, false, true, {10, 400, 110, 500}},
        {kRectangleTool, 100, 100, true, true, {-40, 450, 60, 550}},
        {kRectangleTool, 1, 100, true, true, {9, 450, 11, 550}},
        {kEllipseTool, 200, 100, false, true, {10, 400, 210, 500}},
        {kRectangleTool, 100, 100, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        plant({});
        run(c.tool);
        unsigned asked[2] = {};
        // Answers in the dialog's place: it notes the sizes offered, enters those of the case and
        // returns the button. It holds references to `asked` and `c`, so it is installed anew for
        // each case.
        ModalRunner<CShapeSizeDlg>::Install([&](CShapeSizeDlg& dialog) {
            asked[0] = dialog.m_nWidth, asked[1] = dialog.m_nHeight;
            dialog.m_nWidth = unsigned(c.w), dialog.m_nHeight = unsigned(c.h);
            dialog.m_bAltAtOk = c.alt;
            return c.ok ? IDOK : IDCANCEL;
        });
        const size_t before = steps();
        click(10, 500);
        // The dialog starts from 100 by 100 in each case, even after an earlier one entered 1 or
        // 200, so sizes entered do not carry over to the next question.
        EXPECT_EQ(asked[0], 100u);
        EXPECT_EQ(asked[1], 100u);
        // Cancelling must leave no trace: neither an undo step nor a point.
        EXPECT_EQ(steps(), before + (c.ok ? 1 : 0));
        if (!c.ok) {
            EXPECT_TRUE(outline().empty());
            continue;
        }
        EXPECT_EQ(Bounds(outline()), c.expected);
    }
}

TEST_F(DrawOnView, VariantCommandsTakeEffect)
{
    // Walks the rectangle variants and then the eight ellipse ones as a single run of ids. This
    // needs the two groups to be adjacent, since each id in between is looked up without a check.
    for (unsigned command = FirstRectangleVariantCommand; command < FirstEllipseVariantCommand + 8; ++command) {
        SCOPED_TRACE(command);
        const bool ellipse = command >= FirstEllipseVariantCommand;
        plant({});
        run(ellipse ? kEllipseTool : kRectangleTool);
        run(command);
        const uint8_t variant = *ShapeVariantOfCommand(command);
        EXPECT_EQ(ellipse ? shown().m_Edit->m_EllipseVariant : shown().m_Edit->m_RectVariant, variant);
        drag({300, 300}, {360, 320});
        // The drag is 60 wide and 20 high. Equal sides raise the height to 60; from the centre,
        // both extents reach to either side of 300, so the width becomes 240 to 360.
        const int side = (variant & ShapeVariant::EqualSides) ? 60 : 20;
        const GlyphRect expected = (variant & ShapeVariant::FromCentre)
                                       ? GlyphRect{240, 300 - side, 360, 300 + side}
                                       : GlyphRect{300, 300, 360, 300 + side};
        EXPECT_EQ(Bounds(outline()), expected);
        EXPECT_EQ(RunsCounterClockwise(outline(), 0), (variant & ShapeVariant::CounterClockwise) != 0);
    }
}

TEST_F(DrawOnView, AnAutomaticShapeRunsAgainstTheContoursAroundIt)
{
    // An outer contour with a counter: inside the outer one only, the new
    // rectangle is a hole; inside the counter too, it is filled again.
    const Outline ring = Join(Square(0, 0, 700), Clockwise(200, 200, 300));
    // A 60-unit square from (40, 40) lies in the band between the two contours, and one from (300,
    // 300) lies within the counter, which spans 200 to 500. The planted ring has 8 points, so the
    // new contour starts at index 8.
    for (const auto& [from, ccw] : std::vector<std::pair<QPoint, bool>>{{{40, 40}, false}, {{300, 300}, true}}) {
        plant(ring);
        run(kRectangleTool);
        drag(from, from + QPoint(60, 60));
        ASSERT_EQ(outline().size(), 12u);
        EXPECT_EQ(RunsCounterClockwise(outline(), 8), ccw) << from.x();
    }
}

// ---- Line and polygon ----

TEST_F(DrawOnView, OpenPathsCloseByEveryClosingAction)
{
    enum Closing { FirstPoint, DoubleClick, RightClick, CtrlClick };
    struct Case {
        // The number of points expected in the finished path. A double click leaves four because
        // its first click adds a point before the second closes the path; the other three actions
        // close it without adding one.
        unsigned tool;
        Closing closing;
        size_t points;
    } cases[] = {
        {kLineTool, FirstPoint, 3},    {kLineTool, DoubleClick, 4},    {kLineTool, RightClick, 3},
        {kLineTool, CtrlClick, 3},     {kPolygonTool, FirstPoint, 3},  {kPolygonTool, DoubleClick, 4},
        {kPolygonTool, RightClick, 3}, {kPolygonTool, CtrlClick, 3},
    };
    for (const Case& c : cases) {
        // The trace number holds both choices: 12 is the polygon closed by a right click, 2 the
        // line closed the same way.
        SCOPED_TRACE(int(c.closing) + 10 * (c.tool == kPolygonTool));
        // A finished square comes first, so the drawn path has to be appended as a contour of its
        // own, starting at index 4, and must leave the square closed.
        plant(Square(500, 500, 100));
        run(c.tool);
        const size_t before = steps();
        click(100, 100);
        click(300, 100);
        click(300, 300);
        ASSERT_EQ(outline().size(), 7u);
        EXPECT_FALSE(outline().back().HasFlag(PointFlag::ContourEnd));
        if (c.tool == kPolygonTool) {
            // Between clicks the polygon keeps the mouse and records nothing yet.
            EXPECT_EQ(QWidget::mouseGrabber(), port());
            EXPECT_EQ(steps(), before);
            // The document already counts as modified although the undo step is still to come, so
            // an unfinished polygon is not taken for an unchanged glyph.
            EXPECT_TRUE(m_doc->IsModified());
        }
        switch (c.closing) {
        case FirstPoint: click(100, 100); break;
        case DoubleClick: doubleClick(100, 300); break;
        // This press and the Ctrl click land at (0, 300), away from the path's points, so a point
        // added there by mistake would show up in the count.
        case RightClick: send(QEvent::MouseButtonPress, at(0, 300), Qt::RightButton); break;
        case CtrlClick: click(0, 300, Qt::ControlModifier); break;
        }
        ASSERT_EQ(outline().size(), 4 + c.points);
        EXPECT_EQ(outline()[4].flags, S);
        EXPECT_TRUE(outline().back().HasFlag(PointFlag::ContourEnd));
        EXPECT_TRUE(IsOutlineWellFormed(outline()));
        EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 1);
        EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // For the polygon, the whole path becomes one undo step when it closes, however many
        // clicks it took.
        if (c.tool == kPolygonTool)
            EXPECT_EQ(steps(), before + 1);
    }
}

TEST_F(DrawOnView, APolygonLetsTheMouseGoWithTheFocus)
{
    run(kPolygonTool);
    click(100, 100);
    EXPECT_EQ(QWidget::mouseGrabber(), port());
    // The event is sent straight to the view, so the test does not depend on real focus changes
    // between windows. Losing the focus frees the mouse but keeps the point already placed.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(view(), &out);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(outline().size(), 1u);
    // And with the press of another tool.
    click(200, 100);
    EXPECT_EQ(QWidget::mouseGrabber(), port());
    // Choosing the other tool is followed by a press, and only after that press is the grab
    // checked. The press belongs to the select tool, so the count stays at two points.
    tool(GlyphTool::Select);
    click(650, 650);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(outline().size(), 2u);
}

TEST_F(DrawOnView, ALineDragDrawsOneSegmentAndFurtherPressesContinueIt)
{
    run(kLineTool);
    drag({100, 100}, {300, 100});
    // This press falls on the open end of the path. It continues from there without a second point
    // at (300, 100), so two drags give three points, and the tool stays active while the contour
    // is open.
    drag({300, 100}, {300, 300});
    EXPECT_EQ(outline(), (Outline{CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On), CGlyphPoint(300, 300, On)}));
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Line);
}

// ---- Pen ----

TEST_F(DrawOnView, PenClicksGiveLinesAndDragsGiveCurves)
{
    tool(GlyphTool::Pen);
    click(100, 100);
    click(300, 100);
    EXPECT_EQ(outline(), (Outline{CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On)}));
    const size_t before = steps();
    // The node is pressed at (300, 300) and dragged to (300, 340). The outgoing handle follows the
    // mouse and the incoming one is its mirror image: 2 * 300 - 340 = 260. The first handle of
    // each tail sits on (300, 100), because that node was made by a click and has no handle pulled
    // out.
    struct Case {
        Qt::KeyboardModifiers keys;
        Outline tail; // from the handle leaving (300, 100) on
    } cases[] = {
        // Smooth: the incoming handle mirrors the outgoing one.
        {{}, {CGlyphPoint(300, 100, PointFlag::HandleLine), CGlyphPoint(300, 260, PointFlag::HandleLine),
              CGlyphPoint(300, 300, On | PointFlag::Smooth), CGlyphPoint(300, 340, PointFlag::HandleLine)}},
        // Alt: a corner, its incoming handle retracted.
        {Qt::AltModifier, {CGlyphPoint(300, 100, PointFlag::HandleLine), CGlyphPoint(300, 300, PointFlag::HandleLine),
                           CGlyphPoint(300, 300, On), CGlyphPoint(300, 340, PointFlag::HandleLine)}},
        // Ctrl: the whole node follows the mouse.
        {Qt::ControlModifier, {CGlyphPoint(300, 100, PointFlag::HandleLine), CGlyphPoint(300, 340, PointFlag::HandleLine),
                               CGlyphPoint(300, 340, On | PointFlag::Smooth), CGlyphPoint(300, 340, PointFlag::HandleLine)}},
    };
    const Outline base = outline();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.keys));
        plant(base);
        // plant has just put the select tool back, so the pen has to be set again for each case.
        shown().m_Edit.Write().m_Tool = GlyphTool::Pen;
        press(300, 300);
        moveTo(300, 320, c.keys);
        moveTo(300, 340, c.keys);
        release(300, 340, c.keys);
        // Skips the two planted points, leaving the two handles of the new curve, its node and the
        // node's outgoing handle.
        EXPECT_EQ(Outline(outline().begin() + 2, outline().end()), c.tail);
    }
    // One step for each of the three drags; planting the base outline between them adds none.
    EXPECT_EQ(steps(), before + 3);
}

TEST_F(DrawOnView, PenClosesOnItsStartPoint)
{
    tool(GlyphTool::Pen);
    click(100, 100);
    click(300, 100);
    click(300, 300);
    // A copy, not a reference, because the next click closes the live outline and the open path is
    // needed again for the drag.
    const Outline open = outline();
    // A click: the closing segment is straight.
    click(100, 100);
    EXPECT_EQ(outline(), (Outline{CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On), CGlyphPoint(300, 300, E)}));
    EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 1);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
    // A drag: the start point gets handles, the incoming one mirrored.
    plant(open);
    tool(GlyphTool::Pen);
    press(100, 100);
    moveTo(100, 80);
    moveTo(100, 60);
    release(100, 60);
    const Outline& o = outline();
    // Three nodes plus two handles each for the first and the closing segment. The closing curve
    // returns to the start point, so the contour ends on a control point: the start's incoming
    // handle, mirrored from (100, 60) to 2 * 100 - 60 = 140.
    ASSERT_EQ(o.size(), 7u);
    EXPECT_EQ(o[0], CGlyphPoint(100, 100, S | PointFlag::Smooth));
    EXPECT_EQ(QPoint(o[1].x, o[1].y), QPoint(100, 60));
    EXPECT_EQ(QPoint(o[2].x, o[2].y), QPoint(300, 100));
    EXPECT_EQ(o[6], CGlyphPoint(100, 140, PointFlag::ContourEnd | PointFlag::HandleLine));
    EXPECT_TRUE(IsOutlineWellFormed(o));
}

// ---- Insert point ----

TEST_F(DrawOnView, InsertPointSplitsWhereClicked)
{
    // A curve from (100, 100) up to (500, 100) and a straight way back.
    const Outline arch = {CGlyphPoint(100, 100, S), CGlyphPoint(100, 500, 0), CGlyphPoint(500, 500, 0),
                          CGlyphPoint(500, 100, E)};
    // Halving the arch gives side midpoints (100, 300), (300, 500) and (500, 300), then (200, 400)
    // and (400, 400), then (300, 400). The Shift click at (240, 390) is off the top but still
    // yields the same split, with the new point left unselected.
    struct Case {
        Qt::KeyboardModifiers keys;
        QPoint on;
        Outline expected;
    } cases[] = {
        // The curve at t = 0.5: its middle is (300, 400).
        {{}, {300, 400}, {CGlyphPoint(100, 100, S), CGlyphPoint(100, 300, 0), CGlyphPoint(200, 400, 0),
                          CGlyphPoint(300, 400, On | PointFlag::Selected | PointFlag::Smooth), CGlyphPoint(400, 400, 0),
                          CGlyphPoint(500, 300, 0), CGlyphPoint(500, 100, E)}},
        // The straight closing segment: the new point ends the contour.
        {{}, {300, 100}, {CGlyphPoint(100, 100, S), CGlyphPoint(100, 500, 0), CGlyphPoint(500, 500, 0),
                          CGlyphPoint(500, 100, On), CGlyphPoint(300, 100, E | PointFlag::Selected)}},
        // Shift: at the curve's top, its extremum.
        {Qt::ShiftModifier, {240, 390}, {CGlyphPoint(100, 100, S), CGlyphPoint(100, 300, 0), CGlyphPoint(200, 400, 0),
                                         CGlyphPoint(300, 400, On | PointFlag::Smooth), CGlyphPoint(400, 400, 0),
                                         CGlyphPoint(500, 300, 0), CGlyphPoint(500, 100, E)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on.x());
        plant(arch);
        tool(GlyphTool::InsertPoint);
        // Counted after the tool is chosen, so the one step expected is the insertion itself.
        const size_t before = steps();
        click(c.on.x(), c.on.y(), c.keys);
        EXPECT_EQ(outline(), c.expected);
        EXPECT_EQ(steps(), before + 1);
    }
}

TEST_F(DrawOnView, AnInsertedPointIsDraggedInTheSameGesture)
{
    plant(Square(100, 100, 400));
    tool(GlyphTool::InsertPoint);
    const size_t before = steps();
    // The press splits the bottom side, making the new point index 1, and the same press then
    // holds it for the drag. Insertion and move are recorded separately, which is why two steps
    // are expected.
    press(300, 100);
    moveTo(300, 60);
    moveTo(300, 40);
    release(300, 40);
    ASSERT_EQ(outline().size(), 5u);
    EXPECT_EQ(QPoint(outline()[1].x, outline()[1].y), QPoint(300, 40));
    EXPECT_EQ(steps(), before + 2);
}

// ---- Eraser ----

TEST_F(DrawOnView, TheEraserDeletesWhatItTouches)
{
    plant(Join(Square(100, 100, 200), Square(400, 400, 200)));
    tool(GlyphTool::Eraser);
    const size_t before = steps();
    press(100, 100);
    // The point goes at the press, before any move or release: 8 points become 7.
    EXPECT_EQ(outline().size(), 7u);
    moveTo(300, 100);
    moveTo(400, 400);
    release(400, 400);
    // With (300, 100) gone too, the first square is down to two points and disappears altogether.
    // The second loses (400, 400), but its other three corners still span the full box. The whole
    // stroke is one undo step.
    EXPECT_EQ(Bounds(outline()), (GlyphRect{400, 400, 600, 600}));
    EXPECT_TRUE(IsOutlineWellFormed(outline()));
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(DrawOnView, ErasingTheLastOpenPointStartsANewContourNext)
{
    for (const uint8_t next : {GlyphTool::Line, GlyphTool::Pen}) {
        SCOPED_TRACE(int(next));
        // The single point is an open contour, so plant sets the new-contour flag to 0. Once the
        // eraser removes the point, the flag must return to 1, or the next click would try to
        // continue the finished square.
        plant(Join(Square(100, 100, 200), {CGlyphPoint(500, 500, S)}));
        tool(GlyphTool::Eraser);
        click(500, 500);
        EXPECT_EQ(outline().size(), 4u);
        EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 1);
        tool(next);
        click(600, 600);
        ASSERT_EQ(outline().size(), 5u);
        EXPECT_EQ(outline()[4], CGlyphPoint(600, 600, S));
    }
}

// A path drawn with the line tool, cut by the eraser: the next line click
// starts a new contour, and what the eraser left is a finished contour, or
// nothing where fewer than three points remain.
TEST_F(DrawOnView, AfterTheEraserCutsAPathTheNextLineClickStartsANewContour)
{
    const std::vector<QPoint> path4 = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    const std::vector<QPoint> path3 = {{100, 100}, {300, 100}, {300, 300}};
    const Outline square = Square(450, 100, 100);
    // Erasing from four points leaves three, which are closed by moving the end flag to the last
    // one left. Erasing from three leaves two, and these go as well. Clicks and drags must give
    // the same result.
    struct Case {
        const char* what;
        std::vector<QPoint> path;
        QPoint erase;
        bool drag;
        Outline left; // of the path, after the square
    } cases[] = {
        {"the end of four", path4, {100, 300}, false,
         {CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On), CGlyphPoint(300, 300, E)}},
        {"a middle point of four", path4, {300, 100}, false,
         {CGlyphPoint(100, 100, S), CGlyphPoint(300, 300, On), CGlyphPoint(100, 300, E)}},
        {"the end of four, dragged over", path4, {100, 300}, true,
         {CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On), CGlyphPoint(300, 300, E)}},
        {"the end of three", path3, {300, 300}, false, {}},
        {"the start of three", path3, {100, 100}, false, {}},
        {"the end of three, dragged over", path3, {300, 300}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant(square);
        run(kLineTool);
        for (const QPoint& p : c.path)
            click(p.x(), p.y());
        ASSERT_EQ(outline().size(), square.size() + c.path.size());
        tool(GlyphTool::Eraser);
        if (c.drag) {
            // Starts on an empty spot, so the point is removed by a move and not by the press.
            press(650, 650);
            moveTo(c.erase.x(), c.erase.y());
            release(c.erase.x(), c.erase.y());
        } else {
            click(c.erase.x(), c.erase.y());
        }
        EXPECT_EQ(outline(), Join(square, c.left));
        EXPECT_TRUE(IsOutlineWellFormed(outline()));
        run(kLineTool);
        // Two clicks, to show that the first opens a contour with its own start flag and the
        // second continues that contour, not what was left of the erased path.
        click(600, 600);
        click(650, 600);
        EXPECT_EQ(outline(), Join(Join(square, c.left), {CGlyphPoint(600, 600, S), CGlyphPoint(650, 600, On)}));
    }
}

// A path that comes back onto its start (a line dragged from its second
// point to its first) and goes on: the eraser takes its end, and the three
// points left, the last where the first is, enclose nothing, so they go
// rather than be closed into a contour of no area.
TEST_F(DrawOnView, APathTheEraserCutsBackToItsStartLeavesNoContour)
{
    const Outline square = Square(450, 100, 100);
    plant(square);
    run(kLineTool);
    click(100, 100);
    // Adds (300, 100) and a further point on top of the start. Ending a drag there does not close
    // the path, so the next click can still extend it to four points.
    drag({300, 100}, {100, 100});
    click(300, 300);
    ASSERT_EQ(outline(), Join(square, {CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On), CGlyphPoint(100, 100, On),
                                       CGlyphPoint(300, 300, On)}));
    tool(GlyphTool::Eraser);
    click(300, 300);
    EXPECT_EQ(outline(), square);
    EXPECT_TRUE(IsOutlineWellFormed(outline()));
}

// Kept or dropped by the save as the view shows it: a two-point line the
// user drew is written and read back; the stub the eraser would have left of
// a three-point path is gone before the save.
TEST_F(DrawOnView, ASavedGlyphKeepsTheTwoPointLineDrawnButNoStubTheEraserLeft)
{
    const int glyph = view()->m_nGlyph;
    const Outline square = Square(450, 100, 100);
    struct Case {
        const char* what;
        bool erase;
        std::vector<QPoint> expected; // on-curve points of the second contour, none for no contour
    } cases[] = {
        {"drawn as two points", false, {{100, 100}, {300, 100}}},
        {"three points, one erased", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant(square);
        run(kLineTool);
        click(100, 100);
        click(300, 100);
        if (c.erase) {
            click(300, 300);
            tool(GlyphTool::Eraser);
            click(300, 300);
        }
        // Leaves the drawing tool before saving, so the outline written is the one shown once
        // drawing has ended.
        tool(GlyphTool::Select);
        // A new directory for each case. It is declared before the file, so the file is closed
        // before the directory is removed.
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.otf"));
        ASSERT_TRUE(m_doc->OnSaveDocument(saved));
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reads the saved font through FreeType instead of the document's own reader, so a mistake
        // shared by writing and reading could not hide itself.
        const FreeTypeOutlineFace face(file.readAll());
        std::vector<CGlyphPoint> points;
        std::vector<int> ends;
        ASSERT_TRUE(face.RawPoints(glyph, points, ends));
        ASSERT_EQ(ends.size(), c.expected.empty() ? 1u : 2u);
        std::vector<QPoint> second;
        // ends[0] is the index of the first contour's last point, so the second contour starts one
        // after it. With a single contour the loop finds nothing, which matches the empty
        // expectation.
        for (size_t i = size_t(ends[0]) + 1; i < points.size(); ++i)
            second.emplace_back(int(points[i].x), int(points[i].y));
        EXPECT_EQ(second, c.expected);
    }
}

// ---- Pencil and thick pencil ----

TEST_F(DrawOnView, APencilStrokeFromTheEndOfAnOpenContourContinuesIt)
{
    plant({CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On)});
    tool(GlyphTool::Pencil);
    const size_t before = steps();
    // The stroke begins on the open end, which must stay as it is and not be repeated: the point
    // after it has to lie somewhere else. The whole stroke adds one undo step and leaves the
    // contour open.
    trace({{300, 100}, {340, 140}, {380, 200}, {400, 280}, {420, 360}});
    ASSERT_GT(outline().size(), 3u);
    EXPECT_EQ(outline()[1], CGlyphPoint(300, 100, On));
    EXPECT_NE(QPoint(outline()[2].x, outline()[2].y), QPoint(300, 100));
    for (size_t i = 1; i < outline().size(); ++i)
        EXPECT_FALSE(outline()[i].HasFlag(PointFlag::ContourStart));
    EXPECT_FALSE(outline().back().HasFlag(PointFlag::ContourEnd));
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(DrawOnView, ATinyPencilLoopClosesFromTenPixels)
{
    // Half size: two font units a pixel. 3 + 3 + 3 pixels stay open, 4 + 3 + 3 close.
    struct Case {
        std::vector<QPoint> loop;
        bool closed;
    } cases[] = {
        {{{200, 200}, {206, 200}, {206, 206}, {200, 206}}, false},
        {{{200, 200}, {208, 200}, {208, 206}, {202, 206}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closed);
        plant(Square(400, 400, 100));
        tool(GlyphTool::Pencil);
        trace(c.loop);
        // So small a loop may fit into a single point, which closing drops.
        if (!c.closed)
            ASSERT_GT(outline().size(), 4u);
        // If the closed loop was dropped, the last point is that of the planted square, which ends
        // a contour as well, so the check holds either way.
        EXPECT_EQ(outline().back().HasFlag(PointFlag::ContourEnd), c.closed);
        EXPECT_EQ(shown().m_Edit->m_bStartNewContour, c.closed ? 1 : 0);
        EXPECT_EQ(shown().m_Edit->m_Tool, c.closed ? GlyphTool::Select : GlyphTool::Pencil);
    }
}

TEST_F(DrawOnView, TheStrokeIsTracedInvertedWhileItIsDrawn)
{
    for (const uint8_t code : {GlyphTool::Pencil, GlyphTool::Lasso}) {
        SCOPED_TRACE(int(code));
        plant({});
        tool(code);
        // Lies halfway along the stroke from (100, 150) to (300, 150). The picture before the
        // press is the reference: this pixel must change, and one 6 pixels lower must not.
        const QPoint middle = at(200, 150);
        const QImage still = port()->grab().toImage();
        press(100, 150);
        moveTo(300, 150);
        const QImage drawing = port()->grab().toImage();
        EXPECT_NE(drawing.pixelColor(middle), still.pixelColor(middle));
        EXPECT_EQ(drawing.pixelColor(middle + QPoint(0, 6)), still.pixelColor(middle + QPoint(0, 6)));
        release(300, 150);
    }
}

TEST_F(DrawOnView, TheThickPencilDrawsTheChosenWidth)
{
    tool(GlyphTool::ThickPencil);
    CSetThickPenWnd* window = main().ThickPenWindow();
    ASSERT_NE(window, nullptr);
    const int em = view()->m_zoomLimits.unitsPerEm;
    ASSERT_EQ(em, 1000);
    // Half the thickness for each entry of the window's list, in the list's order, at 1000 units
    // per em; hence the check of the em before. Entry 3 has 32 and gives a stroke 64 units thick.
    const int widths[] = {8, 12, 20, 32, 48, 64, 96};
    for (int entry = 0; entry < 7; ++entry) {
        SCOPED_TRACE(entry);
        plant({});
        shown().m_Edit.Write().m_Tool = GlyphTool::ThickPencil;
        window->comboBox()->setCurrentIndex(entry);
        const size_t before = steps();
        trace({{100, 300}, {200, 300}, {300, 300}, {400, 300}, {500, 300}});
        ASSERT_FALSE(outline().empty());
        EXPECT_TRUE(IsOutlineWellFormed(outline()));
        const GlyphRect box = Bounds(outline());
        // The stroke is level, so the height of its box is its thickness. A slanted trace would
        // add its own rise.
        EXPECT_EQ(box.top - box.bottom, 2 * widths[entry]);
        EXPECT_EQ(steps(), before + 1);
    }
    // A contour being drawn is left alone.
    plant({CGlyphPoint(100, 100, S), CGlyphPoint(300, 100, On)});
    shown().m_Edit.Write().m_Tool = GlyphTool::ThickPencil;
    const size_t before = steps();
    // With the open contour planted, the stroke must add neither points nor an undo step; the
    // contour in progress could otherwise no longer be continued as the last one.
    trace({{100, 300}, {200, 300}, {300, 300}, {400, 300}});
    EXPECT_EQ(outline().size(), 2u);
    EXPECT_EQ(steps(), before);
}

// The thick pencil chosen by its key with "中" in its window, and a stroke
// drawn with the mouse: the outline is 64 units thick at 1000 units per em.
TEST_F(DrawOnView, AMiddleThickPencilStrokeIs64UnitsThick)
{
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    ASSERT_EQ(shown().m_Edit->m_Tool, GlyphTool::ThickPencil);
    ASSERT_EQ(view()->m_zoomLimits.unitsPerEm, 1000);
    CSetThickPenWnd* window = main().ThickPenWindow();
    ASSERT_TRUE(window && window->isVisible());
    ASSERT_EQ(window->comboBox()->currentText(), QStringLiteral("中"));
    trace({{100, 300}, {200, 300}, {300, 300}, {400, 300}, {500, 300}});
    ASSERT_FALSE(outline().empty());
    const GlyphRect box = Bounds(outline());
    EXPECT_EQ(box.top - box.bottom, 64);
    // The stroke is centred on the mouse path at y = 300, so 32 units lie above it and 32 below.
    EXPECT_EQ(box.top, 332);
}

// The thick-pencil window is there only while the thick pencil is the tool,
// whichever way the tools are chosen.
TEST_F(DrawOnView, TheThickPencilWindowHidesWhenAnotherToolIsChosen)
{
    CMainFrame& frame = main();
    // Runs the command update by hand after the key, so that the window's state is checked after
    // an idle pass without waiting for a real one.
    const auto choose = [&](QKeyCombination keys) {
        view()->setFocus();
        QTest::keyClick(view(), keys.key(), keys.keyboardModifiers());
        settle();
        frame.OnIdleUpdateCmdUI();
    };
    const auto clickButton = [&](unsigned command) {
        QWidget* button = frame.bars().drawingBar->widgetForAction(frame.bars().action(int(command)));
        // A failed ASSERT leaves the lambda only. The test goes on to its next check, but the
        // missing button is not clicked through a null pointer.
        ASSERT_NE(button, nullptr) << command;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        frame.OnIdleUpdateCmdUI();
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    choose(ctrlShift | Qt::Key_L);
    ASSERT_NE(frame.ThickPenWindow(), nullptr);
    EXPECT_TRUE(frame.ThickPenWindow()->isVisible());
    choose(ctrlShift | Qt::Key_A);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_FALSE(frame.ThickPenWindow()->isVisible());
    // The window was hidden by the previous tool, so this also shows that the same window comes
    // back when the tool is chosen from the bar.
    clickButton(33078);
    EXPECT_TRUE(frame.ThickPenWindow()->isVisible());
    clickButton(32809);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Pencil);
    EXPECT_FALSE(frame.ThickPenWindow()->isVisible());
}

// ---- Lasso and cut-out ----

TEST_F(DrawOnView, TheLassoSelectsByItsRuleAndGoesBackToSelect)
{
    const Outline two = Join(Square(100, 100, 200), Square(400, 100, 200));
    // The lasso holds the whole first square but ends at x = 450, so of the second it takes in
    // only the two corners at x = 400. Plain, that selects those two; Ctrl extends it to the whole
    // contour; Alt leaves out a contour that is not fully inside.
    const std::vector<QPoint> lasso = {{50, 50}, {450, 50}, {450, 350}, {50, 350}};
    struct Case {
        Qt::KeyboardModifiers keys;
        int selected; // of the second square's four points
    } cases[] = {{{}, 2}, {Qt::ControlModifier, 4}, {Qt::AltModifier, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.keys));
        plant(two);
        tool(GlyphTool::Lasso);
        trace(lasso, c.keys);
        int first = 0, second = 0;
        for (size_t i = 0; i < 8; ++i)
            (i < 4 ? first : second) += outline()[i].HasFlag(PointFlag::Selected) ? 1 : 0;
        EXPECT_EQ(first, 4);
        EXPECT_EQ(second, c.selected);
        EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
        EXPECT_EQ(shown().m_Edit->m_bSelection, 1);
    }
}

TEST_F(DrawOnView, ACutPieceIsMovedCopiedOrDropped)
{
    const Outline square = Square(100, 100, 400);
    const std::vector<QPoint> lasso = {{300, 50}, {600, 50}, {600, 550}, {300, 550}};
    enum Then { Move, CtrlMove, PressElsewhere };
    for (const Then then : {Move, CtrlMove, PressElsewhere}) {
        SCOPED_TRACE(int(then));
        plant(square);
        tool(GlyphTool::CutOut);
        const size_t before = steps();
        trace(lasso);
        EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
        ASSERT_FALSE(shown().m_Edit->m_CutPiece.empty());
        // The lasso's left side at x = 300 splits the square in two. Piece and remainder are kept
        // beside the outline, which stays whole and records no step until the piece is moved.
        EXPECT_EQ(Bounds(shown().m_Edit->m_CutPiece), (GlyphRect{300, 100, 500, 500}));
        EXPECT_EQ(Bounds(shown().m_Edit->m_CutRemainder), (GlyphRect{100, 100, 300, 500}));
        for (const CGlyphPoint& p : shown().m_Edit->m_CutPiece)
            EXPECT_TRUE(p.HasFlag(PointFlag::Selected));
        EXPECT_EQ(outline(), square);
        EXPECT_EQ(steps(), before);
        if (then == PressElsewhere) {
            // A press away from the piece drops it, and as the outline was never changed, nothing
            // has to be undone.
            click(650, 650);
            EXPECT_TRUE(shown().m_Edit->m_CutPiece.empty());
            EXPECT_EQ(outline(), square);
            EXPECT_EQ(steps(), before);
            continue;
        }
        const Qt::KeyboardModifiers keys = then == CtrlMove ? Qt::ControlModifier : Qt::KeyboardModifiers();
        // Grabs the piece on its right side and carries it 100 units to the right, so its box goes
        // from 300 to 500 to 400 to 600.
        press(500, 300, keys);
        moveTo(550, 300, keys);
        moveTo(600, 300, keys);
        // Moved out, the piece leaves the remainder behind on the screen;
        // copied, the whole glyph stays.
        const QImage dragging = port()->grab().toImage();
        // Compares the place of the square's right side with a spot 20 units beyond it. Moved, the
        // piece covers both alike and they match; copied, the original's side is still drawn at x
        // = 500 and they differ.
        EXPECT_EQ(dragging.pixelColor(at(500, 250)) == dragging.pixelColor(at(520, 250)), then == Move);
        release(600, 300, keys);
        EXPECT_TRUE(shown().m_Edit->m_CutPiece.empty());
        EXPECT_EQ(steps(), before + 1);
        EXPECT_TRUE(IsOutlineWellFormed(outline()));
        if (then == Move) {
            EXPECT_EQ(Bounds(outline()), (GlyphRect{100, 100, 600, 500}));
            // After a move the piece comes first in the outline and the remainder last. After a
            // copy the untouched square comes first and the copy follows from index 4.
            EXPECT_EQ(Bounds(outline(), outline().size() - 4), (GlyphRect{100, 100, 300, 500}));
        } else {
            EXPECT_EQ(Outline(outline().begin(), outline().begin() + 4), square);
            EXPECT_EQ(Bounds(outline(), 4), (GlyphRect{400, 100, 600, 500}));
        }
    }
}

// A piece cut out is the selection, though no point of the outline is
// selected: 選択解除 is offered for it, from the menu and from its key, and drops it.
TEST_F(DrawOnView, DeselectIsOfferedForACutPieceAlone)
{
    const Outline square = Square(100, 100, 400);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Ctrl+D" : "menu");
        plant(square);
        tool(GlyphTool::CutOut);
        trace({{300, 50}, {600, 50}, {600, 550}, {300, 550}});
        ASSERT_FALSE(shown().m_Edit->m_CutPiece.empty());
        // Makes sure the command cannot be enabled on account of selected outline points, leaving
        // the cut piece as the one reason for it.
        ASSERT_FALSE(HasSelectedPoint(outline()));
        main().OnIdleUpdateCmdUI();
        QAction* deselect = FindMenuBarItem(*main().menuBar(), {QStringLiteral("編集(&E)"), QStringLiteral("選択解除(&N)")});
        ASSERT_TRUE(deselect);
        EXPECT_TRUE(deselect->isEnabled());
        if (byKey) {
            // Qt matches a shortcut against the active window, so the main frame is made active
            // before the key is sent.
            QApplication::setActiveWindow(&main());
            view()->setFocus();
            QTest::keyClick(view(), Qt::Key_D, Qt::ControlModifier);
        } else {
            deselect->trigger();
        }
        settle();
        EXPECT_TRUE(shown().m_Edit->m_CutPiece.empty());
        EXPECT_EQ(outline(), square);
    }
}

TEST_F(DrawOnView, AFailedCutTellsTheUser)
{
    plant(Square(100, 100, 400));
    tool(GlyphTool::CutOut);
    // A lasso that crosses itself and encloses nothing.
    trace({{0, 300}, {600, 300}, {300, 300}, {300, 0}, {300, 600}, {300, 300}});
    // After the failure message, the state is as if no cut had been tried, except that the tool
    // goes back to select just as it does after a successful one.
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("グリフの切り出しに失敗しました。再度選択し直してください。")));
    EXPECT_TRUE(shown().m_Edit->m_CutPiece.empty());
    EXPECT_EQ(outline(), Square(100, 100, 400));
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
}

} // namespace
