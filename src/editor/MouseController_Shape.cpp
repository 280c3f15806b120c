// The drawing tools' way into the mouse handlers, the press order they share
// with the select tool, and the rectangle, ellipse, line and polygon tools.

#include "editor/DrawTools.h"
#include "editor/MouseController.h"
#include "editor/Selection.h"
#include "editor/SelectionOps.h"
#include "editor/SelectionTransform.h"
#include "editor/ShapeContours.h"
#include "geometry/ContourNavigation.h"

namespace {

// A press less than 500 ms after the time in m_LastDblClk counts as the third click: at 499 ms
// DrawToolDown leaves it alone, at 500 ms it is an ordinary press again.
constexpr uint64_t kTripleClickWindowMs = 500;

bool isSelectOrBox(uint8_t tool)
{
    return tool == GlyphTool::Select || tool == GlyphTool::RotateSkewBox;
}

// Select and the rotate/skew box are missing here on purpose: DrawToolDown takes their presses
// only while a cut piece exists.
bool isDrawTool(uint8_t tool)
{
    switch (tool) {
    case GlyphTool::Rectangle:
    case GlyphTool::Ellipse:
    case GlyphTool::Line:
    case GlyphTool::Polygon:
    case GlyphTool::Pencil:
    case GlyphTool::ThickPencil:
    case GlyphTool::InsertPoint:
    case GlyphTool::Eraser:
    case GlyphTool::Lasso:
    case GlyphTool::Pen:
    case GlyphTool::CutOut:
        return true;
    default:
        return false;
    }
}

// The tools whose open contour a double click, right click or Ctrl-click closes.
bool closesByClick(uint8_t tool)
{
    return tool == GlyphTool::Pen || tool == GlyphTool::Line || tool == GlyphTool::Polygon ||
           tool == GlyphTool::Pencil;
}

bool isTraceTool(uint8_t tool)
{
    return tool == GlyphTool::Pencil || tool == GlyphTool::ThickPencil || tool == GlyphTool::Lasso ||
           tool == GlyphTool::CutOut;
}

} // namespace

// The point is brought to zoomed units and the pixel distance is turned into a box at the same
// scale, so the cursor must be given in logical coordinates (in.logical), not in font units.
bool CMouseController::IsNear(const CGlyphPoint& point, QPoint cursor, int pixels) const
{
    const ViewScale scale = m_host.Scale();
    return PtNearHandle(ZoomedUnit(point.x, scale.zoom), ZoomedUnit(point.y, scale.zoom), PixelBox(scale, pixels),
                        cursor);
}

// Keeps the tool the press began with. DrawToolMove and DrawToolUp choose their handler by
// m_DrawTool, so a drag goes on with its own tool even if the glyph's m_Tool changes meanwhile.
void CMouseController::StartDrawDrag(uint8_t tool)
{
    m_DrawTool = tool;
    m_bTracking = true;
    m_host.SetCapture(true);
}

void CMouseController::ApplyToolReset(CCharData& glyph)
{
    if (glyph.m_Edit->m_Tool == GlyphTool::Select ||
        !ToolReturnsToSelect(m_host.PaletteToolContinue(), glyph.m_Edit->m_bToolChosenAgain != 0))
        return;
    glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    m_host.ToolChanged();
}

// Refuses, changing nothing, when the last contour has fewer than three points; openOnly also
// refuses one that is already closed. On success it finishes the edit itself, so callers have
// nothing left to complete.
bool CMouseController::CloseDrawnContour(CCharData& glyph, bool openOnly)
{
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    if (LastContourSize(outline) < 3 || (openOnly && !IsLastContourOpen(outline)))
        return false;
    // Lets go of the capture a polygon holds between clicks; for the other tools m_bPolygonCapture
    // is false and this does nothing.
    OnCaptureLost();
    CloseLastContour(outline);
    // Makes the next press begin a contour of its own instead of adding to the one just closed.
    glyph.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    ApplyToolReset(glyph);
    m_host.CompleteEdit();
    m_host.SyncPointTable();
    return true;
}

