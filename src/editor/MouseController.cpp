/*
 * Runs the left-button gestures of the selection tools: press, move, release and double click.
 * Each event is offered first to the drawing and other tool handlers, and only what they decline
 * is treated here. A press settles the gesture by what it hits, trying the selection box, points,
 * metric and guide lines, segments and finally empty space, and records it in flags. Moves follow
 * those flags, and the release finishes the gesture, gives up the capture and clears them. Outline
 * edits go straight into the glyph, while repainting, commands and the point table go through
 * m_host.
 */
#include "editor/MouseController.h"

#include "editor/CoincidentPoint.h"
#include "editor/HitTest.h"
#include "editor/Selection.h"
#include "editor/SelectionBoxPlan.h"
#include "editor/SelectionOps.h"
#include "editor/SelectionTransform.h"
#include "editor/ShapeContours.h"
#include "geometry/ContourNavigation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kTripleClickMs = 500;

bool isSelectTool(uint8_t tool)
{
    return tool == GlyphTool::Select || tool == GlyphTool::RotateSkewBox;
}

int clampToRange(int v)
{
    return std::clamp(v, kEditRangeMin, kEditRangeMax);
}

} // namespace

HandleHit CMouseController::HandleAt(const CCharData& glyph, QPoint cursor) const
{
    return HitTestSelectionHandle(glyph, cursor, m_host.Scale(), glyph.m_Edit->m_Tool == GlyphTool::RotateSkewBox,
                                  m_host.Settings().bEnableInternalClickSelRect != 0);
}

GlyphRect CMouseController::RubberBand() const
{
    return {m_BandCorner.x(), m_BandCorner.y(), m_BandEnd.x(), m_BandEnd.y()};
}

// Gives the cursor both raw and snapped, because on-curve points follow the grid while handles and
// segments follow the raw position. Moves and releases ask for clamping, so a drag beyond the
// editing range sticks at its edge; a press is left unclamped so that OnLButtonDown can reject it.
// Snapping comes after clamping.
CMouseController::FontPoint CMouseController::ToFont(const MouseInput& in, bool clamp) const
{
    const double zoom = m_host.Scale().zoom;
    FontPoint p;
    p.raw = QPoint(LogicalToFontUnit(in.logical.x(), zoom), LogicalToFontUnit(in.logical.y(), zoom));
    if (clamp)
        p.raw = QPoint(clampToRange(p.raw.x()), clampToRange(p.raw.y()));
    p.snapped = p.raw;
    if (m_host.Settings().bSnapToGrid)
        SnapPointToGrid(m_host.Settings().nGridSize, p.snapped);
    return p;
}

void CMouseController::AutoRotate()
{
    if (m_host.Settings().bAutoOnRetouchRotate)
        m_host.RunCommand(MouseCommand::RotateSlant);
}

void CMouseController::AfterSelectionChange()
{
    CCharData* glyph = m_host.Glyph();
    // The selection state is updated first, so that the command, the repaint and the table all see
    // the new selection.
    UpdateSelection(*glyph, 1);
    AutoRotate();
    m_host.Repaint();
    m_host.SyncPointTable();
}

// ---- Press ----

