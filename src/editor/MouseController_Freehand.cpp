// The freehand tools: the pencil, the thick pencil, the lasso and the
// cut-out selection follow the mouse into a trace of logical pixels, which the
// view shows inverted while it is drawn; the cut piece's drag with the select
// tool.

#include "editor/DrawTools.h"
#include "editor/HitTest.h"
#include "editor/MouseController.h"
#include "editor/Selection.h"
#include "editor/SelectionOps.h"
#include "editor/SelectionTransform.h"
#include "geometry/ContourNavigation.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/ThickPencil.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The pencil closes a loop drawn on its own when it ends this near its start
// and is at least this long (pixels).
constexpr int kLoopEndPixels = 6;
constexpr double kLoopMinLength = 10.0;

// Neighbouring pixels can fall on the same font unit when the view is enlarged. Only the first of
// such a run is kept, so the polygon has no zero-length steps inside it; a later return to an
// earlier point stays in.
std::vector<QPoint> traceInFontUnits(const std::vector<QPoint>& trace, double zoom)
{
    std::vector<QPoint> out;
    for (const QPoint& p : trace) {
        const QPoint q(LogicalToFontUnit(p.x(), zoom), LogicalToFontUnit(p.y(), zoom));
        if (out.empty() || out.back() != q)
            out.push_back(q);
    }
    return out;
}

} // namespace

// The press opens a fresh trace with one point. TraceMove extends it, and the release method of
// the tool turns it into points or a selection.
void CMouseController::TracePress(const MouseInput& in)
{
    CCharData* glyph = m_host.Glyph();
    const std::vector<CGlyphPoint>& outline = glyph->m_Outline;
    // Kept for PencilRelease, which extends the open contour from its last point when the stroke
    // began within 3 pixels of it. The open test stands first, so back() is read only when there
    // is an open contour.
    m_bPressOnLastPoint = IsLastContourOpen(outline) && IsNear(outline.back(), in.logical, 3);
    m_Trace.assign(1, in.logical);
    StartDrawDrag(glyph->m_Edit->m_Tool);
}

void CMouseController::TraceMove(const MouseInput& in)
{
    // Moves are held to the edit range like the font-unit point.
    const double reach = kEditRangeMax * m_host.Scale().zoom;
    // The cast to int drops the fraction towards zero, so a clamped value cannot slip past the
    // limit again.
    const QPoint at(int(std::clamp<double>(in.logical.x(), -reach, reach)),
                    int(std::clamp<double>(in.logical.y(), -reach, reach)));
    // A move that stays on the same pixel, or is held at the same spot on the edge, adds no point
    // and costs no repaint.
    if (!m_Trace.empty() && at == m_Trace.back())
        return;
    m_Trace.push_back(at);
    m_host.Repaint();
}

void CMouseController::PencilRelease(CCharData& glyph, const MouseInput& in)
{
    // The range test takes the unsnapped point. A release outside the range drops the stroke: the
    // outline is not touched and no edit is completed.
    const FontPoint p = ToFont(in, false);
    if (!IsPointInRange(p.raw.x(), p.raw.y()) || m_Trace.empty()) {
        m_host.Repaint();
        return;
    }
    // The button may come up where no move was reported, so the release position is added to make
    // the stroke end there.
    if (in.logical != m_Trace.back())
        m_Trace.push_back(in.logical);
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    // The first way to close: the release lies within 3 pixels of the start of the last contour.
    // The size test runs before the start index is used.
    bool closing = LastContourSize(outline) >= 3 &&
                   IsNear(outline[size_t(FindLastContourStart(outline))], in.logical, 3);
    // The second way: a stroke drawn on its own ends near where it began. From (100, 100) to (104,
    // 97) the gaps are 4 and 3, both under 6, so it closes if the trace is at least 10 long; an
    // end at (106, 100) leaves it open. The length keeps a mere dot from becoming a loop.
    if (!closing && !IsLastContourOpen(outline)) {
        const QPoint back = in.logical - m_Trace.front();
        closing = std::abs(back.x()) < kLoopEndPixels && std::abs(back.y()) < kLoopEndPixels &&
                  TraceLength(m_Trace) >= kLoopMinLength;
    }
    // Asked before the stroke is appended, because the answer must describe the outline as it was
    // until now.
    const bool continues = IsLastContourOpen(outline);
    AppendPencilStroke(outline, FitTraceToFontUnits(m_Trace, m_host.Scale().zoom), closing,
                       continues && m_bPressOnLastPoint);
    // An open stroke leaves the flag at 0, so that a following pen press carries the path on. The
    // closing branch sets it back to 1 and must therefore come second.
    glyph.m_Edit.Write().m_bStartNewContour = 0;
    if (closing) {
        glyph.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
        ApplyToolReset(glyph);
    }
    m_host.CompleteEdit();
    m_host.SyncPointTable();
}

void CMouseController::ThickPencilRelease(CCharData& glyph, const MouseInput& in)
{
    const FontPoint p = ToFont(in, false);
    if (!IsPointInRange(p.raw.x(), p.raw.y()) || m_Trace.empty()) {
        m_host.Repaint();
        return;
    }
    // Stays empty when a contour is still open or the stroke gives no outline; in that case the
    // tool is reset below but no edit is completed.
    std::vector<CGlyphPoint> added;
    // A contour being drawn is not the thick pencil's to finish.
    if (!IsLastContourOpen(glyph.m_Outline)) {
        if (in.logical != m_Trace.back())
            m_Trace.push_back(in.logical);
        const std::vector<CGlyphPoint> path = FitTraceToFontUnits(m_Trace, m_host.Scale().zoom);
        const int unitsPerEm = m_host.UnitsPerEm();
        StrokeToOutline(path, added, ThickPenHalfWidth(unitsPerEm, m_host.ThickPenSelection()), unitsPerEm);
        glyph.m_Outline.insert(glyph.m_Outline.end(), added.begin(), added.end());
    }
    ApplyToolReset(glyph);
    if (!added.empty()) {
        m_host.CompleteEdit();
        m_host.SyncPointTable();
    }
    m_host.Repaint();
}

