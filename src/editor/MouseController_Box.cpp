// Dragging the selection box: moving, scaling (keeping the stems with Ctrl),
// rotating, skewing and moving the transformation centre.

#include "editor/MouseController.h"

#include "editor/Selection.h"
#include "editor/SelectionBoxPlan.h"
#include "editor/SelectionOps.h"
#include "editor/SelectionTransform.h"
#include "editor/ShapeContours.h"
#include "editor/StrokeWidths.h"
#include "geometry/OutlineFilters.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Carries a drag of the selection box from press to release. BoxPress copies the glyph into
// m_GlyphCopy, and the later steps measure from that copy and the grab point, so rounding does not
// pile up over many moves. BoxStep picks the work by m_nHandle, which must be set before the
// press, as must m_PressRaw. BoxRelease turns a changed outline into one finished edit, or an
// unmoved Ctrl press into a selection change.
GlyphRect shifted(const GlyphRect& r, QPoint d)
{
    return {r.left + d.x(), r.bottom + d.y(), r.right + d.x(), r.top + d.y()};
}

// Which edges a handle type drags.
struct Edges {
    bool left = false, right = false, bottom = false, top = false;
};

// Types 1 to 8 run clockwise from the top left corner, so 3 drags right and top, and 4 the right
// edge alone. Another value drags nothing.
Edges edgesOf(int type)
{
    switch (type) {
    case 1: return {true, false, false, true};
    case 2: return {false, false, false, true};
    case 3: return {false, true, false, true};
    case 4: return {false, true, false, false};
    case 5: return {false, true, true, false};
    case 6: return {false, false, true, false};
    case 7: return {true, false, true, false};
    case 8: return {true, false, false, false};
    default: return {};
    }
}

// Holds only within the numbering of edgesOf, where the odd types are the ones with two edges.
bool isCorner(int type)
{
    return type % 2 == 1;
}

// The thickness change that takes a stem of width w back to w after a scale
// by num / den.
int keepStem(int w, int num, int den)
{
    // Half the growth, negated: a stem of 80 in a box going from 100 to 150 would become 120, so
    // the result is (80 - 120) * 0.5 = -20.
    return int((w - double(num) / den * w) * 0.5);
}

// The rectangle a scale handle drags to: the handle's edges follow d, the
// opposite ones stay (or, with alt, move the other way). With shift a corner
// keeps the aspect by the larger ratio. Nothing when the result is empty or
// inside out.
std::optional<GlyphRect> ScaledSelectionRect(const GlyphRect& old, int type, QPoint d, bool alt, bool shift)
{
    const Edges e = edgesOf(type);
    GlyphRect r = old;
    if (e.left)
        r.left += d.x(), r.right -= alt ? d.x() : 0;
    if (e.right)
        r.right += d.x(), r.left -= alt ? d.x() : 0;
    if (e.bottom)
        r.bottom += d.y(), r.top -= alt ? d.y() : 0;
    if (e.top)
        r.top += d.y(), r.bottom -= alt ? d.y() : 0;
    // Only the axes being dragged are tested, so a flat selection, with top equal to bottom, can
    // still be widened by a side handle.
    const bool valid = (!(e.left || e.right) || r.right > r.left) && (!(e.top || e.bottom) || r.top > r.bottom);
    const int ow = old.right - old.left, oh = old.top - old.bottom;
    // The aspect step below divides by the old width and height, so a flat box leaves here with
    // the freely dragged rectangle.
    if (!valid || !shift || !isCorner(type) || ow <= 0 || oh <= 0)
        return valid ? std::optional<GlyphRect>(r) : std::nullopt;
    // A 100 by 50 box dragged to 150 by 60 has ratios 1.5 and 1.2; the larger wins and gives 150
    // by 75.
    const double ratio = std::max(double(r.right - r.left) / ow, double(r.top - r.bottom) / oh);
    if (alt) {
        const int cx = (old.left + old.right) / 2, cy = (old.bottom + old.top) / 2;
        r = {int(cx - ratio * (ow / 2)), int(cy - ratio * (oh / 2)), int(cx + ratio * (ow / 2)),
             int(cy + ratio * (oh / 2))};
    } else {
        // The corner opposite the handle is the anchor: the new size is laid off from it.
        const int w = int(ratio * ow), h = int(ratio * oh);
        (e.left ? r.left : r.right) = e.left ? old.right - w : old.left + w;
        (e.bottom ? r.bottom : r.top) = e.bottom ? old.top - h : old.bottom + h;
    }
    // Whole-number halves can collapse a tiny box: with Alt, a width of 1 has a half of 0, so left
    // and right meet.
    if (r.right <= r.left || r.top <= r.bottom)
        return std::nullopt;
    return r;
}

} // namespace

