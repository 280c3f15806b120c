// The view tools of the editing view: point alignment, the guide-line tool,
// the ruler, the zoom rectangle, the hand (scroll tool and middle button),
// the knife and the glue. The temporary tools go back to the tool the glyph
// had before them.

#include "editor/MouseController.h"

#include "editor/GuideDrag.h"
#include "editor/Selection.h"
#include "editor/SelectionOps.h"
#include "editor/SelectionTransform.h"
#include "editor/ZoomTool.h"
#include "formats/GuideLineFile.h"
#include "geometry/KnifeGlue.h"

#include <algorithm>

namespace {

constexpr int kGrabbingHandCursor = 151;

bool isViewTool(uint8_t tool)
{
    switch (tool) {
    case GlyphTool::AlignVertical:
    case GlyphTool::AlignHorizontal:
    case GlyphTool::GuideLine:
    case GlyphTool::Ruler:
    case GlyphTool::Zoom:
    case GlyphTool::Scroll:
    case GlyphTool::Knife:
    case GlyphTool::Glue: return true;
    default: return false;
    }
}

// Counts end marks, so an open contour is left out: two closed contours and one still being drawn
// give 2.
int countContours(const std::vector<CGlyphPoint>& outline)
{
    return int(std::count_if(outline.begin(), outline.end(),
                             [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::ContourEnd); }));
}

} // namespace

// Refuses while another tool drag is going on, such as the middle button's pan, so that its state
// is not overwritten. The align tools do all their work here and return without capture; the
// others set up m_Tool for ToolMove and ToolRelease.
bool CMouseController::ToolPress(const MouseInput& in)
{
    CCharData* glyph = m_host.Glyph();
    if (!glyph || !isViewTool(glyph->m_Edit->m_Tool) || m_Tool.drag != ToolDrag::None)
        return false;
    const FontPoint p = ToFont(in, false);
    m_bTracking = false;
    if (!IsPointInRange(p.raw.x(), p.raw.y()))
        return true;
    // A fresh state also clears the middle mark, without which ToolRelease would take this drag
    // for the middle button's.
    m_Tool = ToolState();
    // press and last are kept in the coordinates each drag works with: logical for the zoom
    // rectangle, device for panning, raw font units for guide and ruler, snapped font units for
    // knife and glue. They must not be mixed.
    switch (glyph->m_Edit->m_Tool) {
    case GlyphTool::AlignVertical:
    case GlyphTool::AlignHorizontal: AlignPress(*glyph, in); return true;
    case GlyphTool::Zoom:
        m_Tool.drag = ToolDrag::Zoom;
        m_Tool.press = m_Tool.last = in.logical;
        break;
    case GlyphTool::Scroll:
        m_Tool.drag = ToolDrag::Pan;
        m_Tool.press = m_Tool.last = in.device;
        m_Tool.scroll = m_host.Place().scroll;
        m_host.ShowViewCursor(kGrabbingHandCursor);
        break;
    case GlyphTool::GuideLine:
        ClearSelectionForTool(*glyph);
        m_Tool.drag = ToolDrag::GuideTool;
        m_Tool.press = m_Tool.last = p.raw;
        break;
    case GlyphTool::Ruler: {
        ClearSelectionForTool(*glyph);
        const int index = FindPressedPoint(glyph->m_Outline, in.logical, m_host.Scale());
        m_Tool.drag = ToolDrag::Ruler;
        // The ruler measures from the exact place of a point when one is hit, otherwise from the
        // mouse.
        m_Tool.press = index >= 0 ? QPoint(glyph->m_Outline[size_t(index)].x, glyph->m_Outline[size_t(index)].y)
                                  : p.raw;
        m_Tool.last = m_Tool.press;
        break;
    }
    // Only the knife and the glue get here: isViewTool has let no other tool through, and the rest
    // have their own cases.
    default:
        ClearSelectionForTool(*glyph);
        m_Tool.drag = ToolDrag::KnifeGlue;
        m_Tool.press = m_Tool.last = p.snapped;
        break;
    }
    m_host.SetCapture(true);
    return true;
}

void CMouseController::ClearSelectionForTool(CCharData& glyph)
{
    if (CountSelected(glyph.m_Outline) > 0) {
        ClearSelectedFlags(glyph.m_Outline);
        m_host.Repaint();
        m_host.SyncPointTable();
    }
    // Cleared even when no point is selected, so the mark cannot stay behind without points.
    glyph.m_Edit.Set(&CharEditState::m_bSelection, 0);
}

