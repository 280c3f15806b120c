#include "geometry/SideClass.h"

#include "geometry/CubicBezier.h"
#include "geometry/OverlapRemovalRecords.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

namespace {

constexpr size_t kSideCurvePieces = 40;
constexpr double kOnLine = 1e-11;
constexpr double kRayEnd = -30000.0;

// The class of a piece from the winding numbers on its right and left,
// handing them on when asked.
int32_t ClassOfWindingPair(int rightWinding, int leftWinding, SideWindings* windings)
{
    if (windings)
        *windings = {rightWinding, leftWinding};
    const bool rightIn = rightWinding != 0;
    const bool leftIn = leftWinding != 0;
    if (rightIn && leftIn)
        return SideClassValue::BothFilled;
    if (leftIn)
        return SideClassValue::LeftFilled;
    return rightIn ? SideClassValue::RightFilled : SideClassValue::Neither;
}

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

} // namespace

// The flattened contours' edges and boxes have a namespace of their own:
// CrossingOutlineArea::Polylines holds them, and a member type of a class
// that other files see may not hold types private to this file.
namespace SideClassPolylines {

// A straight piece of a flattened contour, from point `index` of its polyline
// to the next.
struct PolylineEdge {
    CDBPoint from, to;
    uint32_t polyline;
    uint32_t index;
};

// Coordinates within this bound keep the rounding of a ray's crossing with an
// edge below 6e-12 (six roundings of a difference of at most twice the bound),
// inside the 1e-11 the crossing test allows: there an edge crossed well away
// from its ends and from the ray's start is crossed for certain.
constexpr double kModest = 4096.0;
// How far from its ends and from the ray's start such a crossing lies.
constexpr double kClear = 1e-4;

// An edge as the rays of one direction see it: its spans across and along
// them, and its share of the winding number when a ray crosses it.
struct EdgeSpan {
    double acrossLow, acrossHigh;
    double alongLow, alongHigh;
    int32_t share;
    int32_t modest; // 1 when every coordinate lies within kModest
};

// The edges of the polylines seen from one direction. A polyline is cut into
// runs along which the coordinate across the rays never turns back; a ray's
// line then meets a run in one stretch of consecutive edges, found by binary
// search. Runs are grouped by the band of the coordinate across the rays they
// span. A curve is flattened into 40 edges but has at most three such runs, so
// the bands hold few entries and are quick to build; an edge's span is worked
// out only when a ray reaches it.
class EdgeBands {
public:
    // A stretch of edges [first, last) of one polyline, monotone across the
    // rays (rising when `rising`), with its box.
    struct Run {
        uint32_t first, last;
        double acrossLow, acrossHigh, alongLow;
        bool rising;
        double startKey; // the key of the first edge's start
    };

    void Build(const std::vector<std::vector<CDBPoint>>& lines, const std::vector<PolylineEdge>& edges,
               bool horizontal)
    {
        m_bandCount = 0; // no band until there are edges, whatever a former outline left
        if (edges.empty())
            return;
        m_edges = &edges;
        m_horizontal = horizontal;
        CutRuns(lines, horizontal);
        // Runs nearest the rays' far end first: every band then lists its
        // runs in that order, and a ray stops at the first run that starts
        // beyond its reach.
        std::sort(m_runs.begin(), m_runs.end(), [](const Run& a, const Run& b) { return a.alongLow < b.alongLow; });
        FillEndKeys(edges, horizontal);
        m_low = m_runs.front().acrossLow;
        m_high = m_runs.front().acrossHigh;
        for (const Run& run : m_runs) {
            m_low = std::min(m_low, run.acrossLow);
            m_high = std::max(m_high, run.acrossHigh);
        }
        const size_t count = std::clamp<size_t>(m_runs.size(), 1, 4096);
        m_bandWidth = std::max((m_high - m_low) / static_cast<double>(count), 1e-9);
        m_perBand = 1.0 / m_bandWidth;
        m_bandCount = count;
        // The size of every band (as the count of runs starting minus those
        // ended before it), then the runs into their bands.
        m_runBands.resize(m_runs.size());
        m_starts.assign(count + 1, 0);
        for (size_t r = 0; r < m_runs.size(); ++r) {
            m_runBands[r] = {Band(m_runs[r].acrossLow - kMargin), Band(m_runs[r].acrossHigh + kMargin)};
            for (uint32_t band = m_runBands[r].first; band <= m_runBands[r].second; ++band)
                ++m_starts[band + 1];
        }
        for (size_t band = 0; band < count; ++band)
            m_starts[band + 1] += m_starts[band];
        m_members.resize(m_starts[count]);
        m_filled.assign(m_starts.begin(), m_starts.end() - 1);
        for (uint32_t r = 0; r < m_runs.size(); ++r)
            AddRunToBands(r);
    }

    // A run in a band, with the first of its edges whose end key reaches the
    // band's floor for the run's direction: a search for a ray in the band
    // starts there instead of at the run's first edge.
    struct Member {
        uint32_t run;
        uint32_t start;
    };

    // The runs of one band, and the floors of their keys there (rising and
    // falling runs).
    struct BandMembers {
        const Member* first = nullptr;
        const Member* last = nullptr;
        double risingFloor = 0.0, fallingFloor = 0.0;
        const Member* begin() const { return first; }
        const Member* end() const { return last; }
        double Floor(const Run& run) const { return run.rising ? risingFloor : fallingFloor; }
    };

    // The runs that may span v; nothing when v lies outside every edge.
    BandMembers At(double v) const
    {
        if (m_bandCount == 0 || v < m_low - 1e-9 || v > m_high + 1e-9)
            return {};
        const uint32_t band = Band(v);
        const Member* members = m_members.data();
        return {members + m_starts[band], members + m_starts[band + 1], RisingFloor(band), FallingFloor(band)};
    }

    const Run& RunAt(uint32_t run) const { return m_runs[run]; }

