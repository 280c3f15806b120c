#pragma once
// Neighbours of a point within its contour, as the editing operations see
// them: the contour closes from its last point (0x0200) back to its first
// (0x0100), and a contour without an end is still being drawn.

#include "model/GlyphPoint.h"

#include <vector>

// The first point at or after `index` that ends a contour; -1 when none.
int FindContourEnd(const std::vector<CGlyphPoint>& outline, int index);
// The start of the contour that holds the outline's last point; -1 for an
// empty outline.
int FindLastContourStart(const std::vector<CGlyphPoint>& outline);
// The point after `index` in its contour: for a contour's last point its
// first point (-1 when no start precedes it); -1 after the outline's last
// point when that ends no contour. Throws std::out_of_range for an index
// outside the outline.
int NextContourPoint(const std::vector<CGlyphPoint>& outline, int index);
// The point before `index` in its contour: for a contour's first point its
// last point (-1 when the contour has no end). Throws std::out_of_range for
// an index outside the outline.
int PrevContourPoint(const std::vector<CGlyphPoint>& outline, int index);
// The handle on the other side of the on-curve point next to the off-curve
// point `index`, and that on-curve point in `anchor`; -1 when there is none.
// A handle after its on-curve point is answered only when that point is
// smooth; a handle before its on-curve point leaves the smooth test to the
// caller.
int GetOppositeHandle(const std::vector<CGlyphPoint>& outline, int index, int& anchor);
