/*
 * Evaluates, flattens, splits and measures Bezier curves, and finds their extrema, nearest points
 * and crossings with a line segment. The functions keep no state and work from the control points
 * passed in. Positions come from the power form or, when splitting, from repeated interpolation.
 * Searches reduce the question to a quadratic or cubic equation in the curve parameter, hand it to
 * a solver and then sort out which roots are usable.
 */
#include "geometry/CubicBezier.h"

#include "geometry/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Power form of one coordinate: a t^3 + b t^2 + c t + d.
struct CubicPower {
    double a, b, c, d;
};

// Expands the Bernstein form by powers of t. The values 0, 0, 10, 10 give a = -20, b = 30, c = 0,
// d = 0, which is 5 at t = 0.5.
CubicPower cubicPower(double v0, double v1, double v2, double v3)
{
    return {3 * v1 - v0 - 3 * v2 + v3, 3 * v0 - 6 * v1 + 3 * v2, 3 * v1 - 3 * v0, v0};
}

double evalCoordinate(double v0, double v1, double v2, double v3, double t)
{
    const CubicPower p = cubicPower(v0, v1, v2, v3);
    return ((p.a * t + p.b) * t + p.c) * t + p.d;
}

double evalQuadCoordinate(double v0, double v1, double v2, double t)
{
    return ((v0 - 2 * v1 + v2) * t + (2 * v1 - 2 * v0)) * t + v0;
}

double derivative(double v0, double v1, double v2, double v3, double t)
{
    return 3 * (3 * v1 - v0 - 3 * v2 + v3) * t * t + 6 * (v0 - 2 * v1 + v2) * t + 3 * (v1 - v0);
}

// Sets the derivative 3a t^2 + 2b t + c to zero. Roots are not limited to the curve's 0..1 here,
// so callers must check them.
int derivativeRoots(double v0, double v1, double v2, double v3, double& t1, double& t2)
{
    return SolveQuadratic(3 * (-v0 + 3 * v1 - 3 * v2 + v3), 6 * (v0 - 2 * v1 + v2), 3 * (v1 - v0), t1, t2);
}

CDBPoint lerp(const CDBPoint& a, const CDBPoint& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

bool nearZeroOrOne(double t)
{
    return std::fabs(t) < kEquationTolerance || std::fabs(t - 1) < kEquationTolerance;
}

// Keeps a root that rounding has pushed just past either end; the value is accepted as it is, not
// clamped to 0..1.
bool isUnitParam(double t)
{
    return (t >= 0 && t <= 1) || nearZeroOrOne(t);
}

enum class Axis { X, Y };
enum class Extremum { Max, Min };

// The value that no caller accepts as a parameter.
constexpr double kNoExtremum = -1.0;

// The kind matters only when both roots are in range; then the coordinates there are compared.
// Coordinates 0, 30, -20, 10 have roots 0.25 and 0.75 with values 10 and 0, so the maximum is at
// 0.25 and the minimum at 0.75. A single root, or the first of two roots out of range, is returned
// unchecked, so the caller has to test the result. The curve's end points are not compared.
double extremumParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3, Axis axis,
                     Extremum kind)
{
    double r1 = 0, r2 = 0;
    const int count = axis == Axis::X ? GetCubicBezierXExtremaParams(p0, p1, p2, p3, r1, r2)
                                      : GetCubicBezierYExtremaParams(p0, p1, p2, p3, r1, r2);
    if (count == 0)
        return kNoExtremum;
    if (count == 1)
        return r1;
    const bool in1 = r1 > kExtremumParamMin && r1 < kExtremumParamMax;
    const bool in2 = r2 > kExtremumParamMin && r2 < kExtremumParamMax;
    if (in1 && in2) {
        auto coordinate = [&](double t) {
            const CDBPoint p = EvalCubicBezier(p0, p1, p2, p3, t);
            return axis == Axis::X ? p.x : p.y;
        };
        const double v1 = coordinate(r1);
        const double v2 = coordinate(r2);
        // Ties go to the first root for a maximum and to the second for a minimum.
        if (kind == Extremum::Max)
            return v2 > v1 ? r2 : r1;
        return v1 < v2 ? r1 : r2;
    }
    if (!in1 && in2)
        return r2;
    return r1;
}

} // namespace

CubicPowerForm::CubicPowerForm(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    const CubicPower x = cubicPower(p0.x, p1.x, p2.x, p3.x);
    const CubicPower y = cubicPower(p0.y, p1.y, p2.y, p3.y);
    m_x = {x.a, x.b, x.c, x.d};
    m_y = {y.a, y.b, y.c, y.d};
}

CDBPoint EvalCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                         double t)
{
    return {evalCoordinate(p0.x, p1.x, p2.x, p3.x, t), evalCoordinate(p0.y, p1.y, p2.y, p3.y, t)};
}

CDBPoint EvalQuadBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, double t)
{
    return {evalQuadCoordinate(p0.x, p1.x, p2.x, t), evalQuadCoordinate(p0.y, p1.y, p2.y, t)};
}

