#include "formats/EmfReader.h"

#include "formats/EmfWriter.h"
#include "formats/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace PointFlag;

bool SamePlace(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The walk's state: the points so far and the current contour's start.
class ContourWalk {
public:
    explicit ContourWalk(std::vector<CGlyphPoint>& points) : m_points(points) {}

    bool AtContourStart() const { return m_points.empty() || m_points.back().HasFlag(ContourEnd); }
    void Close()
    {
        if (!m_points.empty())
            m_points.back().flags |= ContourEnd;
    }
    void Add(int x, int y, uint16_t flags)
    {
        if (flags & ContourStart)
            m_start = m_points.size();
        m_points.emplace_back(x, y, flags);
    }
    bool AtStartPoint(int x, int y) const
    {
        return m_start < m_points.size() && SamePlace(m_points[m_start], CGlyphPoint(x, y, 0));
    }
    bool AtLastPoint(int x, int y) const
    {
        return !m_points.empty() && SamePlace(m_points.back(), CGlyphPoint(x, y, 0));
    }
    bool Empty() const { return m_points.empty(); }
    CGlyphPoint& Last() { return m_points.back(); }

private:
    std::vector<CGlyphPoint>& m_points;
    size_t m_start = 0;
};

// One record's body, every read checked against the record.
struct Record {
    uint32_t type = 0;
    LittleEndianReader body;

    bool point16(uint64_t offset, uint32_t index, int& x, int& y) const
    {
        int16_t px = 0, py = 0;
        if (!body.s16(offset + 4ull * index, px) || !body.s16(offset + 4ull * index + 2, py))
            return false;
        x = px;
        y = py;
        return true;
    }
    // A count at `offset` whose `unit`-byte items follow at `itemsAt`.
    std::optional<uint32_t> count(uint64_t offset, uint64_t itemsAt, uint64_t unit) const
    {
        uint32_t n = 0;
        if (!body.u32(offset, n) || !body.fits(itemsAt, uint64_t(n) * unit))
            return std::nullopt;
        return n;
    }
};

// Offsets inside a record, from its type field.
constexpr uint64_t kBoundsEnd = 24; // type, size, bounds rectangle

void AddPolyline(ContourWalk& walk, const Record& r, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        int x = 0, y = 0;
        r.point16(kBoundsEnd + 4, i, x, y);
        if (i == 0 && walk.AtContourStart()) {
            walk.Add(x, y, OnCurveContourStart);
            continue;
        }
        if (i + 1 == n && walk.AtStartPoint(x, y)) {
            walk.Close();
            continue;
        }
        walk.Add(x, y, OnCurve);
    }
}

void AddPolyBezier(ContourWalk& walk, const Record& r, uint32_t n, bool to)
{
    for (uint32_t i = 0; i < n; ++i) {
        int x = 0, y = 0;
        r.point16(kBoundsEnd + 4, i, x, y);
        const bool onCurve = to ? i % 3 == 2 : i % 3 == 0;
        bool newContour = false;
        if (i == 0 && walk.AtContourStart()) {
            if (to) {
                walk.Add(x, y, OnCurveContourStart);
            } else {
                walk.Add(x, y, OnCurveContourStart);
                continue;
            }
            newContour = true;
        }
        if (i + 1 == n && !newContour && walk.AtStartPoint(x, y)) {
            walk.Close();
            continue;
        }
        walk.Add(x, y, onCurve ? OnCurve : 0);
    }
}

void AddPolygon(ContourWalk& walk, const Record& r, uint32_t n)
{
    walk.Close();
    for (uint32_t i = 0; i < n; ++i) {
        int x = 0, y = 0;
        r.point16(kBoundsEnd + 4, i, x, y);
        const uint16_t flags = i == 0 ? OnCurveContourStart : (i + 1 == n ? OnCurve | ContourEnd : OnCurve);
        walk.Add(x, y, flags);
    }
}

bool AddPolyPolygon(ContourWalk& walk, const Record& r)
{
    uint32_t figures = 0, total = 0;
    if (!r.body.u32(kBoundsEnd, figures) || !r.body.u32(kBoundsEnd + 4, total))
        return false;
    const uint64_t countsAt = kBoundsEnd + 8;
    const uint64_t pointsAt = countsAt + 4ull * figures;
    if (!r.body.fits(countsAt, 4ull * figures) || !r.body.fits(pointsAt, 4ull * total))
        return false;
    const bool polygon = r.type == EmfRecord::PolyPolygon16;
    uint64_t used = 0;
    if (polygon && !walk.Empty())
        walk.Last().flags |= ContourEnd;
    for (uint32_t f = 0; f < figures; ++f) {
        uint32_t n = 0;
        r.body.u32(countsAt + 4ull * f, n);
        if (n > total - used)
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            int x = 0, y = 0;
            r.point16(pointsAt, uint32_t(used + i), x, y);
            if (polygon) {
                if (i == 0)
                    walk.Add(x, y, OnCurveContourStart);
                else if (i + 1 == n && walk.AtStartPoint(x, y))
                    walk.Close();
                else
                    walk.Add(x, y, i + 1 == n ? OnCurve | ContourEnd : OnCurve);
                continue;
            }
            if (i == 0) {
                if (!walk.AtLastPoint(x, y))
                    walk.Add(x, y, walk.AtContourStart() ? OnCurveContourStart : OnCurve);
                continue;
            }
            if (f + 1 == figures && walk.AtStartPoint(x, y)) {
                walk.Close();
                return true;
            }
            walk.Add(x, y, OnCurve);
        }
        used += n;
    }
    return true;
}

