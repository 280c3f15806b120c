#pragma once
// Outlines filled by FreeType's monochrome rasteriser under the non-zero
// rule, all on one pixel grid: what two overlap removals make of a glyph can
// then be held against each other and against the glyph itself, by the area
// each fills and by the pixels where one is filled and the other is not. A
// pixel is filled when its centre lies inside (no dropout control), so that
// contours laid over each other fill it once, as their union does; an
// anti-aliased coverage would add up where two edges share a pixel.

#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CoverageGrid {
public:
    // A grid at `pixelsPerUnit` wide enough for every outline given.
    CoverageGrid(std::initializer_list<const std::vector<CGlyphPoint>*> outlines, double pixelsPerUnit);

    // The pixels the outline fills on the grid, a bit each; false, and none
    // filled, when FreeType cannot fill it.
    bool Fill(const std::vector<CGlyphPoint>& outline, std::vector<uint64_t>& pixels) const;
    // The area filled pixels cover, in square font units.
    double Area(const std::vector<uint64_t>& pixels) const;
    // The pixels filled in one and not in the other.
    static int64_t DifferingPixels(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b);

private:
    double m_scale;
    int m_left = 0;
    int m_bottom = 0;
    int m_width = 0;
    int m_rows = 0;
    int m_wordsPerRow = 0;
};
