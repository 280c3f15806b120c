// Which side of the lasso each piece of the outline lies on, and which pieces
// of the lasso run through the glyph's filled area.

#include "geometry/CubicBezier.h"
#include "geometry/CurveMath.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/LassoCutList.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace LassoCut;

namespace {

constexpr double kOutlineRayEnd = -30000;
constexpr double kLassoRayEnd = -32768;
constexpr double kSideCurveEndMargin = 1e-6;
// Room around a segment's box for the crossing tests' own tolerances.
constexpr double kSideBoxMargin = 1e-4;

struct Counts {
    int inside = 0, outside = 0, undecided = 0;
    void Add(int side) { (side > 0 ? inside : side < 0 ? outside : undecided) += 1; }
    int Majority() const
    {
        if (inside > outside && inside > undecided)
            return 1;
        if (outside > inside && outside > undecided)
            return -1;
        return 0;
    }
};

// The crossings of a cubic with an axis-parallel ray, found like
// IntersectCubicBezierLine but from the curve's own coordinate rather than the
// line equation: scaled by a ray 30,000 units long, the equation of a curve
// that is nearly quadratic along the axis keeps a tiny cubic term that throws
// the cubic solver far off.
int axisRayCurveHits(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3,
                     const CDBPoint& from, const CDBPoint& to, bool horizontal, std::array<CurveLineHit, 3>& hits)
{
    auto across = [horizontal](const CDBPoint& p) { return horizontal ? p.y : p.x; };
    const double v0 = across(p0), v1 = across(p1), v2 = across(p2), v3 = across(p3);
    double roots[3] = {0, 0, 0};
    const int count = SolveCubic(-v0 + 3 * v1 - 3 * v2 + v3, 3 * v0 - 6 * v1 + 3 * v2, 3 * (v1 - v0), v0 - across(from),
                                 roots[0], roots[1], roots[2]);
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const double t = roots[i];
        if (!(t >= -kSamePlace && t <= 1 + kSamePlace))
            continue;
        const CDBPoint p = EvalCubicBezier(p0, p1, p2, p3, std::clamp(t, 0.0, 1.0));
        if (InsideBox(p, from, to, 1e-5))
            hits[static_cast<size_t>(found++)] = {t, p};
    }
    return found;
}

bool onLassoEdge(const CDBPoint& p, const CDBPoint& a, const CDBPoint& b)
{
    if (PointsNear(p, a, kSamePlace) || PointsNear(p, b, kSamePlace))
        return true;
    if (!InsideBox(p, a, b, 0))
        return false;
    const double difference = std::atan2(p.y - b.y, p.x - b.x) - std::atan2(a.y - b.y, a.x - b.x);
    return std::fabs(std::remainder(difference, M_PI)) < 1e-6;
}

// The parity of the lasso edges crossed by the ray from p to `end`. Where the
// ray passes through lasso points, the lasso counts as crossing only when it
// goes on to the other side of the ray.
int lassoCrossingParity(const CutList& lasso, const CDBPoint& p, const CDBPoint& end)
{
    const size_t n = lasso.size();
    const double dx = end.x - p.x, dy = end.y - p.y;
    std::vector<int> sides(n);
    for (size_t i = 0; i < n; ++i)
        sides[i] = SideOfLine(p, dx, dy, lasso[i]);
    auto side = [&](size_t i) { return sides[i % n]; };
    const DBBox ray = DBBox::Around({p, end});
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const CDBPoint& a = lasso[i];
        const CDBPoint& b = lasso[(i + 1) % n];
        if ((side(i) == 0 && side(i + 1) == 0) || !ray.Meets(DBBox::Around({a, b}), kSideBoxMargin))
            continue;
        CDBPoint first, second;
        if (!IntersectSegmentsOverlap(p, end, a, b, first, second, true))
            continue;
        if (PointsNear(first, a, 1e-9)) {
            size_t before = i + n - 1;
            while (before > i && side(before) == 0)
                --before;
            size_t after = i + 1;
            while (after < i + n && side(after) == 0)
                ++after;
            if (side(before) == 0 || side(before) == side(after))
                continue;
        }
        ++count;
    }
    return count % 2;
}

} // namespace