    // Calls visit(edge, span) for every edge of the run whose span across
    // reaches into [low, high]; the run's other edges lie wholly beside that
    // range. Along a run the edges' ends rise (or fall) across the rays, so
    // the first such edge is found on their keys: stepping on from the
    // member's start (a ray within its band seldom passes more than a dozen
    // edges, and the steps read neighbouring keys), else by binary search.
    template <class Visit>
    void ForEdgesMeeting(const Member& member, double floor, double low, double high, Visit visit) const
    {
        const Run& run = m_runs[member.run];
        // On the keys (negated on a falling run) the test is that of a rising
        // run: the first edge whose end does not lie below the range, then
        // every edge whose start does not lie above it.
        const double below = run.rising ? low : -high;
        const double above = run.rising ? high : -low;
        const double* const keys = m_endKeys.data();
        size_t e = member.start;
        constexpr size_t kSteps = 16;
        if (below >= floor) {
            const size_t stop = std::min<size_t>(run.last, e + kSteps);
            while (e < stop && keys[e] < below)
                ++e;
            if (e == stop && e < run.last)
                e = FirstKeyNotBelow(e, run.last, below);
        } else {
            e = FirstKeyNotBelow(run.first, run.last, below);
        }
        const PolylineEdge* const edges = m_edges->data();
        for (; e < run.last && !((e == run.first ? run.startKey : keys[e - 1]) > above); ++e)
            visit(static_cast<uint32_t>(e), SpanOf(edges[e], m_horizontal));
    }

    static EdgeSpan SpanOf(const PolylineEdge& edge, bool horizontal)
    {
        const CDBPoint& p = edge.from;
        const CDBPoint& q = edge.to;
        const double a0 = horizontal ? p.y : p.x, a1 = horizontal ? q.y : q.x;
        const double l0 = horizontal ? p.x : p.y, l1 = horizontal ? q.x : q.y;
        // A horizontal ray counts edges running down, a vertical one edges
        // running right; only edges that span the ray's line use it.
        const int32_t share = horizontal ? (p.y > q.y ? 1 : -1) : (p.x < q.x ? 1 : -1);
        const bool modest = (std::fabs(a0) <= kModest) & (std::fabs(a1) <= kModest) & (std::fabs(l0) <= kModest)
                          & (std::fabs(l1) <= kModest);
        return {std::min(a0, a1), std::max(a0, a1), std::min(l0, l1), std::max(l0, l1), share, modest ? 1 : 0};
    }

private:
    static constexpr double kMargin = 1e-9;

    // Cuts the edges of every polyline into runs that never turn back across
    // the rays; an edge parallel to the rays joins the run it meets. Walks
    // the polylines' points, in the order their edges were listed.
    void CutRuns(const std::vector<std::vector<CDBPoint>>& lines, bool horizontal)
    {
        m_runs.clear();
        if (horizontal)
            CutRunsAlong(lines, [](const CDBPoint& p) { return p.y; }, [](const CDBPoint& p) { return p.x; });
        else
            CutRunsAlong(lines, [](const CDBPoint& p) { return p.x; }, [](const CDBPoint& p) { return p.y; });
    }

    template <class Across, class Along>
    void CutRunsAlong(const std::vector<std::vector<CDBPoint>>& lines, Across across, Along along)
    {
        uint32_t e = 0;
        for (const std::vector<CDBPoint>& line : lines) {
            if (line.size() < 2)
                continue;
            double a0 = across(line[0]), l0 = along(line[0]);
            m_runs.push_back({e, e, a0, a0, l0, true, a0});
            int direction = 0;
            for (size_t i = 1; i < line.size(); ++i, ++e) {
                const double a1 = across(line[i]), l1 = along(line[i]);
                const int step = a1 > a0 ? 1 : (a1 < a0 ? -1 : 0);
                if (step != 0 && direction != 0 && step != direction) {
                    m_runs.push_back({e, e, a0, a0, l0, true, a0});
                    direction = 0;
                }
                // An edge's start is the end of the edge before it, or the
                // point its run began with: only its end widens the run.
                Run& run = m_runs.back();
                run.last = e + 1;
                run.acrossLow = std::min(run.acrossLow, a1);
                run.acrossHigh = std::max(run.acrossHigh, a1);
                run.alongLow = std::min(run.alongLow, l1);
                if (step != 0) {
                    direction = step;
                    run.rising = step > 0;
                }
                a0 = a1;
                l0 = l1;
            }
        }
    }

    // The first edge in [first, last) whose end key is not below `below`
    // (last when none): a binary search, without branches, as the outcome of
    // each halving is unpredictable.
    size_t FirstKeyNotBelow(size_t first, size_t last, double below) const
    {
        const double* const keys = m_endKeys.data();
        const double* base = keys + first;
        size_t count = last - first;
        while (count > 1) {
            const size_t half = count / 2;
            base = base[half] < below ? base + half : base;
            count -= half;
        }
        return static_cast<size_t>(base - keys) + (*base < below ? 1 : 0);
    }

    // How far below (above) a band a ray within it may look: its line's
    // tolerance, the two probes' distance and the rounding of Band().
    static constexpr double kFloorSlack = 1e-3;
    double RisingFloor(uint32_t band) const { return m_low + band * m_bandWidth - kFloorSlack; }
    double FallingFloor(uint32_t band) const { return -(m_low + (band + 1) * m_bandWidth + kFloorSlack); }

    // Enters the run in the bands it spans, each with its start edge. Along
    // a rising run the floors rise with the band, along a falling one they
    // fall: one pass over the run's edges serves all its bands.
    void AddRunToBands(uint32_t r)
    {
        const Run& run = m_runs[r];
        const auto [lowBand, highBand] = m_runBands[r];
        uint32_t e = run.first;
        auto startAt = [&](double floor) {
            while (e < run.last && m_endKeys[e] < floor)
                ++e;
            return e;
        };
        if (run.rising) {
            for (uint32_t band = lowBand; band <= highBand; ++band)
                m_members[m_filled[band]++] = {r, startAt(RisingFloor(band))};
        } else {
            for (uint32_t band = highBand + 1; band-- > lowBand;)
                m_members[m_filled[band]++] = {r, startAt(FallingFloor(band))};
        }
    }

    // Each edge's key: where its end lies across the rays, negated on a
    // falling run so that the keys rise along every run. Kept apart from the
    // edges, the binary searches read a few cache lines instead of many.
    void FillEndKeys(const std::vector<PolylineEdge>& edges, bool horizontal)
    {
        m_endKeys.resize(edges.size());
        for (Run& run : m_runs) {
            const double sign = run.rising ? 1.0 : -1.0;
            run.startKey *= sign;
            for (uint32_t e = run.first; e < run.last; ++e)
                m_endKeys[e] = sign * (horizontal ? edges[e].to.y : edges[e].to.x);
        }
    }

