#pragma once
// Crossings of two straight segments AB and CD, in three flavours that differ
// in how end points and collinear overlaps count.

#include "geometry/DBPoint.h"

#include <cmath>
#include <optional>

namespace SegmentIntersectionDetail {
inline constexpr double kTight = 1e-11;

// The crossing of the infinite lines AB and CD; nothing when they are parallel.
inline std::optional<CDBPoint> LineCrossing(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d)
{
    const double denominator = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    if (std::fabs(denominator) < kTight)
        return std::nullopt;
    const double s = ((c.x - a.x) * (d.y - c.y) + (a.y - c.y) * (d.x - c.x)) / denominator;
    return CDBPoint(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y));
}
} // namespace SegmentIntersectionDetail

// The crossing of AB and CD; end points B and D excluded, A and C included.
// Inline: the inside tests of the overlap removal call it millions of times.
inline bool IntersectSegmentsExclusive(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                                       CDBPoint& crossing)
{
    using namespace SegmentIntersectionDetail;
    const auto p = LineCrossing(a, b, c, d);
    if (!p || PointsNear(*p, b, kTight) || !InsideBox(*p, a, b, kTight))
        return false;
    if (PointsNear(*p, d, kTight) || !InsideBox(*p, c, d, kTight))
        return false;
    crossing = *p;
    return true;
}
// The crossing of AB and CD, all end points included.
bool IntersectSegments(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                       CDBPoint& crossing);

// The x of the second point when there is none.
constexpr double kNoSecondCrossing = 65536;
// Up to two points: the crossing, or with the overlap option the start points
// of a collinear overlap. Crossings at B or D never count, at A or C they do.
bool IntersectSegmentsOverlap(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                              CDBPoint& first, CDBPoint& second, bool overlap);