void CMouseController::SetPreview(const GlyphRect& r)
{
    m_Preview = r;
    m_BoxPreview = {QPoint(r.left, r.top), QPoint(r.right, r.top), QPoint(r.right, r.bottom), QPoint(r.left, r.bottom)};
}

void CMouseController::BoxPress(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    m_GrabPoint = p.snapped;
    m_GlyphCopy = glyph;
    // Only the copy gets the normalised rectangle; the glyph being edited keeps its own until the
    // release.
    m_GlyphCopy.m_Edit.Write().m_rcSelection = NormalizedSelection(glyph.m_Edit->m_rcSelection);
    SetPreview(m_GlyphCopy.m_Edit->m_rcSelection);
    // -1 means not measured yet, which lets BoxScale measure later if Ctrl goes down during the
    // drag.
    m_StrokeWidths = QPoint(-1, -1);
    if (IsScaleHandle(m_nHandle) && in.ctrl)
        MeasureSelectedStrokeWidths(&m_StrokeWidths, glyph.m_Outline);
    m_PreDrag = glyph.m_Outline;
    m_host.SetCapture(true);
    m_bTracking = true;
}

void CMouseController::BoxStep(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    const QPoint grab = m_GrabPoint;
    // Sends the four corners of the box as pressed through the same kind of transform as the
    // outline, in the order SetPreview uses.
    const auto previewBy = [&](auto calc) {
        const GlyphRect& r = m_GlyphCopy.m_Edit->m_rcSelection;
        const QPoint c[4] = {QPoint(r.left, r.top), QPoint(r.right, r.top), QPoint(r.right, r.bottom),
                             QPoint(r.left, r.bottom)};
        for (int i = 0; i < 4; ++i)
            m_BoxPreview[size_t(i)] = calc(m_GlyphCopy, grab.x(), grab.y(), p.raw.x(), p.raw.y(), c[i].x(), c[i].y());
    };
    switch (m_nHandle) {
    case HandleCode::Move:
        BoxMove(glyph, in, p);
        break;
    case HandleCode::Rotate:
        DragRotateSelection(glyph, m_GlyphCopy.m_Outline, grab.x(), grab.y(), p.raw.x(), p.raw.y());
        previewBy(CalcRotatedPoint);
        break;
    case HandleCode::SkewVertical:
        DragSkewSelectionVertically(glyph, m_GlyphCopy.m_Outline, grab.x(), grab.y(), p.raw.x(), p.raw.y());
        previewBy(CalcVerticalSkewPoint);
        break;
    case HandleCode::SkewHorizontal:
        DragSkewSelectionHorizontally(glyph, m_GlyphCopy.m_Outline, grab.x(), grab.y(), p.raw.x(), p.raw.y());
        previewBy(CalcHorizontalSkewPoint);
        break;
    // The offset counts from the raw press position, not the snapped grab point, so the centre
    // does not jump when the drag starts.
    case HandleCode::Centre:
        glyph.m_Edit.Write().m_TransformCenterX = m_GlyphCopy.m_Edit->m_TransformCenterX + p.raw.x() - m_PressRaw.x();
        glyph.m_Edit.Write().m_TransformCenterY = m_GlyphCopy.m_Edit->m_TransformCenterY + p.raw.y() - m_PressRaw.y();
        break;
    default:
        if (IsScaleHandle(m_nHandle))
            BoxScale(glyph, in, p);
        break;
    }
    m_host.Repaint();
}

void CMouseController::BoxMove(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    QPoint at = p.snapped;
    if (in.shift)
        at = SnapLineTo45Degrees(m_GrabPoint.x(), m_GrabPoint.y(), at.x(), at.y());
    // The target is measured from the press but applied as a difference. With the box pressed at
    // left 10, a pull of 7 gives 17; if the preview already stands at 15, the outline moves by 2.
    const GlyphRect next = shifted(m_GlyphCopy.m_Edit->m_rcSelection, at - m_GrabPoint);
    const int dx = next.left - m_Preview.left, dy = next.bottom - m_Preview.bottom;
    if (dx == 0 && dy == 0)
        return;
    // A step the edit range refuses leaves the preview where the outline is.
    if (!MoveSelection(glyph, dx, dy))
        return;
    MoveTransformCenter(glyph, dx, dy);
    SetPreview(next);
}