// Does nothing unless a polygon is being drawn, so it may be called at any time. The flag is
// cleared before HoldCapture(false): should releasing the capture lead back here, the second call
// returns at once.
void CMouseController::OnCaptureLost()
{
    if (!m_bPolygonCapture)
        return;
    m_bPolygonCapture = false;
    m_bTracking = false;
    m_host.HoldCapture(false);
    m_host.Repaint();
}

// ---- The handlers' forwarding ----

bool CMouseController::DrawToolDown(const MouseInput& in)
{
    // Forgets the last drag tool first, so a press that starts no drag leaves nothing for
    // DrawToolMove and DrawToolUp to act on.
    m_DrawTool = 0;
    CCharData* glyph = m_host.Glyph();
    if (!glyph)
        return false;
    // Another tool was chosen while a polygon was being drawn: it lets go.
    if (glyph->m_Edit->m_Tool != GlyphTool::Polygon)
        OnCaptureLost();
    // A cut piece must be picked up or dropped before anything else happens, so while there is
    // one, presses of the select tool and the box come through here too.
    const bool pieceWithSelect = isSelectOrBox(glyph->m_Edit->m_Tool) && !glyph->m_Edit->m_CutPiece.empty();
    if (!isDrawTool(glyph->m_Edit->m_Tool) && !pieceWithSelect)
        return false;
    // A triple click is the select tool's whatever the tool.
    if (m_LastDblClk && in.time - *m_LastDblClk < kTripleClickWindowMs)
        return false;
    m_bCtrlSelectPending = m_bCtrlDeselectPending = false;
    m_bTracking = false;
    m_Trace.clear();
    const FontPoint p = ToFont(in, false);
    // A press outside the coordinate range does nothing, but is reported as taken.
    if (!IsPointInRange(p.raw.x(), p.raw.y()))
        return true;
    if (DrawPressPrologue(*glyph, in, p))
        return true;
    // Looked up only after the prologue, whose insert-point and cut-piece steps may change the
    // glyph; an index found earlier might no longer fit the outline.
    const int index = FindPressedPoint(glyph->m_Outline, in.logical, m_host.Scale());
    const uint8_t tool = glyph->m_Edit->m_Tool;
    bool repaint = false;
    // The selection survives a plain press only when the select tool or the box hits a point that
    // is already selected, without Alt. With a drawing tool such as Line it is dropped wherever
    // the press lands, unless Shift or Ctrl is held.
    const bool clear = !isSelectOrBox(tool) || index < 0 || in.alt ||
                       !glyph->m_Outline[size_t(index)].HasFlag(PointFlag::Selected);
    if (clear && !in.shift && !in.ctrl)
        repaint = DropSelectionForPress(*glyph);
    // The call stands before "|| repaint" so that it runs even when a repaint is already due; the
    // other way round it would be skipped and the marks would stay.
    if (tool != GlyphTool::Pen)
        repaint = ClearCurveConversionMarks(*glyph) || repaint;
    if (repaint) {
        m_host.Repaint();
        m_host.SyncPointTable();
    }
    DrawToolPress(*glyph, index, in, p);
    return true;
}

// The steps of a press before the point under the mouse is looked up: the
// selection's Ctrl-click and handles, the insert-point tool, the cut piece.
// True when the press ends there.
bool CMouseController::DrawPressPrologue(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    m_LogicalPress = in.logical;
    m_PressRaw = p.raw;
    if (glyph.m_Edit->m_bSelection) {
        if (in.ctrl && CtrlPressOnSelection(glyph, in))
            return true;
        // The handle is looked up for whatever tool is chosen, but only the select tool and the
        // box act on it; for the others the code is reset just below.
        const HandleHit hit = HandleAt(glyph, in.logical);
        m_nHandle = hit.code;
        m_nHandleType = hit.type;
        if (isSelectOrBox(glyph.m_Edit->m_Tool) && m_nHandle != HandleCode::None) {
            BoxPress(glyph, in, p);
            return true;
        }
    }
    m_nHandle = HandleCode::None;
    if (glyph.m_Edit->m_Tool == GlyphTool::InsertPoint) {
        InsertPointPress(glyph, in, p);
        // With Shift the press ends here. Without it the press goes on to DrawToolDown's clearing
        // of the old selection; DrawToolPress then has no case for this tool.
        if (in.shift)
            return true;
    }
    // All three start at the same place, so m_LastPoint equal to m_PressPoint means the mouse has
    // not moved. ShapeRelease, LineRelease and DrawFeedback rely on that test.
    m_PressPoint = m_LastPoint = m_AnchorPoint = p.snapped;
    m_AuxPoint.reset();
    if (!glyph.m_Edit->m_CutPiece.empty()) {
        if (isSelectOrBox(glyph.m_Edit->m_Tool) && CutPiecePress(glyph, in, p))
            return true;
        // Anywhere else the piece is dropped and the outline stays as it was.
        glyph.m_Edit.Set(&CharEditState::m_CutPiece, {});
        glyph.m_Edit.Set(&CharEditState::m_CutRemainder, {});
        m_host.Repaint();
    }
    return false;
}

