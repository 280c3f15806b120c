#pragma once
// Contours out of an enhanced metafile's bytes. The records are walked by
// their documented layouts; every size, count and offset is checked against
// its record and the data, and a record that does not fit ends the walk.
// Path records become contours (on-curve points and cubic control points),
// y is flipped, and the drawing is scaled so that its height spans
// ascent + descent with its lowest point on -descent and its leftmost on 0;
// coincident points are merged, repeated and degenerate contours dropped.

#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <span>
#include <vector>

// True with the contours appended to `outline` (possibly none, when every
// figure was too small); false when the data is no metafile, yields no
// points or has no height to scale. The advance width is not used.
bool ConvertEmfToOutline(std::span<const uint8_t> emf, int ascent, int descent, int advanceWidth,
                         std::vector<CGlyphPoint>& outline);

// The raw walk of the records, before normalisation: the contours as
// recorded. False when the data does not start with a metafile header.
bool ReadEmfContours(std::span<const uint8_t> emf, std::vector<CGlyphPoint>& contours);

// Keeps the first of every set of contours equal point for point; points
// outside any contour go.
void RemoveDuplicateContours(std::vector<CGlyphPoint>& outline);
