#include "geometry/OutlineCrossings.h"

#include "geometry/CubicBezier.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Wider than every tolerance of the crossing tests: segments whose boxes stay
// this far apart cannot cross, and skipping them spares the equation solving.
constexpr double kCrossingBoxMargin = 1e-4;

size_t contourStartOf(const DBOutline& outline, size_t index)
{
    for (size_t i = index + 1; i-- > 0;) {
        if (outline[i].HasFlag(PointFlag::ContourStart))
            return i;
    }
    return 0;
}

// Visits the segments that follow point `end`: straight and closing segments
// with the index of their end point (the contour's first point for a closing
// one), curves with the index of their second control point and of their end
// point. The visitors are template parameters: the walk runs once per
// segment over every later one.
// Contours whose box stays clear of `reach` are passed over: every segment in
// them would fail the visitors' box test.
template <class LineVisitor, class CurveVisitor>
void walkLaterPoints(const OutlineCrossingSearch& search, const DBOutline& outline, size_t end, const DBBox& reach,
                     const LineVisitor& line, const CurveVisitor& curve)
{
    const size_t count = outline.size();
    size_t contourFirst = contourStartOf(outline, end);
    size_t previous = end;
    auto closeContour = [&](size_t last) {
        line(outline[last], outline[contourFirst], static_cast<int32_t>(contourFirst));
    };
    for (size_t m = end; m < count;) {
        const CDBGlyphPoint& p = outline[m];
        if (p.HasFlag(PointFlag::ContourStart)) {
            const OutlineCrossingSearch::ContourSpan* span = search.SpanAt(m);
            if (span && span->passable && !reach.Meets(span->box, kCrossingBoxMargin)) {
                m = span->next;
                continue;
            }
            contourFirst = m;
            previous = m;
            ++m;
            continue;
        }
        if (p.IsOnCurve()) {
            if (m != end)
                line(outline[previous], p, static_cast<int32_t>(m));
            if (p.HasFlag(PointFlag::ContourEnd))
                closeContour(m);
            previous = m;
            ++m;
            continue;
        }
        if (m + 1 >= count)
            return;
        const bool closes = outline[m + 1].HasFlag(PointFlag::ContourEnd);
        const size_t curveEnd = closes ? contourFirst : m + 2;
        if (curveEnd >= count)
            return;
        curve({outline[previous], outline[m], outline[m + 1], outline[curveEnd]}, static_cast<int32_t>(m + 1), curveEnd);
        if (!closes && outline[curveEnd].HasFlag(PointFlag::ContourEnd))
            closeContour(curveEnd);
        previous = curveEnd;
        m = closes ? m + 2 : m + 3;
    }
}

// The same walk over the search's list of segments, visiting only those
// whose box meets `reach` (the visitors would pass over the others); the walk
// over the points where the list does not know `end`.
template <class LineVisitor, class CurveVisitor>
void walkLaterSegments(const OutlineCrossingSearch& search, const DBOutline& outline, size_t end,
                       const DBBox& reach, const LineVisitor& line, const CurveVisitor& curve)
{
    const OutlineCrossingSearch::WalkStart start = search.StartAt(end);
    if (start.segment < 0) {
        walkLaterPoints(search, outline, end, reach, line, curve);
        return;
    }
    const std::vector<OutlineCrossingSearch::LaterSegment>& segments = search.Segments();
    const std::vector<OutlineCrossingSearch::SegmentBlock>& blocks = search.Blocks();
    for (size_t b = start.block; b < blocks.size(); ++b) {
        const OutlineCrossingSearch::SegmentBlock& block = blocks[b];
        const bool entered = b != start.block || start.atContourStart;
        if (entered && block.span && block.span->passable && !reach.Meets(block.span->box, kCrossingBoxMargin))
            continue;
        for (size_t i = b == start.block ? static_cast<size_t>(start.segment) : block.first; i < block.end; ++i) {
            const OutlineCrossingSearch::LaterSegment& segment = segments[i];
            if (!reach.Meets(segment.box, kCrossingBoxMargin))
                continue;
            const uint32_t* p = segment.points;
            if (segment.curve)
                curve({outline[p[0]], outline[p[1]], outline[p[2]], outline[p[3]]}, segment.link, p[3]);
            else
                line(outline[p[0]], outline[p[1]], segment.link);
        }
    }
}

