#include "geometry/SideClass.h"

#include "geometry/CubicBezier.h"
#include "geometry/OverlapRemovalRecords.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

constexpr size_t kCurvePieces = 40;
constexpr double kOnLine = 1e-11;
constexpr double kRayEnd = -30000.0;

// The class most probes gave; 0 when no class has more than every other.
int32_t MajorityClass(const std::array<int, 4>& votes)
{
    for (int32_t candidate = 0; candidate < 4; ++candidate) {
        bool wins = true;
        for (int32_t other = 0; other < 4; ++other)
            wins = wins && (other == candidate || votes[candidate] > votes[other]);
        if (wins)
            return candidate;
    }
    return SideClassValue::Neither;
}

// Whether the probes still to come (at most `remaining`) can no longer change
// MajorityClass: one class leads every other by more than that. The probes
// are the costly part of a classification; a settled vote skips the rest.
bool MajoritySettled(const std::array<int, 4>& votes, int remaining)
{
    for (int32_t candidate = 0; candidate < 4; ++candidate) {
        bool settled = true;
        for (int32_t other = 0; other < 4; ++other)
            settled = settled && (other == candidate || votes[candidate] > votes[other] + remaining);
        if (settled)
            return true;
    }
    return false;
}

// Edges of the polylines grouped by the band of one coordinate they span,
// the bands stored one after another in a single array.
class EdgeBands {
public:
    // The edge's end points are copied in, so that a test reads the band
    // alone.
    struct Edge {
        CDBPoint from, to;
        uint32_t polyline;
        uint32_t index; // from point index to index + 1
    };

    template <class Coordinate>
    void Build(const std::vector<std::vector<CDBPoint>>& polylines, size_t edgeCount, Coordinate coordinate)
    {
        bool any = false;
        for (const auto& polyline : polylines) {
            for (const CDBPoint& p : polyline) {
                m_low = any ? std::min(m_low, coordinate(p)) : coordinate(p);
                m_high = any ? std::max(m_high, coordinate(p)) : coordinate(p);
                any = true;
            }
        }
        if (!any)
            return;
        const size_t count = std::clamp<size_t>(edgeCount / 8, 1, 4096);
        m_step = std::max((m_high - m_low) / static_cast<double>(count), 1e-9);
        m_bandCount = count;
        // The bands of every edge, then the size of every band, then the edges.
        struct Span {
            Edge edge;
            uint32_t from, to;
        };
        std::vector<Span> spans;
        spans.reserve(edgeCount);
        m_starts.assign(count + 1, 0);
        for (uint32_t p = 0; p < polylines.size(); ++p) {
            const auto& polyline = polylines[p];
            for (uint32_t i = 0; i + 1 < polyline.size(); ++i) {
                const double a = coordinate(polyline[i]);
                const double b = coordinate(polyline[i + 1]);
                const auto from = static_cast<uint32_t>(Band(std::min(a, b) - kMargin));
                const auto to = static_cast<uint32_t>(Band(std::max(a, b) + kMargin));
                spans.push_back({{polyline[i], polyline[i + 1], p, i}, from, to});
                for (uint32_t band = from; band <= to; ++band)
                    ++m_starts[band + 1];
            }
        }
        for (size_t band = 0; band < count; ++band)
            m_starts[band + 1] += m_starts[band];
        m_edges.resize(m_starts[count]);
        std::vector<uint32_t> filled(m_starts.begin(), m_starts.end() - 1);
        for (const Span& span : spans) {
            for (uint32_t band = span.from; band <= span.to; ++band)
                m_edges[filled[band]++] = span.edge;
        }
    }

    // The edges that may span v; nothing when v lies outside every edge.
    std::span<const Edge> At(double v) const
    {
        if (m_bandCount == 0 || v < m_low - 1e-9 || v > m_high + 1e-9)
            return {};
        const size_t band = Band(v);
        return std::span<const Edge>(m_edges.data() + m_starts[band], m_starts[band + 1] - m_starts[band]);
    }

private:
    static constexpr double kMargin = 1e-9;