void CMouseController::LassoRelease(CCharData& glyph, const MouseInput& in)
{
    const FontPoint p = ToFont(in, false);
    if (IsPointInRange(p.raw.x(), p.raw.y()) && !m_Trace.empty()) {
        if (in.logical != m_Trace.back())
            m_Trace.push_back(in.logical);
        // Ctrl is tested first and wins when both keys are held; with neither, single points are
        // selected.
        const BandRule rule = in.ctrl ? BandRule::ContoursTouching
                              : in.alt ? BandRule::ContoursInside
                                       : BandRule::Points;
        SelectByPolygon(glyph, traceInFontUnits(m_Trace, m_host.Scale().zoom), rule);
        m_host.SyncPointTable();
        if (CalcSelectionRect(glyph))
            ResetTransformCenter(glyph);
        if (CanTransformSelection(glyph.m_Outline))
            glyph.m_Edit.Write().m_bSelection = 1;
    }
    // Reached on every release, also one out of range or with nothing caught: the lasso serves for
    // one selection and then hands over to the select tool. The tool is stored before the host is
    // told of the change.
    m_Trace.clear();
    glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    m_host.ToolChanged();
    AutoRotate();
    m_host.Repaint();
}

void CMouseController::CutOutRelease(CCharData& glyph, const MouseInput& in)
{
    const FontPoint p = ToFont(in, false);
    if (IsPointInRange(p.raw.x(), p.raw.y()) && !m_Trace.empty()) {
        if (in.logical != m_Trace.back())
            m_Trace.push_back(in.logical);
        // The previous piece and remainder are emptied before the cut, so a cut that fails or
        // catches nothing leaves no old piece to drag.
        glyph.m_Edit.Set(&CharEditState::m_CutPiece, {});
        glyph.m_Edit.Set(&CharEditState::m_CutRemainder, {});
        std::vector<CGlyphPoint> piece, remainder;
        CCutGlyphFreeSelect cutter;
        const CutResult result =
            cutter.DoCutGlyphFreeSelect(glyph.m_Outline, traceInFontUnits(m_Trace, m_host.Scale().zoom), piece,
                                        remainder);
        if (result == CutResult::Failed) {
            // The text says that cutting out the glyph failed and asks the user to select again.
            KvMessageBox(QStringLiteral("グリフの切り出しに失敗しました。再度選択し直してください。"), MB_ICONWARNING);
        } else if (result == CutResult::Cut && !piece.empty()) {
            // The points are marked because CutPieceMove shifts the piece through
            // MoveSelectedCutPoints.
            for (CGlyphPoint& q : piece)
                q.flags |= PointFlag::Selected;
            glyph.m_Edit.Write().m_CutPiece = std::move(piece);
            glyph.m_Edit.Write().m_CutRemainder = std::move(remainder);
        }
    }
    m_Trace.clear();
    glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    m_host.ToolChanged();
    m_host.Repaint();
}

// ---- The cut piece with the select tool ----

bool CMouseController::IsOnCutPiece(const CCharData& glyph, QPoint cursor) const
{
    const ViewScale scale = m_host.Scale();
    return PointAt(glyph.m_Edit->m_CutPiece, cursor, 3, scale) >= 0 ||
           HitTestCutPieceSegment(glyph, cursor.x(), cursor.y(), scale);
}

bool CMouseController::CutPiecePress(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    if (!IsOnCutPiece(glyph, in.logical))
        return false;
    // m_PressPoint stays fixed for the whole drag, while m_AnchorPoint follows as the position the
    // piece has been moved to so far.
    m_AnchorPoint = m_PressPoint = p.snapped;
    // Ctrl is read here once. Pressing or letting go of it during the drag does not alter what
    // CutPieceRelease passes to DropCutPiece.
    m_bPieceMove = !in.ctrl;
    m_bPieceDrag = true;
    m_host.ShowCutRemainder(m_bPieceMove);
    m_bTracking = true;
    m_host.SetCapture(true);
    return true;
}

void CMouseController::CutPieceMove(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    QPoint to = p.snapped;
    if (to == m_AnchorPoint)
        return;
    // The line is taken from the press point, not from the last position, so the piece stays on
    // one 45-degree line however the mouse wanders.
    if (in.shift)
        to = SnapLineTo45Degrees(m_PressPoint.x(), m_PressPoint.y(), to.x(), to.y());
    // Each move applies only the difference: with the anchor at (100, 50) and the target at (110,
    // 50) the points shift by (10, 0), and the anchor then takes over the target.
    const QPoint step = to - m_AnchorPoint;
    MoveSelectedCutPoints(glyph, step.x(), step.y());
    m_AnchorPoint = to;
    m_host.Repaint();
}

void CMouseController::CutPieceRelease(CCharData& glyph, const FontPoint& p)
{
    (void)p;
    // A click, or a drag that came back to its start, drops nothing; the piece stays cut out and
    // can be picked up again.
    if (m_AnchorPoint == m_PressPoint)
        return;
    DropCutPiece(glyph, m_bPieceMove);
    UpdateSelection(glyph, 1);
    m_host.CompleteEdit();
    m_host.SyncPointTable();
}
