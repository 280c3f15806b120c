#pragma once
// Crossings that involve cubic curves: a curve with itself and two curves with
// each other, found on flattened pieces.

#include "geometry/DBPoint.h"

#include <vector>

struct CubicCurve {
    CDBPoint p0, p1, p2, p3;

    // Every point within 1e-11 of its counterpart.
    bool operator==(const CubicCurve&) const = default;
    CubicCurve Reversed() const { return {p3, p2, p1, p0}; }
};

// One crossing of two curves with its parameter on each.
struct CurveCrossing {
    CDBPoint point;
    double first = 0.0;  // parameter on the first curve
    double second = 0.0; // parameter on the second curve
};
using CurveCrossingList = std::vector<CurveCrossing>;

// Where the curve crosses itself: t1 < t2 and the point. False for a curve
// without a loop.
bool FindCubicBezierSelfCrossing(const CubicCurve& curve, double& t1, double& t2, CDBPoint& crossing);

// Whether one of 20 pieces of s meets o: the cheap test before the fine search.
bool CubicBeziersMayCross(const CubicCurve& s, const CubicCurve& o);
// The crossings of o with 1000 pieces of s, parameters on s first.
void IntersectCubicBezierPieces(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits);
// The crossings of s and o, in ascending order of the parameter on s.
void IntersectCubicBeziers(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits);