void CMouseController::OnLButtonDown(const MouseInput& in)
{
    if (DrawToolDown(in))
        return;
    if (ToolPress(in))
        return;
    CCharData* glyph = m_host.Glyph();
    if (!glyph)
        return;
    const FontPoint p = ToFont(in, false);
    // A press less than 500 ms after the last double click is the third click: after one at 10000,
    // a press at 10400 counts and one at 10500 does not.
    if (m_LastDblClk && in.time - *m_LastDblClk < kTripleClickMs) {
        TripleClick(*glyph, in);
        return;
    }
    // Reset before the early return below, so that a Ctrl press left pending cannot act on a later
    // gesture.
    m_bCtrlSelectPending = m_bCtrlDeselectPending = false;
    m_bTracking = false;
    if (!IsPointInRange(p.raw.x(), p.raw.y()) || !isSelectTool(glyph->m_Edit->m_Tool))
        return;
    m_LogicalPress = in.logical;
    m_PressRaw = p.raw;
    if (glyph->m_Edit->m_bSelection) {
        if (in.ctrl && CtrlPressOnSelection(*glyph, in))
            return;
        const HandleHit hit = HandleAt(*glyph, in.logical);
        m_nHandle = hit.code;
        m_nHandleType = hit.type;
        // A handle of the selection box wins over a point lying under it.
        if (m_nHandle != HandleCode::None) {
            BoxPress(*glyph, in, p);
            return;
        }
    }
    m_nHandle = HandleCode::None;
    m_PressPoint = m_LastPoint = m_AnchorPoint = p.snapped;
    m_AuxPoint.reset();
    const int index = FindPressedPoint(glyph->m_Outline, in.logical, m_host.Scale());
    bool repaint = false;
    // Pressing an already selected point without Alt keeps the selection, so that all of it can be
    // dragged. Shift and Ctrl keep it too, since they extend or toggle it.
    const bool clear = index < 0 || in.alt || !glyph->m_Outline[size_t(index)].HasFlag(PointFlag::Selected);
    if (clear && !in.shift && !in.ctrl)
        repaint = DropSelectionForPress(*glyph);
    // The call stands first on purpose: with the operands swapped, a true `repaint` would
    // short-circuit it and leave the marks in place.
    repaint = ClearCurveConversionMarks(*glyph) || repaint;
    if (repaint) {
        m_host.Repaint();
        m_host.SyncPointTable();
    }
    if (index >= 0)
        PointPress(*glyph, index, in, p);
    else
        EmptySpacePress(*glyph, in, p);
}

// Also hides the selection box and turns the rotate tool back into the plain select tool. The
// result reports only whether any points were deselected.
bool CMouseController::DropSelectionForPress(CCharData& glyph)
{
    bool cleared = false;
    if (CountSelected(glyph.m_Outline) > 0) {
        ClearSelectedFlags(glyph.m_Outline);
        cleared = true;
    }
    glyph.m_Edit.Set(&CharEditState::m_bSelection, 0);
    if (glyph.m_Edit->m_Tool == GlyphTool::RotateSkewBox)
        glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    return cleared;
}

bool CMouseController::TripleClick(CCharData& glyph, const MouseInput& in)
{
    const ViewScale scale = m_host.Scale();
    // A third click on a point changes nothing here.
    if (PointAt(glyph.m_Outline, in.logical, 3, scale) >= 0)
        return true;
    SegmentHit hit;
    if (!SegmentAt(glyph, in.logical, hit))
        return true;
    SelectContourAt(glyph.m_Outline, hit.index, true);
    m_host.SyncPointTable();
    UpdateSelection(glyph, 1);
    // Runs the command outright, whereas AutoRotate would first ask the user's setting.
    m_host.RunCommand(MouseCommand::RotateSlant);
    m_host.Repaint();
    return true;
}

// Returns true only when a point was toggled, which ends the press. A segment under the cursor is
// merely remembered, and false lets the caller go on to the box handles, as the same press may
// begin a box drag.
bool CMouseController::CtrlPressOnSelection(CCharData& glyph, const MouseInput& in)
{
    const ViewScale scale = m_host.Scale();
    const int index = PointAt(glyph.m_Outline, in.logical, 3, scale);
    if (index >= 0) {
        glyph.m_Outline[size_t(index)].flags ^= PointFlag::Selected;
        AfterSelectionChange();
        return true;
    }
    if (!m_host.Settings().bEnableClickSelectLine)
        return false;
    SegmentHit hit;
    if (HitTestCurrentOutline(glyph.m_Outline, 6.0, in.logical.x(), in.logical.y(), scale, &hit)) {
        m_bCtrlDeselectPending = true;
        m_nCtrlDeselectSegment = hit.index;
    } else if (HitTestGlyphSegment(glyph, in.logical.x(), in.logical.y(), scale, &hit)) {
        m_bCtrlSelectPending = true;
        m_nCtrlSelectSegment = hit.index;
    }
    return false;
}