CIntersectPoint makeCrossingRecord(const CDBPoint& point, int32_t link, uint32_t marks)
{
    CIntersectPoint record(CDBGlyphPoint(point, PointFlag::OnCurve));
    record.linkIndex = link;
    record.crossingNumber = NextCrossingNumber();
    record.marks = IntersectMark::Crossing | marks;
    return record;
}

constexpr double kCrossingEndTolerance = 1e-6;
// How near the crossing found by the segment that follows must lie to one
// found at the end of the segment before it for the two to be the same.
constexpr double kSameCornerCrossing = 1e-5;

// Where two segments touch at a point of the outline and two others meet
// there too, their crossing records must coincide as exactly as the rebuild
// compares places (1e-11), or the hair between them is taken for a piece of
// outline with sides of its own and the walk loses its way there. The cubic
// solver puts a crossing at a curve's end up to some 1e-9 off it; Newton's
// steps bring its roots to the last bits the doubles hold.

// The root of the curve's signed distance from the line a-b (times the
// segment's length), refined from a solver's root t. The control points'
// distances are taken first, so that at an end of the curve the value is
// exact; a step is taken only while it brings the value down, and only as far
// as a solver's rounding could be off.
double PolishedCurveLineParam(const CubicCurve& c, const CDBPoint& a, const CDBPoint& b, double t)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    auto side = [&](const CDBPoint& p) { return dx * (p.y - a.y) - dy * (p.x - a.x); };
    const double d[4] = {side(c.p0), side(c.p1), side(c.p2), side(c.p3)};
    auto value = [&d](double u) {
        const double v = 1 - u;
        const double q0 = v * d[0] + u * d[1], q1 = v * d[1] + u * d[2], q2 = v * d[2] + u * d[3];
        return v * (v * q0 + u * q1) + u * (v * q1 + u * q2);
    };
    auto slope = [&d](double u) {
        const double v = 1 - u;
        const double e0 = d[1] - d[0], e1 = d[2] - d[1], e2 = d[3] - d[2];
        return 3 * (v * (v * e0 + u * e1) + u * (v * e1 + u * e2));
    };
    constexpr double kLargestCorrection = 1e-6;
    const double start = t;
    for (int step = 0; step < 4; ++step) {
        const double f = value(t);
        const double df = slope(t);
        if (f == 0 || df == 0)
            break;
        const double next = t - f / df;
        if (std::fabs(next - start) > kLargestCorrection || !(std::fabs(value(next)) < std::fabs(f)))
            break;
        t = next;
    }
    return t;
}

// IntersectCubicBezierLine's crossings, polished.
int PolishedCurveLineHits(const CubicCurve& c, const CDBPoint& a, const CDBPoint& b, std::array<CurveLineHit, 3>& hits)
{
    const int count = IntersectCubicBezierLine(c.p0, c.p1, c.p2, c.p3, a, b, hits);
    for (int i = 0; i < count; ++i) {
        CurveLineHit& hit = hits[i];
        const double t = PolishedCurveLineParam(c, a, b, hit.t);
        if (t != hit.t)
            hit = {t, EvalCubicBezier(c.p0, c.p1, c.p2, c.p3, t)};
    }
    return count;
}

bool anyLineHitNear(const std::array<CurveLineHit, 3>& hits, int count, const CDBPoint& point)
{
    for (int i = 0; i < count; ++i) {
        if (PointsNear(hits[i].point, point, kSameCornerCrossing))
            return true;
    }
    return false;
}

} // namespace

void IntersectLineWithOutline(const CDBPoint& a, const CDBPoint& b, size_t end, const DBOutline& outline,
                              IntersectPointList& records)
{
    OutlineCrossingSearch(outline).IntersectLine(a, b, end, records);
}

