#pragma once
// Dragging a segment of an outline by a point on it: a line becomes a curve,
// and a curve's control points move so that its point under the cursor
// follows the cursor.

#include "geometry/GlyphPoint.h"

#include <vector>

// What the drag's mouse-down recorded: the outline as it was and the grab
// point in font units. Every step reshapes from this copy, so that rounding
// does not accumulate.
struct SegmentDragState {
    std::vector<CGlyphPoint> copy;
    int grabX = 0;
    int grabY = 0;
};

// The parameters a segment drag accepts: away from the segment's ends the
// control points have a defined weight.
inline constexpr double kSegmentDragMinParam = 0.1;
inline constexpr double kSegmentDragMaxParam = 0.9;

// Reshapes the segment that starts at on-curve point `segment` so that its
// point at `param` follows the cursor (font units). A line moved by more than
// one unit first becomes a curve with control points at its thirds, and the
// drag copy takes the new points. Handles of smooth end points keep their
// direction. True when the outline changed; a parameter outside the drag
// window, or a segment index that names no segment, changes nothing.
bool DragSegment(std::vector<CGlyphPoint>& outline, SegmentDragState& drag, int segment, double param, int cursorX,
                 int cursorY);