void AddEllipse(ContourWalk& walk, int l, int t, int r, int b)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    const int64_t w = int64_t(r) - l, h = int64_t(b) - t;
    const int a = int(w * 197 / 880), bb = int(w * 683 / 880), c = int(h * 197 / 880), d = int(h * 683 / 880);
    const int cx = int((int64_t(l) + r) / 2), cy = int((int64_t(t) + b) / 2);
    walk.Close();
    const int points[12][3] = {{l, cy, OnCurveContourStart}, {l, t + c, 0},      {l + a, t, 0},
                               {cx, t, OnCurve},             {l + bb, t, 0},     {r, t + c, 0},
                               {r, cy, OnCurve},             {r, t + d, 0},      {l + bb, b, 0},
                               {cx, b, OnCurve},             {l + a, b, 0},      {l, t + d, ContourEnd}};
    for (const auto& p : points)
        walk.Add(p[0], p[1], uint16_t(p[2]));
}

// The point records' common form: bounds, a count, 16-bit points.
std::optional<uint32_t> PointCount(const Record& r)
{
    return r.count(kBoundsEnd, kBoundsEnd + 4, 4);
}

// False when the record does not fit its own size: the walk stops there.
bool WalkRecord(ContourWalk& walk, const Record& r)
{
    using namespace EmfRecord;
    int32_t v[4] = {};
    auto ints = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (!r.body.s32(8 + 4ull * i, v[i]))
                return false;
        return true;
    };
    switch (r.type) {
    case Eof:
    case BeginPath:
    case EndPath:
        walk.Close();
        return true;
    case MoveToEx:
        if (!ints(2))
            return false;
        if (!walk.AtLastPoint(int16_t(v[0]), int16_t(v[1]))) {
            walk.Close();
            walk.Add(v[0], v[1], OnCurveContourStart);
        }
        return true;
    case LineTo: {
        if (!ints(2))
            return false;
        const int x = int16_t(v[0]), y = int16_t(v[1]);
        const uint16_t flags = walk.AtContourStart() ? OnCurveContourStart : OnCurve;
        if (walk.Empty())
            walk.Add(x, y, flags);
        else if (walk.AtStartPoint(x, y))
            walk.Close();
        else
            walk.Add(x, y, flags);
        return true;
    }
    case Rectangle:
        if (!ints(4))
            return false;
        walk.Close();
        walk.Add(v[0], v[1], OnCurveContourStart);
        walk.Add(v[2], v[1], OnCurve);
        walk.Add(v[2], v[3], OnCurve);
        walk.Add(v[0], v[3], OnCurve | ContourEnd);
        return true;
    case Ellipse:
        if (!ints(4))
            return false;
        AddEllipse(walk, int16_t(v[0]), int16_t(v[1]), int16_t(v[2]), int16_t(v[3]));
        return true;
    case Polygon16:
    case Polyline16:
    case PolylineTo16:
    case PolyBezier16:
    case PolyBezierTo16: {
        const std::optional<uint32_t> n = PointCount(r);
        if (!n)
            return false;
        if (r.type == Polygon16)
            AddPolygon(walk, r, *n);
        else if (r.type == Polyline16 || r.type == PolylineTo16)
            AddPolyline(walk, r, *n);
        else
            AddPolyBezier(walk, r, *n, r.type == PolyBezierTo16);
        return true;
    }
    case PolyPolyline16:
    case PolyPolygon16:
        return AddPolyPolygon(walk, r);
    default:
        return true;
    }
}

