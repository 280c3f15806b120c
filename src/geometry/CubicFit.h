#pragma once
// Cubic Bezier pieces fitted to a polyline by least squares, splitting where
// one piece does not fit (the classic recursive scheme with Newton-Raphson
// reparametrisation).

#include "geometry/DBPoint.h"

#include <span>
#include <vector>

// Fits cubic pieces through the points with a largest squared deviation below
// `tolerance` and appends, for each piece in order, its start point and its two
// control points (never its end point), up to `capacity` points in all; the
// rest is dropped. Returns the number appended. Fewer than two points give
// nothing.
int FitCubicsToPolyline(std::span<const CDBPoint> points, double tolerance, std::vector<CDBPoint>& output,
                        int capacity);