    // Non-decreasing in v, so that a run's bands hold every v it spans.
    uint32_t Band(double v) const
    {
        // Truncation is the floor of a positive slot; floor() itself is a
        // library call here.
        const double slot = (v - m_low) * m_perBand;
        if (!(slot > 0))
            return 0;
        return static_cast<uint32_t>(std::min(slot, static_cast<double>(m_bandCount - 1)));
    }

    const std::vector<PolylineEdge>* m_edges = nullptr;
    bool m_horizontal = true;
    std::vector<Run> m_runs;
    std::vector<double> m_endKeys;
    std::vector<std::pair<uint32_t, uint32_t>> m_runBands; // first and last band of each run
    double m_low = 0.0, m_high = 0.0, m_perBand = 1.0, m_bandWidth = 1.0;
    size_t m_bandCount = 0;
    std::vector<uint32_t> m_starts; // band k holds m_members[m_starts[k] .. m_starts[k + 1])
    std::vector<Member> m_members;
    std::vector<uint32_t> m_filled;
};

} // namespace SideClassPolylines

namespace {
using namespace SideClassPolylines;

void ContourPolyline(const IntersectPointList& records, const RecordContours::Range& range,
                     std::vector<CDBPoint>& polyline)
{
    polyline.assign(1, records[range.first]);
    std::array<CDBPoint, kSideCurvePieces + 1> flat;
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
}

} // namespace

namespace SideClassPolylines {

// A box around edges [first, last) of polyline `line` (edge i runs from its
// point i to the next): a ray whose line or reach misses it meets none of
// them. A polyline's box holds the range of its chunks' boxes instead.
struct EdgeBox {
    double lowX, highX, lowY, highY;
    uint32_t first, last;
    uint32_t line;

    // Whether no edge inside lies within [lineLow, lineHigh] across the rays
    // of this direction and before `reach` along them.
    bool Misses(double lineLow, double lineHigh, double reach, bool horizontal) const
    {
        const double acrossLow = horizontal ? lowY : lowX;
        const double acrossHigh = horizontal ? highY : highX;
        const double alongLow = horizontal ? lowX : lowY;
        return (acrossLow > lineHigh) | (acrossHigh < lineLow) | (alongLow > reach);
    }
    void Take(const CDBPoint& p)
    {
        lowX = std::min(lowX, p.x);
        highX = std::max(highX, p.x);
        lowY = std::min(lowY, p.y);
        highY = std::max(highY, p.y);
    }
};
constexpr uint32_t kChunkEdges = 16;

// Bands cost about as much to build as some dozens of inside tests cost
// without them, each looking into the boxes of the polylines its rays meet.
// As the winding numbers handed on across crossings leave most outlines
// with fewer tests than that, the first tests of a direction go without.
constexpr uint32_t kProbesBeforeBands = 64;

} // namespace SideClassPolylines

struct CrossingOutlineArea::Polylines {
    std::vector<std::vector<CDBPoint>> lines;
    std::vector<PolylineEdge> edges; // for the bands, once built
    bool edgesListed = false;
    std::vector<EdgeBox> lineBoxes;  // chunks [first, last) of each polyline
    std::vector<EdgeBox> chunkBoxes; // edges [first, last), kChunkEdges at most
    EdgeBands byY; // for horizontal rays, once built
    EdgeBands byX; // for vertical rays, once built
    bool builtY = false, builtX = false;
    uint32_t probesY = 0, probesX = 0;

    // The bands for rays of this direction once they pay, else nothing.
    const EdgeBands* BandsFor(bool horizontal)
    {
        bool& built = horizontal ? builtY : builtX;
        uint32_t& probes = horizontal ? probesY : probesX;
        if (!built && ++probes > kProbesBeforeBands) {
            ListEdges();
            (horizontal ? byY : byX).Build(lines, edges, horizontal);
            built = true;
        }
        return built ? (horizontal ? &byY : &byX) : nullptr;
    }

    void BuildBoxes();
    void ListEdges();
};

void CrossingOutlineArea::Polylines::ListEdges()
{
    if (edgesListed)
        return;
    edgesListed = true;
    size_t points = 0;
    for (const std::vector<CDBPoint>& line : lines)
        points += line.size();
    edges.clear();
    edges.reserve(points);
    for (uint32_t p = 0; p < lines.size(); ++p) {
        const std::vector<CDBPoint>& polyline = lines[p];
        for (uint32_t i = 0; i + 1 < polyline.size(); ++i)
            edges.push_back({polyline[i], polyline[i + 1], p, i});
    }
}

void CrossingOutlineArea::Polylines::BuildBoxes()
{
    lineBoxes.clear();
    chunkBoxes.clear();
    for (uint32_t p = 0; p < lines.size(); ++p) {
        const std::vector<CDBPoint>& line = lines[p];
        if (line.size() < 2)
            continue;
        const auto edgeCount = static_cast<uint32_t>(line.size() - 1);
        EdgeBox whole{line[0].x, line[0].x, line[0].y, line[0].y, static_cast<uint32_t>(chunkBoxes.size()), 0, p};
        for (uint32_t first = 0; first < edgeCount; first += kChunkEdges) {
            const uint32_t last = std::min(edgeCount, first + kChunkEdges);
            EdgeBox chunk{line[first].x, line[first].x, line[first].y, line[first].y, first, last, p};
            for (uint32_t i = first + 1; i <= last; ++i)
                chunk.Take(line[i]);
            whole.Take(CDBPoint(chunk.lowX, chunk.lowY));
            whole.Take(CDBPoint(chunk.highX, chunk.highY));
            chunkBoxes.push_back(chunk);
        }
        whole.last = static_cast<uint32_t>(chunkBoxes.size());
        lineBoxes.push_back(whole);
    }
}

// The next area takes over the storage of the last one given up on this
// thread, and its vectors' room with it, instead of allocating anew for every
// outline a removal classifies.
std::unique_ptr<CrossingOutlineArea::Polylines>& CrossingOutlineArea::Spare()
{
    thread_local std::unique_ptr<Polylines> spare;
    return spare;
}

