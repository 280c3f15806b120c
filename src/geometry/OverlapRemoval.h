#pragma once
// Overlap removal: an outline whose contours overlap or cross themselves
// becomes an outline of simple contours that encloses the same area under the
// non-zero winding rule, every contour running with the filled area on its
// left. Also the integer clean-ups it starts with.

#include "geometry/DBGlyphPoint.h"
#include "geometry/GlyphPoint.h"

#include <vector>

// Appends the cleaned outline to `output` (which the caller passes empty).
// Returns 1 when a crossing was found or the point count changed, else 0. An
// outline whose last contour is still open is left alone: 0, nothing appended.
int RemoveOutlineOverlaps(const std::vector<CGlyphPoint>& input, std::vector<CGlyphPoint>& output);

// Curves whose control points sit on their ends become straight segments.
void RemoveDegenerateCurves(std::vector<CGlyphPoint>& outline);
// Drops repeated on-curve points (and a last point repeating the first);
// contours left with fewer than 3 points vanish.
void RemoveDuplicateContourPoints(std::vector<CGlyphPoint>& outline);

// The finished contours of the outline, each cleaned of collinear points;
// nothing when the outline is empty or its last contour is open.
DBOutline SplitOutlineIntoContours(const DBOutline& outline);
// Repeats until nothing changes: drops on-curve points on a straight line,
// straightens curves that lie on their chord and merges a straight segment
// into the curve beside it on its tangent, each only where the outline stays
// within a quarter unit of the contour as it came. Empties a contour that
// would keep fewer than 3 points.
void RemoveCollinearPoints(DBOutline& contour);

// B lies on the line through A and C (or A and C lie in one direction from B)
// within the angle; true when two of the points coincide.
bool IsNearlyCollinear(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, double degrees);
bool IsCollinearWithinTenthDegree(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c);
