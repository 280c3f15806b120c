#include "geometry/ContourWalk.h"

std::vector<ContourRange> FindContours(const std::vector<CGlyphPoint>& outline)
{
    std::vector<ContourRange> contours;
    size_t first = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (!outline[i].HasFlag(PointFlag::ContourEnd))
            continue;
        contours.push_back({first, i});
        first = i + 1;
    }
    return contours;
}

void WalkContourSegments(const std::vector<CGlyphPoint>& outline, const ContourRange& contour,
                         const ContourSegmentVisitor& visitor)
{
    auto at = [&outline](size_t i) { return CDBPoint(outline[i].x, outline[i].y); };
    size_t previous = contour.first;
    size_t i = contour.first + 1;
    while (i <= contour.last) {
        if (outline[i].IsOnCurve() || i + 1 > contour.last) {
            // A lone control point at the contour's end is taken as a corner.
            visitor.line(at(previous), at(i));
            previous = i++;
            continue;
        }
        const size_t end = i + 2 <= contour.last ? i + 2 : contour.first;
        visitor.curve(at(previous), at(i), at(i + 1), at(end));
        if (end == contour.first)
            return;
        previous = end;
        i = end + 1;
    }
    visitor.line(at(previous), at(contour.first));
}
