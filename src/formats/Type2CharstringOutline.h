#pragma once
// The passes that finish a decoded charstring outline: closing the last
// contour, dropping a closing point that repeats the contour's start, marking
// smooth points and measuring the glyph's bounds.

#include "geometry/DBGlyphPoint.h"
#include "model/CharData.h"
#include "model/GlyphPoint.h"

#include <vector>

namespace charstring_outline {

// Marks the last point as the end of its contour; nothing for an empty outline.
template <typename Point>
void CloseLastContour(std::vector<Point>& outline)
{
    if (!outline.empty())
        outline.back().flags |= PointFlag::ContourEnd;
}

// In every contour of four points or more whose last point lies on its first
// (doubles: within half a unit), drops the last point; the point before it
// becomes the contour's end.
void RemoveClosingDuplicatePoint(std::vector<CGlyphPoint>& outline);
void RemoveClosingDuplicatePointDB(std::vector<CDBGlyphPoint>& outline);

// Flags as smooth each on-curve point that stands between two control points
// on one line with them.
void MarkSmoothPoints(std::vector<CGlyphPoint>& outline);

// The box of all outline points, control points included; zero when empty.
void CalcCharDataBounds(CCharData& record);

} // namespace charstring_outline