void OutlineCrossingSearch::IntersectLine(const CDBPoint& a, const CDBPoint& b, size_t end,
                                          IntersectPointList& records)
{
    const DBOutline& outline = m_outline;
    if (end >= outline.size())
        return;
    const size_t firstNew = records.size();
    const DBBox box = DBBox::Around({a, b});
    auto onLine = [&](const CDBPoint& from, const CDBPoint& to, int32_t link) {
        if (!box.Meets(DBBox::Around({from, to}), kCrossingBoxMargin))
            return;
        CDBPoint first, second;
        if (!IntersectSegmentsOverlap(a, b, from, to, first, second, true))
            return;
        records.push_back(makeCrossingRecord(first, link, 0));
        if (second.x != kNoSecondCrossing)
            records.push_back(makeCrossingRecord(second, link, 0));
    };
    auto onCurve = [&](const CubicCurve& c, int32_t link, size_t curveEnd) {
        if (!box.Meets(DBBox::Around({c.p0, c.p1, c.p2, c.p3}), kCrossingBoxMargin))
            return;
        std::array<CurveLineHit, 3> hits;
        const int count = PolishedCurveLineHits(c, a, b, hits);
        for (int i = 0; i < count; ++i) {
            const CurveLineHit& hit = hits[i];
            // A crossing at b is found from the segment that follows, and
            // one at the curve's end from the segment that follows the curve,
            // unless that segment does not meet the other there (the line
            // passes the end on the curve's side only, or the segment leaves
            // along the other at a tangent).
            if (PointsNear(hit.point, b, kCrossingEndTolerance)
                && (PointsNear(hit.point, c.p0, kCrossingEndTolerance)
                    || NextSegmentMeetsCurve(FollowingPoint(end), c, hit.point)))
                continue;
            if (PointsNear(hit.point, c.p3, kCrossingEndTolerance) && hit.t > 0.9
                && (PointsNear(hit.point, a, kCrossingEndTolerance) || NextSegmentMeetsLine(curveEnd, a, b, hit.point)))
                continue;
            CIntersectPoint record = makeCrossingRecord(hit.point, link, IntersectMark::OtherCurve);
            record.otherParam = hit.t;
            records.push_back(record);
        }
    };
    walkLaterSegments(*this, outline, end, box, onLine, onCurve);

    if (records.size() - firstNew < 2)
        return;
    for (size_t i = firstNew; i < records.size(); ++i) {
        const double dx = records[i].x - a.x;
        const double dy = records[i].y - a.y;
        records[i].sortKey = dx * dx + dy * dy;
    }
    std::stable_sort(records.begin() + static_cast<std::ptrdiff_t>(firstNew), records.end(),
                     [](const CIntersectPoint& l, const CIntersectPoint& r) { return l.sortKey < r.sortKey; });
}

namespace {

// Crossings where two curves merely meet end to start belong to neither.
bool isSharedEndHit(const CubicCurve& s, const CubicCurve& o, const CurveCrossing& hit)
{
    if (PointsNear(hit.point, s.p3, 1e-5) && hit.first > 0.9 && (s.p3 == o.p0 || s.p3 == o.p3))
        return true;
    if (PointsNear(hit.point, o.p3, 1e-5) && hit.second > 0.9 && (o.p3 == s.p0 || o.p3 == s.p3))
        return true;
    if (s.p3 == o.p0)
        return hit.first >= 0.997 && hit.second <= 0.003;
    if (s.p3 == o.p3)
        return hit.first >= 0.997 && hit.second >= 0.997;
    if (o.p3 == s.p0)
        return hit.second >= 0.997 && hit.first <= 0.003;
    return false;
}

// For each position, every later record with a smaller parameter is swapped
// into it.
void exchangeSortByOwnParam(IntersectPointList& records, size_t from)
{
    for (size_t i = from; i < records.size(); ++i) {
        for (size_t j = i + 1; j < records.size(); ++j) {
            if (records[j].ownParam < records[i].ownParam)
                std::swap(records[i], records[j]);
        }
    }
}

} // namespace

