#pragma once
// Whole-contour operations on an integer outline: repairing the directions of
// all contours from their nesting and reversing contours. Outer contours run
// counter-clockwise with y upwards and each nesting level alternates; every
// contour keeps its first point.

#include "geometry/ContourWalk.h"
#include "geometry/GlyphPoint.h"

#include <vector>

// Reverses every contour whose direction does not match its nesting depth;
// returns 1 when any was reversed. Contours that enclose no area are left as
// they are, since either direction fills the same nothing.
int FixContourDirections(std::vector<CGlyphPoint>& outline);

// Reverses every contour, or with onlySelected only those whose points are all
// selected; returns 1 when any was reversed.
int ReverseContourDirection(std::vector<CGlyphPoint>& outline, bool onlySelected);
// Reverses one contour: its first point stays, the others are written back in
// reverse order and the end flag moves to the new last point.
void ReverseContour(std::vector<CGlyphPoint>& outline, const ContourRange& contour);
