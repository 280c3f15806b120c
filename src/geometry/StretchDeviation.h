#pragma once
// Whether a stretch of a closed contour could give way to a single straight
// segment or curve without the outline moving: the clean-ups that drop points
// ask it before they drop one, so that they never reshape a glyph.

#include "geometry/DBGlyphPoint.h"

#include <cstddef>

// The stretch runs along `contour` from its on-curve point `first` to its
// on-curve point `last`, cyclically (past the contour's end to its start).

// Whether the straight segment from point `first` to point `last` and the
// stretch lie within `tolerance` of each other: every point of the stretch,
// control points included, lies within it of the segment (a curve stays in
// its control points' hull, and the band around a segment is convex, so the
// stretch lies in the band; the stretch runs from one end of the segment to
// the other, so the segment lies within the tolerance of it too). The ends
// must differ: a segment that starts where it ends is no segment.
bool StretchHugsSegment(const DBOutline& contour, size_t first, size_t last, double tolerance);

// Whether the curve p0 p1 p2 p3 (from point `first` to point `last`) and the
// stretch lie within `tolerance` of each other, both followed along pieces
// that stray from them by a hundredth of a unit at most.
bool StretchHugsCurve(const DBOutline& contour, size_t first, size_t last, const CDBPoint& p1, const CDBPoint& p2,
                      double tolerance);
