#pragma once
// Outlines filled by FreeType's anti-aliasing rasteriser under the non-zero
// rule, all on one pixel grid: what two overlap removals make of a glyph can
// then be held against each other and against the glyph itself, by the area
// each fills and by the pixels where one is filled and the other is not.

#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CoverageGrid {
public:
    // A grid at `pixelsPerUnit` wide enough for every outline given.
    CoverageGrid(std::initializer_list<const std::vector<CGlyphPoint>*> outlines, double pixelsPerUnit);

    // The coverage of the outline on the grid, 0..255 a pixel; all 0 when
    // FreeType cannot fill it.
    void Fill(const std::vector<CGlyphPoint>& outline, std::vector<uint8_t>& coverage) const;
    // The area a coverage fills, in square font units.
    double Area(const std::vector<uint8_t>& coverage) const;
    // The pixels at least half covered in one and less in the other.
    static int64_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

private:
    double m_scale;
    int m_left = 0;
    int m_bottom = 0;
    int m_width = 0;
    int m_rows = 0;
};
