// The pen, insert-point and eraser tools.
//
// The pen builds an open path laid out as: anchor, outgoing handle, incoming
// handle, next anchor, outgoing handle. Every press appends the new anchor
// with an outgoing handle on it; a drag pulls that handle out (and the
// incoming one across the anchor), a click without a drag takes the handles
// away again where they lie on their anchors, so that clicks give lines.

#include "editor/DrawTools.h"
#include "editor/HitTest.h"
#include "editor/MouseController.h"
#include "editor/Selection.h"
#include "editor/SelectionOps.h"
#include "editor/SelectionTransform.h"
#include "geometry/ContourNavigation.h"
#include "geometry/CubicBezier.h"
#include "geometry/CurveMath.h"
#include "geometry/ExtremumPoints.h"
#include "geometry/PointDeletion.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Outline = std::vector<CGlyphPoint>;

QPoint at(const CGlyphPoint& p)
{
    return {p.x, p.y};
}

// Handles follow the mouse and their mirror images, which may lie beyond the
// edit range; points are kept inside it.
void place(CGlyphPoint& p, QPoint where)
{
    p.x = int16_t(std::clamp(where.x(), kEditRangeMin, kEditRangeMax));
    p.y = int16_t(std::clamp(where.y(), kEditRangeMin, kEditRangeMax));
}

// Goes through place, so a point stops at the edge of the edit range; points shifted together can
// lose their distance there.
void shift(CGlyphPoint& p, QPoint step)
{
    place(p, at(p) + step);
}

// The end index is exclusive and may exceed the size of the outline.
void clearHandleMarks(Outline& outline, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < outline.size(); ++i)
        outline[i].flags &= uint16_t(~PointFlag::HandleLine);
}

// The grid position of `anchor` with Ctrl and snapping on: the step the node moves by.
QPoint gridStep(const CEditSettings& settings, bool ctrl, QPoint anchor)
{
    // With the key up or snapping off the step is null, which callers take as nothing to do. If
    // the grid puts an anchor at (103, 98) on (100, 100), the step is (-3, 2), and the callers add
    // it to the handles too.
    if (!ctrl || !settings.bSnapToGrid)
        return {};
    QPoint snapped = anchor;
    SnapPointToGrid(settings.nGridSize, snapped);
    return snapped - anchor;
}

} // namespace

// ---- Pen ----

void CMouseController::PenPress(CCharData& glyph, int index, const MouseInput& in, const FontPoint& p)
{
    if (!m_bTracking)
        m_host.SetCapture(true);
    m_DrawTool = GlyphTool::Pen;
    m_bTracking = true;
    m_bPenDragged = false;
    m_bPenClosing = false;
    Outline& outline = glyph.m_Outline;
    // Once the last contour is closed, all handle marks go. On an open path the last two points,
    // the newest anchor and its outgoing handle, keep theirs: with 8 points, indices 3 to 5 are
    // cleared.
    if (!IsLastContourOpen(outline))
        clearHandleMarks(outline, 0, outline.size());
    else if (outline.size() > 2)
        clearHandleMarks(outline, outline.size() >= 5 ? outline.size() - 5 : 0, outline.size() - 2);
    // Decided before any handle is appended, because the appended points would count in the
    // contour size.
    const bool closing =
        index >= 0 && index == FindLastContourStart(outline) && LastContourSize(outline) >= 3;
    QPoint press = p.snapped;
    uint16_t anchorFlags = PointFlag::OnCurve;
    if (glyph.m_Edit->m_bStartNewContour || !IsLastContourOpen(outline)) {
        glyph.m_Edit.Write().m_bStartNewContour = 0;
        anchorFlags = PointFlag::OnCurveContourStart;
    } else {
        const size_t n = outline.size();
        const CGlyphPoint& lastOn = outline[n - 1].IsOnCurve() || n < 2 ? outline[n - 1] : outline[n - 2];
        // lastOn refers into the outline, so it has to be read before the appends below, which may
        // move the storage.
        if (in.shift)
            press = SnapLineTo45Degrees(lastOn.x, lastOn.y, press.x(), press.y());
        // A click before this one took the outgoing handle away, so one is put back on the anchor.
        // With the incoming handle added next, an open path ending in anchor A gets a handle on A
        // and a handle on the press point.
        if (outline.back().IsOnCurve())
            outline.push_back(CGlyphPoint(outline.back().x, outline.back().y, PointFlag::HandleLine));
        const size_t m = outline.size();
        if (!outline[m - 1].IsOnCurve() && m >= 2 && outline[m - 2].IsOnCurve())
            outline.emplace_back(press.x(), press.y(), PointFlag::HandleLine);
    }
    m_PressPoint = m_LastPoint = press;
    if (closing) {
        // No second anchor is added on the start point. The contour ends with its incoming handle,
        // which is laid on the start and carries the end mark.
        const int start = FindLastContourStart(outline);
        if (!outline.back().IsOnCurve())
            place(outline.back(), at(outline[size_t(start)]));
        outline.back().flags |= PointFlag::ContourEnd;
        m_bPenClosing = true;
        m_host.Repaint();
        return;
    }
    // The outgoing handle starts on top of its anchor. PenDrag pulls it out; PenRelease removes it
    // after a click.
    outline.emplace_back(press.x(), press.y(), anchorFlags);
    outline.emplace_back(press.x(), press.y(), PointFlag::HandleLine);
    m_host.Repaint();
}

