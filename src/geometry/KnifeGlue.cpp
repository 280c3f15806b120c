/*
 * Finds where a straight line meets the glyph's contours and rebuilds the point list around those
 * crossings. Curves are flattened into short pieces for the search. Cutting and gluing insert the
 * crossings as selected points, turn that selection into crossing marks, then take marked points
 * in pairs from the line's start and test by winding number whether ink lies between them, which
 * decides whether the contours are split or joined there. The fallback instead opens one contour
 * and moves it to the end. Contours exist only as start and end flags on the points, so each
 * rebuild must keep those flags in step, and indices found earlier go stale after it.
 */
#include "geometry/KnifeGlue.h"

#include "geometry/ContourNavigation.h"
#include "geometry/ContourWalk.h"
#include "geometry/CubicBezier.h"
#include "geometry/CurveMath.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// The crossing search, the split parameters and the inside test all flatten with this count, so
// they work on the same polyline of a curve.
constexpr int kCurvePieces = 100;
// Serves both as the distance within which a point counts as lying on the test ray's line and as
// the length below which a curve piece counts as having none.
constexpr double kKnifeTight = 1e-11;
constexpr uint16_t kContourBits = PointFlag::ContourStart | PointFlag::ContourEnd;

CDBPoint at(const std::vector<CGlyphPoint>& outline, int i)
{
    return {static_cast<double>(outline[i].x), static_cast<double>(outline[i].y)};
}