// False, the points unchanged, when a scaled point would not fit the
// outline's 16-bit coordinates (a drawing far wider than high).
bool ScaleToEm(std::vector<CGlyphPoint>& points, int ascent, int descent)
{
    int minX = points[0].x, minY = -points[0].y, maxY = -points[0].y;
    for (const CGlyphPoint& p : points) {
        minX = std::min<int>(minX, p.x);
        minY = std::min(minY, -int(p.y));
        maxY = std::max(maxY, -int(p.y));
    }
    const double s = double(ascent + descent) / (maxY - minY);
    std::vector<CGlyphPoint> scaled = points;
    for (CGlyphPoint& p : scaled) {
        const double x = std::trunc((p.x - minX) * s + 0.5);
        const double y = std::trunc((-int(p.y) - minY) * s + 0.5) - descent;
        if (x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
            return false;
        p.x = int16_t(x);
        p.y = int16_t(y);
    }
    points = std::move(scaled);
    return true;
}

void MergeCoincidentPoints(std::vector<CGlyphPoint>& points)
{
    for (int k = int(points.size()) - 1; k >= 1; --k) {
        if (k >= int(points.size()))
            continue;
        CGlyphPoint& p = points[k];
        const CGlyphPoint& q = points[k - 1];
        if (p.HasFlag(ContourStart) || !SamePlace(p, q))
            continue;
        if (p.IsOnCurve() && q.IsOnCurve()) {
            const bool end = p.HasFlag(ContourEnd);
            points.erase(points.begin() + k);
            if (end)
                points[k - 1].flags |= ContourEnd;
            continue;
        }
        if (p.IsOnCurve() || q.IsOnCurve())
            continue;
        const bool nextSame = k + 1 < int(points.size()) && SamePlace(points[k + 1], p);
        const bool beforeSame = k >= 2 && SamePlace(points[k - 2], p);
        if (!nextSame && !beforeSame)
            continue;
        const bool end = p.HasFlag(ContourEnd) || q.HasFlag(ContourEnd);
        points.erase(points.begin() + (k - 1), points.begin() + k + 1);
        if (end && k >= 2)
            points[k - 2].flags |= ContourEnd;
        --k;
    }
}

void RemoveShortContours(std::vector<CGlyphPoint>& points)
{
    int i = int(points.size()) - 1;
    while (i >= 0) {
        if (!points[i].HasFlag(ContourEnd)) {
            --i;
            continue;
        }
        int start = i;
        while (start > 0 && !points[start].HasFlag(ContourStart))
            --start;
        if (i - start + 1 < 3)
            points.erase(points.begin() + start, points.begin() + i + 1);
        i = start - 1;
    }
}

void NormaliseFlags(std::vector<CGlyphPoint>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].HasFlag(ContourStart)) {
            points[i].flags |= OnCurve;
            if (i > 0)
                points[i - 1].flags = uint16_t((points[i - 1].flags | ContourEnd) & ~ContourStart);
        }
        if (points[i].HasFlag(ContourEnd) && i + 1 < points.size())
            points[i + 1].flags = uint16_t((points[i + 1].flags | ContourStart) & ~ContourEnd);
    }
}

} // namespace

bool ReadEmfContours(std::span<const uint8_t> emf, std::vector<CGlyphPoint>& contours)
{
    const LittleEndianReader data(emf);
    uint32_t type = 0, signature = 0;
    if (!data.u32(0, type) || type != EmfRecord::Header || !data.u32(40, signature) ||
        signature != EmfRecord::Signature)
        return false;
    ContourWalk walk(contours);
    uint64_t offset = 0;
    while (data.fits(offset, 8)) {
        uint32_t size = 0;
        data.u32(offset, type);
        data.u32(offset + 4, size);
        if (size < 8 || size % 4 != 0 || !data.fits(offset, size))
            break;
        const Record record {type, LittleEndianReader(emf.subspan(size_t(offset), size))};
        if (!WalkRecord(walk, record) || type == EmfRecord::Eof)
            break;
        offset += size;
    }
    walk.Close();
    return true;
}

void RemoveDuplicateContours(std::vector<CGlyphPoint>& outline)
{
    std::vector<CGlyphPoint> kept;
    std::vector<std::pair<size_t, size_t>> spans;
    size_t i = 0;
    while (i < outline.size()) {
        if (!outline[i].HasFlag(ContourStart)) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end + 1 < outline.size() && !outline[end].HasFlag(ContourEnd))
            ++end;
        const auto contour = std::span(outline).subspan(i, end - i + 1);
        const bool seen = std::any_of(spans.begin(), spans.end(), [&](const auto& s) {
            return s.second == contour.size() && std::equal(contour.begin(), contour.end(), kept.begin() + s.first);
        });
        if (!seen) {
            spans.push_back({kept.size(), contour.size()});
            kept.insert(kept.end(), contour.begin(), contour.end());
        }
        i = end + 1;
    }
    outline = std::move(kept);
}

bool ConvertEmfToOutline(std::span<const uint8_t> emf, int ascent, int descent, int advanceWidth,
                         std::vector<CGlyphPoint>& outline)
{
    (void)advanceWidth;
    std::vector<CGlyphPoint> points;
    if (!ReadEmfContours(emf, points) || points.empty())
        return false;
    RemoveDuplicateContours(points);
    if (points.empty())
        return false;
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const auto& a, const auto& b) { return a.y < b.y; });
    // A drawing without height has nothing to scale to the em.
    if (low->y == high->y)
        return false;
    if (!ScaleToEm(points, ascent, descent))
        return false;
    MergeCoincidentPoints(points);
    RemoveShortContours(points);
    NormaliseFlags(points);
    outline.insert(outline.end(), points.begin(), points.end());
    return true;
}