void CMouseController::DrawToolPress(CCharData& glyph, int index, const MouseInput& in, const FontPoint& p)
{
    const uint8_t tool = glyph.m_Edit->m_Tool;
    // These two ignore the point under the mouse: their first corner is the snapped press point,
    // even on top of an existing point.
    if (tool == GlyphTool::Rectangle || tool == GlyphTool::Ellipse) {
        ShapePress(glyph);
        return;
    }
    const std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    if (index >= 0) {
        if (isSelectOrBox(tool)) {
            PointPress(glyph, index, in, p);
            return;
        }
        // A click on the contour's first point closes it, for a polygon only while one is in
        // progress. With only two points so far CloseDrawnContour refuses, and the click goes on
        // to the switch as an ordinary press.
        const bool closingClick = tool == GlyphTool::Line || (tool == GlyphTool::Polygon && m_bPolygonCapture);
        if (closingClick && index == FindLastContourStart(outline) && CloseDrawnContour(glyph, false))
            return;
    } else if (in.ctrl && closesByClick(tool) && CloseDrawnContour(glyph, true)) {
        return;
    }
    switch (tool) {
    case GlyphTool::Select:
    case GlyphTool::RotateSkewBox: EmptySpacePress(glyph, in, p); break;
    case GlyphTool::Line: LinePress(glyph, index, p); break;
    case GlyphTool::Polygon: PolygonPress(glyph, in, p); break;
    case GlyphTool::Pen: PenPress(glyph, index, in, p); break;
    case GlyphTool::Eraser: EraserPress(glyph, index); break;
    case GlyphTool::Pencil:
    case GlyphTool::ThickPencil:
    case GlyphTool::Lasso:
    case GlyphTool::CutOut: TracePress(in); break;
    default: break;
    }
}

// The order of the tests matters. A polygon in progress and a hovering cut piece both need moves
// while m_bTracking is false, so they are served before or inside that test; only then does
// m_DrawTool choose the handler.
bool CMouseController::DrawToolMove(const MouseInput& in)
{
    CCharData* glyph = m_host.Glyph();
    if (!glyph)
        return false;
    const FontPoint p = ToFont(in, true);
    // Between a polygon's clicks no drag is going on, so the rubber line depends on
    // m_bPolygonCapture and not on m_bTracking.
    if (m_bPolygonCapture && glyph->m_Edit->m_Tool == GlyphTool::Polygon) {
        m_host.ShowCursorPosition(p.raw.x(), p.raw.y());
        m_LastPoint = in.shift ? SnapLineTo45Degrees(m_PressPoint.x(), m_PressPoint.y(), p.snapped.x(), p.snapped.y())
                               : p.snapped;
        m_host.Repaint();
        return true;
    }
    if (m_bTracking && m_bPieceDrag) {
        m_host.ShowCursorPosition(p.raw.x(), p.raw.y());
        CutPieceMove(*glyph, in, p);
        return true;
    }
    // With no drag going on, only the cut piece wants the move: the cursor shows whether a press
    // here would pick it up. While there is a selection the move is left to the caller.
    if (!m_bTracking) {
        if (!isSelectOrBox(glyph->m_Edit->m_Tool) || glyph->m_Edit->m_CutPiece.empty() || glyph->m_Edit->m_bSelection)
            return false;
        m_host.ShowCursorPosition(p.raw.x(), p.raw.y());
        m_nHandle = IsOnCutPiece(*glyph, in.logical) ? HandleCode::Move : HandleCode::None;
        m_host.SetCursorCode(m_nHandle);
        return true;
    }
    // A drag that StartDrawDrag did not begin is not a drawing tool's, so the caller gets it.
    if (m_DrawTool == 0)
        return false;
    m_host.ShowCursorPosition(p.raw.x(), p.raw.y());
    switch (m_DrawTool) {
    case GlyphTool::Rectangle:
    case GlyphTool::Ellipse: ShapeMove(in, p); break;
    case GlyphTool::Line: LineMove(in, p); break;
    case GlyphTool::Pen: PenDrag(*glyph, in, p); break;
    case GlyphTool::Eraser: EraserMove(*glyph, in); break;
    default:
        if (isTraceTool(m_DrawTool))
            TraceMove(in);
        break;
    }
    return true;
}