// Left without the square root because the sort only compares distances; a caller that needs a
// true length takes the root itself.
double squaredDistance(const CDBPoint& a, const CDBPoint& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

CDBPoint midpoint(const CDBPoint& a, const CDBPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The view's point marker in font units around a crossing, by the window
// rectangle rule: left and lower edges inside, right and upper edges outside.
class SnapBox {
public:
    // The marker size is rounded in pixels first and only then divided by the zoom, so the box
    // covers more font units as the view zooms out.
    SnapBox(const ViewScale& view, const CDBPoint& centre)
    {
        const int mx = RoundToFontUnit(view.ScaledX(3));
        const int my = RoundToFontUnit(view.ScaledY(3));
        // With mx = 3, zoom 1 and the centre at x = 100, the edges are 97 and 104, so x from 97 to
        // 103 is inside. At zoom 0.5 they become 94 and 108.
        m_left = RoundToFontUnit(centre.x - mx / view.zoom);
        m_right = RoundToFontUnit(centre.x + (mx + 1) / view.zoom);
        m_bottom = RoundToFontUnit(centre.y - my / view.zoom);
        m_top = RoundToFontUnit(centre.y + (my + 1) / view.zoom);
        // Contains needs each lower edge at or below its upper one; the exchange keeps that true
        // whatever sign the scale values have.
        if (m_left > m_right)
            std::swap(m_left, m_right);
        if (m_bottom > m_top)
            std::swap(m_bottom, m_top);
    }
    bool Contains(const CGlyphPoint& p) const
    {
        return p.x >= m_left && p.x < m_right && p.y >= m_bottom && p.y < m_top;
    }

private:
    int m_left, m_right, m_bottom, m_top;
};

// Crossings on a curve closer than this to the last point merge with it: a
// pixel count taken as font units.
double mergeDistance(const ViewScale& view)
{
    return 2.0 * RoundToFontUnit(view.ScaledY(3));
}

// One segment of the walk: a line p0-p3 (c1 = c2 = -1) or a cubic.
struct Segment {
    // Indices into the outline, not positions, so a segment is only valid while the outline it was
    // read from keeps its points in place.
    int p0 = -1, c1 = -1, c2 = -1, p3 = -1;
    bool IsCurve() const { return c1 >= 0; }
};

// Visits the segments in point order until the visitor returns false.
void walkSegments(const std::vector<CGlyphPoint>& outline, const std::function<bool(const Segment&)>& visit)
{
    // A curve is reported when its first control point is reached, with the last on-curve point as
    // its start. An on-curve point therefore reports a segment only when the next point is
    // on-curve too.
    const int n = static_cast<int>(outline.size());
    int contourFirst = 0;
    int lastOn = -1;
    int i = 0;
    while (i < n) {
        if (i == 0 || outline[i].HasFlag(PointFlag::ContourStart) || outline[i - 1].HasFlag(PointFlag::ContourEnd))
            contourFirst = i;
        if (outline[i].IsOnCurve()) {
            lastOn = i;
            // The point flagged as contour end connects back to the contour's first point, which
            // yields the closing segment. A last contour without that flag runs off the list here,
            // so the walk stops and no closing segment is reported.
            const int next = outline[i].HasFlag(PointFlag::ContourEnd) ? contourFirst : i + 1;
            if (next >= n)
                return;
            if (outline[next].IsOnCurve() && !visit({i, -1, -1, next}))
                return;
            ++i;
            continue;
        }
        const int c2 = i + 1;
        if (c2 >= n)
            return;
        // When the second control point carries the end flag, the curve closes the contour and its
        // end point is the contour's first point.
        const int p3 = outline[c2].HasFlag(PointFlag::ContourEnd) ? contourFirst : i + 2;
        if (p3 >= n)
            return;
        if (lastOn >= 0 && !visit({lastOn, i, c2, p3}))
            return;
        // The curve's end is the start of a curve that may follow directly, so it is remembered
        // here, before the index moves past both control points.
        lastOn = p3;
        i += 2;
    }
}

// Whether the line can meet the curve at all: it crosses the curve's control
// polygon (any of the six segments between its points) or ends inside its box.
bool lineMayMeetCurve(const CDBPoint& s, const CDBPoint& e, const std::array<CDBPoint, 4>& curve)
{
    // A cheap filter before flattening. A cubic stays inside the convex hull of its four points,
    // and the hull's edges are among the six segments tested, so a line that misses them all can
    // only meet the curve if it ends inside. A true result does not promise a crossing.
    double left = curve[0].x, right = left, bottom = curve[0].y, top = bottom;
    for (const CDBPoint& p : curve) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    auto inBox = [&](const CDBPoint& p) { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; };
    if (inBox(s) || inBox(e))
        return true;
    CDBPoint crossing;
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b)
            if (IntersectSegments(s, e, curve[a], curve[b], crossing))
                return true;
    return false;
}

std::array<CDBPoint, kCurvePieces + 1> flatten(const std::array<CDBPoint, 4>& c)
{
    // One more point than pieces, since both ends are included: piece k runs from points[k - 1] to
    // points[k], with k from 1 to 100.
    std::array<CDBPoint, kCurvePieces + 1> points;
    FlattenCubicBezier(c[0], c[1], c[2], c[3], points);
    return points;
}

std::array<CDBPoint, 4> curveOf(const std::vector<CGlyphPoint>& outline, const Segment& s)
{
    return {at(outline, s.p0), at(outline, s.c1), at(outline, s.c2), at(outline, s.p3)};
}

// Every crossing of the line with the curve's 100 pieces, in order along it.
std::vector<CDBPoint> curveCrossings(const CDBPoint& s, const CDBPoint& e, const std::array<CDBPoint, 4>& curve)
{
    std::vector<CDBPoint> crossings;
    if (!lineMayMeetCurve(s, e, curve))
        return crossings;
    const auto points = flatten(curve);
    for (int k = 1; k <= kCurvePieces; ++k) {
        CDBPoint first, second;
        // Where the line runs along a piece, only the first of the two reported points is kept, so
        // a piece adds at most one crossing.
        if (IntersectSegmentsOverlap(s, e, points[k - 1], points[k], first, second, true))
            crossings.push_back(first);
    }
    return crossings;
}

std::optional<CDBPoint> lineCrossing(const CDBPoint& s, const CDBPoint& e, const CDBPoint& p, const CDBPoint& q)
{
    CDBPoint first, second;
    if (!IntersectSegmentsOverlap(s, e, p, q, first, second, true))
        return std::nullopt;
    return first;
}

// A crossing near p0 or p3 of a segment snaps to it; otherwise it stays where
// it is and names `fallback`.
CROSSOVERPOINTINFO snappedRecord(const std::vector<CGlyphPoint>& outline, int p0, int p3, int fallback,
                                 const CDBPoint& crossing, const ViewScale& view)
{
    // The start point is tested before the end point, so it wins when a short segment has both
    // inside the box. A snapped record takes the point's own position, which later distance
    // sorting then uses.
    const SnapBox box(view, crossing);
    if (box.Contains(outline[p0]))
        return {1, at(outline, p0), p0};
    if (box.Contains(outline[p3]))
        return {1, at(outline, p3), p3};
    return {0, crossing, fallback};
}

// Orders the records by distance from s, nearest first, by exchange.
template <class T, class Position>
void sortByDistance(std::vector<T>& items, const CDBPoint& s, Position position)
{
    // Quadratic, which suits the few crossings of one line. Only strictly nearer items are
    // exchanged, and the order among equal distances is not preserved.
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            if (squaredDistance(position(items[j]), s) < squaredDistance(position(items[i]), s))
                std::swap(items[i], items[j]);
}

// A contour as a closed polyline: its on-curve points with every curve
// replaced by its 100 piece ends; the first point repeated at the end.
std::vector<CDBPoint> polylineOf(const std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    std::vector<CDBPoint> polyline{at(outline, static_cast<int>(contour.first))};
    ContourSegmentVisitor visitor;
    visitor.line = [&polyline](const CDBPoint&, const CDBPoint& to) { polyline.push_back(to); };
    visitor.curve = [&polyline](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        const auto points = flatten({p0, p1, p2, p3});
        // The piece list starts with the curve's own start, which is already the polyline's last
        // point, so it is skipped to avoid a zero-length edge.
        polyline.insert(polyline.end(), points.begin() + 1, points.end());
    };
    WalkContourSegments(outline, contour, visitor);
    return polyline;
}

// The edge's contribution to the winding number around the ray's start.
int windingOfEdge(const std::vector<CDBPoint>& polyline, size_t k, const CDBPoint& rayStart, const CDBPoint& rayEnd,
                  bool horizontal)
{
    // The ray runs left or down from the tested point. An edge crossing a left-going ray counts 1
    // when it runs downwards, and one crossing a down-going ray counts 1 when it runs rightwards,
    // so a counterclockwise contour around the point gives 1 in both cases.
    const CDBPoint& from = polyline[k];
    const CDBPoint& to = polyline[k + 1];
    if (from == to)
        return 0;
    auto across = [horizontal](const CDBPoint& p) { return horizontal ? p.y : p.x; };
    const double line = across(rayStart);
    auto onLine = [&](const CDBPoint& p) { return std::fabs(across(p) - line) < kKnifeTight; };
    // An edge lying along the ray's line has no direction across it. The path's side change is
    // judged at the later edge that leaves the line.
    if (onLine(from) && onLine(to))
        return 0;
    if (onLine(from)) {
        // An edge leaving the ray's line counts only when the path crosses the
        // line there, judged from the nearest earlier point off the line.
        std::optional<CDBPoint> earlier;
        // The search wraps around the closed polyline. For k = 0 the first step back reaches the
        // repeated first point, which is on the line as well and is passed over, so the second
        // step finds the real predecessor.
        for (size_t back = 1; back <= polyline.size() && !earlier; ++back) {
            const CDBPoint& p = polyline[(k + polyline.size() - back) % polyline.size()];
            if (!onLine(p))
                earlier = p;
        }
        if (!earlier)
            return 0;
        const bool earlierGreater = across(*earlier) > line;
        const bool endGreater = across(to) > line;
        // The path only touched the line here and turned back to the side it came from, so
        // counting this edge would upset the sum.
        if ((earlierGreater && endGreater) || (!earlierGreater && !endGreater))
            return 0;
    }
    CDBPoint hit;
    if (!IntersectSegmentsExclusive(rayStart, rayEnd, from, to, hit))
        return 0;
    if (horizontal)
        return from.y > to.y ? 1 : (from.y < to.y ? -1 : 0);
    return from.x < to.x ? 1 : (from.x > to.x ? -1 : 0);
}

std::vector<int> markedPoints(const std::vector<CGlyphPoint>& outline)
{
    // The indices come in outline order and hold only until points are inserted or moved, so they
    // must be collected again after each split or join.
    std::vector<int> marked;
    for (size_t i = 0; i < outline.size(); ++i)
        if (outline[i].HasFlag(PointFlag::CrossingMark))
            marked.push_back(static_cast<int>(i));
    return marked;
}

void clearFlags(std::vector<CGlyphPoint>& outline, uint16_t flags)
{
    for (CGlyphPoint& p : outline)
        p.flags &= ~flags;
}

int contourFirstOf(const std::vector<CGlyphPoint>& outline, int index)
{
    // Searches backwards and accepts either a start flag on the point or an end flag on the one
    // before, so one of the two is enough to find the boundary. Without either the contour starts
    // at 0.
    for (int i = index; i > 0; --i)
        if (outline[i].HasFlag(PointFlag::ContourStart) || outline[i - 1].HasFlag(PointFlag::ContourEnd))
            return i;
    return 0;
}

void appendRange(std::vector<CGlyphPoint>& result, const std::vector<CGlyphPoint>& source, int from, int to,
                 uint16_t clear = 0)
{
    // Both bounds are included, and from > to copies nothing. The split and join code relies on
    // that when a cut point is the first or last of its contour.
    for (int i = from; i <= to; ++i) {
        CGlyphPoint p = source[i];
        p.flags &= ~clear;
        result.push_back(p);
    }
}

// Appends the pieces of a cut curve: split points close to an on-curve point
// already in the result select that point instead, and a piece whose control
// points both lie close to the last point becomes a line.
void appendCurvePieces(std::vector<CGlyphPoint>& result, const std::vector<CDBGlyphPoint>& pieces, double merge)
{
    // The result must already hold the curve's start point, since the first piece is measured
    // against it. A split point can merge only after its control pair was dropped, because
    // otherwise the last point in the result is a control point.
    auto near = [merge](const CGlyphPoint& a, const CGlyphPoint& b) {
        return std::hypot(a.x - b.x, a.y - b.y) <= merge;
    };
    for (size_t k = 0; k < pieces.size(); ++k) {
        const CGlyphPoint p = ToGlyphPoint(pieces[k]);
        const CGlyphPoint& last = result.back();
        if (p.IsOnCurve()) {
            if (last.IsOnCurve() && near(p, last))
                result.back().flags |= PointFlag::Selected;
            else
                result.push_back(p);
            continue;
        }
        // Pieces come as two control points and a split point, so k % 3 == 0 is the first control
        // point of a pair. Both points of the pair are dropped together, because a single one left
        // behind would break the curve's layout.
        if (k % 3 == 0 && k + 1 < pieces.size() && near(p, last) && near(ToGlyphPoint(pieces[k + 1]), last)) {
            ++k;
            continue;
        }
        result.push_back(p);
    }
}

// Every point followed by a contour's first point, and the last point, ends
// a contour.
void rebuildContourEnds(std::vector<CGlyphPoint>& outline)
{
    // All end flags are derived anew from the start flags, so every contour after the first must
    // have its start flag for this to separate them.
    clearFlags(outline, PointFlag::ContourEnd);
    for (size_t i = 0; i + 1 < outline.size(); ++i)
        if (outline[i + 1].HasFlag(PointFlag::ContourStart))
            outline[i].flags |= PointFlag::ContourEnd;
    if (!outline.empty() && !outline.back().HasFlag(PointFlag::ContourStart))
        outline.back().flags |= PointFlag::ContourEnd;
}

} // namespace

