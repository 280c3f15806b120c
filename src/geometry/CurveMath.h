#pragma once
// Numeric helpers shared by the outline geometry, the editing view and the
// tracer: real roots of quadratic and cubic equations, collinearity and
// side-of-line tests, angles and distances along a line, and the conversion of
// quadratic contours into cubic outline points.

#include "geometry/DBPoint.h"

#include <type_traits>
#include <vector>

// Doubles closer than this count as equal in the equation helpers.
constexpr double kEquationTolerance = 1e-11;

// Rounds to font units half away from zero (2.5 gives 3, -2.5 gives -3);
// clamped to the int range, NaN gives 0.
int RoundToFontUnit(double v);

// Real roots of a x^2 + b x + c = 0: returns their number (0, 1 or 2).
int SolveQuadratic(double a, double b, double c, double& x1, double& x2);
// Distinct real roots of a x^3 + b x^2 + c x + d = 0: returns their number;
// a leading coefficient below 1e-8 hands the equation to SolveQuadratic.
int SolveCubic(double a, double b, double c, double d, double& x1, double& x2, double& x3);
// SolveCubic's roots, except that some outside lo..hi may be left out (of
// three real roots, those whose cosine it need not compute). Those more than
// 1e-10 inside lo..hi are SolveCubic's to the last bit, in the same order.
int SolveCubicWithin(double a, double b, double c, double d, double lo, double hi, double& x1, double& x2,
                     double& x3);
double CubeRoot(double x);

// Whether (x, y) lies on the line through (x1, y1) and (x2, y2): within 1e-11
// for the double form, within 0.9 font units for the integer form.
bool IsPointOnLine(double x1, double y1, double x, double y, double x2, double y2);
bool IsPointNearLine(int x1, int y1, int x, int y, int x2, int y2);

// With r the direction of a->b: whether the directions of a->c and a->d both
// lie strictly inside (r - pi, r) or both strictly inside (r, r + pi). The
// angles are compared raw, without wrapping around pi.
bool IsSameSideOfDirection(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d);
// The same test at the point of the cubic segment at t, against its tangent.
bool IsSameSideOfTangent(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                         double t, const CDBPoint& c, const CDBPoint& d);

// The angle between two vectors in 0..pi; 0 when either is shorter than 1e-11.
double AngleBetweenVectors(double ax, double ay, double bx, double by);

// The two points on the line p1p2 at distance s from p1: q1 on the far side
// from p2, q2 towards p2. Both are p1 when p1 and p2 coincide.
void PointsAtDistanceOnLine(CDBPoint p1, CDBPoint p2, double s, CDBPoint& q1, CDBPoint& q2);

// An outline point: x, y and a flag word, constructible from three ints.
template <class Point>
concept OutlinePointLike = requires(const Point& p) {
    p.x;
    p.y;
    p.flags;
    Point(0, 0, 0);
};

// Appends the cubic form of every quadratic contour of the source to the
// target: each quadratic segment's control point Q becomes the two cubic
// control points two thirds of the way from its ends toward Q, and two
// consecutive control points imply an on-curve point midway between them.
// Source contours are expected to start with an on-curve point. Points with
// integer coordinates are rounded to font units; real ones stay as computed.
template <OutlinePointLike Point>
void QuadraticToCubicOutline(const std::vector<Point>& source, std::vector<Point>& target)
{
    if (&source == &target) {
        const std::vector<Point> copy = source;
        QuadraticToCubicOutline(copy, target);
        return;
    }
    constexpr unsigned kOnCurve = 0x0001;
    constexpr unsigned kContourStart = 0x0100;
    constexpr unsigned kContourEnd = 0x0200;

    CDBPoint lastOn;       // the last on-curve point emitted, unrounded
    CDBPoint control;      // the pending quadratic control point
    bool pending = false;
    CDBPoint contourStart;

    auto coordinate = [](double v) {
        if constexpr (std::is_floating_point_v<decltype(Point(0, 0, 0).x)>)
            return v;
        else
            return RoundToFontUnit(v);
    };
    auto appendPoint = [&target, &coordinate](const CDBPoint& p, unsigned flags) {
        target.push_back(Point(coordinate(p.x), coordinate(p.y), static_cast<int>(flags)));
    };
    auto towardControl = [&control](const CDBPoint& end) {
        return CDBPoint((2 * control.x + end.x) / 3, (2 * control.y + end.y) / 3);
    };

    for (const Point& point : source) {
        const unsigned flags = static_cast<unsigned>(point.flags) & 0xFFFF;
        const CDBPoint p(point.x, point.y);
        const bool isStart = flags & kContourStart;
        const bool isEnd = flags & kContourEnd;
        if (isStart)
            contourStart = p;
        if (flags & kOnCurve) {
            if (pending && !isStart) {
                appendPoint(towardControl(lastOn), 0);
                appendPoint(towardControl(p), 0);
                appendPoint(p, isEnd ? kOnCurve | kContourEnd : kOnCurve);
            } else {
                target.push_back(point);
            }
            lastOn = p;
            pending = false;
            continue;
        }
        if (pending && !isStart) {
            const CDBPoint mid((control.x + p.x) / 2, (control.y + p.y) / 2);
            appendPoint(towardControl(lastOn), 0);
            appendPoint(towardControl(mid), 0);
            appendPoint(mid, kOnCurve);
            lastOn = mid;
        }
        control = p;
        pending = true;
        if (isEnd) {
            // The curve back to the contour's start closes it; the start point
            // is not repeated, so the end flag moves to the last control point.
            appendPoint(towardControl(lastOn), 0);
            appendPoint(towardControl(contourStart), kContourEnd);
            pending = false;
        }
    }
}
