/*
 * Measures how far the points of one outline lie from another outline. SegmentsOf turns glyph
 * points into lines and cubics, and OutlineNearness holds those of the reference in two forms:
 * sorted keys for exact matches and, from the first DistanceTo on, short straight pieces in a
 * hashed grid of square cells. FarthestPointFrom passes over the segments whose keys match,
 * samples the others against the grid and keeps the worst sample. OutlinePointSet and
 * FirstDegenerateSegment do without the grid and compare coordinates only.
 */
#include "common/OutlineNearness.h"

#include "geometry/ContourWalk.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double kNearnessCell = 4.0;
constexpr double kNearnessFlatness = 0.02;
constexpr double kNearnessSampleStep = 0.5;

double NearnessLength(const CDBPoint& a, const CDBPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

CDBPoint CurvePointAt(const OutlineSegment& s, double t)
{
    // At t = 0 and t = 1 all weights but one are zero, so the ends come out exactly and the
    // flattened pieces join without gaps.
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * s.from.x + b * s.c1.x + c * s.c2.x + d * s.to.x, a * s.from.y + b * s.c1.y + c * s.c2.y + d * s.to.y};
}

// Pieces a flattened cubic needs to stay within `flatness` of the curve: the
// chord of a piece strays at most |B''| / 8 times its parameter step squared.
size_t PiecesWithin(const OutlineSegment& s, double flatness)
{
    const double d1 = NearnessLength({s.from.x - 2 * s.c1.x + s.c2.x, s.from.y - 2 * s.c1.y + s.c2.y}, {0, 0});
    const double d2 = NearnessLength({s.c1.x - 2 * s.c2.x + s.to.x, s.c1.y - 2 * s.c2.y + s.to.y}, {0, 0});
    // The second derivative of a cubic runs linearly between 6 times these two differences, so it
    // is largest at an end. If the larger one is 10 and the flatness 0.02, bend is 60, 60 / 0.16
    // is 375, and its root 19.4 gives 20 pieces.
    const double bend = 6 * std::max(d1, d2);
    return std::max<size_t>(1, static_cast<size_t>(std::ceil(std::sqrt(bend / (8 * flatness)))));
}

// For a curve this is the length of its control polygon, which is never less than the curve's own,
// so SamplePieces errs towards more samples.
double PolygonLength(const OutlineSegment& s)
{
    if (!s.curve)
        return NearnessLength(s.from, s.to);
    return NearnessLength(s.from, s.c1) + NearnessLength(s.c1, s.c2) + NearnessLength(s.c2, s.to);
}

double DistanceToPiece(const CDBPoint& p, const CDBPoint& a, const CDBPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    // Beyond either end the nearest point is the end itself: from (5, 4) to the piece (0, 0)-(2,
    // 0), t is 10 / 4 = 2.5, cut to 1, and the distance is hypot(3, 4) = 5. A piece of no length
    // keeps t = 0 and is measured to a.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Pieces between the samples of a segment: every half unit or closer.
size_t SamplePieces(const OutlineSegment& s)
{
    return std::max<size_t>(1, static_cast<size_t>(std::ceil(PolygonLength(s) / kNearnessSampleStep)));
}

} // namespace

CDBPoint PointOnSegment(const OutlineSegment& s, double t)
{
    return s.curve ? CurvePointAt(s, t) : CDBPoint(s.from.x + t * (s.to.x - s.from.x), s.from.y + t * (s.to.y - s.from.y));
}

std::vector<OutlineSegment> SegmentsOf(const std::vector<CGlyphPoint>& outline)
{
    std::vector<OutlineSegment> segments;
    ContourSegmentVisitor visitor;
    visitor.line = [&segments](const CDBPoint& a, const CDBPoint& b) { segments.push_back({a, a, b, b, false}); };
    visitor.curve = [&segments](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        segments.push_back({p0, p1, p2, p3, true});
    };
    for (const ContourRange& c : FindContours(outline))
        WalkContourSegments(outline, c, visitor);
    return segments;
}

OutlineNearness::OutlineNearness(const std::vector<CGlyphPoint>& reference) : m_reference(SegmentsOf(reference))
{
    m_keys.reserve(m_reference.size());
    for (const OutlineSegment& s : m_reference)
        m_keys.push_back(KeyOf(s.from, s.c1, s.c2, s.to));
    // Holds() searches by halving, which needs this order.
    std::sort(m_keys.begin(), m_keys.end());
}