void CollectKnifeCrossings(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& outline,
                           const ViewScale& view, std::vector<CROSSOVERPOINTINFO>& crossings)
{
    const CDBPoint s(x0, y0), e(x1, y1);
    // Records are appended without removing repeats: a line that cuts both segments next to a
    // corner within its snap box gives two records naming that corner.
    walkSegments(outline, [&](const Segment& seg) {
        if (!seg.IsCurve()) {
            if (const auto hit = lineCrossing(s, e, at(outline, seg.p0), at(outline, seg.p3)))
                crossings.push_back(snappedRecord(outline, seg.p0, seg.p3, seg.p0, *hit, view));
            return true;
        }
        for (const CDBPoint& hit : curveCrossings(s, e, curveOf(outline, seg)))
            crossings.push_back(snappedRecord(outline, seg.p0, seg.p3, seg.c1, hit, view));
        return true;
    });
}

void CollectLineOutlineCrossings(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& outline,
                                 std::vector<CROSSOVERPOINTINFO>& crossings)
{
    const CDBPoint s(x0, y0), e(x1, y1);
    // No snapping takes place, so onPoint stays 0 and the positions are the computed crossings,
    // which is what a measurement needs.
    walkSegments(outline, [&](const Segment& seg) {
        if (!seg.IsCurve()) {
            CDBPoint hit;
            if (IntersectSegments(s, e, at(outline, seg.p0), at(outline, seg.p3), hit))
                crossings.push_back({0, hit, seg.p0});
            return true;
        }
        for (const CDBPoint& hit : curveCrossings(s, e, curveOf(outline, seg)))
            crossings.push_back({0, hit, seg.c1});
        return true;
    });
}