void CMouseController::PenDrag(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    if (!m_bPenDragged) {
        // Less than 2 pixels in both directions still counts as a click. Once passed, the flag
        // stays set, so coming back to the press point does not turn the drag into a click.
        const QPoint moved = in.logical - m_LogicalPress;
        if (std::abs(moved.x()) < 2 && std::abs(moved.y()) < 2)
            return;
        m_bPenDragged = true;
    }
    QPoint d = p.raw;
    m_host.ShowCursorPosition(d.x(), d.y());
    if (in.shift)
        d = SnapLineTo45Degrees(m_PressPoint.x(), m_PressPoint.y(), d.x(), d.y());
    if (m_bPenClosing) {
        PenClosingDrag(glyph, in, d);
    } else {
        Outline& outline = glyph.m_Outline;
        const int n = int(outline.size());
        if (n < 2)
            return;
        CGlyphPoint& out = outline[size_t(n - 1)];
        CGlyphPoint& anchor = outline[size_t(n - 2)];
        // True when there is no incoming handle to move: the anchor starts its contour, or the
        // point before it is on the curve or belongs to another contour. The size test guards the
        // reads at n - 3.
        const bool onlyOut = anchor.HasFlag(PointFlag::ContourStart) || n < 3 ||
                             outline[size_t(n - 3)].HasFlag(PointFlag::ContourEnd) ||
                             outline[size_t(n - 3)].IsOnCurve();
        if (!onlyOut) {
            CGlyphPoint& incoming = outline[size_t(n - 3)];
            // Alt makes a corner: the incoming handle is laid back on the anchor and only the
            // outgoing one follows the mouse.
            if (in.alt) {
                anchor.flags &= uint16_t(~PointFlag::Smooth);
                place(incoming, at(anchor));
            } else {
                anchor.flags |= PointFlag::Smooth;
                if (in.ctrl) {
                    // Ctrl moves the node as a whole by as much as the outgoing handle moves. The
                    // step needs the handle's old position, so it is taken before the handle is
                    // placed below.
                    const QPoint step = d - at(out);
                    shift(anchor, step);
                    shift(incoming, step);
                } else {
                    // With the anchor at (100, 100) and the mouse at (130, 110), the incoming
                    // handle goes to (70, 90).
                    place(incoming, ReflectPointThrough(at(anchor), d));
                    m_AuxPoint = at(incoming);
                }
            }
        }
        place(out, d);
        const QPoint step = gridStep(m_host.Settings(), in.ctrl, at(anchor));
        // The handles take the same step, so snapping the anchor does not change the shape of the
        // node.
        if (!step.isNull()) {
            shift(anchor, step);
            shift(out, step);
            if (!onlyOut)
                shift(outline[size_t(n - 3)], step);
        }
    }
    m_LastPoint = d;
    m_host.Repaint();
}

