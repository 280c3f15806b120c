#pragma once
// Cubic and quadratic Bezier segments given by their start point, control
// points and end point; t runs from 0 (start) to 1 (end). Free functions on
// plain doubles, without state.

#include "geometry/DBPoint.h"

#include <array>
#include <span>
#include <vector>

CDBPoint EvalCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                         double t);
CDBPoint EvalQuadBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, double t);

// A cubic in power form for many evaluations: At(t) gives exactly what
// EvalCubicBezier gives, without rebuilding the coefficients each time.
class CubicPowerForm {
public:
    CubicPowerForm(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3);
    CDBPoint At(double t) const
    {
        return {((m_x[0] * t + m_x[1]) * t + m_x[2]) * t + m_x[3], ((m_y[0] * t + m_y[1]) * t + m_y[2]) * t + m_y[3]};
    }
    // dB/dt at t.
    CDBPoint Slope(double t) const
    {
        return {(3 * m_x[0] * t + 2 * m_x[1]) * t + m_x[2], (3 * m_y[0] * t + 2 * m_y[1]) * t + m_y[2]};
    }

private:
    std::array<double, 4> m_x, m_y; // a t^3 + b t^2 + c t + d
};

// Fills points[i] with the curve point at t = i / n, n = points.size() - 1; the
// last point is the end point itself. Fewer than two points: nothing is done.
void FlattenCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                        std::span<CDBPoint> points);
void FlattenQuadBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, std::span<CDBPoint> points);

// Appends P0, L1, L2, S, R1, R2, P3: the left half P0..S and the right half S..P3.
void SplitCubicBezier(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                      double t, std::vector<tagDBPOINT>& out);
// Appends the control polygon of the pieces between the ascending parameters
// (3k + 4 points for k parameters, on-curve points at 0, 3, 6 ...). Parameters
// that are not strictly inside (previous parameter, 1) are ignored.
void SplitCubicBezierMulti(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                           const std::vector<double>& params, std::vector<tagDBPOINT>& out);

// The root-mean-square speed of the curve: never below its arc length.
double GetCubicBezierLength(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3);

// The roots of dx/dt (dy/dt), not restricted to [0, 1]; returns their number.
int GetCubicBezierXExtremaParams(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                 const CDBPoint& p3, double& t1, double& t2);
int GetCubicBezierYExtremaParams(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                 const CDBPoint& p3, double& t1, double& t2);

// Accept a result of the extremum operations only inside this window.
constexpr double kExtremumParamMin = -1e-11;
constexpr double kExtremumParamMax = 1.00000000001;
bool IsExtremumParamInRange(double t);

// The parameter of the curve's extremum in x or y; outside the window above
// when the coordinate is monotone.
double GetCubicBezierMaxXParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3);
double GetCubicBezierMaxYParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3);
double GetCubicBezierMinXParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3);
double GetCubicBezierMinYParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3);

// Direction of the tangent at t, atan2(dy/dt, dx/dt), in (-pi, pi].
double GetCubicBezierTangentAngle(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                  const CDBPoint& p3, double t);

// The parameter in [0, 1] of a stationary point of the distance from q to the
// quadratic. False when there is none; t then holds the smallest root not
// below 0, or -1.
bool FindQuadBezierNearestParam(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& q,
                                double& t);
// The distance from q to the quadratic at that parameter; false, leaving the
// distance alone, when there is no such parameter.
bool GetQuadBezierDistance(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& q,
                           double& distance, double& t);

struct CurveLineHit {
    double t = 0.0;
    CDBPoint point;
};
// The crossings of the cubic with the segment l0-l1 (bounding box widened by
// 1e-5); returns their number, 0 to 3.
int IntersectCubicBezierLine(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                             const CDBPoint& l0, const CDBPoint& l1, std::array<CurveLineHit, 3>& hits);
