#pragma once
// The curves whose shape changes while one point of an outline is dragged:
// the drag feedback shows their handles, so that the user sees what the
// move does to the curves on either side even when the outline is filled.
//
// An on-curve point changes the segments on both of its sides. A control
// point changes its own curve, and across its anchor the neighbouring curve
// too, but only when that anchor is smooth (its opposite handle follows).
// Searches stay within the point's contour, wrapping from its last point to
// its first. Straight segments are never listed: they have no handles.

#include "geometry/GlyphPoint.h"

#include <vector>

struct DraggedCurve {
    // The on-curve points the curve runs between, and its control points in
    // contour order.
    int start = -1;
    int end = -1;
    std::vector<int> controls;

    bool operator==(const DraggedCurve&) const = default;
};

// The curves that point `active` reshapes, backwards one first; each once.
// Nothing for an index outside the outline.
std::vector<DraggedCurve> CurvesMovedByPoint(const std::vector<CGlyphPoint>& outline, int active);