CrossingOutlineArea::CrossingOutlineArea(const IntersectPointList& records)
    : m_polylines(Spare() ? std::move(Spare()) : std::make_unique<Polylines>())
{
    const RecordContours contours(records);
    std::vector<std::vector<CDBPoint>>& lines = m_polylines->lines;
    // Lines beyond this outline's contours stay, empty: no edge comes from
    // them.
    for (std::vector<CDBPoint>& line : lines)
        line.clear();
    size_t used = 0;
    for (const RecordContours::Range& range : contours.Contours()) {
        if (records.empty())
            break;
        if (used == lines.size())
            lines.emplace_back();
        ContourPolyline(records, range, lines[used++]);
    }
    m_polylines->edgesListed = false;
    m_polylines->BuildBoxes();
    m_polylines->builtY = m_polylines->builtX = false;
    m_polylines->probesY = m_polylines->probesX = 0;
}

CrossingOutlineArea::~CrossingOutlineArea()
{
    if (!Spare())
        Spare() = std::move(m_polylines);
}

namespace {

// What an edge's span is compared with to settle it without examining the
// edge: the ray's line within 1e-9 and its reach (an edge beyond them cannot
// cross the ray), and the clear bounds (an edge within them surely does).
struct RayBounds {
    double lineLow, lineHigh, reach;
    double clearLow, clearHigh, clearReach;
    int32_t modest; // 1 when the start lies within kModest

    // Bitwise rather than logical: the outcomes follow no pattern a branch
    // could predict.
    bool Clear(const EdgeSpan& s) const
    {
        return (s.acrossLow < clearLow) & (s.acrossHigh > clearHigh) & (s.alongHigh < clearReach)
             & ((s.modest & modest) != 0);
    }
    bool Meets(const EdgeSpan& s) const
    {
        return !(s.acrossLow > lineHigh) & !(s.acrossHigh < lineLow) & !(s.alongLow > reach);
    }
    // Bounds that hold for both rays at once: an edge beyond them is missed
    // by both, one within the clear ones crossed by both.
    static RayBounds Either(const RayBounds& a, const RayBounds& b)
    {
        return {std::min(a.lineLow, b.lineLow),   std::max(a.lineHigh, b.lineHigh),
                std::max(a.reach, b.reach),       std::min(a.clearLow, b.clearLow),
                std::max(a.clearHigh, b.clearHigh), std::min(a.clearReach, b.clearReach),
                a.modest & b.modest};
    }
};

// One ray of an inside test: from (x, y) to -30000 along x (horizontal) or y.
struct InsideRay {
    InsideRay(double x, double y, bool horizontal)
        : horizontal(horizontal), across(horizontal ? y : x), along(horizontal ? x : y), start(x, y),
          end(horizontal ? CDBPoint(kRayEnd, y) : CDBPoint(x, kRayEnd)),
          bounds{across - 1e-9,   across + 1e-9,   along + 1e-9,
                 across - kClear, across + kClear, along - kClear,
                 std::fabs(x) <= kModest && std::fabs(y) <= kModest ? 1 : 0}
    {
    }

    // WindingOf, with most edges settled from their spans alone: only those
    // crossed near an end or near the ray's start are examined.
    int ShareOf(const EdgeSpan& s, const PolylineEdge& edge, const std::vector<std::vector<CDBPoint>>& lines) const
    {
        const bool clear = bounds.Clear(s);
        if (bounds.Meets(s) & !clear)
            return WindingOf(edge, lines);
        return clear ? s.share : 0;
    }

    double AcrossOf(const CDBPoint& p) const { return horizontal ? p.y : p.x; }
    double AlongOf(const CDBPoint& p) const { return horizontal ? p.x : p.y; }
    bool OnLine(const CDBPoint& p) const { return std::fabs(AcrossOf(p) - across) < kOnLine; }