// The drag of a closing press: the start point gets its outgoing handle, and
// its incoming handle (the contour's last point) follows across it.
void CMouseController::PenClosingDrag(CCharData& glyph, const MouseInput& in, QPoint d)
{
    Outline& outline = glyph.m_Outline;
    const int start = FindLastContourStart(outline);
    int last = int(outline.size()) - 1;
    if (last - start < 2)
        return;
    // The first segment is a straight line and needs two handles to become a curve. The one for
    // the far end is inserted first and the start's own then goes in ahead of it, giving start,
    // own handle, far handle, next anchor. The neighbour is copied, since an insertion may move
    // the storage, and the last index grows by 2.
    if (outline[size_t(start + 1)].IsOnCurve()) {
        const CGlyphPoint next = outline[size_t(start + 1)];
        InsertPointAfter(outline, start, CGlyphPoint(next.x, next.y, PointFlag::HandleLine));
        InsertPointAfter(outline, start, CGlyphPoint(0, 0, PointFlag::HandleLine));
        place(outline[size_t(start + 1)], d);
        last += 2;
    } else {
        CGlyphPoint& handle = outline[size_t(start + 1)];
        const QPoint step = d - at(handle);
        handle.flags |= PointFlag::HandleLine;
        place(handle, d);
        // Ctrl carries the start and its incoming handle along, but only once that handle has been
        // pulled off the start.
        if (in.ctrl && !in.alt && at(outline[size_t(last)]) != at(outline[size_t(start)])) {
            shift(outline[size_t(start)], step);
            shift(outline[size_t(last)], step);
        }
    }
    // These references are taken after the insertions above, which could have left earlier ones
    // dangling.
    CGlyphPoint& s = outline[size_t(start)];
    CGlyphPoint& incoming = outline[size_t(last)];
    if (in.alt) {
        s.flags &= uint16_t(~PointFlag::Smooth);
        if (!incoming.IsOnCurve())
            place(incoming, at(s));
    } else {
        // A last point on the curve is an anchor of its own, not a handle of the start, so it is
        // not mirrored; with Ctrl the handle has already moved along.
        s.flags |= PointFlag::Smooth;
        if (!in.ctrl && !incoming.IsOnCurve())
            place(incoming, ReflectPointThrough(at(s), d));
    }
    const QPoint step = gridStep(m_host.Settings(), in.ctrl, at(s));
    if (!step.isNull()) {
        shift(s, step);
        shift(outline[size_t(start + 1)], step);
        if (!incoming.IsOnCurve())
            shift(incoming, step);
    }
}

void CMouseController::PenRelease(CCharData& glyph)
{
    Outline& outline = glyph.m_Outline;
    // Holds only for a handle at exactly the position of an on-curve point, which is how PenPress
    // lays new handles down.
    const auto onItsAnchor = [&](size_t handle, size_t anchor) {
        return !outline[handle].IsOnCurve() && outline[anchor].IsOnCurve() && at(outline[handle]) == at(outline[anchor]);
    };
    if (m_bPenClosing) {
        m_bPenClosing = false;
        glyph.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
        ApplyToolReset(glyph);
        const size_t n = outline.size();
        const size_t start = size_t(FindLastContourStart(outline));
        // A click: a closing curve whose first handle never left its anchor is a line.
        if (!m_bPenDragged && n >= start + 3 && !outline[n - 1].IsOnCurve() && onItsAnchor(n - 2, n - 3)) {
            // The two dropped points are the outgoing handle of the last anchor and the incoming
            // handle of the start. The end mark went with the latter, so the anchor, now last, has
            // to take it over.
            outline.resize(n - 2);
            outline.back().flags |= PointFlag::ContourEnd;
        }
    } else if (!m_bPenDragged && !outline.empty() && !outline.back().IsOnCurve()) {
        // The click did not pull out the handle that PenPress added, so it goes. If the four
        // points left at the end are A, a handle on A, a handle on P, and P, both handles go too
        // and A to P is a line; if either was pulled out, both stay, as a curve needs the pair.
        outline.pop_back();
        const size_t n = outline.size();
        if (n >= 4 && onItsAnchor(n - 2, n - 1) && onItsAnchor(n - 3, n - 4) &&
            !outline[n - 1].HasFlag(PointFlag::ContourStart))
            outline.erase(outline.begin() + std::ptrdiff_t(n - 3), outline.begin() + std::ptrdiff_t(n - 1));
    }
    m_host.CompleteEdit();
    m_host.SyncPointTable();
}

// ---- Insert point ----