// Gives the selected points one shared x (AlignVertical) or y (AlignHorizontal), taken from the
// point under the mouse or else from the snapped mouse position. With (10,5) and (40,90) selected,
// AlignVertical on a point at x 25 gives (25,5) and (25,90).
void CMouseController::AlignPress(CCharData& glyph, const MouseInput& in)
{
    const bool alongX = glyph.m_Edit->m_Tool == GlyphTool::AlignVertical;
    const int index = PointAt(glyph.m_Outline, in.logical, 3, m_host.Scale());
    // Copied out before the loop, as the pressed point may itself be selected and be moved by it.
    const QPoint at = index >= 0 ? QPoint(glyph.m_Outline[size_t(index)].x, glyph.m_Outline[size_t(index)].y)
                                 : ToFont(in, false).snapped;
    bool changed = false;
    for (CGlyphPoint& point : glyph.m_Outline) {
        if (!point.HasFlag(PointFlag::Selected))
            continue;
        (alongX ? point.x : point.y) = int16_t(alongX ? at.x() : at.y());
        changed = true;
    }
    // One press is the whole job, so the select tool comes back without asking ToolReturns.
    glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    m_host.ShowViewCursor(0);
    // With nothing selected no edit is completed.
    if (changed) {
        CalcSelectionRect(glyph);
        m_host.CompleteEdit();
    }
    m_host.Repaint();
    m_host.SyncPointTable();
}

bool CMouseController::ToolMove(const MouseInput& in)
{
    if (m_Tool.drag == ToolDrag::None)
        return false;
    const FontPoint p = ToFont(in, true);
    m_host.ShowCursorPosition(p.raw.x(), p.raw.y());
    switch (m_Tool.drag) {
    case ToolDrag::Metric: MetricMove(in); break;
    case ToolDrag::Guide: GuideMove(in); break;
    case ToolDrag::Pan: PanMove(in); break;
    case ToolDrag::Zoom:
        m_Tool.last = in.logical;
        m_host.Repaint();
        break;
    case ToolDrag::GuideTool:
    case ToolDrag::Ruler:
    case ToolDrag::KnifeGlue: {
        const bool knife = m_Tool.drag == ToolDrag::KnifeGlue;
        // Knife and glue work on snapped coordinates, so the position shown above is replaced by
        // the snapped one; guide and ruler follow the mouse exactly.
        QPoint to = knife ? p.snapped : p.raw;
        if (knife)
            m_host.ShowCursorPosition(to.x(), to.y());
        if (in.shift)
            to = SnapLineTo45Degrees(m_Tool.press.x(), m_Tool.press.y(), to.x(), to.y());
        m_Tool.last = to;
        m_host.Repaint();
        break;
    }
    case ToolDrag::None: break;
    }
    return true;
}

void CMouseController::PanMove(const MouseInput& in)
{
    if (in.device == m_Tool.last)
        return;
    const ViewPlace place = m_host.Place();
    // Each step pans from the scroll and mouse position of the step before, not from the press.
    m_host.SetScroll(PannedScroll(m_Tool.scroll, m_Tool.last, in.device, place.maxScroll));
    // Read back from the view instead of keeping the computed value, so the next step starts from
    // the scroll really in force.
    m_Tool.scroll = m_host.Place().scroll;
    m_Tool.last = in.device;
    m_host.UpdateNow();
}

bool CMouseController::ToolRelease(const MouseInput& in)
{
    if (m_Tool.drag == ToolDrag::None)
        return false;
    // The middle button's hand ends with its own button.
    if (m_Tool.middle)
        return true;
    m_host.SetCapture(false);
    CCharData* glyph = m_host.Glyph();
    // Without a glyph the tool's work is skipped, but the capture and the drag are still ended; a
    // drag left set would make ToolPress refuse every later press.
    if (glyph) {
        switch (m_Tool.drag) {
        case ToolDrag::Metric: MetricRelease(*glyph, in); break;
        case ToolDrag::Guide: GuideRelease(in); break;
        case ToolDrag::GuideTool: GuideToolRelease(*glyph); break;
        // The ruler changes nothing in the glyph; its release only decides whether the tool goes
        // back.
        case ToolDrag::Ruler:
            if (ToolReturns(*glyph))
                BackToPreviousTool(*glyph);
            break;
        case ToolDrag::Zoom: ZoomRelease(*glyph, in); break;
        case ToolDrag::Pan: ScrollRelease(*glyph); break;
        case ToolDrag::KnifeGlue: KnifeGlueRelease(*glyph, in); break;
        case ToolDrag::None: break;
        }
    }
    m_Tool.drag = ToolDrag::None;
    m_host.Repaint();
    return true;
}

bool CMouseController::ToolReturns(const CCharData& glyph) const
{
    return ToolReturnsToSelect(m_host.PaletteToolContinue(), glyph.m_Edit->m_bToolChosenAgain != 0);
}

void CMouseController::BackToPreviousTool(CCharData& glyph)
{
    // With Ruler as the tool and Pen before it, Pen comes back; if both are Ruler, it is Select.
    const uint8_t previous = glyph.m_Edit->m_PrevTool;
    // Back to itself, or to the rotate/skew box, means back to select.
    glyph.m_Edit.Write().m_Tool = previous == glyph.m_Edit->m_Tool || previous == GlyphTool::RotateSkewBox ? GlyphTool::Select : previous;
    m_host.ShowViewCursor(0);
}

