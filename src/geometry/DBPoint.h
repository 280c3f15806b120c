#pragma once
// A point in double precision, the working form of outline coordinates in the
// geometry code.

#include <algorithm>
#include <cmath>

// A bare pair of doubles: the element of the point lists the split operations
// append to.
struct tagDBPOINT {
    double x = 0.0;
    double y = 0.0;
};

class CDBPoint {
public:
    CDBPoint() = default;
    CDBPoint(double px, double py) : x(px), y(py) {}
    CDBPoint(const tagDBPOINT& p) : x(p.x), y(p.y) {}

    // Points closer than this in both coordinates are the same point.
    static constexpr double kTolerance = 1e-11;

    bool operator==(const CDBPoint& other) const
    {
        return std::fabs(x - other.x) < kTolerance && std::fabs(y - other.y) < kTolerance;
    }
    bool operator==(const tagDBPOINT& other) const { return *this == CDBPoint(other); }

    tagDBPOINT ToTag() const { return {x, y}; }

    double x = 0.0;
    double y = 0.0;
};

// Whether two points lie within the tolerance of each other in x and in y.
inline bool PointsNear(const CDBPoint& a, const CDBPoint& b, double tolerance)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

// Whether p lies in the bounding box of a and b widened by margin on every side.
inline bool InsideBox(const CDBPoint& p, const CDBPoint& a, const CDBPoint& b, double margin)
{
    return p.x >= std::min(a.x, b.x) - margin && p.x <= std::max(a.x, b.x) + margin
        && p.y >= std::min(a.y, b.y) - margin && p.y <= std::max(a.y, b.y) + margin;
}
