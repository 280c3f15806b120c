#pragma once
// The thick pencil: a freehand stroke becomes a closed outline of constant
// thickness, flat and square at both ends, mitred at its corners.

#include "geometry/GlyphPoint.h"

#include <vector>

// The half-width in font units for the entry of the thick-pen size box:
// thousandths of the em per entry, at least 1 unit. It is the distance from
// the stroke to each side, so the outline drawn is twice as thick.
int ThickPenHalfWidth(int unitsPerEm, int entry);

// Appends the outline of the stroke with half-width w to `result` (which the
// caller passes empty). A hook at either end shorter than 1.2 w is trimmed
// first. Returns 0, appending nothing, when fewer than 3 points are left;
// otherwise 1. A self-crossing outline is cleaned by overlap removal, then of
// points within 6 thousandths of the em of each other.
int StrokeToOutline(const std::vector<CGlyphPoint>& stroke, std::vector<CGlyphPoint>& result, int w, int unitsPerEm);

// Drops points within `tolerance` of the point retained before them (with the
// control points that would be left alone) and contours left with fewer than
// 3 points.
void RemoveClosePoints(std::vector<CGlyphPoint>& outline, int tolerance);