bool CMouseController::InsertPointPress(CCharData& glyph, const MouseInput& in, const FontPoint& p)
{
    SegmentHit hit;
    if (!HitTestGlyphSegment(glyph, in.logical.x(), in.logical.y(), m_host.Scale(), &hit))
        return false;
    Outline& outline = glyph.m_Outline;
    const int i = hit.index;
    const int n = int(outline.size());
    // A segment is named by the point it starts from. If that point ends the contour, the segment
    // is the line back to the contour's start.
    const bool closingLine = outline[size_t(i)].HasFlag(PointFlag::ContourEnd);
    const bool curve = !closingLine && i + 2 < n && !outline[size_t(i + 1)].IsOnCurve();
    if (in.shift) {
        if (!curve || !InsertExtremumPointNearParam(outline, hit.param, i))
            return false;
    } else if (curve) {
        // When the second handle ends the contour, the curve runs back to the contour's start, as
        // no copy of that point is stored; otherwise its end is three points on.
        const bool closingCurve = outline[size_t(i + 2)].HasFlag(PointFlag::ContourEnd);
        const int end = closingCurve ? FindContourStart(outline, i) : i + 3;
        if (end >= n)
            return false;
        std::vector<tagDBPOINT> parts;
        SplitCubicBezier(CDBPoint(outline[size_t(i)].x, outline[size_t(i)].y),
                         CDBPoint(outline[size_t(i + 1)].x, outline[size_t(i + 1)].y),
                         CDBPoint(outline[size_t(i + 2)].x, outline[size_t(i + 2)].y),
                         CDBPoint(outline[size_t(end)].x, outline[size_t(end)].y), hit.param, parts);
        // Two curves sharing their middle point have seven points, of which the outer two are in
        // the outline already. Split at 0.5, the curve (0, 0), (0, 100), (100, 100), (100, 0)
        // gives (0, 50), (25, 75), (50, 75), (75, 75), (100, 50) to insert.
        if (parts.size() != 7)
            return false;
        // The middle entry is the new on-curve point between four handles. The end mark sat on a
        // handle about to be erased, so the last new handle takes it.
        const uint16_t flags[5] = {0, 0, PointFlag::OnCurve | PointFlag::Selected | PointFlag::Smooth, 0,
                                   uint16_t(closingCurve ? PointFlag::ContourEnd : 0)};
        std::vector<CGlyphPoint> inserted;
        for (int k = 0; k < 5; ++k)
            inserted.emplace_back(RoundToFontUnit(parts[size_t(k + 1)].x), RoundToFontUnit(parts[size_t(k + 1)].y),
                                  flags[k]);
        outline.erase(outline.begin() + i + 1, outline.begin() + i + 3);
        outline.insert(outline.begin() + i + 1, inserted.begin(), inserted.end());
    } else {
        uint16_t flags = PointFlag::OnCurve | PointFlag::Selected;
        if (closingLine) {
            // The new point follows the one that ended the contour, so the end mark moves on to
            // it.
            outline[size_t(i)].flags &= uint16_t(~PointFlag::ContourEnd);
            flags |= PointFlag::ContourEnd;
        }
        // The point takes the snapped mouse position, which need not lie exactly on the line.
        InsertPointAfter(outline, i, CGlyphPoint(p.snapped.x(), p.snapped.y(), flags));
    }
    m_host.CompleteEdit();
    m_host.SyncPointTable();
    ApplyToolReset(glyph);
    return true;
}

// ---- Eraser ----

void CMouseController::EraserPress(CCharData& glyph, int index)
{
    m_bErased = false;
    if (index >= 0) {
        // Asked before the deletion, after which the index no longer stands for this point.
        const bool cutsPath = IsOnOpenPath(glyph.m_Outline, index);
        DeleteSelectedPoint(glyph.m_Outline, index);
        if (cutsPath)
            EndCutPath(glyph.m_Outline);
        m_bErased = true;
        if (!IsLastContourOpen(glyph.m_Outline))
            glyph.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
        m_host.Repaint();
    }
    // The drag starts even when the press hit nothing, so the eraser can be drawn over points from
    // an empty spot.
    StartDrawDrag(GlyphTool::Eraser);
}

void CMouseController::EraserMove(CCharData& glyph, const MouseInput& in)
{
    Outline& outline = glyph.m_Outline;
    const ViewScale scale = m_host.Scale();
    // The indices found here go stale with the first deletion, so the points are marked instead
    // and then looked up by their mark.
    for (uint16_t i : CollectPointsAt(outline, scale.zoom, in.logical, PixelBox(scale, 3)))
        outline[i].flags |= PointFlag::Selected;
    bool erased = false;
    bool cutPath = false;
    for (auto it = outline.begin(); (it = std::find_if(outline.begin(), outline.end(), [](const CGlyphPoint& q) {
                                         return q.HasFlag(PointFlag::Selected);
                                     })) != outline.end();) {
        // The search starts anew each round, since deleting changes the vector under the iterator.
        // The mark is cleared first, so the loop goes on even if the point should remain.
        it->flags &= uint16_t(~PointFlag::Selected);
        const int index = int(it - outline.begin());
        // One hit on an open path is enough; the path is then ended once, after all the deletions.
        cutPath = cutPath || IsOnOpenPath(outline, index);
        DeleteSelectedPoint(outline, index);
        erased = true;
    }
    if (!erased)
        return;
    if (cutPath)
        EndCutPath(outline);
    if (!IsLastContourOpen(outline))
        glyph.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    m_bErased = true;
    m_host.Repaint();
}

void CMouseController::EraserRelease(CCharData& glyph)
{
    ApplyToolReset(glyph);
    // m_bErased gathers the press and all moves, so a whole stroke is completed as one edit, and a
    // stroke that met no point completes none.
    if (m_bErased) {
        m_host.CompleteEdit();
        m_host.SyncPointTable();
    }
    // With no points left there is nothing to erase, so the select tool takes over. The tool is
    // read after the reset above, which may have changed it.
    if (glyph.m_Edit->m_Tool == GlyphTool::Eraser && glyph.m_Outline.empty()) {
        glyph.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
        m_host.ToolChanged();
    }
    m_bErased = false;
}
