#include "geometry/CurveMath.h"

#include "geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

bool nearlyEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) < tolerance;
}

// One rule for the double and the integer collinearity tests.
bool isOnLine(double x1, double y1, double x, double y, double x2, double y2, double tolerance)
{
    if (nearlyEqual(x1, x2, tolerance))
        return nearlyEqual(x, x1, tolerance);
    if (nearlyEqual(y1, y2, tolerance))
        return nearlyEqual(y, y1, tolerance);
    if (std::fabs(x1 - x2) < std::fabs(y1 - y2))
        return nearlyEqual(x1 + (x2 - x1) * (y - y1) / (y2 - y1), x, tolerance);
    return nearlyEqual(y1 + (y2 - y1) * (x - x1) / (x2 - x1), y, tolerance);
}

bool isSameSide(double reference, double angleC, double angleD)
{
    auto leftOf = [reference](double angle) { return angle > reference - kPi && angle < reference; };
    auto rightOf = [reference](double angle) { return angle > reference && angle < reference + kPi; };
    return (leftOf(angleC) && leftOf(angleD)) || (rightOf(angleC) && rightOf(angleD));
}

double direction(const CDBPoint& from, const CDBPoint& to)
{
    return std::atan2(to.y - from.y, to.x - from.x);
}

// acos of a cosine that rounding may have pushed just past +-1.
double safeAcos(double cosine)
{
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

int dropDuplicateRoots(double t1, double t2, double t3, double& x1, double& x2, double& x3)
{
    const bool same12 = nearlyEqual(t1, t2, kEquationTolerance);
    const bool same13 = nearlyEqual(t1, t3, kEquationTolerance);
    const bool same23 = nearlyEqual(t2, t3, kEquationTolerance);
    x1 = t1;
    if (same12 && same13)
        return 1;
    if (same12) {
        x2 = t3;
        return 2;
    }
    if (same13 || same23) {
        x2 = t2;
        return 2;
    }
    x2 = t2;
    x3 = t3;
    return 3;
}

} // namespace

int RoundToFontUnit(double v)
{
    if (std::isnan(v))
        return 0;
    const double rounded = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

int SolveQuadratic(double a, double b, double c, double& x1, double& x2)
{
    if (std::fabs(a) < kEquationTolerance) {
        // Linear; with b also zero there is no single root to report.
        if (std::fabs(b) < kEquationTolerance)
            return 0;
        x1 = -c / b;
        return 1;
    }
    const double d = b * b - 4 * a * c;
    if (std::fabs(d) < kEquationTolerance) {
        x1 = b / (-2 * a);
        return 1;
    }
    if (d < 0)
        return 0;
    // The root away from zero first, the other from the product of the roots,
    // so that neither loses precision to cancellation.
    const double q = (std::sqrt(d) + std::fabs(b)) / (2 * a);
    x1 = b >= 0 ? -q : q;
    x2 = c / (x1 * a);
    return 2;
}

namespace {

// Whether 2 g cos(angle) - shift lies surely outside lo..hi for every angle
// whose cosine lies in low..high.
bool surelyOutside(double g, double shift, double low, double high, double lo, double hi)
{
    // Far more than the rounding of the terms.
    const double rounding = 1e-12 * (2 * g + std::fabs(shift));
    return 2 * g * high - shift + rounding < lo || 2 * g * low - shift - rounding > hi;
}

// A root of the three-root case: 2 g cos(angle) - shift, or NaN, the cosine
// left uncomputed, when the bounds low..high of the cosine put it surely
// outside lo..hi.
double trigonometricRoot(double g, double shift, double angle, double low, double high, double lo, double hi)
{
    if (surelyOutside(g, shift, low, high, lo, hi))
        return std::numeric_limits<double>::quiet_NaN();
    return 2 * g * std::cos(angle) - shift;
}

} // namespace

int SolveCubicWithin(double a, double b, double c, double d, double lo, double hi, double& x1, double& x2,
                     double& x3)
{
    if (std::fabs(a) < 1e-8)
        return SolveQuadratic(b, c, d, x1, x2);
    const double shift = b / (3 * a);
    const double e = ((c / a - 2 * shift * shift) * shift - d / a) / 2;
    const double f = shift * shift - (c / a) / 3;
    const double discriminant = e * e - f * f * f;

    // Roots close together make every term of the discriminant small: it
    // counts as zero only against their own scale, or two distinct roots a
    // hundredth apart would be taken for one double root.
    const double scale = std::min(1.0, std::max(e * e, std::fabs(f * f * f)));
    if (std::fabs(discriminant) <= kEquationTolerance * scale) {
        const double g = CubeRoot(e);
        x1 = 2 * g - shift;
        const double other = -g - shift;
        if (nearlyEqual(x1, other, kEquationTolerance))
            return 1;
        x2 = other;
        return 2;
    }
    if (discriminant > 0) {
        const double root = std::sqrt(discriminant);
        const double g = CubeRoot(e > 0 ? e + root : e - root);
        x1 = f / g + g - shift;
        return 1;
    }
    // h lies in 0..pi, so the three angles lie in 0..pi/3, 2pi/3..pi and
    // 4pi/3..5pi/3, where the cosine stays within these bounds.
    const double g = std::sqrt(f);
    // All three lie within 2g of -shift: none inside means no angle to find.
    if (surelyOutside(g, shift, -1.0, 1.0, lo, hi))
        return 0;
    const double h = safeAcos(e / (f * g));
    const double t1 = trigonometricRoot(g, shift, h / 3, 0.5, 1.0, lo, hi);
    const double t2 = trigonometricRoot(g, shift, (h + 2 * kPi) / 3, -1.0, -0.5, lo, hi);
    const double t3 = trigonometricRoot(g, shift, (h + 4 * kPi) / 3, -0.5, 0.5, lo, hi);
    const int count = dropDuplicateRoots(t1, t2, t3, x1, x2, x3);
    // A root left out was no duplicate of any other kept: NaN equals nothing.
    double* roots[3] = {&x1, &x2, &x3};
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isnan(*roots[i]))
            *roots[kept++] = *roots[i];
    }
    return kept;
}

