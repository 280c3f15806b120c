#pragma once
// Traced outlines put on the edge of their ink. The tracer follows the
// centres of the edge pixels, half a pixel inside the ink's edge, so an
// outline filled as it was traced lost half a pixel all round: every stroke
// a pixel thinner than its scan.

#include "geometry/BmpPoint.h"

#include <vector>

struct EdgePoint {
    double x = 0;
    double y = 0;
    bool onEdge = false; // moved onto the ink's edge
    // At the tip of a stroke one pixel wide: the outward normal of the
    // stroke's side this corner ends.
    bool tip = false;
    double nx = 0;
    double ny = 0;
};

// The points of the fitted outline, those of whole contours of three points
// or more moved half a pixel outward (along the bisector of their two
// neighbouring steps) onto the ink's edge; the others stay where they are.
// Ink lies on the left of outer contours that run counter-clockwise and
// the holes run the other way; the larger area tells the outline's sense.
std::vector<EdgePoint> PointsOnInkEdge(const std::vector<CBmpPoint>& points);