void CMouseController::PointPress(CCharData& glyph, int index, const MouseInput& in, const FontPoint& p)
{
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    // A handle retracted onto its anchor gives way to the anchor.
    index = PreferCoincidentAnchor(outline, index);
    // PointDrag makes the same choice between snapped and raw, so a press without movement
    // compares equal to m_AnchorPoint and does not count as a drag.
    m_AnchorPoint = outline[size_t(index)].IsOnCurve() ? p.snapped : p.raw;
    m_PressPoint = m_AnchorPoint;
    // Ctrl on a selected point takes it out of the selection and returns before the capture, so no
    // drag starts.
    if (in.ctrl && !in.shift && outline[size_t(index)].HasFlag(PointFlag::Selected)) {
        outline[size_t(index)].flags &= ~PointFlag::Selected;
        UpdateSelection(glyph, 1);
        m_host.Repaint();
        m_host.SyncPointTable();
        return;
    }
    if (in.alt && outline[size_t(index)].IsOnCurve()) {
        // Alt reaches for a handle lying near the anchor and, failing that, pulls a new one out of
        // a straight segment.
        const int off = HitTestOffCurvePoint(outline, m_host.Scale().zoom, in.logical, PixelBox(m_host.Scale(), 3));
        index = off >= 0 ? off : PullHandle(glyph, index);
        // PullHandle returns the anchor itself when neither neighbour allows a handle, so the type
        // is tested again. Once a handle is held, the reference position changes from snapped to
        // raw.
        if (!outline[size_t(index)].IsOnCurve())
            m_AnchorPoint = m_PressPoint = p.raw;
    }
    if (in.shift)
        ExtendSelectionAlongContour(outline, index, in.ctrl);
    else
        outline[size_t(index)].flags |= PointFlag::Selected;
    m_host.SetCurrentPoint(index);
    m_nDragPoint = index;
    m_AuxPoint.reset();
    if (!outline[size_t(index)].IsOnCurve()) {
        int anchor = -1;
        const int opposite = GetOppositeHandle(outline, index, anchor);
        // Keeps where the opposite handle stood before the drag, for smooth anchors only;
        // PointDrag passes it on with every move of a single point.
        if (opposite >= 0 && anchor >= 0 && outline[size_t(anchor)].HasFlag(PointFlag::Smooth))
            m_AuxPoint = QPoint(outline[size_t(opposite)].x, outline[size_t(opposite)].y);
    }
    m_host.SetCapture(true);
    m_bTracking = true;
    m_bPointDrag = true;
    UpdateSelection(glyph, 1);
    AutoRotate();
    m_host.Repaint();
    // Taken after any handle has been inserted, so the copy has the same points and indices as the
    // outline being dragged.
    m_PreDrag = outline;
    m_host.SyncPointTable();
}

// Makes the straight segment beside an anchor a curve by inserting two off-curve points, one at
// each end, and returns the index of the one lying on the anchor. The preceding segment is tried
// before the following one; if neither is straight, the outline is unchanged and the given index
// comes back.
int CMouseController::PullHandle(CCharData& glyph, int index)
{
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    const int prev = PrevContourPoint(outline, index);
    const int next = NextContourPoint(outline, index);
    // A copy, because the insertions below may move the vector's storage.
    const CGlyphPoint anchor = outline[size_t(index)];
    if (prev >= 0 && prev != index && outline[size_t(prev)].IsOnCurve()) {
        const CGlyphPoint before(outline[size_t(prev)].x, outline[size_t(prev)].y, 0);
        if (anchor.HasFlag(PointFlag::ContourStart)) {
            // The closing segment: the new points go after the contour's last point.
            const int last = FindContourLast(outline, index);
            const uint16_t end = outline[size_t(last)].flags & PointFlag::ContourEnd;
            // The end mark has to move to the new last point. For a contour at 0 to 3 and anchor
            // 0, the new points land at 4 and 5, point 5 takes the mark from 3, and last + 2
            // returns 5.
            outline[size_t(last)].flags &= ~PointFlag::ContourEnd;
            InsertPointAfter(outline, last, before);
            InsertPointAfter(outline, last + 1, CGlyphPoint(anchor.x, anchor.y, end));
            return last + 2;
        }
        // With the anchor at 4, the new points take 4 and 5 and the anchor moves to 6, so the
        // handle lying on it is index + 1.
        outline.insert(outline.begin() + index, {before, CGlyphPoint(anchor.x, anchor.y, 0)});
        return index + 1;
    }
    if (next >= 0 && next != index && outline[size_t(next)].IsOnCurve()) {
        // If the anchor ends its contour, this segment is the closing one, and the second inserted
        // point becomes the contour's end.
        const uint16_t end = anchor.flags & PointFlag::ContourEnd;
        outline[size_t(index)].flags &= ~PointFlag::ContourEnd;
        const CGlyphPoint after(outline[size_t(next)].x, outline[size_t(next)].y, end);
        outline.insert(outline.begin() + index + 1, {CGlyphPoint(anchor.x, anchor.y, 0), after});
        return index + 1;
    }
    return index;
}