void IntersectCurveWithOutline(const CubicCurve& curve, size_t end, const DBOutline& outline,
                               IntersectPointList& records)
{
    OutlineCrossingSearch(outline).IntersectCurve(curve, end, records);
}

void OutlineCrossingSearch::IntersectCurve(const CubicCurve& curve, size_t end, IntersectPointList& records)
{
    const DBOutline& outline = m_outline;
    PreparedCurves& curves = m_curves;
    const size_t firstNew = records.size();
    double t1 = 0, t2 = 0;
    CDBPoint loop;
    if (FindCubicBezierSelfCrossing(curve, t1, t2, loop)) {
        CIntersectPoint record = makeCrossingRecord(loop, static_cast<int32_t>(end) - 1, IntersectMark::OwnCurve);
        record.ownParam = t1;
        record.otherParam = t2;
        records.push_back(record);
    }
    if (end < outline.size()) {
        const DBBox box = DBBox::Around({curve.p0, curve.p1, curve.p2, curve.p3});
        auto onLine = [&](const CDBPoint& from, const CDBPoint& to, int32_t link) {
            if (!box.Meets(DBBox::Around({from, to}), kCrossingBoxMargin))
                return;
            std::array<CurveLineHit, 3> hits;
            const int count = PolishedCurveLineHits(curve, from, to, hits);
            for (int i = 0; i < count; ++i) {
                const CurveLineHit& hit = hits[i];
                // As for a line: the segment that follows the line finds a
                // crossing at its end, unless the curve passes the end on
                // the line's side only.
                if (PointsNear(hit.point, curve.p3, kCrossingEndTolerance) && hit.t > 0.9)
                    continue;
                if (PointsNear(hit.point, to, kCrossingEndTolerance)
                    && (PointsNear(hit.point, curve.p0, kCrossingEndTolerance)
                        || NextSegmentMeetsCurve(static_cast<size_t>(link), curve, hit.point)))
                    continue;
                CIntersectPoint record = makeCrossingRecord(hit.point, link, IntersectMark::OwnCurve);
                record.ownParam = hit.t;
                records.push_back(record);
            }
        };
        const PreparedCurve* prepared = nullptr; // once a curve comes near
        auto onCurve = [&](const CubicCurve& other, int32_t link, size_t otherEnd) {
            if (!box.Meets(DBBox::Around({other.p0, other.p1, other.p2, other.p3}), kCrossingBoxMargin))
                return;
            if (!prepared)
                prepared = &curves.Get(curve, end - 1);
            CurveCrossingList& hits = m_curveHits;
            hits.clear();
            CurveCrossingList endHits;
            IntersectCubicBeziers(*prepared, curves.Get(other, static_cast<size_t>(link)), hits, &endHits);
            for (const CurveCrossing& hit : endHits) {
                if (!LeftToFollowingSegment(curve, end, other, otherEnd, hit))
                    hits.push_back(hit);
            }
            for (const CurveCrossing& hit : hits) {
                if (isSharedEndHit(curve, other, hit))
                    continue;
                CIntersectPoint record =
                    makeCrossingRecord(hit.point, link, IntersectMark::OwnCurve | IntersectMark::OtherCurve);
                record.ownParam = hit.first;
                record.otherParam = hit.second;
                records.push_back(record);
            }
        };
        walkLaterSegments(*this, outline, end, box, onLine, onCurve);
    }
    exchangeSortByOwnParam(records, firstNew);
}

namespace {

// Whether the walk over the later segments, entering the contour at its first
// point, leaves it exactly at `next` having read no point outside it.
bool WalkStaysWithin(const DBOutline& outline, size_t first, size_t next)
{
    size_t m = first + 1;
    while (m < next) {
        if (outline[m].IsOnCurve()) {
            ++m;
            continue;
        }
        if (m + 1 >= next)
            return false;
        m = outline[m + 1].HasFlag(PointFlag::ContourEnd) ? m + 2 : m + 3;
    }
    return m == next;
}

} // namespace

