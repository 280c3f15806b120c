/*
 * Computes one step of a segment drag from the mouse-down copy and writes it to the live outline.
 * DragSegment checks its input, lets convertLineToCurve insert control points if the segment is a
 * line, then shares the cursor's offset between the two control points. The copy and the outline
 * must keep the same number of points between steps, which is why a conversion updates both.
 */
#include "editor/SegmentDrag.h"

#include "editor/Selection.h"
#include "editor/SelectionTransform.h"
#include "geometry/ContourNavigation.h"
#include "geometry/CurveMath.h"
#include "geometry/DBGlyphPoint.h"

#include <cmath>

namespace {

int nextPoint(const std::vector<CGlyphPoint>& outline, int index)
{
    return outline[index].HasFlag(PointFlag::ContourEnd) ? FindContourStart(outline, index) : index + 1;
}

bool validIndex(const std::vector<CGlyphPoint>& outline, int index)
{
    return index >= 0 && static_cast<size_t>(index) < outline.size();
}

// The weight with which the second control point follows the drag: the first
// alone near the start, the second alone near the end, shared smoothly between.
double secondControlWeight(double t)
{
    const double u = 1 - t;
    if (t <= 1.0 / 6)
        return 0;
    if (t <= 0.5)
        return std::pow((6 * t - 1) / 2, 3) / 2;
    if (t <= 5.0 / 6)
        return 1 - std::pow((6 * u - 1) / 2, 3) / 2;
    return 1;
}

// Control points go in right after the start point. If the line closes its contour, the ContourEnd
// flag moves from the start point to the second control point, which is now the last. p0 and p1
// refer into drag.copy, so the copy may be replaced only after both new points are computed.
void convertLineToCurve(std::vector<CGlyphPoint>& outline, SegmentDragState& drag, int a, int next)
{
    const CGlyphPoint& p0 = drag.copy[a];
    const CGlyphPoint& p1 = drag.copy[next];
    const int dx = p1.x - p0.x;
    const int dy = p1.y - p0.y;
    const bool closing = drag.copy[a].HasFlag(PointFlag::ContourEnd);
    const CGlyphPoint first(p0.x + dx / 3, p0.y + dy / 3, PointFlag::HandleLine);
    const CGlyphPoint second(p0.x + 2 * dx / 3, p0.y + 2 * dy / 3,
                             closing ? PointFlag::HandleLine | PointFlag::ContourEnd : PointFlag::HandleLine);
    outline = drag.copy;
    if (closing)
        outline[a].flags &= ~PointFlag::ContourEnd;
    outline.insert(outline.begin() + a + 1, {first, second});
    drag.copy = outline;
}

} // namespace

bool DragSegment(std::vector<CGlyphPoint>& outline, SegmentDragState& drag, int segment, double param, int cursorX,
                 int cursorY)
{
    // The control-point weights divide by t (1 - t)^2 and t^2 (1 - t).
    if (!(param >= kSegmentDragMinParam && param <= kSegmentDragMaxParam))
        return false;
    if (!validIndex(drag.copy, segment) || drag.copy.size() != outline.size())
        return false;
    // The offset is measured from the grab point, so it is the whole drag so far and not the last
    // step.
    const int dx = cursorX - drag.grabX;
    const int dy = cursorY - drag.grabY;

    int next = nextPoint(drag.copy, segment);
    if (!validIndex(drag.copy, next))
        return false;
    bool converted = false;
    if (drag.copy[next].IsOnCurve()) {
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
            return false;
        convertLineToCurve(outline, drag, segment, next);
        converted = true;
    }

    const int c1 = segment + 1;
    const int c2 = segment + 2;
    // From here on a refusal returns converted, because a conversion has already changed the
    // outline.
    if (!validIndex(drag.copy, c2) || drag.copy[c2].IsOnCurve())
        return converted;
    const int end = drag.copy[c2].HasFlag(PointFlag::ContourEnd) ? FindContourStart(drag.copy, c2) : segment + 3;
    if (!validIndex(drag.copy, end))
        return converted;

    const double t = param, u = 1 - param;
    const double weight = secondControlWeight(t);
    // Dividing by the Bezier weights 3tu² and 3t²u makes the two shares add up to the full offset.
    // At t = 0.5 both factors are 4/3, and each control point contributes 0.375 * 4/3 = half of
    // it.
    const double k1 = (1 - weight) / (3 * t * u * u);
    const double k2 = weight / (3 * t * t * u);
    auto at = [&drag](int i) { return CDBPoint(drag.copy[i].x, drag.copy[i].y); };
    CDBPoint moved1(at(c1).x + k1 * dx, at(c1).y + k1 * dy);
    CDBPoint moved2(at(c2).x + k2 * dx, at(c2).y + k2 * dy);
    // Projection keeps the handle on its tangent line, so at a smooth end the curve may not follow
    // the cursor exactly.
    if (drag.copy[segment].HasFlag(PointFlag::Smooth))
        moved1 = ProjectPointOntoLine(at(segment), at(c1), moved1);
    if (drag.copy[end].HasFlag(PointFlag::Smooth))
        moved2 = ProjectPointOntoLine(at(end), at(c2), moved2);

    const auto fits = [](const CDBPoint& p) {
        return std::round(p.x) >= kEditRangeMin && std::round(p.x) <= kEditRangeMax && std::round(p.y) >= kEditRangeMin
            && std::round(p.y) <= kEditRangeMax;
    };
    // If either point would leave the edit range, neither moves and both keep their places from
    // the previous step.
    if (!fits(moved1) || !fits(moved2))
        return converted;

    const CGlyphPoint before1 = outline[c1];
    const CGlyphPoint before2 = outline[c2];
    outline[c1].x = RoundToGlyphCoordinate(moved1.x);
    outline[c1].y = RoundToGlyphCoordinate(moved1.y);
    outline[c2].x = RoundToGlyphCoordinate(moved2.x);
    outline[c2].y = RoundToGlyphCoordinate(moved2.y);
    outline[c1].flags |= PointFlag::HandleLine;
    outline[c2].flags |= PointFlag::HandleLine;
    const auto samePlace = [](const CGlyphPoint& a, const CGlyphPoint& b) { return a.x == b.x && a.y == b.y; };
    // The comparison is with the previous step's outline, so a cursor move lost in rounding
    // reports no change.
    return converted || !samePlace(before1, outline[c1]) || !samePlace(before2, outline[c2]);
}