// Handles a press that missed every point. Metric and guide lines come first, then segments, which
// are either selected at once or prepared for dragging, and anything else starts a rubber band.
void CMouseController::EmptySpacePress(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    if (MetricOrGuidePress(in))
        return;
    const ViewScale scale = m_host.Scale();
    const CEditSettings& settings = m_host.Settings();
    SegmentHit hit;
    if (HitTestGlyphSegment(glyph, in.logical.x(), in.logical.y(), scale, &hit)) {
        if (!settings.bEnableDragContourLine && !in.alt) {
            if (settings.bEnableClickSelectLine)
                SelectSegmentAt(glyph.m_Outline, hit.index);
            UpdateSelection(glyph, 1);
            AutoRotate();
            m_host.Repaint();
            m_host.SyncPointTable();
            return;
        }
        const std::vector<CGlyphPoint>& outline = glyph.m_Outline;
        const int next = NextContourPoint(outline, hit.index);
        const bool straight = outline[size_t(hit.index)].IsOnCurve() && next >= 0 && outline[size_t(next)].IsOnCurve();
        const bool nearPoint = HitTestOnCurvePoint(outline, scale.zoom, in.logical, PixelBox(scale, 10)) >= 0;
        // When this is set, OnMouseMove leaves the outline alone and the release counts as a
        // click. That covers a straight segment without Alt, a press near an on-curve point and a
        // press close to either end of the segment.
        m_bMoveWhole = (straight && !in.alt) || nearPoint ||
                       hit.param < kSegmentDragMinParam || hit.param > kSegmentDragMaxParam;
        m_PressPoint = m_LastPoint = p.raw;
        m_bChanged = false;
        m_nSegment = hit.index;
        m_SegmentParam = hit.param;
        // Each move hands DragSegment this starting outline and the cursor's full position, not a
        // step from the previous move.
        m_SegmentCopy = {outline, p.raw.x(), p.raw.y()};
        m_PreDrag = outline;
        m_bSegmentDrag = true;
        m_bTracking = true;
        m_host.SetCapture(true);
        m_host.Repaint();
        return;
    }
    m_host.SetCapture(true);
    m_bTracking = true;
    m_BandCorner = m_BandEnd = p.raw;
    glyph.m_Edit.Write().m_rcSelection = RubberBand();
    m_bRubberBand = true;
    if (in.shift)
        m_host.Repaint();
}

// ---- Move ----

void CMouseController::OnMouseMove(const MouseInput& in)
{
    if (DrawToolMove(in))
        return;
    if (ToolMove(in))
        return;
    CCharData* glyph = m_host.Glyph();
    if (!glyph)
        return;
    const FontPoint p = ToFont(in, true);
    m_host.ShowCursorPosition(p.raw.x(), p.raw.y());
    // With other tools the cursor position is still shown, but there is no hover feedback.
    if (!isSelectTool(glyph->m_Edit->m_Tool) && !m_bTracking)
        return;
    if (!m_bTracking) {
        Hover(*glyph, in);
        return;
    }
    if (m_bRubberBand) {
        m_BandEnd = p.raw;
        glyph->m_Edit.Write().m_rcSelection = RubberBand();
        m_host.Repaint();
    } else if (m_bSegmentDrag) {
        if (!m_bMoveWhole &&
            DragSegment(glyph->m_Outline, m_SegmentCopy, m_nSegment, m_SegmentParam, p.raw.x(), p.raw.y())) {
            m_bChanged = true;
            m_host.Repaint();
        }
        m_LastPoint = p.raw;
    } else if (IsBoxDrag()) {
        BoxStep(*glyph, in, p);
    } else if (m_bPointDrag) {
        PointDrag(*glyph, in, p);
    }
}