bool SplitCurveAtLine(const double line[4], const CDBPoint& p0, const CDBPoint& c1, const CDBPoint& c2,
                      const CDBPoint& p3, std::vector<CDBGlyphPoint>& pieces)
{
    const CDBPoint s(line[0], line[1]), e(line[2], line[3]);
    const auto points = flatten({p0, c1, c2, p3});
    std::vector<double> params;
    for (int k = 1; k <= kCurvePieces; ++k) {
        CDBPoint hit, second;
        if (!IntersectSegmentsOverlap(s, e, points[k - 1], points[k], hit, second, true))
            continue;
        const double length = std::sqrt(squaredDistance(points[k - 1], points[k]));
        // The hit's share of the piece's length becomes a curve parameter: a hit halfway along
        // piece 25 gives (24 + 0.5) / 100 = 0.245. A piece of almost no length uses 1, its end, to
        // avoid dividing by nearly zero, and the cap keeps rounding from passing the piece's end.
        const double h = length < kKnifeTight ? 1.0 : std::sqrt(squaredDistance(points[k - 1], hit)) / length;
        params.push_back((k - 1 + std::min(1.0, h)) / kCurvePieces);
    }
    if (params.empty())
        return false;
    std::sort(params.begin(), params.end());
    // Parameters that repeat (or reach the curve's end) would cut empty pieces;
    // the split leaves them out.
    std::vector<tagDBPOINT> polygon;
    SplitCubicBezierMulti(p0, c1, c2, p3, params, polygon);
    // Two joined cubics share a point and need 7 points, while an uncut one has 4. Fewer than 7
    // therefore means that no usable cut was left.
    if (polygon.size() < 7)
        return false;
    // The curve's own ends are left out because the caller's outline already holds them. With 7
    // points, k runs from 1 to 5 and only k = 3 is a split point.
    for (size_t k = 1; k + 1 < polygon.size(); ++k) {
        const bool split = k % 3 == 0;
        pieces.emplace_back(CDBPoint(polygon[k]), split ? PointFlag::OnCurve | PointFlag::Selected : 0);
    }
    return true;
}

