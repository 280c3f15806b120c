#include "geometry/StretchDeviation.h"

#include "geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The curves are followed in pieces whose chords stray from the curve by no
// more than this, and that are no longer than kStretchLongestPiece.
constexpr double kStretchFlatness = 0.01;
constexpr double kStretchLongestPiece = 2.0;
constexpr size_t kStretchMaxPieces = 1024;

double StretchDistance(const CDBPoint& a, const CDBPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

double DistanceToStretchPiece(const CDBPoint& p, const CDBPoint& a, const CDBPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return StretchDistance(p, CDBPoint(a.x + t * dx, a.y + t * dy));
}

size_t NextStretchPoint(const DBOutline& contour, size_t i) { return i + 1 == contour.size() ? 0 : i + 1; }

// How far the chord of a piece a parameter step 1/n long strays from the
// curve at most: |B''| / (8 n^2), where |B''| is at most 6 times the larger
// second difference of the control points.
double ChordStray(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3, size_t pieces)
{
    const double bend = 6 * std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                     std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    return bend / (8.0 * double(pieces) * double(pieces));
}

size_t FinePieces(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    const double length = StretchDistance(p0, p1) + StretchDistance(p1, p2) + StretchDistance(p2, p3);
    const double pieces =
        std::max(std::sqrt(ChordStray(p0, p1, p2, p3, 1) / kStretchFlatness), length / kStretchLongestPiece);
    return std::clamp<size_t>(static_cast<size_t>(std::ceil(pieces)), 1, kStretchMaxPieces);
}

size_t CoarsePieces(const CDBPoint&, const CDBPoint&, const CDBPoint&, const CDBPoint&) { return 8; }

using PieceCount = size_t (*)(const CDBPoint&, const CDBPoint&, const CDBPoint&, const CDBPoint&);

// A flattened path, and how far its chords may stray from the path.
struct FlatStretch {
    std::vector<CDBPoint> points;
    double stray = 0.0;

    void AppendCurve(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3, PieceCount count)
    {
        const size_t pieces = count(p0, p1, p2, p3);
        for (size_t i = 1; i <= pieces; ++i)
            points.push_back(EvalCubicBezier(p0, p1, p2, p3, double(i) / double(pieces)));
        stray = std::max(stray, ChordStray(p0, p1, p2, p3, pieces));
    }
};

// The stretch flattened.
FlatStretch FlattenStretch(const DBOutline& contour, size_t first, size_t last, PieceCount count)
{
    FlatStretch flat{{contour[first]}};
    size_t i = first;
    while (i != last) {
        const size_t next = NextStretchPoint(contour, i);
        if (contour[next].IsOnCurve()) {
            flat.points.push_back(contour[next]);
            i = next;
            continue;
        }
        const size_t second = NextStretchPoint(contour, next);
        const size_t end = NextStretchPoint(contour, second);
        flat.AppendCurve(contour[i], contour[next], contour[second], contour[end], count);
        i = end;
    }
    return flat;
}

FlatStretch FlattenCurve(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                         PieceCount count)
{
    FlatStretch flat{{p0}};
    flat.AppendCurve(p0, p1, p2, p3, count);
    return flat;
}

// Every point of `points`, and so (within a step) every piece between them,
// lies within the tolerance of the polyline. Both run the same way, so the
// search for each point starts at the piece that was near the point before.
bool PolylineWithin(const std::vector<CDBPoint>& points, const std::vector<CDBPoint>& polyline, double tolerance)
{
    const size_t pieces = polyline.size() - 1;
    if (pieces == 0)
        return false;
    size_t near = 0;
    for (const CDBPoint& p : points) {
        size_t tried = 0;
        while (tried < pieces && DistanceToStretchPiece(p, polyline[near], polyline[near + 1]) > tolerance) {
            near = near + 1 == pieces ? 0 : near + 1;
            ++tried;
        }
        if (tried == pieces)
            return false;
    }
    return true;
}

} // namespace

bool StretchHugsSegment(const DBOutline& contour, size_t first, size_t last, double tolerance)
{
    const CDBPoint& a = contour[first];
    const CDBPoint& b = contour[last];
    if (a == b)
        return false;
    for (size_t i = NextStretchPoint(contour, first); i != last; i = NextStretchPoint(contour, i)) {
        if (DistanceToStretchPiece(contour[i], a, b) > tolerance)
            return false;
    }
    return true;
}

bool StretchHugsCurve(const DBOutline& contour, size_t first, size_t last, const CDBPoint& p1, const CDBPoint& p2,
                      double tolerance)
{
    const CDBPoint& p0 = contour[first];
    const CDBPoint& p3 = contour[last];
    // A coarse look first, which settles most cases: the flattened points lie
    // on their paths, and a point farther from one polyline than the
    // tolerance and that polyline's stray lies beyond the tolerance from its
    // path.
    const FlatStretch coarseStretch = FlattenStretch(contour, first, last, CoarsePieces);
    const FlatStretch coarseCurve = FlattenCurve(p0, p1, p2, p3, CoarsePieces);
    if (!PolylineWithin(coarseCurve.points, coarseStretch.points, tolerance + coarseStretch.stray)
        || !PolylineWithin(coarseStretch.points, coarseCurve.points, tolerance + coarseCurve.stray))
        return false;
    const FlatStretch stretch = FlattenStretch(contour, first, last, FinePieces);
    const FlatStretch curve = FlattenCurve(p0, p1, p2, p3, FinePieces);
    return PolylineWithin(curve.points, stretch.points, tolerance) && PolylineWithin(stretch.points, curve.points, tolerance);
}
