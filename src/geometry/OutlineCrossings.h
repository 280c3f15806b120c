#pragma once
// The crossings of one segment of a double-precision outline with itself and
// with every later segment of the same outline, as crossing records. Every
// pair of segments is examined once, by the earlier of the two.

#include "geometry/CurveIntersection.h"
#include "geometry/DBGlyphPoint.h"
#include "geometry/IntersectPoint.h"

#include <cstddef>

// Appends the records of the straight segment a-b, which ends at outline point
// `end` (for a closing segment, the index after its contour's last point), in
// their order from a to b. Nothing when `end` is not an index of the outline.
void IntersectLineWithOutline(const CDBPoint& a, const CDBPoint& b, size_t end, const DBOutline& outline,
                              IntersectPointList& records);

// Appends the records of the curve (its self-crossing and its crossings with
// the later segments) in ascending order of the parameter on the curve. `end`
// is the index of the curve's end point; for a curve that closes its contour,
// the index after its second control point.
void IntersectCurveWithOutline(const CubicCurve& curve, size_t end, const DBOutline& outline,
                               IntersectPointList& records);
// The same, with the curves of the outline prepared once for all the searches
// over it (keyed by the index of their second control point).
void IntersectCurveWithOutline(const CubicCurve& curve, size_t end, const DBOutline& outline,
                               IntersectPointList& records, PreparedCurves& curves);
