#pragma once
// What the commands' states ask of an outline (is a point selected, is a
// whole contour, how many contours are finished), found in one pass: a glyph
// of a million points is walked once where each question alone would walk it.

#include "geometry/GlyphPoint.h"

#include <cstddef>
#include <vector>

struct OutlineFacts {
    // Contours closed by a contour end (0x0200), as FindContours counts them.
    size_t finishedContours = 0;
    bool hasSelectedPoint = false;
    bool hasUnselectedPoint = false;
    // Some finished contour has every point selected.
    bool hasSelectedWholeContour = false;

    bool operator==(const OutlineFacts&) const = default;
};

OutlineFacts SummariseOutline(const std::vector<CGlyphPoint>& outline);
