#pragma once
// Whole-contour operations on an integer outline: repairing the directions of
// all contours from their nesting, reversing contours, and ordering contours
// by size. Outer contours run counter-clockwise with y upwards and each
// nesting level alternates; every contour keeps its first point.

#include "model/GlyphPoint.h"

#include <cstdint>
#include <vector>

// Reverses every contour whose direction does not match its nesting depth;
// returns 1 when any was reversed. Contours that enclose no area are left as
// they are, since either direction fills the same nothing.
int FixContourDirections(std::vector<CGlyphPoint>& outline);

// Reverses every contour, or with onlySelected only those whose points are all
// selected; returns 1 when any was reversed.
int ReverseContourDirection(std::vector<CGlyphPoint>& outline, bool onlySelected);

// Fewer points first; among equal counts, the first point nearer the origin.
int CompareContoursBySize(const std::vector<CGlyphPoint>& outline, uint16_t a, uint16_t b);
// Sorts the indices of contour first points by CompareContoursBySize.
void SortContoursBySize(const std::vector<CGlyphPoint>& outline, std::vector<uint16_t>& starts);