void CMouseController::Hover(CCharData& glyph, const MouseInput& in)
{
    int code = HandleCode::None;
    if (glyph.m_Edit->m_bSelection)
        code = HandleAt(glyph, in.logical).code;
    else if (PointAt(glyph.m_Outline, in.logical, 4, m_host.Scale()) >= 0)
        code = HandleCode::Point;
    m_nHandle = code;
    m_host.SetCursorCode(code);
}

void CMouseController::PointDrag(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    const int index = m_nDragPoint;
    // The outline may have become shorter since the press, so the stored index is checked on each
    // move.
    if (index < 0 || index >= int(glyph.m_Outline.size()))
        return;
    QPoint at = glyph.m_Outline[size_t(index)].IsOnCurve() ? p.snapped : p.raw;
    if (at == m_AnchorPoint)
        return;
    if (in.shift)
        at = SnapLineTo45Degrees(m_PressPoint.x(), m_PressPoint.y(), at.x(), at.y());
    // A single point is given its new position; a larger selection moves by the step since the
    // last move, so from (100, 100) to (110, 100) it shifts by (10, 0).
    if (CountSelected(glyph.m_Outline) == 1)
        MovePointWithHandles(glyph, index, at.x(), at.y(), true, true, in.alt, m_AuxPoint);
    else
        MoveSelection(glyph, at.x() - m_AnchorPoint.x(), at.y() - m_AnchorPoint.y());
    // Must advance with every move, or the next step would include this one again.
    m_AnchorPoint = at;
    m_LastPoint = at;
    m_host.Repaint();
}

// ---- Release ----

void CMouseController::OnLButtonUp(const MouseInput& in)
{
    if (DrawToolUp(in))
        return;
    if (ToolRelease(in))
        return;
    CCharData* glyph = m_host.Glyph();
    const bool tracking = m_bTracking;
    if (glyph && tracking) {
        const FontPoint p = ToFont(in, true);
        if (m_bRubberBand)
            BandRelease(*glyph, in);
        else if (m_bSegmentDrag)
            SegmentRelease(*glyph);
        else if (IsBoxDrag())
            BoxRelease(*glyph, in, p);
        else if (m_bPointDrag)
            PointRelease(*glyph, in);
    }
    // Runs even when the glyph has gone in the meantime, so that the mouse capture is not left
    // behind.
    if (tracking)
        m_host.SetCapture(false);
    m_bTracking = m_bRubberBand = m_bSegmentDrag = m_bPointDrag = false;
    m_PreDrag.clear();
}

void CMouseController::PointRelease(CCharData& glyph, const MouseInput& in)
{
    // Differing positions mean the point was dragged, which completes an edit. A drag that ends
    // back at its press point is treated as a click.
    if (m_AnchorPoint != m_PressPoint) {
        CalcSelectionRect(glyph);
        m_host.CompleteEdit();
        m_host.SyncPointTable();
        return;
    }
    if (in.ctrl) {
        m_host.SyncPointTable();
        if (CalcSelectionRect(glyph))
            ResetTransformCenter(glyph);
        // After a Ctrl click the box appears only if the selected points can be transformed.
        if (CanTransformSelection(glyph.m_Outline))
            glyph.m_Edit.Write().m_bSelection = 1;
    }
    m_host.Repaint();
}

void CMouseController::SegmentRelease(CCharData& glyph)
{
    ClearCurveConversionMarks(glyph);
    // No move altered the segment, so the gesture was a click and at most selects it.
    if (!m_bChanged) {
        if (m_host.Settings().bEnableClickSelectLine) {
            SelectSegmentAt(glyph.m_Outline, m_nSegment);
            UpdateSelection(glyph, 1);
            AutoRotate();
        }
        m_host.SyncPointTable();
    } else {
        CalcSelectionRect(glyph);
        m_host.CompleteEdit();
    }
    m_host.Repaint();
}