bool IsPointInsideOutline(double px, double py, double rx, double ry, const std::vector<CGlyphPoint>& outline)
{
    // The caller passes the line's other end as (rx, ry), so the ray follows the axis nearer to
    // the line's direction. Equal distances take the vertical ray.
    const bool horizontal = std::fabs(px - rx) > std::fabs(py - ry);
    const CDBPoint rayStart(px, py);
    const CDBPoint rayEnd = horizontal ? CDBPoint(-32768, py) : CDBPoint(px, -32768);
    int winding = 0;
    // The sum runs over all contours, so a counter whose direction is opposite to its surrounding
    // contour cancels it and its inside counts as empty.
    for (const ContourRange& contour : FindContours(outline)) {
        const std::vector<CDBPoint> polyline = polylineOf(outline, contour);
        for (size_t k = 0; k + 1 < polyline.size(); ++k)
            winding += windingOfEdge(polyline, k, rayStart, rayEnd, horizontal);
    }
    return winding != 0;
}

void InsertLineCrossings(double x0, double y0, double x1, double y1, const std::vector<CGlyphPoint>& source,
                         std::vector<CGlyphPoint>& result, const ViewScale& view)
{
    const CDBPoint s(x0, y0), e(x1, y1);
    const double line[4] = {x0, y0, x1, y1};
    const double merge = mergeDistance(view);
    const int n = static_cast<int>(source.size());
    // The result is emptied before the source is read, so the two must be different vectors.
    result.clear();
    auto copy = [&](int i, uint16_t extra = 0) {
        CGlyphPoint p = source[i];
        // End flags are removed while copying because a crossing on the closing segment is added
        // after the contour's old last point. They are set again once the whole list is built.
        p.flags = static_cast<uint16_t>((p.flags & ~PointFlag::ContourEnd) | extra);
        result.push_back(p);
    };
    int contourFirst = 0;
    size_t resultContourFirst = 0;
    int i = 0;
    while (i < n) {
        if (i == 0 || source[i].HasFlag(PointFlag::ContourStart) || source[i - 1].HasFlag(PointFlag::ContourEnd)) {
            contourFirst = i;
            // The contour's first point has a different index in the result once points were
            // inserted before it, so both indices are kept.
            resultContourFirst = result.size();
        }
        if (source[i].IsOnCurve()) {
            const int next = source[i].HasFlag(PointFlag::ContourEnd) ? contourFirst : i + 1;
            const bool straight = next < n && source[next].IsOnCurve();
            const auto hit = straight ? lineCrossing(s, e, at(source, i), at(source, next)) : std::nullopt;
            if (!hit) {
                copy(i++);
                continue;
            }
            const SnapBox box(view, *hit);
            if (box.Contains(source[i])) {
                copy(i++, PointFlag::Selected);
                continue;
            }
            copy(i);
            if (!box.Contains(source[next])) {
                result.emplace_back(RoundToFontUnit(hit->x), RoundToFontUnit(hit->y),
                                    PointFlag::OnCurve | PointFlag::Selected);
                ++i;
            } else if (next == contourFirst) {
                // On a closing segment the end point is the contour's first point, which was
                // copied long ago. It is selected in place, since copying it again would duplicate
                // it.
                result[resultContourFirst].flags |= PointFlag::Selected;
                ++i;
            } else {
                copy(next, PointFlag::Selected);
                // The end point was copied here together with its selection, so the index moves
                // past it.
                i = next + 1;
            }
            continue;
        }
        // The first control point of a curve from the point copied last.
        const int c2 = i + 1;
        const int p3 = c2 < n && source[c2].HasFlag(PointFlag::ContourEnd) ? contourFirst : i + 2;
        // Control points that do not form a full curve with a start and an end are copied one at a
        // time, unchanged.
        if (c2 >= n || p3 >= n || i == 0 || result.empty()) {
            copy(i++);
            continue;
        }
        std::vector<CDBGlyphPoint> pieces;
        if (!SplitCurveAtLine(line, at(source, i - 1), at(source, i), at(source, c2), at(source, p3), pieces)) {
            copy(i);
            copy(c2);
        } else {
            appendCurvePieces(result, pieces, merge);
        }
        // Only the control points are consumed. The curve's end is copied on its own turn, or is
        // the contour's first point and already in the result.
        i = c2 + 1;
    }
    rebuildContourEnds(result);
}