OutlineCrossingSearch::OutlineCrossingSearch(const DBOutline& outline)
    : m_outline(outline), m_curves(outline.size()), m_spanAt(outline.size(), -1)
{
    for (size_t first = 0; first < outline.size();) {
        if (!outline[first].HasFlag(PointFlag::ContourStart)) {
            ++first;
            continue;
        }
        size_t next = first + 1;
        while (next < outline.size() && !outline[next].HasFlag(PointFlag::ContourStart))
            ++next;
        ContourSpan span;
        span.next = next;
        span.box = DBBox{outline[first].x, outline[first].y, outline[first].x, outline[first].y};
        for (size_t k = first + 1; k < next; ++k)
            span.box.Add(outline[k]);
        span.passable = WalkStaysWithin(outline, first, next);
        m_spanAt[first] = static_cast<int32_t>(m_spans.size());
        m_spans.push_back(span);
        first = next;
    }
    ListSegments();
}

void OutlineCrossingSearch::ListSegments()
{
    const DBOutline& outline = m_outline;
    const size_t count = outline.size();
    m_walkStarts.assign(count, WalkStart{});
    auto startHere = [&](size_t point, bool contourStart) {
        m_walkStarts[point] = {static_cast<int32_t>(m_segments.size()), static_cast<uint32_t>(m_blocks.size() - 1),
                               contourStart};
    };
    auto addLine = [&](size_t from, size_t to, size_t link) {
        const DBBox box = DBBox::Around({outline[from], outline[to]});
        m_segments.push_back({box, {uint32_t(from), uint32_t(to), 0, 0}, static_cast<int32_t>(link), false});
    };
    // The walk of walkLaterPoints from the outline's first point, noting
    // where a walk from each point would go on.
    m_blocks.push_back({0, 0, nullptr});
    size_t contourFirst = 0;
    size_t previous = 0;
    for (size_t m = 0; m < count;) {
        const CDBGlyphPoint& p = outline[m];
        if (p.HasFlag(PointFlag::ContourStart)) {
            m_blocks.back().end = m_segments.size();
            m_blocks.push_back({m_segments.size(), m_segments.size(), SpanAt(m)});
            startHere(m, true);
            contourFirst = m;
            previous = m;
            ++m;
            continue;
        }
        if (p.IsOnCurve()) {
            if (m != 0)
                addLine(previous, m, m);
            startHere(m, false);
            if (p.HasFlag(PointFlag::ContourEnd))
                addLine(m, contourFirst, contourFirst);
            previous = m;
            ++m;
            continue;
        }
        if (m + 1 >= count)
            break;
        const bool closes = outline[m + 1].HasFlag(PointFlag::ContourEnd);
        const size_t curveEnd = closes ? contourFirst : m + 2;
        if (curveEnd >= count)
            break;
        const DBBox box = DBBox::Around({outline[previous], outline[m], outline[m + 1], outline[curveEnd]});
        m_segments.push_back({box, {uint32_t(previous), uint32_t(m), uint32_t(m + 1), uint32_t(curveEnd)},
                              static_cast<int32_t>(m + 1), true});
        if (!closes) {
            // A walk from the curve's end goes on as this one does, when the
            // end is a plain on-curve point.
            if (outline[curveEnd].IsOnCurve() && !outline[curveEnd].HasFlag(PointFlag::ContourStart))
                startHere(curveEnd, false);
            if (outline[curveEnd].HasFlag(PointFlag::ContourEnd))
                addLine(curveEnd, contourFirst, contourFirst);
        }
        previous = curveEnd;
        m = closes ? m + 2 : m + 3;
    }
    m_blocks.back().end = m_segments.size();
}

const OutlineCrossingSearch::ContourSpan* OutlineCrossingSearch::SpanAt(size_t index) const
{
    const int32_t span = index < m_spanAt.size() ? m_spanAt[index] : -1;
    return span >= 0 ? &m_spans[static_cast<size_t>(span)] : nullptr;
}