// A line is keyed as the curve with its control points on its ends.
OutlineNearness::SegmentKey OutlineNearness::KeyOf(const CDBPoint& from, const CDBPoint& c1, const CDBPoint& c2,
                                                   const CDBPoint& to)
{
    return {from.x, from.y, c1.x, c1.y, c2.x, c2.y, to.x, to.y};
}

void OutlineNearness::FillGrid() const
{
    m_gridFilled = true;
    for (const OutlineSegment& s : m_reference) {
        const size_t pieces = s.curve ? PiecesWithin(s, kNearnessFlatness) : 1;
        CDBPoint previous = s.from;
        for (size_t i = 1; i <= pieces; ++i) {
            const CDBPoint next = s.curve ? CurvePointAt(s, double(i) / double(pieces)) : s.to;
            AddPiece(previous, next);
            previous = next;
        }
    }
    // The smallest power of two not below the number of entries, so about one entry falls in a
    // bucket: 5 entries give 3 bits, 8 buckets and a shift of 61. Starting at 1 keeps the shift at
    // 63 or less, as shifting a 64-bit value by 64 is undefined.
    unsigned bits = 1;
    while ((size_t{1} << bits) < m_cells.size())
        ++bits;
    m_bucketShift = 64 - bits;
    // Each bucket is counted one place up, so that the running sum below leaves its start in its
    // own place: counts 2, 0, 1 become 0, 2, 2, 3. The extra entry at the end closes the last
    // bucket. BucketOf reads m_bucketShift, which must be set by now.
    m_bucketStarts.assign((size_t{1} << bits) + 1, 0);
    for (const auto& entry : m_cells)
        ++m_bucketStarts[BucketOf(entry.first) + 1];
    for (size_t b = 1; b < m_bucketStarts.size(); ++b)
        m_bucketStarts[b] += m_bucketStarts[b - 1];
    std::vector<std::pair<long long, size_t>> grouped(m_cells.size());
    // A copy of the starts serves as the write position of each bucket, since m_bucketStarts
    // itself must stay unchanged for the lookups.
    std::vector<size_t> filled(m_bucketStarts.begin(), m_bucketStarts.end() - 1);
    for (const auto& entry : m_cells)
        grouped[filled[BucketOf(entry.first)]++] = entry;
    m_cells = std::move(grouped);
}

size_t OutlineNearness::BucketOf(long long cell) const
{
    // The unsigned product wraps by definition, also for negative cells, and its top bits pick the
    // bucket.
    return static_cast<size_t>((static_cast<unsigned long long>(cell) * 0x9E3779B97F4A7C15ull) >> m_bucketShift);
}

// Long pieces are cut to a cell's size, so that each lies in a few cells.
void OutlineNearness::AddPiece(const CDBPoint& a, const CDBPoint& b) const
{
    // A piece of 10 units gives ceil(2.5) = 3 cuts; one of no length still gives 1, so it is not
    // lost from the grid.
    const size_t cuts = std::max<size_t>(1, static_cast<size_t>(std::ceil(NearnessLength(a, b) / kNearnessCell)));
    for (size_t i = 0; i < cuts; ++i) {
        const double t0 = double(i) / double(cuts), t1 = double(i + 1) / double(cuts);
        const CDBPoint p(a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y));
        const CDBPoint q(a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y));
        const size_t index = m_pieces.size();
        m_pieces.push_back({p, q});
        // floor rather than a plain cast, which would round towards zero and put x = -1 in cell 0
        // instead of cell -1. The cut is entered in every cell of its bounding box; a cell it only
        // passes near costs an extra measurement, not a wrong distance.
        const auto x0 = static_cast<long long>(std::floor(std::min(p.x, q.x) / kNearnessCell));
        const auto x1 = static_cast<long long>(std::floor(std::max(p.x, q.x) / kNearnessCell));
        const auto y0 = static_cast<long long>(std::floor(std::min(p.y, q.y) / kNearnessCell));
        const auto y1 = static_cast<long long>(std::floor(std::max(p.y, q.y) / kNearnessCell));
        for (long long cx = x0; cx <= x1; ++cx)
            for (long long cy = y0; cy <= y1; ++cy)
                m_cells.emplace_back(CellKey(cx, cy), index);
    }
}