bool SplitContourAtPoints(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& result, int a, int b)
{
    if (a < 0 || b <= a || b >= static_cast<int>(source.size()))
        return false;
    // An end flag on b itself is allowed, since b may be the contour's last point; one between a
    // and b - 1 means they lie on different contours.
    for (int i = a; i < b; ++i)
        if (source[i].HasFlag(PointFlag::ContourEnd))
            return false;
    const int last = FindContourLast(source, b);
    const bool bEnds = source[b].HasFlag(PointFlag::ContourEnd);
    // For a contour 0 to 5 with a = 1 and b = 4, this builds 0, 1, 4, 5 and then 1, 2, 3, 4: two
    // points more than before. It is built apart from the result, so the caller may pass the
    // source as the result.
    std::vector<CGlyphPoint> out;
    out.reserve(source.size() + 2);
    appendRange(out, source, 0, a);
    out.emplace_back(source[b].x, source[b].y,
                     PointFlag::OnCurve | (bEnds ? PointFlag::ContourEnd : 0)
                         | (source[b].flags & PointFlag::CrossingMark));
    appendRange(out, source, b + 1, last);
    out.emplace_back(source[a].x, source[a].y, PointFlag::OnCurveContourStart);
    appendRange(out, source, a + 1, b);
    out.back().flags = static_cast<uint16_t>((out.back().flags | PointFlag::OnCurve | PointFlag::ContourEnd)
                                             & ~PointFlag::ContourStart);
    appendRange(out, source, last + 1, static_cast<int>(source.size()) - 1);
    result = std::move(out);
    return true;
}

bool JoinContoursAtPoints(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& result, int a, int b)
{
    if (a < 0 || b <= a || b >= static_cast<int>(source.size()))
        return false;
    const int firstA = contourFirstOf(source, a), lastA = FindContourLast(source, a);
    const int firstB = contourFirstOf(source, b), lastB = FindContourLast(source, b);
    if (firstA == firstB)
        return false;
    constexpr uint16_t kSpliceBits = kContourBits | PointFlag::CrossingMark;
    // For contours 0 to 3 and 4 to 7 with a = 1 and b = 5, the order becomes 0, 1, 5, 6, 7, 4, 5,
    // 1, 2, 3. Both a and b appear twice, as the two ends of the connection there and back.
    std::vector<CGlyphPoint> out;
    out.reserve(source.size() + 2);
    appendRange(out, source, 0, a);
    // If a was the contour's last point, its end flag would close the contour before the splice.
    // The flag is set again on the last point after the splice.
    out.back().flags &= ~PointFlag::ContourEnd;
    appendRange(out, source, b, b, kSpliceBits);
    appendRange(out, source, b + 1, lastB, kContourBits);
    appendRange(out, source, firstB, b, kContourBits);
    appendRange(out, source, a, a, kSpliceBits);
    appendRange(out, source, a + 1, lastA);
    out.back().flags |= PointFlag::ContourEnd;
    // Contours lying between the two keep their order and follow the joined one. Since a < b and
    // the contours differ, firstB is always beyond lastA.
    appendRange(out, source, lastA + 1, firstB - 1);
    appendRange(out, source, lastB + 1, static_cast<int>(source.size()) - 1);
    result = std::move(out);
    return true;
}

