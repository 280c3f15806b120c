#pragma once
// On-curve points where a contour reaches its extreme. Well-formed PostScript
// outlines carry one at every horizontal and vertical extreme; these functions
// add them by splitting the cubic that bulges past its end points, without
// changing its shape. They never report to the user: false means the outline
// is unchanged. A malformed outline (an off-curve run that is not a pair, a
// closing curve with no contour start before it) gives false as well.

#include "geometry/GlyphPoint.h"

#include <vector>

enum class ExtremumSide { Top, Bottom, Left, Right };

// Splits the cubic starting at on-curve point p0 (p0, two control points and
// the next on-curve point, or the contour start when the second control point
// ends the contour) at t. The new on-curve point is flagged on-curve and
// smooth; the end flag stays on the contour's last point. Degenerate curves
// and repeated points are then cleaned up. False when the points after p0 do
// not form a cubic.
bool SplitCurveAt(std::vector<CGlyphPoint>& outline, int p0, double t);

// The Shift-click of the insert-point tool: on the segment holding point
// `clicked`, splits at the extremum parameter nearest to `t`. False when the
// segment stays inside its end points' box, has no extremum inside, or two
// extrema are equally near.
bool InsertExtremumPointNearParam(std::vector<CGlyphPoint>& outline, double t, int clicked);

// Adds the given extreme point of the contour holding `point` when it is a
// control point; false when the contour already has it on-curve.
bool AddContourExtremumPoint(std::vector<CGlyphPoint>& outline, int point, ExtremumSide side);
bool AddContourTopExtremumPoint(std::vector<CGlyphPoint>& outline, int point);
bool AddContourBottomExtremumPoint(std::vector<CGlyphPoint>& outline, int point);
bool AddContourLeftExtremumPoint(std::vector<CGlyphPoint>& outline, int point);
bool AddContourRightExtremumPoint(std::vector<CGlyphPoint>& outline, int point);

// The same for the highest point of the whole outline.
bool AddTopExtremumPoint(std::vector<CGlyphPoint>& outline);

// Repeats AddContourExtremumPoint for each side in turn until it adds nothing.
// A split that rounds back onto the same integers could otherwise repeat for
// ever, so each side gets at most as many rounds as the contour had points.
// Returns whether anything was added.
bool AddContourExtremumPoints(std::vector<CGlyphPoint>& outline, int point,
                              const std::vector<ExtremumSide>& sides);