    // The edge's share of the winding number at the ray's start: +1 or -1
    // when the ray crosses it, else 0. Only for an edge whose span meets the
    // ray's line and reach (bounds.Meets): others cannot cross it.
    int WindingOf(const PolylineEdge& edge, const std::vector<std::vector<CDBPoint>>& lines) const
    {
        const CDBPoint& p = edge.from;
        const CDBPoint& q = edge.to;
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
    RayBounds bounds;
};

// Whether a run can hold an edge that meets a ray within these bounds.
bool RunMeets(const EdgeBands::Run& run, const RayBounds& bounds)
{
    return !(run.acrossLow > bounds.lineHigh) & !(run.acrossHigh < bounds.lineLow) & !(run.alongLow > bounds.reach);
}

int WindingAlong(const InsideRay& ray, const EdgeBands& bands, const std::vector<PolylineEdge>& edges,
                 const std::vector<std::vector<CDBPoint>>& lines)
{
    int winding = 0;
    const EdgeBands::BandMembers band = bands.At(ray.across);
    for (const EdgeBands::Member& member : band) {
        const EdgeBands::Run& run = bands.RunAt(member.run);
        if (run.alongLow > ray.bounds.reach)
            break; // so do the runs after it in the band
        if (!RunMeets(run, ray.bounds))
            continue;
        bands.ForEdgesMeeting(member, band.Floor(run), ray.bounds.lineLow, ray.bounds.lineHigh,
                              [&](uint32_t edge, const EdgeSpan& span) {
            winding += ray.ShareOf(span, edges[edge], lines);
        });
    }
    return winding;
}

} // namespace

namespace {

// WindingAlong without bands, for one ray or two of one direction at once
// (the probes beside a piece, a hair apart, meet nearly the same boxes):
// every edge of the chunks of the polylines whose boxes a ray's line and
// reach meet. Edges outside them cannot count.
template <class Polylines, size_t N>
std::array<int, N> WindingsOverBoxes(const std::array<const InsideRay*, N>& rays, const Polylines& p)
{
    const bool horizontal = rays[0]->horizontal;
    double lineLow = rays[0]->bounds.lineLow, lineHigh = rays[0]->bounds.lineHigh, reach = rays[0]->bounds.reach;
    for (const InsideRay* ray : rays) {
        lineLow = std::min(lineLow, ray->bounds.lineLow);
        lineHigh = std::max(lineHigh, ray->bounds.lineHigh);
        reach = std::max(reach, ray->bounds.reach);
    }
    std::array<int, N> windings{};
    for (const EdgeBox& line : p.lineBoxes) {
        if (line.Misses(lineLow, lineHigh, reach, horizontal))
            continue;
        for (uint32_t c = line.first; c < line.last; ++c) {
            const EdgeBox& chunk = p.chunkBoxes[c];
            if (chunk.Misses(lineLow, lineHigh, reach, horizontal))
                continue;
            const std::vector<CDBPoint>& points = p.lines[chunk.line];
            for (uint32_t e = chunk.first; e < chunk.last; ++e) {
                const double a0 = horizontal ? points[e].y : points[e].x;
                const double a1 = horizontal ? points[e + 1].y : points[e + 1].x;
                if ((a0 > lineHigh && a1 > lineHigh) || (a0 < lineLow && a1 < lineLow))
                    continue; // wholly beside the rays' lines: it cannot count
                const PolylineEdge edge{points[e], points[e + 1], chunk.line, e};
                const EdgeSpan span = EdgeBands::SpanOf(edge, horizontal);
                for (size_t r = 0; r < N; ++r)
                    windings[r] += rays[r]->ShareOf(span, edge, p.lines);
            }
        }
    }
    return windings;
}

} // namespace

bool CrossingOutlineArea::Contains(double x, double y, bool horizontal) const
{
    const InsideRay ray(x, y, horizontal);
    const EdgeBands* bands = m_polylines->BandsFor(horizontal);
    if (bands)
        return WindingAlong(ray, *bands, m_polylines->edges, m_polylines->lines) != 0;
    return WindingsOverBoxes(std::array<const InsideRay*, 1>{&ray}, *m_polylines)[0] != 0;
}

int32_t CrossingOutlineArea::ClassOfProbes(const CDBPoint& right, const CDBPoint& left, bool horizontal,
                                           SideWindings* windings) const
{
    const InsideRay rightRay(right.x, right.y, horizontal);
    const InsideRay leftRay(left.x, left.y, horizontal);
    const EdgeBands* built = m_polylines->BandsFor(horizontal);
    if (!built) {
        const auto both = WindingsOverBoxes(std::array<const InsideRay*, 2>{&rightRay, &leftRay}, *m_polylines);
        return ClassOfWindingPair(both[0], both[1], windings);
    }
    // The two probes lie a hair apart and nearly always in one band: one pass
    // over it serves both.
    const EdgeBands& bands = *built;
    const EdgeBands::BandMembers rightBand = bands.At(rightRay.across);
    const EdgeBands::BandMembers leftBand = bands.At(leftRay.across);
    int rightWinding = 0, leftWinding = 0;
    if (rightBand.begin() == leftBand.begin() && rightBand.end() == leftBand.end()) {
        // Edges the bounds of both rays settle are counted once for both;
        // only the few left are put to each ray on its own.
        const RayBounds either = RayBounds::Either(rightRay.bounds, leftRay.bounds);
        int both = 0;
        for (const EdgeBands::Member& member : rightBand) {
            const EdgeBands::Run& run = bands.RunAt(member.run);
            if (run.alongLow > either.reach)
                break; // so do the runs after it in the band
            if (!RunMeets(run, either))
                continue;
            bands.ForEdgesMeeting(member, rightBand.Floor(run), either.lineLow, either.lineHigh,
                                  [&](uint32_t e, const EdgeSpan& span) {
                const bool clear = either.Clear(span);
                const bool meets = either.Meets(span);
                both += clear ? span.share : 0;
                if (meets & !clear) {
                    const PolylineEdge& edge = m_polylines->edges[e];
                    rightWinding += rightRay.ShareOf(span, edge, m_polylines->lines);
                    leftWinding += leftRay.ShareOf(span, edge, m_polylines->lines);
                }
            });
        }
        rightWinding += both;
        leftWinding += both;
    } else {
        rightWinding = WindingAlong(rightRay, bands, m_polylines->edges, m_polylines->lines);
        leftWinding = WindingAlong(leftRay, bands, m_polylines->edges, m_polylines->lines);
    }
    return ClassOfWindingPair(rightWinding, leftWinding, windings);
}

int32_t CrossingOutlineArea::ProbeSegmentSides(const CDBPoint& p0, const CDBPoint& p1, double length,
                                               double distance, SideWindings* windings) const
{
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    const CDBPoint q(p0.x + dx * distance / length, p0.y + dy * distance / length);
    const double g = std::min(1e-6, length / 20.0);
    const CDBPoint right(q.x + g * dy / length, q.y - g * dx / length);
    const CDBPoint left(q.x - g * dy / length, q.y + g * dx / length);
    return ClassOfProbes(right, left, std::fabs(dx) <= std::fabs(dy), windings);
}

int32_t CrossingOutlineArea::ClassifyLineSide(const CDBPoint& p0, const CDBPoint& p1, SideWindings* windings,
                                              bool* found) const
{
    if (found)
        *found = false;
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    if (length < 1e-11)
        return SideClassValue::BothFilled;
    std::array<int, 4> votes{};
    std::array<SideWindings, 4> byClass{};
    constexpr std::array<double, 3> kShares{0.25, 0.5, 0.75};
    for (size_t i = 0; i < kShares.size() && !MajoritySettled(votes, int(kShares.size() - i)); ++i) {
        SideWindings probed;
        const auto sideClass = static_cast<size_t>(ProbeSegmentSides(p0, p1, length, length * kShares[i], &probed));
        if (votes[sideClass]++ == 0)
            byClass[sideClass] = probed;
    }
    const int32_t majority = MajorityClass(votes);
    if (windings && found && votes[static_cast<size_t>(majority)] > 0) {
        *windings = byClass[static_cast<size_t>(majority)];
        *found = true;
    }
    return majority;
}

int32_t CrossingOutlineArea::ClassifyCurveSide(const CDBPoint& point, const CDBPoint& direction,
                                               SideWindings* windings) const
{
    const double length = std::hypot(direction.x, direction.y);
    if (length == 0.0)
        return SideClassValue::Neither;
    constexpr double kOffset = 1e-7;
    const double nx = -direction.y / length * kOffset;
    const double ny = direction.x / length * kOffset;
    return ClassOfProbes(CDBPoint(point.x - nx, point.y - ny), CDBPoint(point.x + nx, point.y + ny),
                         std::fabs(direction.x) <= std::fabs(direction.y), windings);
}

namespace {

constexpr uint32_t kCopied = IntersectMark::SideCopied;

// What classifying a segment gave: false when the segment is degenerate and
// takes the class of the segment before it; the winding numbers one of the
// probes behind its class found, when there was such a probe.
struct SegmentOutcome {
    bool classified = false;
    bool hasWindings = false;
    SideWindings windings;
};

// The flattened curve's points the probes of a curve stand at, and the
// directions there; worked out as the flattening of the area would.
class CurveProbePoints {
public:
    CurveProbePoints(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
        : m_curve(p0, p1, p2, p3)
    {
    }
    static constexpr std::array<size_t, 5> kProbes{4, 12, 20, 28, 36};

    // False when the flattened curve barely moves at probe i: it is skipped.
    bool At(size_t i, CDBPoint& at, CDBPoint& direction) const
    {
        const size_t k = kProbes[i];
        const CDBPoint after = Flat(k + 1);
        at = Flat(k);
        if (std::fabs(at.x - after.x) <= 1e-6 && std::fabs(at.y - after.y) <= 1e-6)
            return false;
        const CDBPoint before = Flat(k - 1);
        direction = CDBPoint(after.x - before.x, after.y - before.y);
        return true;
    }

private:
    CDBPoint Flat(size_t i) const { return m_curve.At(static_cast<double>(i) / static_cast<double>(kSideCurvePieces)); }
    CubicPowerForm m_curve;
};

bool AllAtOnePlace(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    return p0 == p1 && p0 == p2 && p0 == p3;
}

// A curve no probe can stand on: it takes the class of the segment before it.
bool CurveIsDegenerate(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3)
{
    if (AllAtOnePlace(p0, p1, p2, p3))
        return true;
    const CurveProbePoints points(p0, p1, p2, p3);
    CDBPoint at, direction;
    for (size_t i = 0; i < CurveProbePoints::kProbes.size(); ++i) {
        if (points.At(i, at, direction))
            return false;
    }
    return true;
}

SegmentOutcome ClassifyCurve(IntersectPointList& records, const CrossingOutlineArea& area, size_t start, size_t c1,
                             size_t c2, size_t end)
{
    const CDBPoint p0 = records[start], p1 = records[c1], p2 = records[c2], p3 = records[end];
    auto markCopied = [&] {
        records[c1].marks |= kCopied;
        records[c2].marks |= kCopied;
    };
    if (AllAtOnePlace(p0, p1, p2, p3)) {
        markCopied();
        return {};
    }
    // The probes stand at points of the curve flattened into 40 pieces, as
    // the area holds it.
    const CurveProbePoints points(p0, p1, p2, p3);
    std::array<int, 4> votes{};
    std::array<SideWindings, 4> byClass{};
    std::array<bool, 4> wound{};
    int counted = 0;
    const size_t probes = CurveProbePoints::kProbes.size();
    for (size_t i = 0; i < probes && !MajoritySettled(votes, int(probes - i)); ++i) {
        CDBPoint at, direction;
        if (!points.At(i, at, direction))
            continue;
        SideWindings probed;
        const bool moving = direction.x != 0.0 || direction.y != 0.0;
        const auto sideClass = static_cast<size_t>(area.ClassifyCurveSide(at, direction, &probed));
        if (votes[sideClass]++ == 0 && moving) {
            byClass[sideClass] = probed;
            wound[sideClass] = true;
        }
        ++counted;
    }
    if (counted == 0) {
        markCopied();
        return {};
    }
    const int32_t majority = MajorityClass(votes);
    records[c1].sideClass = records[c2].sideClass = majority;
    const auto m = static_cast<size_t>(majority);
    return {true, votes[m] > 0 && wound[m], byClass[m]};
}

SegmentOutcome ClassifyStraight(IntersectPointList& records, const CrossingOutlineArea& area, size_t from, size_t to,
                                size_t target)
{
    if (records[from] == records[to]) {
        records[target].marks |= kCopied;
        return {};
    }
    SegmentOutcome outcome;
    outcome.classified = true;
    records[target].sideClass = area.ClassifyLineSide(records[from], records[to], &outcome.windings,
                                                      &outcome.hasWindings);
    return outcome;
}

// A segment of a contour: a straight one from record `from` to record `end`,
// or a curve through control records c1 and c2.
struct ContourSegment {
    size_t from, end;
    bool curve;
    size_t c1, c2;
};

// Classifies the segment (see SegmentOutcome).
SegmentOutcome ClassifySegment(IntersectPointList& records, const CrossingOutlineArea& area, const ContourSegment& s)
{
    if (s.curve)
        return ClassifyCurve(records, area, s.from, s.c1, s.c2, s.end);
    return ClassifyStraight(records, area, s.from, s.end, s.end);
}

int32_t ClassOfSegment(const IntersectPointList& records, const ContourSegment& s)
{
    return records[s.curve ? s.c1 : s.end].sideClass;
}

void MarkSegmentCopied(IntersectPointList& records, const ContourSegment& s)
{
    if (s.curve) {
        records[s.c1].marks |= kCopied;
        records[s.c2].marks |= kCopied;
    } else {
        records[s.end].marks |= kCopied;
    }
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

// Records nearer than this to a crossing leave its neighbourhood to the
// probes: several crossings at one place, a crossing at a corner.
constexpr double kCrossingClearance = 0.05;
// The sine of the angle below which two pieces cross too flatly for the
// probes beside them to be sure of the side of the other piece.
constexpr double kCrossingSine = 0.01;

// The direction a contour reaches record `at` in (from the record before it)
// and leaves it in (to the record after it): a piece's tangent at its end.
// False when either neighbour lies close to `at`.
bool DirectionsAt(const IntersectPointList& records, const RecordContours& contours, size_t at, CDBPoint& in,
                  CDBPoint& out)
{
    const CDBPoint& p = records[at];
    const CDBPoint& before = records[contours.Previous(at)];
    const CDBPoint& after = records[contours.Next(at)];
    in = CDBPoint(p.x - before.x, p.y - before.y);
    out = CDBPoint(after.x - p.x, after.y - p.y);
    constexpr double kClearance2 = kCrossingClearance * kCrossingClearance;
    return in.x * in.x + in.y * in.y > kClearance2 && out.x * out.x + out.y * out.y > kClearance2;
}

// 1 when b turns left from a by more than kCrossingSine, -1 when it turns
// right by more, else 0. Squared, so that no root is taken.
int TurnBetween(const CDBPoint& a, const CDBPoint& b)
{
    const double cross = a.x * b.y - a.y * b.x;
    const double bound = kCrossingSine * kCrossingSine * (a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y);
    if (!(cross * cross > bound))
        return 0;
    return cross > 0 ? 1 : -1;
}

// The twin of every crossing record: the other record of its crossing
// number, -1 when it has none or several. Found by number, as the links may
// be out of date after the clean-ups before the classification.
void FindCrossingTwins(const IntersectPointList& records, std::vector<int32_t>& twins)
{
    std::vector<std::pair<int32_t, uint32_t>> byNumber;
    for (size_t i = 0; i < records.size(); ++i) {
        if (IsCrossingRecord(records[i]))
            byNumber.emplace_back(records[i].crossingNumber, static_cast<uint32_t>(i));
    }
    std::sort(byNumber.begin(), byNumber.end());
    twins.assign(records.size(), -1);
    for (size_t k = 0; k < byNumber.size();) {
        size_t end = k + 1;
        while (end < byNumber.size() && byNumber[end].first == byNumber[k].first)
            ++end;
        if (end - k == 2) {
            twins[byNumber[k].second] = static_cast<int32_t>(byNumber[k + 1].second);
            twins[byNumber[k + 1].second] = static_cast<int32_t>(byNumber[k].second);
        }
        k = end;
    }
}

// How the winding numbers beside a contour change as it passes crossing
// record `at`: the other piece's winding drops by one from its left to its
// right, so -1 where the other piece runs across from the contour's right to
// its left (the part after the crossing lies on its right), +1 the other
// way. 0 when the crossing is not a plain one of two pieces, far from every
// other record and at a clear angle: there only the probes can tell.
int WindingStepAt(const IntersectPointList& records, const RecordContours& contours, const std::vector<int32_t>& twins,
                  size_t at)
{
    const int twin = twins[at];
    if (twin < 0 || !PointsNear(records[at], records[static_cast<size_t>(twin)], 1e-6))
        return 0;
    CDBPoint ownIn, ownOut, otherIn, otherOut;
    if (!DirectionsAt(records, contours, at, ownIn, ownOut)
        || !DirectionsAt(records, contours, static_cast<size_t>(twin), otherIn, otherOut))
        return 0;
    const int turn = TurnBetween(ownIn, otherIn);
    if (turn == 0 || TurnBetween(ownIn, otherOut) != turn || TurnBetween(ownOut, otherIn) != turn
        || TurnBetween(ownOut, otherOut) != turn)
        return 0;
    return -turn;
}

// Gives every segment of a stretch the class the winding numbers beside it
// make; a degenerate segment takes the class before it, as a probed one would.
void SetStretchClass(IntersectPointList& records, const std::vector<ContourSegment>& segments, size_t first,
                     size_t last, int32_t sideClass)
{
    for (size_t k = first; k < last; ++k) {
        const ContourSegment& s = segments[k];
        const bool degenerate = s.curve ? CurveIsDegenerate(records[s.from], records[s.c1], records[s.c2],
                                                            records[s.end])
                                        : records[s.from] == records[s.end];
        if (degenerate)
            MarkSegmentCopied(records, s);
        else if (s.curve)
            records[s.c1].sideClass = records[s.c2].sideClass = sideClass;
        else
            records[s.end].sideClass = sideClass;
    }
}

// Classifies a stretch by its probes. Between two crossings a contour crosses
// no other edge, so the sides of every segment of that stretch are filled
// alike. The first and the last segment of a stretch are classified; when
// they agree the segments between take their class, else (an edge of the
// outline runs so close beside the stretch that the probes tell its segments
// apart) each is classified. Gives the outcome of the last segment.
SegmentOutcome ProbeStretch(IntersectPointList& records, const CrossingOutlineArea& area,
                            const std::vector<ContourSegment>& segments, size_t first, size_t last)
{
    const SegmentOutcome head = ClassifySegment(records, area, segments[first]);
    SegmentOutcome tail = head;
    if (head.classified && last - first > 1)
        tail = ClassifySegment(records, area, segments[last - 1]);
    const bool ends = head.classified && tail.classified;
    const bool alike = ends && ClassOfSegment(records, segments[first]) == ClassOfSegment(records, segments[last - 1]);
    for (size_t k = first + 1; k + 1 < last; ++k) {
        if (alike)
            MarkSegmentCopied(records, segments[k]);
        else
            ClassifySegment(records, area, segments[k]);
    }
    if (!head.classified && last - first > 1)
        tail = ClassifySegment(records, area, segments[last - 1]);
    return tail;
}

// Probing every stretch is what a classification costs. Once the winding
// numbers beside one stretch are known, those beside the next follow from
// the crossing between them, and those beside a stretch that starts at a
// crossing follow from the stretch of the other contour that starts there.
// So a stretch is probed only where those chains break: one stretch of a
// contour no crossing leads into, and the stretches after a crossing of
// several pieces, at a corner or at a flat angle.
class StretchClassifier {
public:
    StretchClassifier(IntersectPointList& records, const CrossingOutlineArea& area)
        : m_records(records), m_area(area), m_contours(records)
    {
        FindCrossingTwins(records, m_twins);
        m_steps.assign(records.size(), kStepUnknown);
        m_after.resize(records.size());
        m_afterKnown.assign(records.size(), 0);
        for (const RecordContours::Range& range : m_contours.Contours())
            AddContour(range);
    }

    void Run()
    {
        const size_t count = m_contourStretches.size();
        std::vector<bool> done(count, false);
        size_t left = count;
        while (left > 0) {
            bool entered = false;
            for (size_t c = 0; c < count; ++c) {
                size_t stretch = 0;
                SideWindings entry;
                if (!done[c] && FindEntry(c, stretch, entry)) {
                    ClassifyContour(c, stretch, &entry);
                    done[c] = true;
                    --left;
                    entered = true;
                }
            }
            if (entered)
                continue;
            const size_t c = static_cast<size_t>(std::find(done.begin(), done.end(), false) - done.begin());
            ClassifyContour(c, 0, nullptr);
            done[c] = true;
            --left;
        }
        for (const RecordContours::Range& range : m_contours.Contours())
            CopyClassesForward(m_records, m_contours, range);
    }

private:
    static constexpr int8_t kStepUnknown = 2;

    struct Stretch {
        size_t first, last; // segments [first, last)
    };
    struct Span {
        size_t begin, end;
    };

    void AddContour(const RecordContours::Range& range);

    int Step(size_t record)
    {
        if (m_steps[record] == kStepUnknown)
            m_steps[record] = static_cast<int8_t>(WindingStepAt(m_records, m_contours, m_twins, record));
        return m_steps[record];
    }

    size_t StartOf(const Stretch& s) const { return m_segments[s.first].from; }

    // The record the stretch ends at: the start of the next one.
    size_t EndOf(size_t contour, const Stretch& s) const
    {
        const Span& segments = m_contourSegments[contour];
        return m_segments[s.last == segments.end ? segments.begin : s.last].from;
    }

    // A stretch whose far end is a crossing is handed a class only when that
    // crossing is a plain one too: else its last probes may stand too close
    // to the other piece.
    bool EndIsPlain(size_t contour, const Stretch& s)
    {
        const size_t end = EndOf(contour, s);
        return !IsCrossingRecord(m_records[end]) || Step(end) != 0;
    }

    // A stretch of contour `c` starting at a plain crossing whose other
    // stretch there has known winding numbers, and the winding numbers
    // beside it: the four corners around the crossing share them.
    bool FindEntry(size_t c, size_t& stretch, SideWindings& entry)
    {
        const Span& stretches = m_contourStretches[c];
        for (size_t k = stretches.begin; k < stretches.end; ++k) {
            const size_t start = StartOf(m_stretches[k]);
            if (!IsCrossingRecord(m_records[start]) || m_twins[start] < 0)
                continue;
            const auto twin = static_cast<size_t>(m_twins[start]);
            if (!m_afterKnown[twin])
                continue;
            const int step = Step(start);
            if (step == 0 || !EndIsPlain(c, m_stretches[k]))
                continue;
            // Only beside a piece no other edge runs along: there the sides
            // differ by the piece's own turn alone.
            const SideWindings& other = m_after[twin];
            if (other.left - other.right != 1)
                continue;
            // The other contour runs to this one's left (step -1): beyond the
            // crossing, this one's left is the other's right; else this one's
            // right is the other's left.
            entry = step < 0 ? SideWindings{other.right - 1, other.right} : SideWindings{other.left, other.left + 1};
            stretch = k - stretches.begin;
            return true;
        }
        return false;
    }

    // Classifies the stretches of contour `c` in turn from stretch `from`,
    // that one with the winding numbers `entry` when given, else by probes.
    void ClassifyContour(size_t c, size_t from, const SideWindings* entry)
    {
        const Span& stretches = m_contourStretches[c];
        const size_t count = stretches.end - stretches.begin;
        bool known = entry != nullptr;
        SideWindings windings = entry ? *entry : SideWindings{};
        for (size_t n = 0; n < count; ++n) {
            const Stretch& s = m_stretches[stretches.begin + (from + n) % count];
            const size_t start = StartOf(s);
            const bool crossing = IsCrossingRecord(m_records[start]);
            bool handOn = known && EndIsPlain(c, s);
            if (handOn && !(n == 0 && entry)) {
                // Past the contour's start the stretch goes on unchanged.
                const int step = crossing ? Step(start) : 0;
                handOn = !crossing || step != 0;
                windings.right += step;
                windings.left += step;
            }
            if (handOn) {
                SetStretchClass(m_records, m_segments, s.first, s.last, ClassOfWindingPair(windings.right, windings.left, nullptr));
            } else {
                const SegmentOutcome tail = ProbeStretch(m_records, m_area, m_segments, s.first, s.last);
                known = tail.classified && tail.hasWindings;
                windings = tail.windings;
            }
            if (crossing && known) {
                m_after[start] = windings;
                m_afterKnown[start] = 1;
            }
        }
    }

    IntersectPointList& m_records;
    const CrossingOutlineArea& m_area;
    const RecordContours m_contours;
    std::vector<int32_t> m_twins;
    std::vector<int8_t> m_steps;           // WindingStepAt of each record, once worked out
    std::vector<SideWindings> m_after;     // beside the stretch starting at a crossing record
    std::vector<uint8_t> m_afterKnown;
    std::vector<ContourSegment> m_segments;
    std::vector<Span> m_contourSegments;   // of each contour
    std::vector<Stretch> m_stretches;
    std::vector<Span> m_contourStretches;  // of each contour
};

// The segments of a contour, marking the records that hold no class of their
// own, and its stretches: runs of segments from one crossing to the next.
void StretchClassifier::AddContour(const RecordContours::Range& range)
{
    const size_t begin = m_segments.size();
    for (size_t i = range.first; i <= range.last; ++i) {
        const CIntersectPoint& r = m_records[i];
        if (r.IsOnCurve()) {
            if (i != range.first) {
                if (m_records[i - 1].IsOnCurve())
                    m_segments.push_back({i - 1, i, false, 0, 0});
                else
                    m_records[i].marks |= kCopied;
            }
            if (i == range.last && i != range.first)
                m_segments.push_back({i, range.first, false, 0, 0});
            continue;
        }
        if (i == range.first || i + 1 > range.last)
            continue;
        const bool closes = m_records[i + 1].HasFlag(PointFlag::ContourEnd) || i + 1 == range.last;
        m_segments.push_back({i - 1, closes ? range.first : i + 2, true, i, i + 1});
        if (closes)
            m_records[range.first].marks |= kCopied;
        ++i;
    }
    const size_t end = m_segments.size();
    m_contourSegments.push_back({begin, end});
    const size_t firstStretch = m_stretches.size();
    for (size_t k = begin; k < end; ++k) {
        if (k == begin || IsCrossingRecord(m_records[m_segments[k].from]))
            m_stretches.push_back({k, k + 1});
        else
            m_stretches.back().last = k + 1;
    }
    m_contourStretches.push_back({firstStretch, m_stretches.size()});
}

} // namespace

void ClassifyOutlineSegments(IntersectPointList& records)
{
    const CrossingOutlineArea area(records);
    StretchClassifier(records, area).Run();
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
