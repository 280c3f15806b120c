/*
 * Converts points between integer and double outlines, flags unchanged; only the way back rounds.
 */
#include "geometry/DBGlyphPoint.h"

#include "geometry/CurveMath.h"

#include <algorithm>
#include <limits>

int16_t RoundToGlyphCoordinate(double v)
{
    constexpr int lowest = std::numeric_limits<int16_t>::min();
    constexpr int highest = std::numeric_limits<int16_t>::max();
    // Clamped before the cast: 40000 becomes 32767, where narrowing alone would wrap to -25536.
    return static_cast<int16_t>(std::clamp(RoundToFontUnit(v), lowest, highest));
}

CGlyphPoint ToGlyphPoint(const CDBGlyphPoint& p)
{
    return CGlyphPoint(RoundToGlyphCoordinate(p.x), RoundToGlyphCoordinate(p.y), p.flags);
}

DBOutline ToDBOutline(const std::vector<CGlyphPoint>& outline)
{
    // Range construction can use the explicit CGlyphPoint constructor.
    return DBOutline(outline.begin(), outline.end());
}
