#pragma once
// Finding the contours of an integer outline and walking their segments: the
// little the contour operations of the geometry code need. A contour begins at
// the start of the outline or after a contour end (0x0200) and runs to the
// next contour end; points after the last end form an unfinished contour.

#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"

#include <cstddef>
#include <functional>
#include <vector>

struct ContourRange {
    size_t first = 0;
    size_t last = 0; // the point with 0x0200

    size_t size() const { return last - first + 1; }
};

// The finished contours, in order.
std::vector<ContourRange> FindContours(const std::vector<CGlyphPoint>& outline);
// The same for any outline point with a flag word (double-precision lists).
template <class Point>
std::vector<ContourRange> FindContoursOf(const std::vector<Point>& outline)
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

// Visits the segments of a contour in order: lines from point to point and
// cubics through two control points, the closing segment back to the first
// point included.
struct ContourSegmentVisitor {
    std::function<void(const CDBPoint& from, const CDBPoint& to)> line;
    std::function<void(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)> curve;
};
void WalkContourSegments(const std::vector<CGlyphPoint>& outline, const ContourRange& contour,
                         const ContourSegmentVisitor& visitor);

template <class Point>
void WalkContourSegmentsOf(const std::vector<Point>& outline, const ContourRange& contour,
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