bool CMouseController::DrawToolUp(const MouseInput& in)
{
    CCharData* glyph = m_host.Glyph();
    // The capture and the flags are cleared even when the glyph is gone, so a piece drag cannot
    // outlive its button.
    if (m_bPieceDrag) {
        if (glyph && m_bTracking)
            CutPieceRelease(*glyph, ToFont(in, true));
        m_host.SetCapture(false);
        m_host.ShowCutRemainder(false);
        m_bPieceDrag = m_bPieceMove = m_bTracking = false;
        return true;
    }
    // A polygon goes on over many clicks: the release is taken, but the capture stays until the
    // contour is closed or another tool lets it go.
    if (m_bPolygonCapture)
        return true;
    const uint8_t tool = m_DrawTool;
    if (!glyph || !m_bTracking || tool == 0)
        return false;
    // The drag is ended before the release method runs, so nothing that happens during it, such as
    // the size question of ShapeRelease, finds a drag still going on. That is why the tool was
    // copied first.
    m_host.SetCapture(false);
    m_bTracking = false;
    m_DrawTool = 0;
    switch (tool) {
    case GlyphTool::Rectangle:
    case GlyphTool::Ellipse: ShapeRelease(*glyph, in); break;
    case GlyphTool::Line: LineRelease(*glyph, in); break;
    case GlyphTool::Pen: PenRelease(*glyph); break;
    case GlyphTool::Eraser: EraserRelease(*glyph); break;
    case GlyphTool::Pencil: PencilRelease(*glyph, in); break;
    case GlyphTool::ThickPencil: ThickPencilRelease(*glyph, in); break;
    case GlyphTool::Lasso: LassoRelease(*glyph, in); break;
    case GlyphTool::CutOut: CutOutRelease(*glyph, in); break;
    default: break;
    }
    m_Trace.clear();
    return true;
}

bool CMouseController::DrawToolDblClk(const MouseInput& in)
{
    CCharData* glyph = m_host.Glyph();
    if (!glyph || !closesByClick(glyph->m_Edit->m_Tool))
        return false;
    // Noted even when the contour turns out too short to close, so a third click is still
    // recognised.
    m_LastDblClk = in.time;
    CloseDrawnContour(*glyph, false);
    // Back at the select tool, the double click is the select tool's too.
    return !isSelectOrBox(glyph->m_Edit->m_Tool);
}

bool CMouseController::OnRButtonDown(const MouseInput& in)
{
    (void)in;
    // The tests are the ones CloseDrawnContour makes with openOnly. Making them here first keeps a
    // right click that closes nothing from ending a polygon's capture.
    CCharData* glyph = m_host.Glyph();
    // Only a contour still being drawn is closed; otherwise the menu opens.
    if (!glyph || !closesByClick(glyph->m_Edit->m_Tool) || LastContourSize(glyph->m_Outline) < 3
        || !IsLastContourOpen(glyph->m_Outline))
        return false;
    OnCaptureLost();
    CloseDrawnContour(*glyph, true);
    return true;
}

