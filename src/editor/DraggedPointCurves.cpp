/*
 * Finds the curves a dragged point reshapes by walking its contour from on-curve point to on-curve
 * point. SegmentFrom collects one curve forwards, and SegmentEndingAt steps back to the previous
 * on-curve point and reuses it, so both give controls in contour order. CurvesMovedByPoint chooses
 * up to two such segments and drops straight ones and repeats.
 */
#include "editor/DraggedPointCurves.h"

#include "geometry/ContourNavigation.h"

#include <optional>

namespace {

// Takes the -1 of a failed neighbour search as "not on the curve", so callers can pass the result
// on unchecked.
bool IsOnCurveAt(const std::vector<CGlyphPoint>& outline, int i)
{
    return i >= 0 && outline[size_t(i)].IsOnCurve();
}

// The nearest on-curve point before i in its contour; -1 when the walk comes
// round without one (a contour of control points only, or a damaged one).
int PreviousOnCurve(const std::vector<CGlyphPoint>& outline, int i)
{
    int j = i;
    // The walk is limited to as many steps as the outline has points, so a contour without
    // on-curve points cannot keep it going.
    for (size_t steps = 0; steps < outline.size(); ++steps) {
        j = PrevContourPoint(outline, j);
        if (j < 0 || IsOnCurveAt(outline, j))
            return j;
    }
    return -1;
}

// The segment that leaves on-curve point `from`: the control points after it
// up to the next on-curve point.
std::optional<DraggedCurve> SegmentFrom(const std::vector<CGlyphPoint>& outline, int from)
{
    if (!IsOnCurveAt(outline, from))
        return std::nullopt;
    DraggedCurve segment;
    segment.start = from;
    int j = from;
    for (size_t steps = 0; steps < outline.size(); ++steps) {
        j = NextContourPoint(outline, j);
        if (j < 0)
            return std::nullopt;
        if (IsOnCurveAt(outline, j)) {
            // In a contour with a single on-curve point the walk comes back to it, and end equals
            // start.
            segment.end = j;
            return segment;
        }
        segment.controls.push_back(j);
    }
    return std::nullopt;
}

std::optional<DraggedCurve> SegmentEndingAt(const std::vector<CGlyphPoint>& outline, int to)
{
    return SegmentFrom(outline, PreviousOnCurve(outline, to));
}

bool IsSmooth(const std::vector<CGlyphPoint>& outline, int i)
{
    return i >= 0 && outline[size_t(i)].HasFlag(PointFlag::Smooth);
}

} // namespace

std::vector<DraggedCurve> CurvesMovedByPoint(const std::vector<CGlyphPoint>& outline, int active)
{
    if (active < 0 || active >= int(outline.size()))
        return {};
    std::optional<DraggedCurve> backwards, forwards;
    if (outline[size_t(active)].IsOnCurve()) {
        backwards = SegmentEndingAt(outline, active);
        forwards = SegmentFrom(outline, active);
    } else {
        const int before = PrevContourPoint(outline, active);
        const int after = NextContourPoint(outline, active);
        const bool first = IsOnCurveAt(outline, before);
        const bool second = IsOnCurveAt(outline, after);
        // For anchors A and B with controls c1 and c2 between them, dragging c1 puts this curve in
        // forwards and, if A is smooth, the curve ending at A in backwards; c2 mirrors this at B.
        // A control point with no anchor next to it gives no curves.
        const std::optional<DraggedCurve> own = SegmentEndingAt(outline, active);
        if (second)
            backwards = own;
        else if (first && IsSmooth(outline, before))
            backwards = SegmentEndingAt(outline, before);
        if (first)
            forwards = own;
        else if (second && IsSmooth(outline, after))
            forwards = SegmentFrom(outline, after);
    }
    std::vector<DraggedCurve> curves;
    for (const std::optional<DraggedCurve>& segment : {backwards, forwards}) {
        if (!segment || segment->controls.empty())
            continue;
        // Both sides can name the same segment, as when a single control point lies between two
        // anchors; equal starts mean equal curves, and it is listed once.
        if (curves.empty() || curves.front().start != segment->start)
            curves.push_back(*segment);
    }
    return curves;
}