    size_t Band(double v) const
    {
        // Truncation is the floor of a positive slot; floor() itself is a
        // library call here.
        const double slot = (v - m_low) / m_step;
        if (!(slot > 0))
            return 0;
        return std::min(static_cast<size_t>(slot), m_bandCount - 1);
    }

    double m_low = 0.0, m_high = 0.0, m_step = 1.0;
    size_t m_bandCount = 0;
    std::vector<uint32_t> m_starts; // band k holds m_edges[m_starts[k] .. m_starts[k + 1])
    std::vector<Edge> m_edges;
};

std::vector<CDBPoint> ContourPolyline(const IntersectPointList& records, const RecordContours::Range& range)
{
    std::vector<CDBPoint> polyline{records[range.first]};
    std::array<CDBPoint, kCurvePieces + 1> flat;
    size_t i = range.first + 1;
    while (i <= range.last) {
        const CIntersectPoint& r = records[i];
        if (r.IsOnCurve() || i + 1 > range.last) {
            polyline.push_back(r);
            ++i;
            continue;
        }
        const CIntersectPoint& c2 = records[i + 1];
        const bool closes = c2.HasFlag(PointFlag::ContourEnd) || i + 1 == range.last;
        const CDBPoint end = closes ? records[range.first] : records[i + 2];
        FlattenCubicBezier(polyline.back(), r, c2, end, flat);
        polyline.insert(polyline.end(), flat.begin() + 1, flat.end());
        i = closes ? range.last + 1 : i + 3;
    }
    polyline.push_back(records[range.first]);
    return polyline;
}

} // namespace

struct CrossingOutlineArea::Polylines {
    std::vector<std::vector<CDBPoint>> lines;
    EdgeBands byY; // for horizontal rays
    EdgeBands byX; // for vertical rays
};

CrossingOutlineArea::CrossingOutlineArea(const IntersectPointList& records) : m_polylines(std::make_unique<Polylines>())
{
    const RecordContours contours(records);
    size_t edges = 0;
    for (const RecordContours::Range& range : contours.Contours()) {
        if (records.empty())
            break;
        m_polylines->lines.push_back(ContourPolyline(records, range));
        edges += m_polylines->lines.back().size();
    }
    m_polylines->byY.Build(m_polylines->lines, edges, [](const CDBPoint& p) { return p.y; });
    m_polylines->byX.Build(m_polylines->lines, edges, [](const CDBPoint& p) { return p.x; });
}

CrossingOutlineArea::~CrossingOutlineArea() = default;

namespace {

// One ray of an inside test: from (x, y) to -30000 along x (horizontal) or y.
struct InsideRay {
    InsideRay(double x, double y, bool horizontal)
        : horizontal(horizontal), across(horizontal ? y : x), along(horizontal ? x : y), start(x, y),
          end(horizontal ? CDBPoint(kRayEnd, y) : CDBPoint(x, kRayEnd))
    {
    }

    double AcrossOf(const CDBPoint& p) const { return horizontal ? p.y : p.x; }
    double AlongOf(const CDBPoint& p) const { return horizontal ? p.x : p.y; }
    bool OnLine(const CDBPoint& p) const { return std::fabs(AcrossOf(p) - across) < kOnLine; }

    // The edge's share of the winding number at the ray's start: +1 or -1
    // when the ray crosses it, else 0.
    int WindingOf(const EdgeBands::Edge& edge, const std::vector<std::vector<CDBPoint>>& lines) const
    {
        const CDBPoint& p = edge.from;
        const CDBPoint& q = edge.to;
        // Edges that cannot reach the ray's line, or lie wholly beyond its
        // start, cannot cross it.
        if (std::min(AcrossOf(p), AcrossOf(q)) > across + 1e-9 || std::max(AcrossOf(p), AcrossOf(q)) < across - 1e-9)
            return 0;
        if (std::min(AlongOf(p), AlongOf(q)) > along + 1e-9)
            return 0;
        if (PointsNear(p, q, kOnLine) || (OnLine(p) && OnLine(q)))
            return 0;
        if (OnLine(p) && !LeavesToOtherSide(lines[edge.polyline], edge.index, q))
            return 0;
        CDBPoint crossing;
        if (!IntersectSegmentsExclusive(start, end, p, q, crossing))
            return 0;
        if (horizontal)
            return p.y > q.y ? 1 : (p.y < q.y ? -1 : 0);
        return p.x < q.x ? 1 : (p.x > q.x ? -1 : 0);
    }

