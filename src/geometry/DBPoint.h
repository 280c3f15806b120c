#pragma once
// A point in double precision, the working form of outline coordinates in the
// geometry code.

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

// An axis-aligned box around some points: what a segment or the control
// polygon of a curve (and so the curve) cannot leave.
struct DBBox {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;

    static DBBox Around(std::initializer_list<CDBPoint> points)
    {
        DBBox box{points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y};
        for (const CDBPoint& p : points)
            box.Add(p);
        return box;
    }
    // Widens the box to take in a point or another box.
    void Add(const CDBPoint& p)
    {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    void Add(const DBBox& b)
    {
        left = std::min(left, b.left);
        right = std::max(right, b.right);
        bottom = std::min(bottom, b.bottom);
        top = std::max(top, b.top);
    }
    // Whether the boxes overlap once widened by margin. All four tests are
    // made (bitwise and): the crossing searches ask millions of times, with
    // outcomes no branch could predict.
    bool Meets(const DBBox& other, double margin) const
    {
        return (left <= other.right + margin) & (other.left <= right + margin) & (bottom <= other.top + margin)
             & (other.bottom <= top + margin);
    }
};
