/*
 * Turns metafile drawing calls into one flat list of points, where flags mark the start and end of
 * a contour and the points on the curve. The drawing methods pass their points through Add(),
 * which applies the current axis directions, and Close() ends a contour by flagging the last point
 * stored. m_start remembers where the latest contour began, so a line or curve returning there can
 * close it without storing the point twice. RemoveDuplicateContours() works on such a list
 * afterwards and needs those flags in place.
 */
#include "formats/MetafileContours.h"

#include "geometry/GlyphPoint.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

using namespace PointFlag;

// Compares the place only; flags are left out because a start point and a returning point differ
// in them.
bool SameMetafilePlace(const MetafilePoint& a, MetafileXY b)
{
    return a.x == b.x && a.y == b.y;
}

bool SamePoint(const MetafilePoint& a, const MetafilePoint& b)
{
    return a.x == b.x && a.y == b.y && a.flags == b.flags;
}

} // namespace

bool MetafileContours::AtContourStart() const
{
    return m_points.empty() || (m_points.back().flags & ContourEnd) != 0;
}

// The stored points are already oriented, so `p` must be turned the same way before comparing.
bool MetafileContours::AtStartPoint(MetafileXY p) const
{
    return m_start < m_points.size() && SameMetafilePlace(m_points[m_start], Oriented(p));
}

bool MetafileContours::AtLastPoint(MetafileXY p) const
{
    return !m_points.empty() && SameMetafilePlace(m_points.back(), Oriented(p));
}

void MetafileContours::SetMapMode(uint32_t mode)
{
    m_mapMode = mode;
}

void MetafileContours::SetWindowExtent(int64_t x, int64_t y)
{
    m_window[0] = x;
    m_window[1] = y;
}

void MetafileContours::SetViewportExtent(int64_t x, int64_t y)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
}

MetafileXY MetafileContours::Oriented(MetafileXY p) const
{
    // The metric modes (2 to 6) have y upwards; the two scalable modes (7, 8)
    // take their directions from the signs of the extents.
    bool flipX = false, flipY = m_mapMode >= 2 && m_mapMode <= 6;
    if (m_mapMode == 7 || m_mapMode == 8) {
        // Two negative extents cancel out. A window height of -100 with a viewport height of 100
        // flips y, so 30 is stored as -30. Only signs count here, not sizes.
        flipX = (m_window[0] < 0) != (m_viewport[0] < 0);
        flipY = (m_window[1] < 0) != (m_viewport[1] < 0);
    }
    return {flipX ? -p.x : p.x, flipY ? -p.y : p.y};
}

// Orientation is applied as a point is stored, so a later change of mode or extents does not alter
// earlier points.
void MetafileContours::Add(MetafileXY p, uint16_t flags)
{
    if (flags & ContourStart)
        m_start = m_points.size();
    const MetafileXY q = Oriented(p);
    m_points.push_back({q.x, q.y, flags});
}

void MetafileContours::Close()
{
    if (!m_points.empty())
        m_points.back().flags |= ContourEnd;
}

void MetafileContours::MoveTo(MetafileXY to)
{
    // The pen is already there, so an open contour goes on instead of being split.
    if (AtLastPoint(to))
        return;
    Close();
    Add(to, OnCurveContourStart);
}

void MetafileContours::LineTo(MetafileXY to)
{
    const uint16_t flags = AtContourStart() ? OnCurveContourStart : OnCurve;
    if (!m_points.empty() && AtStartPoint(to))
        Close();
    else
        Add(to, flags);
}

void MetafileContours::Rectangle(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    Close();
    Add({left, top}, OnCurveContourStart);
    Add({right, top}, OnCurve);
    Add({right, bottom}, OnCurve);
    Add({left, bottom}, OnCurve | ContourEnd);
}

// Four cubic quarter arcs; 197/880 is (1 - 0.5523) / 2, the usual control
// distance of a quarter ellipse, measured from the box's corners.
void MetafileContours::Ellipse(int64_t l, int64_t t, int64_t r, int64_t b)
{
    // Ordered corners keep w and h from being negative, and the arcs run the same way whichever
    // corner came first.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    const int64_t w = r - l, h = b - t;
    // Multiplying before dividing keeps the fraction in whole numbers: a width of 880 gives a =
    // 197 and bb = 683.
    const int64_t a = w * 197 / 880, bb = w * 683 / 880, c = h * 197 / 880, d = h * 683 / 880;
    const int64_t cx = (l + r) / 2, cy = (t + b) / 2;
    Close();
    // Two control points lie between neighbouring points on the curve. The last arc ends on a
    // control point, since its end is the first point of the contour.
    const MetafilePoint arcs[12] = {{l, cy, OnCurveContourStart}, {l, t + c, 0}, {l + a, t, 0},  {cx, t, OnCurve},
                                    {l + bb, t, 0},               {r, t + c, 0}, {r, cy, OnCurve}, {r, t + d, 0},
                                    {l + bb, b, 0},               {cx, b, OnCurve}, {l + a, b, 0}, {l, t + d, ContourEnd}};
    for (const MetafilePoint& p : arcs)
        Add({p.x, p.y}, p.flags);
}

