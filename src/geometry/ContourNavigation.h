#pragma once
// Walking the points of an outline contour by contour. Contours are found by
// their start and end flags, never by counting points; indexes are ints and -1
// means none. A contour's last point is followed by its first.

#include "geometry/GlyphPoint.h"

#include <vector>

// The point after i in its contour: i + 1, or the contour's first point when i
// ends the contour; -1 past the last point or when no start precedes an end.
int NextContourPoint(const std::vector<CGlyphPoint>& outline, int i);
// The point before i in its contour: i - 1, or the contour's last point when i
// starts the contour; -1 when no end follows a start.
int PrevContourPoint(const std::vector<CGlyphPoint>& outline, int i);

// The first point at or after i flagged as a contour end; -1 when none.
int FindContourEnd(const std::vector<CGlyphPoint>& outline, int i);
// The last point of the contour holding i: its end, or the outline's last
// point when the contour is still open.
int FindContourLast(const std::vector<CGlyphPoint>& outline, int i);
// The last point at or before i flagged as a contour start; 0 when none.
int FindContourStart(const std::vector<CGlyphPoint>& outline, int i);
int FindLastContourStart(const std::vector<CGlyphPoint>& outline);

// For control point i, the control point on the other side of its on-curve
// neighbour, with the neighbour's index in `anchor`; -1 (anchor -1) when there
// is none. A first control point only has an opposite handle when its anchor
// is smooth; for a second control point the caller tests the anchor.
int GetOppositeHandle(const std::vector<CGlyphPoint>& outline, int i, int& anchor);

// Inserts a copy of `point` at i + 1, or appends it when i is the last index
// or beyond.
void InsertPointAfter(std::vector<CGlyphPoint>& outline, int i, const CGlyphPoint& point);