// The span's size sets the number of pieces: five points give t = 0, 0.25, 0.5, 0.75 and 1. A span
// of fewer than two points is left untouched. The ends are copied, not evaluated, so that
// adjoining curves meet without rounding gaps.
void FlattenCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                        std::span<CDBPoint> points)
{
    if (points.size() < 2)
        return;
    const size_t n = points.size() - 1;
    const CubicPowerForm curve(p0, p1, p2, p3);
    points[0] = p0;
    for (size_t i = 1; i < n; ++i)
        points[i] = curve.At(static_cast<double>(i) / static_cast<double>(n));
    points[n] = p3;
}

void FlattenQuadBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, std::span<CDBPoint> points)
{
    if (points.size() < 2)
        return;
    const size_t n = points.size() - 1;
    points[0] = p0;
    for (size_t i = 1; i < n; ++i)
        points[i] = EvalQuadBezier(p0, p1, p2, static_cast<double>(i) / static_cast<double>(n));
    points[n] = p2;
}

// De Casteljau's construction: appends seven points, where the fourth, s, ends the left curve and
// starts the right one. Coordinates 0, 0, 10, 10 split at 0.5 give 0, 0, 2.5, 5, 7.5, 10, 10.
void SplitCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                      double t, std::vector<tagDBPOINT>& out)
{
    const CDBPoint l1 = lerp(p0, p1, t);
    const CDBPoint m = lerp(p1, p2, t);
    const CDBPoint r2 = lerp(p2, p3, t);
    const CDBPoint l2 = lerp(l1, m, t);
    const CDBPoint r1 = lerp(m, r2, t);
    const CDBPoint s = lerp(l2, r1, t);
    for (const CDBPoint& p : {p0, l1, l2, s, r1, r2, p3})
        out.push_back(p.ToTag());
}

// Cuts at the first valid parameter and recurses into the right part with the others rescaled to
// it: after a cut at 0.25, the parameter 0.5 becomes 0.25 / 0.75 = 1/3. Appends 3k + 4 points for
// k valid parameters, so dropped ones shorten the output.
void SplitCubicBezierMulti(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                           const std::vector<double>& params, std::vector<tagDBPOINT>& out)
{
    // A parameter at or beyond 1, or out of order, would divide by zero or
    // fold the curve back when the right half is rescaled.
    std::vector<double> valid;
    for (double t : params) {
        if (t > (valid.empty() ? 0.0 : valid.back()) && t < 1)
            valid.push_back(t);
    }
    if (valid.empty()) {
        for (const CDBPoint& p : {p0, p1, p2, p3})
            out.push_back(p.ToTag());
        return;
    }
    const double t0 = valid.front();
    std::vector<tagDBPOINT> halves;
    SplitCubicBezier(p0, p1, p2, p3, t0, halves);
    out.insert(out.end(), halves.begin(), halves.begin() + 4);
    if (valid.size() == 1) {
        out.insert(out.end(), halves.begin() + 4, halves.end());
        return;
    }
    std::vector<double> rest;
    for (size_t i = 1; i < valid.size(); ++i)
        rest.push_back((valid[i] - t0) / (1 - t0));
    std::vector<tagDBPOINT> right;
    SplitCubicBezierMulti(halves[3], halves[4], halves[5], halves[6], rest, right);
    // The first point of the right part is the cut already written as the end of the left part.
    out.insert(out.end(), right.begin() + 1, right.end());
}

// Takes the square root of the integral of the squared speed, in closed form for each axis. This
// equals the arc length when the speed is constant and exceeds it otherwise. Evenly spaced points
// 0, 10, 20, 30 on one axis give a = 10 and l = g = 0, so 30.
double GetCubicBezierLength(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    double sum = 0;
    for (Axis axis : {Axis::X, Axis::Y}) {
        auto v = [axis](const CDBPoint& p) { return axis == Axis::X ? p.x : p.y; };
        const double a = v(p1) - v(p0);
        const double l = v(p2) - 2 * v(p1) + v(p0);
        const double g = v(p3) - 3 * v(p2) + 3 * v(p1) - v(p0);
        sum += a * a + 4.0 / 3.0 * l * l + g * g / 5 + 2 * a * l + 2.0 / 3.0 * a * g + l * g;
    }
    // Rounding could leave a tiny negative sum, whose root would be NaN.
    return 3 * std::sqrt(std::max(0.0, sum));
}

int GetCubicBezierXExtremaParams(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                 const CDBPoint& p3, double& t1, double& t2)
{
    return derivativeRoots(p0.x, p1.x, p2.x, p3.x, t1, t2);
}

int GetCubicBezierYExtremaParams(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                 const CDBPoint& p3, double& t1, double& t2)
{
    return derivativeRoots(p0.y, p1.y, p2.y, p3.y, t1, t2);
}

bool IsExtremumParamInRange(double t)
{
    return t >= kExtremumParamMin && t <= kExtremumParamMax;
}

double GetCubicBezierMaxXParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    return extremumParam(p0, p1, p2, p3, Axis::X, Extremum::Max);
}

double GetCubicBezierMaxYParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    return extremumParam(p0, p1, p2, p3, Axis::Y, Extremum::Max);
}

double GetCubicBezierMinXParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    return extremumParam(p0, p1, p2, p3, Axis::X, Extremum::Min);
}

double GetCubicBezierMinYParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    return extremumParam(p0, p1, p2, p3, Axis::Y, Extremum::Min);
}

// The angle is in radians, from -pi to pi. Where both derivatives vanish, as at t = 0 with p1
// equal to p0, there is no direction to measure and the result is 0.
double GetCubicBezierTangentAngle(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                  const CDBPoint& p3, double t)
{
    return std::atan2(derivative(p0.y, p1.y, p2.y, p3.y, t), derivative(p0.x, p1.x, p2.x, p3.x, t));
}

// With B(t) - q = a t^2 + b t + c, the squared distance is stationary where (a t^2 + b t + c) .
// (2a t + b) = 0; the coefficients below are twice that product, a cubic in t.
bool FindQuadBezierNearestParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& q,
                                double& t)
{
    const CDBPoint a(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const CDBPoint b(2 * (p1.x - p0.x), 2 * (p1.y - p0.y));
    const CDBPoint c(p0.x - q.x, p0.y - q.y);
    auto dot = [](const CDBPoint& u, const CDBPoint& v) { return u.x * v.x + u.y * v.y; };
    double roots[3] = {0, 0, 0};
    const int count = SolveCubic(4 * dot(a, a), 6 * dot(a, b), 2 * (2 * dot(a, c) + dot(b, b)), 2 * dot(b, c),
                                 roots[0], roots[1], roots[2]);
    for (int i = 0; i < count; ++i) {
        if (isUnitParam(roots[i])) {
            t = roots[i];
            return true;
        }
    }
    // Without a root on the curve, t reports the smallest root beyond its end, or -1 when there is
    // none; the negative start value marks that nothing has been found yet.
    t = -1;
    for (int i = 0; i < count; ++i) {
        const bool notNegative = roots[i] >= 0 || std::fabs(roots[i]) < kEquationTolerance;
        if (notNegative && (t < 0 || roots[i] < t))
            t = roots[i];
    }
    return false;
}

// On failure the distance keeps its old value, but t has been overwritten.
bool GetQuadBezierDistance(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& q,
                           double& distance, double& t)
{
    if (!FindQuadBezierNearestParam(p0, p1, p2, q, t))
        return false;
    const CDBPoint p = EvalQuadBezier(p0, p1, p2, t);
    distance = std::hypot(p.x - q.x, p.y - q.y);
    return true;
}

int IntersectCubicBezierLine(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                             const CDBPoint& l0, const CDBPoint& l1, std::array<CurveLineHit, 3>& hits)
{
    // Line equation fa x + fb y + fc = 0; putting the curve's power form into it leaves a cubic in
    // t. For a segment from (0, 0) to (10, 0) it is 10 y = 0, so the roots are where the curve's y
    // is zero.
    const double fa = l0.y - l1.y;
    const double fb = l1.x - l0.x;
    const double fc = l1.y * l0.x - l0.y * l1.x;
    const CubicPower x = cubicPower(p0.x, p1.x, p2.x, p3.x);
    const CubicPower y = cubicPower(p0.y, p1.y, p2.y, p3.y);
    double roots[3] = {0, 0, 0};
    // Only roots in 0..1 (give or take the equation tolerance) are wanted.
    const int count = SolveCubicWithin(fa * x.a + fb * y.a, fa * x.b + fb * y.b, fa * x.c + fb * y.c,
                                       fa * p0.x + fb * p0.y + fc, -1e-6, 1 + 1e-6, roots[0], roots[1], roots[2]);
    int found = 0;
    for (int i = 0; i < count; ++i) {
        if (!isUnitParam(roots[i]))
            continue;
        const CDBPoint p = EvalCubicBezier(p0, p1, p2, p3, roots[i]);
        // The roots belong to the endless line, so the box limits hits to the segment. The margin
        // is needed because a level or upright segment has a flat box that rounding would miss.
        if (InsideBox(p, l0, l1, 1e-5))
            hits[found++] = {roots[i], p};
    }
    if (found > 0)
        return found;

    // The solver finds nothing when the curve runs along the line or only
    // touches the segment at one of its ends.
    if (IsPointOnLine(l0.x, l0.y, p0.x, p0.y, l1.x, l1.y) && IsPointOnLine(l0.x, l0.y, p1.x, p1.y, l1.x, l1.y)) {
        if (!InsideBox(p0, l0, l1, 0))
            return 0;
        hits[0] = {0, p0};
        return 1;
    }
    if (p0 == l0 || p0 == l1) {
        hits[0] = {0, p0};
        return 1;
    }
    if (p3 == l0 || p3 == l1) {
        hits[0] = {1, p3};
        return 1;
    }
    return 0;
}
