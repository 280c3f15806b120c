/*
 * Scans a glyph's outline once per axis and stores the extremes in its record.
 */
#include "model/CharDataBounds.h"

#include "model/CharData.h"

#include <algorithm>

void CalcCharDataBounds(CCharData& glyph)
{
    // Taking the vector expands a compact outline, which then stays expanded.
    const std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    if (outline.empty()) {
        glyph.m_xMin = glyph.m_xMax = glyph.m_yMin = glyph.m_yMax = 0;
        return;
    }
    // The iterators are dereferenced below, so the empty outline must have returned already.
    const auto [minX, maxX] = std::minmax_element(outline.begin(), outline.end(),
                                                  [](const CGlyphPoint& a, const CGlyphPoint& b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(outline.begin(), outline.end(),
                                                  [](const CGlyphPoint& a, const CGlyphPoint& b) { return a.y < b.y; });
    glyph.m_xMin = minX->x;
    glyph.m_xMax = maxX->x;
    glyph.m_yMin = minY->y;
    glyph.m_yMax = maxY->y;
}