OutlinePointTest::OutlinePointTest(const CutList& contours)
{
    ContourSegmentVisitor visitor;
    visitor.line = [this](const CDBPoint& a, const CDBPoint& b) {
        m_segments.push_back({{a, b, b, b}, false, DBBox::Around({a, b})});
    };
    visitor.curve = [this](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        m_segments.push_back({{p0, p1, p2, p3}, true, DBBox::Around({p0, p1, p2, p3})});
    };
    for (const ContourRange& c : Contours(contours))
        WalkContourSegmentsOf(contours, c, visitor);
}

// The winding sum along the axis-parallel ray from `from` to `to`.
int OutlinePointTest::Winding(const CDBPoint& from, const CDBPoint& to, bool horizontal) const
{
    const DBBox ray = DBBox::Around({from, to});
    const double level = horizontal ? from.y : from.x;
    auto onLevel = [&](const CDBPoint& p) { return std::fabs((horizontal ? p.y : p.x) - level) < kSamePlace; };
    // Down on the left of a horizontal ray, rightwards below a vertical one:
    // the filled side of a counter-clockwise contour.
    auto sign = [horizontal](const CDBPoint& a, const CDBPoint& b) {
        const double d = horizontal ? a.y - b.y : b.x - a.x;
        return d > 0 ? 1 : d < 0 ? -1 : 0;
    };
    int sum = 0;
    for (const Segment& s : m_segments) {
        const auto& p = s.points;
        const bool onRay = onLevel(p[0]) && onLevel(p[1]) && onLevel(p[2]) && onLevel(p[3]);
        if (onRay || !s.box.Meets(ray, kSideBoxMargin))
            continue;
        if (!s.curve) {
            CDBPoint hit;
            if (IntersectSegmentsExclusive(from, to, p[0], p[1], hit))
                sum += sign(p[0], p[1]);
            continue;
        }
        std::array<CurveLineHit, 3> hits;
        const int count = axisRayCurveHits(p[0], p[1], p[2], p[3], from, to, horizontal, hits);
        if (count != 1 && count != 3)
            continue;
        const bool atAnEnd = std::any_of(hits.begin(), hits.begin() + count, [&](const CurveLineHit& h) {
            return PointsNear(h.point, p[3], kSideCurveEndMargin) || PointsNear(h.point, to, kSideCurveEndMargin);
        });
        if (!atAnEnd)
            sum += sign(p[0], p[3]);
    }
    return sum;
}

int OutlinePointTest::Test(double x, double y, bool horizontal) const
{
    const CDBPoint p(x, y);
    const CDBPoint far = horizontal ? CDBPoint(kOutlineRayEnd, y) : CDBPoint(x, kOutlineRayEnd);
    // Counted from each end in turn, so that a hit at the point itself and a
    // hit at the far end are each left out once.
    const bool inside = Winding(p, far, horizontal) != 0;
    const bool insideBack = Winding(far, p, horizontal) != 0;
    if (inside != insideBack)
        return 0;
    return inside ? 1 : -1;
}

int CCutGlyphFreeSelect::IsPointInOutline(double x, double y, bool horizontal, const CutList& contours)
{
    return OutlinePointTest(contours).Test(x, y, horizontal);
}

int CCutGlyphFreeSelect::IsPointInLasso(double x, double y, const CutList& lasso)
{
    const CDBPoint p(x, y);
    if (lasso.size() < 3)
        return -1;
    for (size_t i = 0; i < lasso.size(); ++i) {
        if (onLassoEdge(p, lasso[i], lasso[(i + 1) % lasso.size()]))
            return 0;
    }
    const int horizontal = lassoCrossingParity(lasso, p, {kLassoRayEnd, y});
    const int vertical = lassoCrossingParity(lasso, p, {x, kLassoRayEnd});
    const int parity
        = horizontal == vertical ? horizontal : lassoCrossingParity(lasso, p, {kLassoRayEnd, kLassoRayEnd});
    return parity == 1 ? 1 : -1;
}