std::optional<OutlineCrossingSearch::FollowingSegment> OutlineCrossingSearch::SegmentFrom(size_t point) const
{
    const WalkStart start = StartAt(point);
    if (start.segment < 0 || static_cast<size_t>(start.segment) >= m_segments.size())
        return std::nullopt;
    const LaterSegment& segment = m_segments[static_cast<size_t>(start.segment)];
    if (segment.points[0] != point)
        return std::nullopt;
    const uint32_t* p = segment.points;
    const DBOutline& outline = m_outline;
    if (!segment.curve)
        return FollowingSegment{false, {outline[p[0]], outline[p[1]], {}, {}}};
    return FollowingSegment{true, {outline[p[0]], outline[p[1]], outline[p[2]], outline[p[3]]}};
}

// A segment that does not know what follows it leaves the crossing to it, as
// every search did before it could ask.
bool OutlineCrossingSearch::NextSegmentMeetsLine(size_t point, const CDBPoint& a, const CDBPoint& b,
                                                 const CDBPoint& near) const
{
    const std::optional<FollowingSegment> next = SegmentFrom(point);
    if (!next)
        return true;
    const CubicCurve& c = next->points;
    if (!next->curve) {
        CDBPoint first, second;
        if (!IntersectSegmentsOverlap(a, b, c.p0, c.p1, first, second, true))
            return false;
        return PointsNear(first, near, kSameCornerCrossing)
            || (second.x != kNoSecondCrossing && PointsNear(second, near, kSameCornerCrossing));
    }
    std::array<CurveLineHit, 3> hits;
    const int count = IntersectCubicBezierLine(c.p0, c.p1, c.p2, c.p3, a, b, hits);
    return anyLineHitNear(hits, count, near);
}

bool OutlineCrossingSearch::NextSegmentMeetsCurve(size_t point, const CubicCurve& curve, const CDBPoint& near) const
{
    const std::optional<FollowingSegment> next = SegmentFrom(point);
    if (!next)
        return true;
    if (!next->curve) {
        std::array<CurveLineHit, 3> hits;
        const int count =
            IntersectCubicBezierLine(curve.p0, curve.p1, curve.p2, curve.p3, next->points.p0, next->points.p1, hits);
        return anyLineHitNear(hits, count, near);
    }
    CurveCrossingList hits;
    IntersectCubicBeziers(curve, next->points, hits);
    return std::any_of(hits.begin(), hits.end(),
                       [&](const CurveCrossing& hit) { return PointsNear(hit.point, near, kSameCornerCrossing); });
}

// A crossing within a hair of either curve's end is the following segment's,
// as long as that segment meets the other curve there: one that leaves along
// the other curve at a tangent does not, and the crossing stays here.
bool OutlineCrossingSearch::LeftToFollowingSegment(const CubicCurve& curve, size_t end, const CubicCurve& other,
                                                   size_t otherEnd, const CurveCrossing& hit) const
{
    const bool atOwnEnd = PointsNear(hit.point, curve.p3, kCrossingEndTolerance) && hit.first > 0.9;
    const bool atOtherEnd = PointsNear(hit.point, other.p3, kCrossingEndTolerance) && hit.second > 0.9;
    if (atOwnEnd == atOtherEnd)
        return true;
    if (atOwnEnd) {
        return PointsNear(hit.point, other.p0, kCrossingEndTolerance)
            || NextSegmentMeetsCurve(FollowingPoint(end), other, hit.point);
    }
    return PointsNear(hit.point, curve.p0, kCrossingEndTolerance) || NextSegmentMeetsCurve(otherEnd, curve, hit.point);
}

// A segment that closes its contour is followed by the contour's first point,
// not by the point after its own points.
size_t OutlineCrossingSearch::FollowingPoint(size_t end) const
{
    const bool closes = end > 0 && end - 1 < m_outline.size() && m_outline[end - 1].HasFlag(PointFlag::ContourEnd);
    return closes ? contourStartOf(m_outline, end - 1) : end;
}