    // The polyline only touches the ray at point `index` when it comes from
    // and leaves to the same side.
    bool LeavesToOtherSide(const std::vector<CDBPoint>& line, size_t index, const CDBPoint& q) const
    {
        const size_t unique = line.size() - 1; // the last point repeats the first
        size_t k = index;
        bool found = false;
        for (size_t step = 0; step < unique && !found; ++step) {
            k = k == 0 ? unique - 1 : k - 1;
            found = !OnLine(line[k]);
        }
        return found && (AcrossOf(line[k]) > across) != (AcrossOf(q) > across);
    }

    bool horizontal;
    double across; // the ray's line
    double along;  // the ray runs from here downwards
    CDBPoint start, end;
};

} // namespace

bool CrossingOutlineArea::Contains(double x, double y, bool horizontal) const
{
    const InsideRay ray(x, y, horizontal);
    int winding = 0;
    for (const EdgeBands::Edge& edge : (horizontal ? m_polylines->byY : m_polylines->byX).At(ray.across))
        winding += ray.WindingOf(edge, m_polylines->lines);
    return winding != 0;
}

int32_t CrossingOutlineArea::ClassOfProbes(const CDBPoint& right, const CDBPoint& left, bool horizontal) const
{
    const bool rightIn = Contains(right.x, right.y, horizontal);
    const bool leftIn = Contains(left.x, left.y, horizontal);
    if (rightIn && leftIn)
        return SideClassValue::BothFilled;
    if (leftIn)
        return SideClassValue::LeftFilled;
    return rightIn ? SideClassValue::RightFilled : SideClassValue::Neither;
}

int32_t CrossingOutlineArea::ProbeSegmentSides(const CDBPoint& p0, const CDBPoint& p1, double length,
                                               double distance) const
{
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const CDBPoint q(p0.x + dx * distance / length, p0.y + dy * distance / length);
    const double g = std::min(1e-6, length / 20.0);
    const CDBPoint right(q.x + g * dy / length, q.y - g * dx / length);
    const CDBPoint left(q.x - g * dy / length, q.y + g * dx / length);
    return ClassOfProbes(right, left, std::fabs(dx) <= std::fabs(dy));
}

int32_t CrossingOutlineArea::ClassifyLineSide(const CDBPoint& p0, const CDBPoint& p1) const
{
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    if (length < 1e-11)
        return SideClassValue::BothFilled;
    std::array<int, 4> votes{};
    constexpr std::array<double, 3> kShares{0.25, 0.5, 0.75};
    for (size_t i = 0; i < kShares.size() && !MajoritySettled(votes, int(kShares.size() - i)); ++i)
        ++votes[static_cast<size_t>(ProbeSegmentSides(p0, p1, length, length * kShares[i]))];
    return MajorityClass(votes);
}

int32_t CrossingOutlineArea::ClassifyCurveSide(const CDBPoint& point, const CDBPoint& direction) const
{
    const double length = std::hypot(direction.x, direction.y);
    if (length == 0.0)
        return SideClassValue::Neither;
    constexpr double kOffset = 1e-7;
    const double nx = -direction.y / length * kOffset;
    const double ny = direction.x / length * kOffset;
    return ClassOfProbes(CDBPoint(point.x - nx, point.y - ny), CDBPoint(point.x + nx, point.y + ny),
                         std::fabs(direction.x) <= std::fabs(direction.y));
}