double OutlineNearness::DistanceTo(const CDBPoint& p, double limit) const
{
    if (!m_gridFilled)
        FillGrid();
    // Starting at the limit caps the result and also ends the search: with limit 10 and nothing
    // found, ring 3 is still searched because 2 * 4 < 10, but ring 4 is not because 3 * 4 is more.
    // An empty reference gives the limit for every point.
    double best = limit;
    const auto cx = static_cast<long long>(std::floor(p.x / kNearnessCell));
    const auto cy = static_cast<long long>(std::floor(p.y / kNearnessCell));
    // Rings of cells outwards: a piece in ring r lies at least (r - 1) cells away.
    const auto rings = static_cast<long long>(std::ceil(limit / kNearnessCell)) + 1;
    for (long long r = 0; r <= rings && double(r - 1) * kNearnessCell < best; ++r) {
        for (long long x = cx - r; x <= cx + r; ++x) {
            for (long long y = cy - r; y <= cy + r; ++y) {
                // Only the border of the square is new; its inner cells were searched in the
                // earlier rings.
                if (std::max(std::llabs(x - cx), std::llabs(y - cy)) != r)
                    continue;
                const long long key = CellKey(x, y);
                const size_t bucket = BucketOf(key);
                for (size_t i = m_bucketStarts[bucket]; i < m_bucketStarts[bucket + 1]; ++i) {
                    // Different cells may share a bucket, so the key is compared too.
                    if (m_cells[i].first == key)
                        best = std::min(best, DistanceToPiece(p, m_pieces[m_cells[i].second].a, m_pieces[m_cells[i].second].b));
                }
            }
        }
    }
    return best;
}

bool OutlineNearness::Holds(const OutlineSegment& s) const
{
    // The coordinates must match exactly. The second search swaps the ends and the control points
    // together, which finds a segment whose contour now runs the other way.
    return std::binary_search(m_keys.begin(), m_keys.end(), KeyOf(s.from, s.c1, s.c2, s.to))
        || std::binary_search(m_keys.begin(), m_keys.end(), KeyOf(s.to, s.c2, s.c1, s.from));
}

OutlineDeviation FarthestPointFrom(const OutlineNearness& reference, const std::vector<CGlyphPoint>& result, double limit,
                       const std::function<bool(const OutlineSegment&)>& uncut,
                       const std::function<bool(const OutlineSegment&, double)>& counts)
{
    OutlineDeviation farthest;
    for (const OutlineSegment& s : SegmentsOf(result)) {
        if (reference.Holds(s) || (uncut && !uncut(s)))
            continue;
        const size_t pieces = SamplePieces(s);
        for (size_t i = 0; i <= pieces; ++i) {
            const double t = double(i) / double(pieces);
            const CDBPoint p = PointOnSegment(s, t);
            const double d = reference.DistanceTo(p, limit);
            // The comparison is strict, so the first of several equally far samples is kept, and
            // once one has reached the limit no later one replaces it. The cheap test comes first,
            // which spares calls to counts.
            if (d > farthest.distance && (!counts || counts(s, t)))
                farthest = {d, p};
        }
    }
    return farthest;
}

OutlinePointSet::OutlinePointSet(const std::vector<CGlyphPoint>& outline)
{
    for (const CGlyphPoint& p : outline)
        m_points.emplace_back(p.x, p.y);
    // Pairs sort by x, then y, the same order Holds() searches in.
    std::sort(m_points.begin(), m_points.end());
}

bool OutlinePointSet::Holds(const CDBPoint& p) const
{
    return std::binary_search(m_points.begin(), m_points.end(), std::make_pair(p.x, p.y));
}

bool OutlinePointSet::HoldsAll(const OutlineSegment& s) const
{
    // Only membership is tested, not whether the points follow one another in the outline. A
    // line's control points repeat its ends and need no lookup.
    return Holds(s.from) && Holds(s.to) && (!s.curve || (Holds(s.c1) && Holds(s.c2)));
}

std::string FirstDegenerateSegment(const std::vector<CGlyphPoint>& outline)
{
    for (const OutlineSegment& s : SegmentsOf(outline)) {
        // Both control points must sit on the same end: a curve with c1 on its start and c2 on its
        // end is a straight stretch and passes.
        const bool degenerate = s.curve ? (s.c1 == s.from && s.c2 == s.from) || (s.c1 == s.to && s.c2 == s.to)
                                        : s.from == s.to;
        if (!degenerate)
            continue;
        std::ostringstream text;
        text << (s.curve ? "curve" : "line") << " from (" << s.from.x << ", " << s.from.y << ") to (" << s.to.x
             << ", " << s.to.y << ") with its points at one spot";
        return text.str();
    }
    return {};
}

