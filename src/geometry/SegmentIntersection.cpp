/*
 * Intersects segments AB and CD by crossing their infinite lines and keeping the point only if it
 * lies in the boxes of both. Parallel lines have no such crossing, so the overlap variant first
 * sorts out segments on one line, compares them by a single coordinate and reports the start
 * points A and C. On a false return the first output point is left untouched.
 */
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kTight = SegmentIntersectionDetail::kTight;
constexpr double kLoose = 1e-6;

using SegmentIntersectionDetail::LineCrossing;

bool inRange(double v, double end1, double end2)
{
    return v >= std::min(end1, end2) && v <= std::max(end1, end2);
}

enum class Collinear { No, Vertical, Horizontal, Sloped };

Collinear collinearKind(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d)
{
    const bool abVertical = std::fabs(a.x - b.x) < kTight;
    const bool cdVertical = std::fabs(c.x - d.x) < kTight;
    if (abVertical && cdVertical && std::fabs(a.x - c.x) < kTight)
        return Collinear::Vertical;
    if (std::fabs(a.y - b.y) < kTight && std::fabs(c.y - d.y) < kTight && std::fabs(a.y - c.y) < kTight)
        return Collinear::Horizontal;
    // A shared vertical line is ruled out by now, so one vertical segment means two different
    // lines. Past this test b.x - a.x is not near zero and lineY can divide by it.
    if (abVertical || cdVertical)
        return Collinear::No;
    auto lineY = [&](double x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
    if (std::fabs(lineY(c.x) - c.y) < kLoose && std::fabs(lineY(d.x) - d.y) < kLoose)
        return Collinear::Sloped;
    return Collinear::No;
}

// Overlap of two segments on one line: the start points that lie within the
// other segment, never one that coincides with an end point.
bool collinearOverlap(Collinear kind, const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                      CDBPoint& first, CDBPoint& second)
{
    if (kind == Collinear::Vertical && (std::fabs(a.y - b.y) < kTight || std::fabs(c.y - d.y) < kTight))
        return false;
    // One coordinate orders the points along the line: y does not change along a horizontal one,
    // nor x along a vertical one.
    auto coordinate = [kind](const CDBPoint& p) { return kind == Collinear::Horizontal ? p.x : p.y; };
    auto within = [&](const CDBPoint& p, const CDBPoint& from, const CDBPoint& to) {
        return inRange(coordinate(p), coordinate(from), coordinate(to));
    };
    auto near = [](const CDBPoint& p, const CDBPoint& q) { return PointsNear(p, q, kLoose); };

    if (within(a, c, d)) {
        if (near(a, b))
            return false;
        if (near(a, d)) {
            // The two run opposite ways from a shared end: where the shorter
            // stops inside the longer, the stretch they share ends and the
            // outlines part. Only a segment and its exact reverse part nowhere.
            if (!within(c, a, b) || near(c, b))
                return false;
            first = c;
            return true;
        }
        first = a;
        // C counts too when the segments run against each other: on one axis, AB from 2 to 10 and
        // CD from 6 to 0 give 2 and then 6.
        if (within(c, a, b) && !near(c, b) && !near(c, d))
            second = c;
        return true;
    }
    if (within(c, a, b)) {
        if (near(c, b) || near(c, d))
            return false;
        first = c;
        return true;
    }
    // Neither start lies in the other segment; a stretch they still share is bounded by B and D
    // alone.
    return false;
}

} // namespace

bool IntersectSegments(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                       CDBPoint& crossing)
{
    const auto p = LineCrossing(a, b, c, d);
    if (!p || !InsideBox(*p, a, b, kTight) || !InsideBox(*p, c, d, kTight))
        return false;
    crossing = *p;
    return true;
}

bool IntersectSegmentsOverlap(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d,
                              CDBPoint& first, CDBPoint& second, bool overlap)
{
    // Set before any return, so second.x tells whether there is a second point in every case.
    second = CDBPoint(kNoSecondCrossing, kNoSecondCrossing);
    if (overlap) {
        // The same segment twice gives A alone; collinearOverlap could add C as a second point at
        // the same place.
        if (PointsNear(a, c, kTight) && PointsNear(b, d, kTight)) {
            first = a;
            return true;
        }
        const Collinear kind = collinearKind(a, b, c, d);
        if (kind != Collinear::No)
            return collinearOverlap(kind, a, b, c, d, first, second);
    }
    const auto p = LineCrossing(a, b, c, d);
    if (!p || PointsNear(*p, b, kLoose) || !InsideBox(*p, a, b, kLoose) || PointsNear(*p, d, kLoose))
        return false;
    if (!InsideBox(*p, c, d, kLoose))
        return false;
    first = *p;
    return true;
}
