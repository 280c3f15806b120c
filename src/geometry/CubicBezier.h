#pragma once
// Cubic Bezier segments given by their start point, two control points and
// end point; t runs from 0 (start) to 1 (end).

#include "geometry/DBPoint.h"

CDBPoint EvalCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                         double t);

// Direction of the tangent at t, atan2(dy/dt, dx/dt), in (-pi, pi].
double GetCubicBezierTangentAngle(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                  const CDBPoint& p3, double t);