bool CutOrGlueAlongLine(bool knife, double x0, double y0, double x1, double y1, std::vector<CGlyphPoint>& outline,
                        const ViewScale& view)
{
    std::vector<CROSSOVERPOINTINFO> crossings;
    CollectKnifeCrossings(RoundToFontUnit(x0), RoundToFontUnit(y0), RoundToFontUnit(x1), RoundToFontUnit(y1), outline,
                          view, crossings);
    if (crossings.size() < 2)
        return false;
    // A knife line starting in ink, with its nearest crossings at 10 and 20, is moved to start at
    // 15. The crossing at 10 has no partner on the line, and leaving it out keeps the remaining
    // ones pairing from one edge of ink to the other.
    CDBPoint s(x0, y0), e(x1, y1);
    sortByDistance(crossings, s, [](const CROSSOVERPOINTINFO& r) { return r.position; });

    // The line's ends move into the gap between their two nearest crossings
    // when they lie in ink (knife) or in empty space (glue).
    if (IsPointInsideOutline(s.x, s.y, e.x, e.y, outline) == knife)
        s = midpoint(crossings[0].position, crossings[1].position);
    if (IsPointInsideOutline(e.x, e.y, s.x, s.y, outline) == knife)
        e = midpoint(crossings[crossings.size() - 2].position, crossings.back().position);

    // The selection carries the result of the insertion, so an old selection must go first;
    // otherwise those points would be taken for crossings.
    clearFlags(outline, PointFlag::Selected);
    std::vector<CGlyphPoint> work;
    InsertLineCrossings(s.x, s.y, e.x, e.y, outline, work, view);
    clearFlags(work, PointFlag::CrossingMark);
    for (CGlyphPoint& p : work)
        if (p.HasFlag(PointFlag::Selected))
            p.flags |= PointFlag::CrossingMark;

    bool changed = false;
    std::vector<int> marked = markedPoints(work);
    // Each pass removes at least the nearest mark, so the loop ends. With four marks in a row, a
    // fitting gap between the first two uses up both and goes on to the third and fourth; an
    // unfitting gap drops only the first and tries the second with the third.
    while (marked.size() >= 2) {
        sortByDistance(marked, s, [&work](int i) { return at(work, i); });
        const int a = marked[0], b = marked[1];
        work[a].flags &= ~PointFlag::CrossingMark;
        const CDBPoint middle = midpoint(at(work, a), at(work, b));
        // The test uses the work outline as changed by earlier passes. The knife accepts a middle
        // in ink, the glue one in empty space.
        if (IsPointInsideOutline(middle.x, middle.y, e.x, e.y, work) == knife) {
            // Cleared before the split, which copies b's mark to its duplicate.
            work[b].flags &= ~PointFlag::CrossingMark;
            const int lo = std::min(a, b), hi = std::max(a, b);
            bool sameContour = true;
            for (int i = lo; i < hi; ++i)
                sameContour = sameContour && !work[i].HasFlag(PointFlag::ContourEnd);
            std::vector<CGlyphPoint> next;
            const bool done = sameContour ? SplitContourAtPoints(work, next, lo, hi)
                                          : JoinContoursAtPoints(work, next, lo, hi);
            if (done) {
                work = std::move(next);
                changed = true;
            }
        }
        marked = markedPoints(work);
    }
    if (!changed)
        return false;
    clearFlags(work, PointFlag::CrossingMark | PointFlag::Selected);
    outline = std::move(work);
    return true;
}

bool CutContoursAlongLine(int x0, int y0, int x1, int y1, std::vector<CGlyphPoint>& outline, const ViewScale& view)
{
    return CutOrGlueAlongLine(true, x0, y0, x1, y1, outline, view);
}

bool GlueContoursAlongLine(int x0, int y0, int x1, int y1, std::vector<CGlyphPoint>& outline, const ViewScale& view)
{
    return CutOrGlueAlongLine(false, x0, y0, x1, y1, outline, view);
}

bool FindNearestKnifeCrossing(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& outline,
                              const ViewScale& view, CROSSOVERPOINTINFO& record)
{
    std::vector<CROSSOVERPOINTINFO> crossings;
    CollectKnifeCrossings(x0, y0, x1, y1, outline, view, crossings);
    if (crossings.empty())
        return false;
    // Distance is measured to the snapped position where a crossing snapped. The record is left
    // untouched when there is no crossing.
    sortByDistance(crossings, CDBPoint(x0, y0), [](const CROSSOVERPOINTINFO& r) { return r.position; });
    record = crossings.front();
    return true;
}

