#include "geometry/CurveIntersection.h"

#include "geometry/CubicBezier.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr size_t kCoarsePieces = 20;
constexpr size_t kFinePieces = 1000;
// Pieces whose box stays this far from the other curve's control polygon
// cannot meet the curve; skipping them spares the equation solving.
constexpr double kBoxMargin = 1e-4;

DBBox ControlBox(const CubicCurve& c) { return DBBox::Around({c.p0, c.p1, c.p2, c.p3}); }

// A curve flattened into at most kFinePieces pieces, in a fixed buffer.
class Flattened {
public:
    Flattened(const CubicCurve& c, size_t pieces) : m_pieces(pieces)
    {
        FlattenCubicBezier(c.p0, c.p1, c.p2, c.p3, std::span<CDBPoint>(m_points.data(), pieces + 1));
    }
    size_t pieces() const { return m_pieces; }
    const CDBPoint& operator[](size_t i) const { return m_points[i]; }

    // The curve parameter of a point on piece j.
    double paramAt(size_t j, const CDBPoint& p) const
    {
        const CDBPoint& from = m_points[j];
        const CDBPoint& to = m_points[j + 1];
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        const double f = length < 1e-11 ? 0.0 : std::min(1.0, std::hypot(p.x - from.x, p.y - from.y) / length);
        return (static_cast<double>(j) + f) / static_cast<double>(m_pieces);
    }

private:
    size_t m_pieces;
    std::array<CDBPoint, kFinePieces + 1> m_points;
};

// The first later piece that piece j crosses, with the crossing.
bool firstLaterCrossing(const Flattened& f, size_t j, size_t& partner, CDBPoint& crossing)
{
    CDBPoint unused;
    for (size_t k = j + 1; k < f.pieces(); ++k) {
        if (IntersectSegmentsOverlap(f[j], f[j + 1], f[k], f[k + 1], crossing, unused, false)) {
            partner = k;
            return true;
        }
    }
    return false;
}

bool anyPiecesCross(const Flattened& f)
{
    size_t partner = 0;
    CDBPoint crossing;
    for (size_t j = 0; j < f.pieces(); ++j) {
        if (firstLaterCrossing(f, j, partner, crossing))
            return true;
    }
    return false;
}

// Crossings at the very end of either curve belong to the segment that
// follows it.
void dropEndHits(CurveCrossingList& hits, const CubicCurve& s, const CubicCurve& o)
{
    for (size_t i = hits.size(); i-- > 0;) {
        const CurveCrossing& h = hits[i];
        if ((PointsNear(h.point, s.p3, 1e-6) && h.first > 0.9) || (PointsNear(h.point, o.p3, 1e-6) && h.second > 0.9))
            hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

bool FindCubicBezierSelfCrossing(const CubicCurve& curve, double& t1, double& t2, CDBPoint& crossing)
{
    if (!anyPiecesCross(Flattened(curve, kCoarsePieces)))
        return false;
    const Flattened fine(curve, kFinePieces);
    bool found = false;
    for (size_t j = 0; j < fine.pieces(); ++j) {
        size_t partner = 0;
        CDBPoint x;
        if (!firstLaterCrossing(fine, j, partner, x))
            continue;
        t1 = fine.paramAt(j, x);
        t2 = fine.paramAt(partner, x);
        crossing = x;
        found = true;
    }
    return found;
}

bool CubicBeziersMayCross(const CubicCurve& s, const CubicCurve& o)
{
    const Flattened f(s, kCoarsePieces);
    const DBBox other = ControlBox(o);
    std::array<CurveLineHit, 3> hits;
    for (size_t j = 0; j < f.pieces(); ++j) {
        if (!other.Meets(DBBox::Around({f[j], f[j + 1]}), kBoxMargin))
            continue;
        if (IntersectCubicBezierLine(o.p0, o.p1, o.p2, o.p3, f[j], f[j + 1], hits) > 0)
            return true;
    }
    return false;
}

void IntersectCubicBezierPieces(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits)
{
    const Flattened f(s, kFinePieces);
    // The hits of the last piece that had any, to recognise the same crossing
    // seen again at the shared end of the next piece.
    std::array<CurveLineHit, 3> previous;
    previous.fill({0, CDBPoint(2147483647.0, 2147483647.0)});
    int previousCount = 0;
    size_t previousPiece = 0;
    bool anyPrevious = false;

    const DBBox other = ControlBox(o);
    for (size_t j = 0; j < f.pieces(); ++j) {
        if (!other.Meets(DBBox::Around({f[j], f[j + 1]}), kBoxMargin))
            continue;
        std::array<CurveLineHit, 3> found;
        const int count = IntersectCubicBezierLine(o.p0, o.p1, o.p2, o.p3, f[j], f[j + 1], found);
        if (count == 0)
            continue;
        const bool follows = anyPrevious && j == previousPiece + 1;
        for (int i = 0; i < count; ++i) {
            const bool seen = follows && std::any_of(previous.begin(), previous.begin() + previousCount,
                                                     [&](const CurveLineHit& h) {
                                                         return PointsNear(h.point, found[i].point, 1e-5);
                                                     });
            if (!seen)
                hits.push_back({found[i].point, f.paramAt(j, found[i].point), found[i].t});
        }
        previous = found;
        previousCount = count;
        previousPiece = j;
        anyPrevious = true;
    }
}

void IntersectCubicBeziers(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits)
{
    if (s == o) {
        hits.push_back({s.p0, 0, 0});
        return;
    }
    if (s == o.Reversed())
        return;
    if (!CubicBeziersMayCross(s, o) && !CubicBeziersMayCross(o, s))
        return;

    CurveCrossingList a;
    IntersectCubicBezierPieces(s, o, a);
    CurveCrossingList b;
    IntersectCubicBezierPieces(o, s, b);
    for (CurveCrossing& h : b)
        std::swap(h.first, h.second);

    for (CurveCrossingList* list : {&a, &b}) {
        dropEndHits(*list, s, o);
        std::stable_sort(list->begin(), list->end(),
                         [](const CurveCrossing& l, const CurveCrossing& r) { return l.first < r.first; });
    }
    if (a.size() != b.size()) {
        const CurveCrossingList& longer = a.size() > b.size() ? a : b;
        hits.insert(hits.end(), longer.begin(), longer.end());
        return;
    }
    // Each search sees a crossing from one side; their mean is nearer the truth.
    for (size_t i = 0; i < a.size(); ++i) {
        hits.push_back({CDBPoint((a[i].point.x + b[i].point.x) / 2, (a[i].point.y + b[i].point.y) / 2),
                        (a[i].first + b[i].first) / 2, (a[i].second + b[i].second) / 2});
    }
}