int SolveCubic(double a, double b, double c, double d, double& x1, double& x2, double& x3)
{
    constexpr double kEverywhere = std::numeric_limits<double>::infinity();
    return SolveCubicWithin(a, b, c, d, -kEverywhere, kEverywhere, x1, x2, x3);
}

double CubeRoot(double x)
{
    if (x == 0)
        return 0;
    const double magnitude = std::fabs(x);
    // Newton's steps from above decrease until they converge; the first step
    // that does not decrease ends the search (and any NaN or infinity too).
    double y = std::max(magnitude, 1.0);
    for (;;) {
        const double next = (2 * y + magnitude / (y * y)) / 3;
        if (!(next < y))
            break;
        y = next;
    }
    return x < 0 ? -y : y;
}

bool IsPointOnLine(double x1, double y1, double x, double y, double x2, double y2)
{
    return isOnLine(x1, y1, x, y, x2, y2, kEquationTolerance);
}

bool IsPointNearLine(int x1, int y1, int x, int y, int x2, int y2)
{
    return isOnLine(x1, y1, x, y, x2, y2, 0.9);
}

bool IsSameSideOfDirection(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d)
{
    return isSameSide(direction(a, b), direction(a, c), direction(a, d));
}

bool IsSameSideOfTangent(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                         double t, const CDBPoint& c, const CDBPoint& d)
{
    const CDBPoint s = EvalCubicBezier(p0, p1, p2, p3, t);
    return isSameSide(GetCubicBezierTangentAngle(p0, p1, p2, p3, t), direction(s, c), direction(s, d));
}

double AngleBetweenVectors(double ax, double ay, double bx, double by)
{
    const double lengthA = std::hypot(ax, ay);
    const double lengthB = std::hypot(bx, by);
    if (lengthA < kEquationTolerance || lengthB < kEquationTolerance)
        return 0;
    return safeAcos((ax * bx + ay * by) / (lengthA * lengthB));
}

void PointsAtDistanceOnLine(CDBPoint p1, CDBPoint p2, double s, CDBPoint& q1, CDBPoint& q2)
{
    const double dx = p1.x - p2.x;
    const double dy = p1.y - p2.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0) {
        q1 = p1;
        q2 = p1;
        return;
    }
    const double ox = std::sqrt(s * s * dx * dx / lengthSquared);
    const double oy = std::sqrt(s * s * dy * dy / lengthSquared);
    const double signX = p1.x >= p2.x ? 1 : -1;
    const double signY = p1.y >= p2.y ? 1 : -1;
    q1 = CDBPoint(p1.x + signX * ox, p1.y + signY * oy);
    q2 = CDBPoint(p1.x - signX * ox, p1.y - signY * oy);
}