void MetafileContours::Polygon(std::span<const MetafileXY> points)
{
    Close();
    for (size_t i = 0; i < points.size(); ++i) {
        const uint16_t flags = i == 0 ? OnCurveContourStart : (i + 1 == points.size() ? OnCurve | ContourEnd : OnCurve);
        Add(points[i], flags);
    }
}

void MetafileContours::Polyline(std::span<const MetafileXY> points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0 && AtContourStart()) {
            Add(points[i], OnCurveContourStart);
            continue;
        }
        // A return to the start closes the contour: A B C A is stored as A B C, with the end flag
        // on C.
        if (i + 1 == points.size() && AtStartPoint(points[i])) {
            Close();
            continue;
        }
        Add(points[i], OnCurve);
    }
}

void MetafileContours::PolyBezier(std::span<const MetafileXY> points, bool to)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const bool onCurve = to ? i % 3 == 2 : i % 3 == 0;
        bool newContour = false;
        if (i == 0 && AtContourStart()) {
            Add(points[i], OnCurveContourStart);
            // A curve run from the pen position still needs its control point.
            if (!to)
                continue;
            // With `to` set, the first point is stored twice on a new contour: once as its start
            // and once as the control point below. The flag stops a run of one point from matching
            // the start it has just set and closing at once.
            newContour = true;
        }
        if (i + 1 == points.size() && !newContour && AtStartPoint(points[i])) {
            // The end flag lands on the last control point, and the curve runs from there back to
            // the start.
            Close();
            continue;
        }
        Add(points[i], onCurve ? OnCurve : 0);
    }
}

void MetafileContours::PolyPolygon(std::span<const uint32_t> counts, std::span<const MetafileXY> points)
{
    if (!m_points.empty())
        m_points.back().flags |= ContourEnd;
    size_t used = 0;
    for (uint32_t n : counts) {
        for (uint32_t i = 0; i < n; ++i) {
            const MetafileXY p = points[used + i];
            if (i == 0)
                Add(p, OnCurveContourStart);
            else if (i + 1 == n && AtStartPoint(p))
                Close();
            else
                Add(p, i + 1 == n ? OnCurve | ContourEnd : OnCurve);
        }
        // Moves to the next figure's points: with counts 3 and 4 the second figure begins at index
        // 3.
        used += n;
    }
}

void MetafileContours::PolyPolyline(std::span<const uint32_t> counts, std::span<const MetafileXY> points)
{
    size_t used = 0;
    for (size_t f = 0; f < counts.size(); ++f) {
        const uint32_t n = counts[f];
        for (uint32_t i = 0; i < n; ++i) {
            const MetafileXY p = points[used + i];
            if (i == 0) {
                // Figures that meet are joined: A B followed by B C stores B once. Otherwise the
                // first point continues a contour that is still open.
                if (!AtLastPoint(p))
                    Add(p, AtContourStart() ? OnCurveContourStart : OnCurve);
                continue;
            }
            if (f + 1 == counts.size() && AtStartPoint(p)) {
                Close();
                return;
            }
            Add(p, OnCurve);
        }
        used += n;
    }
}

namespace {

// The hash depends on point order and only narrows the search; equal hashes still need a
// comparison of the points.
uint64_t ContourHash(std::span<const MetafilePoint> contour)
{
    // FNV-1a over the coordinates and flags.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](uint64_t v) {
        hash ^= v;
        hash *= 0x100000001b3ull;
    };
    for (const MetafilePoint& p : contour) {
        mix(uint64_t(p.x));
        mix(uint64_t(p.y));
        mix(p.flags);
    }
    return hash;
}

} // namespace

void RemoveDuplicateContours(std::vector<MetafilePoint>& points)
{
    // The contours kept so far by hash of their points, so that a drawing of
    // many contours costs one pass, not a comparison of every pair.
    std::vector<MetafilePoint> kept;
    // The spans are offsets into `kept`, not pointers, because `kept` may reallocate as it grows.
    std::unordered_multimap<uint64_t, std::pair<size_t, size_t>> seenSpans;
    size_t i = 0;
    while (i < points.size()) {
        if (!(points[i].flags & ContourStart)) {
            ++i;
            continue;
        }
        size_t end = i;
        // A contour without an end flag runs on to the end of the list, so the last one should be
        // closed before this call.
        while (end + 1 < points.size() && !(points[end].flags & ContourEnd))
            ++end;
        const auto contour = std::span(points).subspan(i, end - i + 1);
        const uint64_t hash = ContourHash(contour);
        const auto [first, last] = seenSpans.equal_range(hash);
        const bool seen = std::any_of(first, last, [&](const auto& entry) {
            const auto& s = entry.second;
            // Sizes are compared first so that std::equal cannot read past the kept span. Flags
            // count too, so the same outline begun at another point is not a duplicate.
            return s.second == contour.size()
                   && std::equal(contour.begin(), contour.end(), kept.begin() + std::ptrdiff_t(s.first), SamePoint);
        });
        if (!seen) {
            seenSpans.emplace(hash, std::pair{kept.size(), contour.size()});
            kept.insert(kept.end(), contour.begin(), contour.end());
        }
        i = end + 1;
    }
    points = std::move(kept);
}