// Tells the painting code what to draw over the outline. The polygon comes before the m_bTracking
// test because its line is shown between clicks. A trace is handed out as a pointer to m_Trace,
// not as a copy, so it follows later changes to the trace.
DrawToolFeedback CMouseController::DrawFeedback() const
{
    using Kind = DrawToolFeedback::Kind;
    if (m_bPolygonCapture)
        return {Kind::Line, m_PressPoint, m_LastPoint};
    if (!m_bTracking)
        return {};
    switch (m_DrawTool) {
    case GlyphTool::Rectangle:
    case GlyphTool::Ellipse:
        if (m_LastPoint == m_PressPoint)
            return {};
        // When the shape is drawn from its centre, the auxiliary corner takes the place of the
        // press point, which is then the middle.
        return {m_DrawTool == GlyphTool::Rectangle ? Kind::Rectangle : Kind::Ellipse,
                m_bShapeCentred && m_AuxPoint ? *m_AuxPoint : m_PressPoint, m_LastPoint};
    case GlyphTool::Line: return {Kind::Line, m_PressPoint, m_LastPoint};
    default:
        if (!isTraceTool(m_DrawTool))
            return {};
        return {Kind::Trace, {}, {}, &m_Trace, false};
    }
}

// ---- Rectangle and ellipse ----

void CMouseController::ShapePress(CCharData& glyph)
{
    m_AuxPoint = m_PressPoint;
    m_bShapeCentred = false;
    StartDrawDrag(glyph.m_Edit->m_Tool);
}

void CMouseController::ShapeMove(const MouseInput& in, const FontPoint& p)
{
    // Used without a null test: DrawToolMove, which calls this, has already returned when there is
    // no glyph.
    const CCharData* glyph = m_host.Glyph();
    const uint8_t variant = m_DrawTool == GlyphTool::Rectangle ? glyph->m_Edit->m_RectVariant : glyph->m_Edit->m_EllipseVariant;
    m_host.ShowCursorPosition(p.snapped.x(), p.snapped.y());
    // The key and the tool's variant are joined by "or": holding Shift with an equal-sided variant
    // keeps the sides equal and does not switch it off. Alt and FromCentre work the same way.
    const bool equal = in.shift || (variant & ShapeVariant::EqualSides);
    m_bShapeCentred = in.alt || (variant & ShapeVariant::FromCentre);
    const ShapeDragCorners corners = ShapeDragCornersOf(m_PressPoint, p.snapped, equal);
    m_LastPoint = corners.last;
    // Kept even when the shape is not centred, because ShapeRelease looks at Alt afresh and may
    // still need this corner.
    m_AuxPoint = corners.aux;
    m_host.Repaint();
}

// A drag gives the corners from the mouse; a click without movement asks for a size instead. When
// the question is cancelled or a corner lies out of range nothing is added, yet the tool reset and
// the new-contour mark still take place.
void CMouseController::ShapeRelease(CCharData& glyph, const MouseInput& in)
{
    // Read before ApplyToolReset, after which m_Tool may no longer tell which shape was drawn.
    const bool ellipse = glyph.m_Edit->m_Tool == GlyphTool::Ellipse;
    const uint8_t variant = ellipse ? glyph.m_Edit->m_EllipseVariant : glyph.m_Edit->m_RectVariant;
    std::optional<std::pair<QPoint, QPoint>> corners;
    if (m_LastPoint != m_PressPoint) {
        const bool centred = in.alt || (variant & ShapeVariant::FromCentre);
        corners = std::pair(centred && m_AuxPoint ? *m_AuxPoint : m_PressPoint, m_LastPoint);
    } else if (const std::optional<ShapeSizeAnswer> size = m_host.AskShapeSize(ellipse)) {
        corners = ShapeCornersOfSize(m_PressPoint, size->width, size->height, size->centred);
    }
    // Both corners need the test: a typed size or a centred drag can reach past the range although
    // the press itself was inside.
    const bool fits = corners && IsPointInRange(corners->first.x(), corners->first.y()) &&
                      IsPointInRange(corners->second.x(), corners->second.y());
    if (fits) {
        const auto [a, b] = *corners;
        if (ellipse)
            AddEllipseContour(glyph, a.x(), a.y(), b.x(), b.y());
        else
            AddRectangleContour(glyph, a.x(), a.y(), b.x(), b.y());
    }
    ApplyToolReset(glyph);
    glyph.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    if (fits) {
        m_host.CompleteEdit();
        m_host.SyncPointTable();
    }
    m_host.Repaint();
}