namespace {

constexpr uint32_t kCopied = IntersectMark::SideCopied;

void ClassifyCurve(IntersectPointList& records, const CrossingOutlineArea& area, size_t start, size_t c1,
                   size_t c2, size_t end)
{
    const CDBPoint p0 = records[start], p1 = records[c1], p2 = records[c2], p3 = records[end];
    auto markCopied = [&] {
        records[c1].marks |= kCopied;
        records[c2].marks |= kCopied;
    };
    if (p0 == p1 && p0 == p2 && p0 == p3) {
        markCopied();
        return;
    }
    std::array<CDBPoint, kCurvePieces + 1> flat;
    FlattenCubicBezier(p0, p1, p2, p3, flat);
    std::array<int, 4> votes{};
    int counted = 0;
    constexpr std::array<size_t, 5> kProbes{4, 12, 20, 28, 36};
    for (size_t i = 0; i < kProbes.size() && !MajoritySettled(votes, int(kProbes.size() - i)); ++i) {
        const size_t k = kProbes[i];
        if (std::fabs(flat[k].x - flat[k + 1].x) <= 1e-6 && std::fabs(flat[k].y - flat[k + 1].y) <= 1e-6)
            continue;
        const CDBPoint direction(flat[k + 1].x - flat[k - 1].x, flat[k + 1].y - flat[k - 1].y);
        ++votes[static_cast<size_t>(area.ClassifyCurveSide(flat[k], direction))];
        ++counted;
    }
    if (counted == 0) {
        markCopied();
        return;
    }
    records[c1].sideClass = records[c2].sideClass = MajorityClass(votes);
}

void ClassifyStraight(IntersectPointList& records, const CrossingOutlineArea& area, size_t from, size_t to,
                      size_t target)
{
    if (records[from] == records[to])
        records[target].marks |= kCopied;
    else
        records[target].sideClass = area.ClassifyLineSide(records[from], records[to]);
}

// Marked records take the class of the nearest earlier unmarked record of
// their contour, searching backwards round the contour.
void CopyClassesForward(IntersectPointList& records, const RecordContours& contours, const RecordContours::Range& range)
{
    for (size_t i = range.first; i <= range.last; ++i) {
        if (!(records[i].marks & kCopied))
            continue;
        size_t k = i;
        for (size_t step = 1; step < range.size(); ++step) {
            k = contours.Previous(k);
            if (!(records[k].marks & kCopied)) {
                records[i].sideClass = records[k].sideClass;
                break;
            }
        }
    }
}

} // namespace

void ClassifyOutlineSegments(IntersectPointList& records)
{
    const CrossingOutlineArea area(records);
    const RecordContours contours(records);
    for (const RecordContours::Range& range : contours.Contours()) {
        for (size_t i = range.first; i <= range.last; ++i) {
            const CIntersectPoint& r = records[i];
            if (r.IsOnCurve()) {
                if (i != range.first) {
                    if (records[i - 1].IsOnCurve())
                        ClassifyStraight(records, area, i - 1, i, i);
                    else
                        records[i].marks |= kCopied;
                }
                if (i == range.last && i != range.first)
                    ClassifyStraight(records, area, i, range.first, range.first);
                continue;
            }
            if (i == range.first || i + 1 > range.last)
                continue;
            const bool closes = records[i + 1].HasFlag(PointFlag::ContourEnd) || i + 1 == range.last;
            ClassifyCurve(records, area, i - 1, i, i + 1, closes ? range.first : i + 2);
            if (closes)
                records[range.first].marks |= kCopied;
            ++i;
        }
        CopyClassesForward(records, contours, range);
    }
}

bool IsPointInsideCrossingOutline(double x, double y, bool horizontal, const IntersectPointList& records)
{
    return CrossingOutlineArea(records).Contains(x, y, horizontal);
}

int32_t ClassifyLineSide(const CDBPoint& p0, const CDBPoint& p1, const IntersectPointList& records)
{
    return CrossingOutlineArea(records).ClassifyLineSide(p0, p1);
}

int32_t ProbeSegmentSides(const CDBPoint& p0, const CDBPoint& p1, const IntersectPointList& records, double length,
                          double distance)
{
    return CrossingOutlineArea(records).ProbeSegmentSides(p0, p1, length, distance);
}

int32_t ClassifyCurveSide(const CDBPoint& point, const CDBPoint& direction, const IntersectPointList& records)
{
    return CrossingOutlineArea(records).ClassifyCurveSide(point, direction);
}