namespace {

// Every record of a run, from one crossing up to the next, gets the
// majority class of the run. On the outline the crossing that starts a run
// lies on the lasso and is undecided by nature; counting it would let it
// outvote a run of a single point, so there it only speaks for a run that is
// nothing but itself. On the lasso it stands for its edge and always counts.
void settleRuns(CutList& list, const ContourRange& c, bool crossingsUndecided)
{
    std::vector<size_t> crossings;
    for (size_t i = c.first; i <= c.last; ++i) {
        if (list[i].crossing)
            crossings.push_back(i);
    }
    for (size_t start : crossings) {
        Counts counts;
        size_t i = NextInContour(c, start);
        if (list[i].crossing || !crossingsUndecided)
            counts.Add(list[start].sideClass);
        for (; !list[i].crossing; i = NextInContour(c, i))
            counts.Add(list[i].sideClass);
        const int majority = counts.Majority();
        i = start;
        do {
            list[i].sideClass = majority;
            i = NextInContour(c, i);
        } while (!list[i].crossing);
    }
}

template <class Test>
int sampleChord(const CDBPoint& a, const CDBPoint& b, int pieces, bool skipStart, Test test)
{
    Counts counts;
    for (int k = skipStart ? 1 : 0; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        counts.Add(test(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
    }
    return counts.Majority();
}

void classifyOutline(CutList& crossed, const CutList& lasso)
{
    auto inLasso = [&lasso](double x, double y) { return CCutGlyphFreeSelect::IsPointInLasso(x, y, lasso); };
    for (const ContourRange& c : Contours(crossed)) {
        for (size_t i = c.first; i <= c.last; ++i) {
            CDBGlyphPointExt& r = crossed[i];
            if (r.crossing) {
                const CDBGlyphPointExt& next = crossed[NextInContour(c, i)];
                r.sideClass
                    = !next.crossing || PointsNear(r, next, kSamePlace) ? 0 : sampleChord(r, next, 10, true, inLasso);
            } else if (r.IsOnCurve() || i + 1 > c.last) {
                r.sideClass = inLasso(r.x, r.y);
            } else {
                const CDBPoint middle = EvalCubicBezier(crossed[PreviousInContour(c, i)], r, crossed[i + 1],
                                                        crossed[NextInContour(c, i + 1)], 0.5);
                r.sideClass = crossed[i + 1].sideClass = inLasso(middle.x, middle.y);
                ++i;
            }
        }
        settleRuns(crossed, c, true);
    }
}

// Samples per lasso edge: many near a crossing, where the class decides the
// walk, few far from one.
int lassoEdgeSamples(size_t toNextCrossing, bool lastEdge)
{
    if (toNextCrossing <= 1 || lastEdge)
        return 9;
    if (toNextCrossing <= 4)
        return 5;
    return toNextCrossing <= 9 ? 3 : 1;
}

void classifyLasso(CutList& lasso, const CutList& contours)
{
    const OutlinePointTest outline(contours);
    const size_t n = lasso.size();
    // Records from each one's successor up to and including the next crossing.
    std::vector<size_t> toNext(n, n);
    for (size_t round = 0; round < 2; ++round) {
        for (size_t i = n; i-- > 0;) {
            const size_t next = (i + 1) % n;
            toNext[i] = lasso[next].crossing ? 1 : std::min(n, toNext[next] + 1);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const CDBGlyphPointExt& a = lasso[i];
        const CDBGlyphPointExt& b = lasso[(i + 1) % n];
        const bool horizontal = std::fabs(b.y - a.y) > std::fabs(b.x - a.x);
        auto inOutline = [&](double x, double y) { return outline.Test(x, y, horizontal); };
        if (a.crossing && b.crossing)
            lasso[i].sideClass = sampleChord(a, b, 10, true, inOutline);
        else
            lasso[i].sideClass = sampleChord(a, b, lassoEdgeSamples(toNext[i], i + 1 == n), false, inOutline);
    }
    settleRuns(lasso, {0, n - 1}, false);
}

} // namespace

void CCutGlyphFreeSelect::ClassifyRuns(CutList& crossed, CutList& lasso, const CutList& contours)
{
    classifyOutline(crossed, lasso);
    classifyLasso(lasso, contours);
    // A crossing with the same class on both sides only touches the lasso.
    for (const ContourRange& c : Contours(crossed)) {
        for (size_t i = c.first; i <= c.last; ++i) {
            CDBGlyphPointExt& r = crossed[i];
            const int before = crossed[PreviousInContour(c, i)].sideClass;
            if (!r.crossing || r.sideClass == 0 || r.sideClass != before)
                continue;
            r.crossing = 0;
            if (r.partnerIndex >= 0 && static_cast<size_t>(r.partnerIndex) < lasso.size())
                lasso[static_cast<size_t>(r.partnerIndex)].crossing = 0;
        }
    }
}