// ---- Line and polygon ----

void CMouseController::LinePress(CCharData& glyph, int index, const FontPoint& p)
{
    StartDrawDrag(GlyphTool::Line);
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    const QPoint at = p.snapped;
    // Starts a contour when one was asked for or the last is closed; otherwise the press continues
    // the open one.
    if (glyph.m_Edit->m_bStartNewContour || !IsLastContourOpen(outline)) {
        outline.emplace_back(at.x(), at.y(), PointFlag::OnCurveContourStart);
        glyph.m_Edit.Write().m_bStartNewContour = 0;
    } else if (!outline.back().IsOnCurve()) {
        // A contour that ends in an off-curve point gets another off-curve point and then an
        // on-curve one, both at the press, so that it ends on the curve again before the line is
        // added.
        outline.emplace_back(at.x(), at.y(), 0);
        outline.emplace_back(at.x(), at.y(), PointFlag::OnCurve);
    } else if (index != int(outline.size()) - 1) {
        // Skipped when the press hit the contour's last point: the line goes on from there without
        // a second point on the same spot.
        outline.emplace_back(at.x(), at.y(), PointFlag::OnCurve);
    }
    m_host.Repaint();
}

void CMouseController::LineMove(const MouseInput& in, const FontPoint& p)
{
    m_host.ShowCursorPosition(p.snapped.x(), p.snapped.y());
    // LineRelease adds this point as it stands, so what Shift snaps here is also what ends up in
    // the outline.
    m_LastPoint = in.shift ? SnapLineTo45Degrees(m_PressPoint.x(), m_PressPoint.y(), p.snapped.x(), p.snapped.y())
                           : p.snapped;
    m_host.Repaint();
}

void CMouseController::LineRelease(CCharData& glyph, const MouseInput& in)
{
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    // Three points are needed, and the release must fall near the first. Dragging A to B, B to C
    // and C to A gives a triangle: the drags leave two points, then three, and the third drag adds
    // none but marks C as the contour's end.
    const bool closes = LastContourSize(outline) >= 3 &&
                        IsNear(outline[size_t(FindLastContourStart(outline))], in.logical, 3);
    if (closes) {
        outline.back().flags |= PointFlag::ContourEnd;
        glyph.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
        ApplyToolReset(glyph);
    } else if (m_LastPoint != m_PressPoint) {
        // A click without movement adds no end point, which would lie on top of the pressed one.
        outline.emplace_back(m_LastPoint.x(), m_LastPoint.y(), PointFlag::OnCurve);
    }
    // Completed in each case, since LinePress may already have added a point.
    m_host.CompleteEdit();
    m_host.SyncPointTable();
}

void CMouseController::PolygonPress(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    // The capture is taken at the first click and held through the following ones.
    if (!m_bPolygonCapture) {
        m_bPolygonCapture = true;
        m_host.HoldCapture(true);
    }
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    QPoint at = p.snapped;
    if (glyph.m_Edit->m_bStartNewContour || !IsLastContourOpen(outline)) {
        outline.emplace_back(at.x(), at.y(), PointFlag::OnCurveContourStart);
        glyph.m_Edit.Write().m_bStartNewContour = 0;
    } else {
        // Snapped from the contour's last point and not from m_PressPoint, which DrawPressPrologue
        // has already moved to this very press.
        if (in.shift)
            at = SnapLineTo45Degrees(outline.back().x, outline.back().y, at.x(), at.y());
        if (!outline.back().IsOnCurve())
            outline.emplace_back(at.x(), at.y(), 0);
        outline.emplace_back(at.x(), at.y(), PointFlag::OnCurve);
    }
    // The point as added, after any snapping, is where the next rubber line starts.
    m_PressPoint = m_LastPoint = at;
    m_host.Repaint();
    // A click only marks the change; the edit is completed when CloseDrawnContour closes the
    // contour.
    m_host.MarkModified();
}