void CMouseController::BoxScale(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    const GlyphRect old = m_GlyphCopy.m_Edit->m_rcSelection;
    const std::optional<GlyphRect> scaled =
        ScaledSelectionRect(old, m_nHandleType, p.raw - m_GrabPoint, in.alt, in.shift);
    // Empty or turned inside out: the last valid size stays.
    if (!scaled)
        return;
    const GlyphRect& r = *scaled;
    const Edges e = edgesOf(m_nHandleType);
    const bool sx = e.left || e.right, sy = e.top || e.bottom;
    const int ow = old.right - old.left, oh = old.top - old.bottom;
    const int nw = sx ? r.right - r.left : ow, nh = sy ? r.top - r.bottom : oh;
    // The point that stays put: the box centre with Alt, otherwise the edge opposite the handle.
    const int cx = in.alt ? (old.left + old.right) / 2 : (e.left ? old.right : old.left);
    const int cy = in.alt ? (old.bottom + old.top) / 2 : (e.bottom ? old.top : old.bottom);
    // Scaling a trial copy leaves the shown glyph as it was when the scale is refused.
    CCharData trial = m_GlyphCopy;
    // An axis the handle does not drag is passed as 1 / 1, which also keeps the zero extent of a
    // flat selection out of the ratio.
    if (!ScaleSelection(trial, cx, cy, sx ? nw : 1, sx ? ow : 1, sy ? nh : 1, sy ? oh : 1))
        return;
    if (in.ctrl && m_StrokeWidths.x() < 0)
        MeasureSelectedStrokeWidths(&m_StrokeWidths, m_GlyphCopy.m_Outline);
    if (in.ctrl && m_StrokeWidths.x() >= 0 && m_StrokeWidths != QPoint(0, 0)) {
        const int changeX = sx && nw != ow ? keepStem(m_StrokeWidths.x(), nw, ow) : 0;
        const int changeY = sy && nh != oh ? keepStem(m_StrokeWidths.y(), nh, oh) : 0;
        if (changeX != 0 || changeY != 0)
            ChangeSelectedContourThickness(trial.m_Outline, changeX, changeY, true, true, true, true);
    }
    // Only the outline and the centre come back from the trial; the selection rectangle is worked
    // out again at the release.
    glyph.m_Outline = trial.m_Outline;
    glyph.m_Edit.Write().m_TransformCenterX = trial.m_Edit->m_TransformCenterX;
    glyph.m_Edit.Write().m_TransformCenterY = trial.m_Edit->m_TransformCenterY;
    SetPreview(r);
}

void CMouseController::BoxRelease(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    const bool moved = p.raw != m_PressRaw;
    // A Ctrl press on the selection could have begun a drag, so its selecting or deselecting waits
    // until the release shows that nothing moved.
    if (!moved && in.ctrl) {
        if (m_bCtrlDeselectPending)
            DeselectSegmentAt(glyph.m_Outline, m_nCtrlDeselectSegment);
        if (m_bCtrlSelectPending) {
            SelectSegmentAt(glyph.m_Outline, m_nCtrlSelectSegment);
            ClearCurveConversionMarks(glyph);
        }
        if (m_bCtrlDeselectPending || m_bCtrlSelectPending)
            UpdateSelection(glyph, 1), m_host.SyncPointTable();
    }
    if (moved) {
        // These handles take a last step at the release position; a scale keeps the result of its
        // last move.
        if (m_nHandle == HandleCode::Move || m_nHandle == HandleCode::Rotate || m_nHandle == HandleCode::SkewVertical ||
            m_nHandle == HandleCode::SkewHorizontal)
            BoxStep(glyph, in, p);
        // Moving the centre leaves the outline alone, and a drag that ends where it began changes
        // nothing, so neither completes an edit.
        if (m_nHandle != HandleCode::Centre && glyph.m_Outline != m_PreDrag) {
            CalcSelectionRect(glyph);
            m_host.CompleteEdit();
            m_host.SyncPointTable();
        }
    }
    m_bCtrlSelectPending = m_bCtrlDeselectPending = false;
    // The box may have changed under the cursor, so the handle there is looked up afresh.
    m_nHandle = HandleAt(glyph, in.logical).code;
    m_host.Repaint();
}