void CMouseController::GuideToolRelease(CCharData& glyph)
{
    GuideLineLists* lists = m_host.GuideLines();
    // A line that yields no guide adds nothing, but the tool may go back all the same.
    if (const std::optional<ToolGuide> guide = GuideFromToolLine(m_Tool.press, m_Tool.last); guide && lists)
        (guide->vertical ? lists->vertical : lists->horizontal).push_back(guide->line);
    if (ToolReturns(glyph))
        BackToPreviousTool(glyph);
}

void CMouseController::ZoomRelease(CCharData& glyph, const MouseInput& in)
{
    const ViewPlace place = m_host.Place();
    // Hidden rulers take no room, so they count as zero in the origin below.
    const QSize rulers = m_host.RulersShown() ? m_host.RulerSize() : QSize(0, 0);
    ZoomRectInput zoom;
    zoom.zoom = place.zoom;
    zoom.maxZoom = place.maxZoom;
    zoom.press = m_Tool.press;
    zoom.release = m_Tool.last;
    zoom.usable = place.usable;
    zoom.scroll = place.scroll;
    // Finds where logical (0,0) lies inside the rulers. Logical y runs up while device y runs
    // down, hence the plus: device (300,200), logical (100,50) and rulers of 20 by 20 give
    // (180,230).
    zoom.logicalOrigin = QPoint(in.device.x() - in.logical.x() - rulers.width(),
                                in.device.y() + in.logical.y() - rulers.height());
    // The old zoom is stored before SetPlace replaces it.
    m_host.PushZoomHistory(place.zoom);
    const ZoomRectResult result = ZoomToRect(zoom);
    m_host.SetPlace(result.zoom, result.scroll);
    BackToPreviousTool(glyph);
}

void CMouseController::ScrollRelease(CCharData& glyph)
{
    m_host.ShowViewCursor(0);
    // Called in a statement of its own: placed after "||" it would be skipped whenever ToolReturns
    // is true, and the temporary scroll would not be ended.
    const bool temporary = m_host.EndTemporaryScroll();
    if (ToolReturns(glyph) || temporary)
        BackToPreviousTool(glyph);
    m_host.UpdateNow();
}

void CMouseController::KnifeGlueRelease(CCharData& glyph, const MouseInput& in)
{
    // Worked out from the release itself, with Shift as it is now, so a last move that was not
    // reported does not matter.
    QPoint end = ToFont(in, true).snapped;
    if (in.shift)
        end = SnapLineTo45Degrees(m_Tool.press.x(), m_Tool.press.y(), end.x(), end.y());
    const QPoint start = m_Tool.press;
    const ViewScale scale = m_host.Scale();
    // The tool and the answer of ToolReturns are both read before the code below changes m_Tool.
    const bool knife = glyph.m_Edit->m_Tool == GlyphTool::Knife;
    const bool returns = ToolReturns(glyph);
    bool changed = false;
    if (knife) {
        if (returns)
            glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
        changed = CutContoursAlongLine(start.x(), start.y(), end.x(), end.y(), glyph.m_Outline, scale);
        // Tried only when the first cut changed nothing. On success the pen is chosen, overriding
        // the return to select, and m_bStartNewContour is cleared so that drawing can go on in the
        // same contour.
        if (!changed && KnifeOpenContour(start.x(), start.y(), end.x(), end.y(), glyph.m_Outline, scale)) {
            changed = true;
            glyph.m_Edit.Write().m_bStartNewContour = 0;
            glyph.m_Edit.Write().m_Tool = GlyphTool::Pen;
        }
    } else {
        changed = GlueContoursAlongLine(start.x(), start.y(), end.x(), end.y(), glyph.m_Outline, scale);
        // With fewer than two closed contours left there is nothing more to glue, so the tool goes
        // back even if it was meant to stay.
        if (returns || countContours(glyph.m_Outline) < 2)
            glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    }
    m_host.ShowViewCursor(0);
    if (changed) {
        CalcSelectionRect(glyph);
        m_host.CompleteEdit();
        m_host.SyncPointTable();
    }
}

// Pans with whatever tool is chosen and leaves that tool alone. It is refused during any other
// drag, whose state it would overwrite. The moves then run through ToolMove like those of the
// scroll tool.
void CMouseController::OnMButtonDown(const MouseInput& in)
{
    if (m_Tool.drag != ToolDrag::None || m_bTracking)
        return;
    m_Tool = ToolState();
    m_Tool.drag = ToolDrag::Pan;
    m_Tool.middle = true;
    m_Tool.press = m_Tool.last = in.device;
    m_Tool.scroll = m_host.Place().scroll;
    m_host.ShowViewCursor(kGrabbingHandCursor);
    m_host.SetCapture(true);
}

void CMouseController::OnMButtonUp(const MouseInput&)
{
    // Ends only a pan begun by this button; one begun with the scroll tool has middle unset and
    // waits for ToolRelease.
    if (m_Tool.drag != ToolDrag::Pan || !m_Tool.middle)
        return;
    m_host.SetCapture(false);
    m_Tool = ToolState();
    m_host.ShowViewCursor(0);
}
