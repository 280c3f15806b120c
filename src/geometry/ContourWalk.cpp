/*
 * Instantiates the contour templates for CGlyphPoint outlines, so callers with such lists can use
 * plain functions.
 */
#include "geometry/ContourWalk.h"

std::vector<ContourRange> FindContours(const std::vector<CGlyphPoint>& outline)
{
    return FindContoursOf(outline);
}

void WalkContourSegments(const std::vector<CGlyphPoint>& outline, const ContourRange& contour,
                         const ContourSegmentVisitor& visitor)
{
    WalkContourSegmentsOf(outline, contour, visitor);
}
