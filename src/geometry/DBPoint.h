#pragma once
// A point in double precision, the working form of outline coordinates in the
// geometry code.

#include <cmath>

class CDBPoint {
public:
    CDBPoint() = default;
    CDBPoint(double px, double py) : x(px), y(py) {}

    // Points closer than this in both coordinates are the same point.
    static constexpr double kTolerance = 1e-11;

    bool operator==(const CDBPoint& other) const
    {
        return std::fabs(x - other.x) < kTolerance && std::fabs(y - other.y) < kTolerance;
    }

    double x = 0.0;
    double y = 0.0;
};
