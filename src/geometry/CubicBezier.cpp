#include "geometry/CubicBezier.h"

#include <cmath>

namespace {

// Power form: a t^3 + b t^2 + c t + d.
double evalCoordinate(double v0, double v1, double v2, double v3, double t)
{
    const double a = 3 * v1 - v0 - 3 * v2 + v3;
    const double b = 3 * v0 - 6 * v1 + 3 * v2;
    const double c = 3 * v1 - 3 * v0;
    return ((a * t + b) * t + c) * t + v0;
}

double derivative(double v0, double v1, double v2, double v3, double t)
{
    return 3 * (3 * v1 - v0 - 3 * v2 + v3) * t * t + 6 * (v0 - 2 * v1 + v2) * t + 3 * (v1 - v0);
}

} // namespace

CDBPoint EvalCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                         double t)
{
    return {evalCoordinate(p0.x, p1.x, p2.x, p3.x, t), evalCoordinate(p0.y, p1.y, p2.y, p3.y, t)};
}

double GetCubicBezierTangentAngle(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                  const CDBPoint& p3, double t)
{
    return std::atan2(derivative(p0.y, p1.y, p2.y, p3.y, t), derivative(p0.x, p1.x, p2.x, p3.x, t));
}
