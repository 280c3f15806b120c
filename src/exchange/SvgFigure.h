#pragma once
// One figure read from an SVG drawing: the outline points of one shape
// element in SVG user units (y downwards). Flags: 0x0101 contour start,
// 0x0001 on-curve, 0 cubic control point, 0x0200 ORed onto the last point of
// a closed contour. A path may hold several contours one after another.

#include "geometry/DBGlyphPoint.h"

#include <vector>

class CSVGFigure {
public:
    // The element it came from: 0 rect, 1 path, 2 circle, 3 ellipse, 4 line,
    // 5 polygon or polyline.
    int kind = 0;
    std::vector<CDBGlyphPoint> points;
};