void OpenContourAtPoint(const std::vector<CGlyphPoint>& contour, int n, std::vector<CGlyphPoint>& result)
{
    result.clear();
    const int count = static_cast<int>(contour.size());
    if (n < 0 || n >= count)
        return;
    // The other points in contour order from n, the control points at both
    // ends dropped with the segments they belong to.
    std::vector<int> order;
    // For five on-curve points and n = 2 the order is 3, 4, 0, 1. If n is the first control point
    // of a curve, the second one leads the list and is trimmed below, so the contour starts at the
    // curve's end and finishes at its start.
    for (int k = n + 1; k < count; ++k)
        order.push_back(k);
    for (int k = 0; k < n; ++k)
        order.push_back(k);
    const auto firstOn = std::find_if(order.begin(), order.end(), [&](int i) { return contour[i].IsOnCurve(); });
    if (firstOn == order.end())
        return;
    const auto lastOn = std::find_if(order.rbegin(), order.rend(), [&](int i) { return contour[i].IsOnCurve(); });
    // The base of the reverse iterator is one past the last on-curve point, so that point is
    // included. No end flag is set, which is what leaves the contour open.
    for (auto it = firstOn; it != lastOn.base(); ++it) {
        CGlyphPoint p = contour[*it];
        p.flags = it == firstOn ? PointFlag::OnCurveContourStart : static_cast<uint16_t>(p.flags & ~kContourBits);
        result.push_back(p);
    }
}

bool OpenContourAtCrossing(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& contour,
                           std::vector<CGlyphPoint>& result, const ViewScale& view)
{
    const CDBPoint s(x0, y0), e(x1, y1);
    bool opened = false;
    // Segments are taken in point order, and the first one hit decides; the visitor then returns
    // false to stop the walk. On a curve the first hit along the curve is used.
    walkSegments(contour, [&](const Segment& seg) {
        std::optional<CDBPoint> hit;
        if (!seg.IsCurve()) {
            hit = lineCrossing(s, e, at(contour, seg.p0), at(contour, seg.p3));
        } else {
            const auto hits = curveCrossings(s, e, curveOf(contour, seg));
            if (!hits.empty())
                hit = hits.front();
        }
        if (!hit)
            return true;
        // The fallback index of -1 is never used to open the contour, because the index is read
        // only when the crossing snapped to a point.
        const CROSSOVERPOINTINFO record = snappedRecord(contour, seg.p0, seg.p3, -1, *hit, view);
        if (record.onPoint) {
            OpenContourAtPoint(contour, record.index, result);
        } else if (seg.IsCurve()) {
            OpenContourAtPoint(contour, seg.c1, result);
        } else {
            // The crossed line goes: the contour runs from its end to its start.
            result.clear();
            const int count = static_cast<int>(contour.size());
            for (int k = 0; k < count; ++k) {
                // No point is lost, only the line between p0 and p3: with four points and the line
                // from 1 to 2 crossed, the result is 2, 3, 0, 1.
                CGlyphPoint p = contour[(seg.p3 + k) % count];
                p.flags = k == 0 ? PointFlag::OnCurveContourStart : static_cast<uint16_t>(p.flags & ~kContourBits);
                result.push_back(p);
            }
        }
        opened = true;
        return false;
    });
    return opened;
}

bool KnifeOpenContour(int x0, int y0, int x1, int y1, std::vector<CGlyphPoint>& outline, const ViewScale& view)
{
    CROSSOVERPOINTINFO record;
    if (!FindNearestKnifeCrossing(x0, y0, x1, y1, outline, view, record))
        return false;
    const int first = contourFirstOf(outline, record.index);
    const int last = FindContourLast(outline, record.index);
    // The contour is copied out so that indices inside it start at 0, as the opening functions
    // expect.
    const std::vector<CGlyphPoint> contour(outline.begin() + first, outline.begin() + last + 1);
    std::vector<CGlyphPoint> opened;
    if (!OpenContourAtCrossing(x0, y0, x1, y1, contour, opened, view))
        return false;
    std::vector<CGlyphPoint> remaining;
    remaining.reserve(outline.size());
    remaining.insert(remaining.end(), outline.begin(), outline.begin() + first);
    remaining.insert(remaining.end(), outline.begin() + last + 1, outline.end());
    // The opened contour has to come last: without an end flag, its last point would otherwise be
    // taken as connected to the first point of the contour after it.
    remaining.insert(remaining.end(), opened.begin(), opened.end());
    outline = std::move(remaining);
    return true;
}