void CMouseController::BandRelease(CCharData& glyph, const MouseInput& in)
{
    // The band may have been drawn in any direction, so its corners are put in order before use.
    const GlyphRect r = NormalizedSelection(RubberBand());
    glyph.m_Edit.Write().m_rcSelection = r;
    // A band without width or height, such as a plain click, selects nothing; otherwise Ctrl takes
    // precedence over Alt in choosing the rule.
    if (r.left != r.right && r.bottom != r.top) {
        const BandRule rule = in.ctrl ? BandRule::ContoursTouching
                              : in.alt ? BandRule::ContoursInside
                                       : BandRule::Points;
        SelectByRect(glyph, r, rule);
        m_host.SyncPointTable();
    }
    UpdateSelection(glyph, 1);
    AutoRotate();
    m_host.Repaint();
}

// ---- Double clicks ----

bool CMouseController::SegmentAt(const CCharData& glyph, QPoint cursor, SegmentHit& hit, double wide) const
{
    const ViewScale scale = m_host.Scale();
    // The wider search runs only when the first test misses. `hit` is meaningful only when the
    // result is true.
    return HitTestGlyphSegment(glyph, cursor.x(), cursor.y(), scale, &hit) ||
           HitTestSegment(glyph.m_Outline, wide, cursor.x(), cursor.y(), scale, &hit);
}

void CMouseController::OnLButtonDblClk(const MouseInput& in)
{
    if (DrawToolDblClk(in))
        return;
    if (ToolDoubleClick(in))
        return;
    // Stored before the glyph and tool are checked; OnLButtonDown measures the third click from
    // it.
    m_LastDblClk = in.time;
    CCharData* glyph = m_host.Glyph();
    if (!glyph || !isSelectTool(glyph->m_Edit->m_Tool))
        return;
    const ViewScale scale = m_host.Scale();
    if (glyph->m_Edit->m_bSelection) {
        const int code = HandleAt(*glyph, in.logical).code;
        // The centre and scale handles are tried before points, so a point beneath one cannot be
        // double-clicked while the box is shown.
        if (code == HandleCode::Centre) {
            m_host.RunCommand(MouseCommand::TransformCentre);
            return;
        }
        if (IsScaleHandle(code)) {
            m_host.RunCommand(MouseCommand::RotateSlant);
            return;
        }
    }
    const int index = PointAt(glyph->m_Outline, in.logical, 3, scale);
    if (index >= 0) {
        PointDoubleClick(*glyph, index, in);
        return;
    }
    SegmentHit hit;
    const int mode = m_host.Settings().nContourDblClkMode;
    if (mode == 0 || !SegmentAt(*glyph, in.logical, hit))
        return;
    // With Ctrl the contour is added to the existing selection.
    if (!in.ctrl)
        ClearSelectedFlags(glyph->m_Outline);
    SelectContourAt(glyph->m_Outline, hit.index, mode == 2);
    UpdateSelection(*glyph, 1);
    AutoRotate();
    m_host.Repaint();
    m_host.SyncPointTable();
}

void CMouseController::PointDoubleClick(CCharData& glyph, int index, const MouseInput& in)
{
    const CGlyphPoint point = glyph.m_Outline[size_t(index)];
    const int mode = m_host.Settings().nPointDblClkMode;
    // Ctrl acts like mode 4 whatever the setting. Mode 1 switches an on-curve point between smooth
    // and corner, modes 2 and 3 select its contour, and other values do nothing.
    if (in.ctrl || mode == 4) {
        m_host.SetCurrentPoint(index);
        m_host.RunCommand(MouseCommand::PointNumericEntry);
        // The command may have moved the point, so the selection rectangle is worked out again
        // afterwards.
        CalcSelectionRect(glyph);
        return;
    }
    if (mode == 1) {
        if (!point.IsOnCurve())
            return;
        // The command carries no index, so the point must be made current before it runs.
        m_host.SetCurrentPoint(index);
        m_host.RunCommand(point.HasFlag(PointFlag::Smooth) ? MouseCommand::PointCorner : MouseCommand::PointSmooth);
        CalcSelectionRect(glyph);
        return;
    }
    if (mode == 2 || mode == 3) {
        SelectContourAt(glyph.m_Outline, index, mode == 3);
        UpdateSelection(glyph, 1);
        AutoRotate();
        m_host.Repaint();
        m_host.SyncPointTable();
    }
}
