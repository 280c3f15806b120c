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

// Visits the segments of a contour in order: lines from point to point and
// cubics through two control points, the closing segment back to the first
// point included.
struct ContourSegmentVisitor {
    std::function<void(const CDBPoint& from, const CDBPoint& to)> line;
    std::function<void(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)> curve;
};
void WalkContourSegments(const std::vector<CGlyphPoint>& outline, const ContourRange& contour,
                         const ContourSegmentVisitor& visitor);
