#pragma once
// Deleting one point of an outline while keeping its contour a valid run of
// lines and cubic curves.

#include "geometry/GlyphPoint.h"

#include <vector>

// Deletes point i and repairs its contour: an on-curve point between two
// curves merges them (into a line when their outer handles lie on their end
// points); a control point is pulled onto its on-curve neighbour, or the curve
// becomes a line when its other handle already lies on its end point. The
// contour start and end flags move to the points that remain; a contour left
// with fewer than three distinct steps is deleted. Nothing for an index
// outside the outline.
void DeleteSelectedPoint(std::vector<CGlyphPoint>& outline, int i);

// The distinct steps round the contour from `start` to `end` taken as closed:
// a point where the one before it lies counts once. Fewer than three enclose
// nothing.
int ContourStepCount(const std::vector<CGlyphPoint>& outline, int start, int end);
