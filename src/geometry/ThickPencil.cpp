/*
 * Turns an open pen path into a filled outline of half width w, appended to the caller's result.
 * Hooks at the two ends are cut off first, because the contour is built from whatever points
 * remain: forward along the left side, across the flat end, and back along the right side. The
 * overlap removal then works on that contour, and close points are thinned only when it gave a
 * result. The thinning keeps or drops points by their distance from the last point kept, then
 * rebuilds the contour flags.
 */
#include "geometry/ThickPencil.h"

#include "geometry/CurveMath.h"
#include "geometry/OverlapRemoval.h"

#include <algorithm>
#include <cmath>

namespace {

using Outline = std::vector<CGlyphPoint>;

const double kPencilPi = std::acos(-1.0);
// A corner sharper than this ends a hook.
const double kSharpCorner = 5.0 / 8.0 * kPencilPi;
// In half widths, measured along the path: with w = 16 only corners within 19.2 units of an end
// can be cut.
constexpr double kEndZone = 1.2;

double Distance(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Whether the corner at `at` between the directions to a and to b is sharp.
// A zero-length arm has no corner.
bool IsSharpCorner(const CGlyphPoint& at, const CGlyphPoint& a, const CGlyphPoint& b)
{
    const double ax = a.x - at.x, ay = a.y - at.y;
    const double bx = b.x - at.x, by = b.y - at.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la == 0.0 || lb == 0.0)
        return false;
    // Rounding can push the quotient just past 1 or -1, where acos gives NaN. A straight run gives
    // pi and a right-angle turn pi / 2, so the latter counts as sharp.
    const double cosine = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    return std::acos(cosine) < kSharpCorner;
}

// Walks back from the end and cuts at the first sharp corner, which becomes the new end. Needs a
// non-empty path, as n - 1 is unsigned; k >= 3 leaves at least three points.
void TrimEnd(Outline& p, double zone)
{
    const size_t n = p.size();
    double length = 0.0;
    for (size_t k = n - 1; k >= 3; --k) {
        length += Distance(p[k], p[k - 1]);
        if (length > zone)
            return;
        if (!IsSharpCorner(p[k - 1], p[k], p[k - 2]))
            continue;
        p.resize(k);
        // A stroke must not end on a control point, but three points are kept even so.
        while (p.size() >= 4 && !p.back().IsOnCurve())
            p.pop_back();
        return;
    }
}

// The same from the front. Dropping leading control points may leave fewer than three points here,
// which StrokeToOutline then rejects.
void TrimStart(Outline& p, double zone, size_t originalCount)
{
    const size_t m = p.size();
    double length = 0.0;
    for (size_t k = 1; k + 3 <= m; ++k) {
        length += Distance(p[k - 1], p[k]);
        if (length > zone)
            return;
        if (!IsSharpCorner(p[k], p[k - 1], p[k + 1]))
            continue;
        p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(k));
        for (size_t dropped = 0; dropped < originalCount - 3 && !p.empty() && !p.front().IsOnCurve(); ++dropped)
            p.erase(p.begin());
        // The old first point took its start flag with it.
        if (!p.empty())
            p.front().flags |= PointFlag::OnCurveContourStart;
        return;
    }
}

double Direction(const CGlyphPoint& from, const CGlyphPoint& to)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    return dx == 0 && dy == 0 ? 0.0 : std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

CGlyphPoint Offset(const CGlyphPoint& p, double distance, double angle, uint16_t flags)
{
    return CGlyphPoint(RoundToFontUnit(p.x + distance * std::cos(angle)), RoundToFontUnit(p.y + distance * std::sin(angle)),
                       flags);
}

// The mitred offset of the corner at p[f] on the left (or right) side: along
// the bisector of the turn, at most 2w from the stroke.
CGlyphPoint CornerOffset(const Outline& p, size_t f, int w, bool left)
{
    const double x = Direction(p[f - 1], p[f]);
    const double k = Direction(p[f], p[f + 1]);
    // The angle between the two arms, pi on a straight run. Heading 0 then pi / 2 gives l = 3/2 pi
    // and h = 3/4 pi: the left point lies at 135 degrees, the right one at -45, both 1.41w away.
    double l = kPencilPi - (x - k);
    if (l > 2 * kPencilPi)
        l -= 2 * kPencilPi;
    else if (l < -2 * kPencilPi)
        l += 2 * kPencilPi;
    const double h = l / 2;
    const double bisector = (l < 0) == left ? k - h : x + h;
    // On a full reversal the sine nears zero, so the limit is used directly. It also takes over
    // once the arms are less than 60 degrees apart.
    const double distance = std::fabs(l) < 1e-11 ? 2.0 * w : std::min(2.0 * w, std::fabs(w / std::sin(h)));
    return Offset(p[f], distance, bisector, p[f].flags & PointFlag::ClearContourBits);
}

// The flat end of the stroke at `end`, square to the direction `angle`.
CGlyphPoint EndPoint(const CGlyphPoint& end, int w, double angle, bool left, uint16_t flags)
{
    return Offset(end, w, left ? angle + kPencilPi / 2 : angle - kPencilPi / 2, flags);
}

// Gives 2n points for a path of n, which must have at least two. Corners keep their on-curve or
// control role, so curves stay curves on both sides.
Outline BuildStrokeContour(const Outline& p, int w)
{
    const size_t n = p.size();
    const double startAngle = Direction(p[0], p[1]);
    const double endAngle = Direction(p[n - 2], p[n - 1]);
    Outline contour;
    contour.push_back(EndPoint(p[0], w, startAngle, true, PointFlag::OnCurveContourStart));
    for (size_t f = 1; f <= n - 2; ++f)
        contour.push_back(CornerOffset(p, f, w, true));
    contour.push_back(EndPoint(p[n - 1], w, endAngle, true, PointFlag::OnCurve));
    contour.push_back(EndPoint(p[n - 1], w, endAngle, false, PointFlag::OnCurve));
    for (size_t f = n - 2; f >= 1; --f)
        contour.push_back(CornerOffset(p, f, w, false));
    contour.push_back(EndPoint(p[0], w, startAngle, false, PointFlag::OnCurve | PointFlag::ContourEnd));
    return contour;
}

} // namespace

// An entry outside 0 to 6 counts as 32. The division truncates: 2048 units with entry 0 give 16,
// and 100 units would give 0 but for the minimum of 1.
int ThickPenHalfWidth(int unitsPerEm, int entry)
{
    static constexpr int kSizes[] = {8, 12, 20, 32, 48, 64, 96};
    const int size = entry >= 0 && entry < 7 ? kSizes[entry] : 32;
    return std::max(1, unitsPerEm * size / 1000);
}

// Returns 0 and leaves `result` alone when fewer than three points remain after trimming.
int StrokeToOutline(const std::vector<CGlyphPoint>& stroke, std::vector<CGlyphPoint>& result, int w, int unitsPerEm)
{
    Outline p = stroke;
    const size_t originalCount = p.size();
    const double zone = kEndZone * w;
    if (originalCount >= 4) {
        TrimEnd(p, zone);
        TrimStart(p, zone, originalCount);
    }
    if (p.size() < 3)
        return 0;

    const Outline contour = BuildStrokeContour(p, w);
    Outline cleaned;
    if (RemoveOutlineOverlaps(contour, cleaned) != 0) {
        RemoveClosePoints(cleaned, unitsPerEm * 6 / 1000);
        result.insert(result.end(), cleaned.begin(), cleaned.end());
    } else {
        // With no overlap result the raw contour is used, unthinned.
        result.insert(result.end(), contour.begin(), contour.end());
    }
    return 1;
}

namespace {

// Marks which points to keep. It holds a reference, so the outline must outlive it unchanged.
class ClosePointFilter {
public:
    ClosePointFilter(const Outline& outline, int tolerance)
        : m_points(outline), m_limit(static_cast<double>(tolerance) * tolerance), m_keep(outline.size(), false)
    {
    }

    std::vector<bool> Run()
    {
        size_t i = 0;
        while (i < m_points.size())
            i = Visit(i);
        return m_keep;
    }

private:
    bool Near(size_t i) const
    {
        // Measured from the last point kept, not the previous one, so small steps add up: with
        // tolerance 6 and on-curve points at 0, 4 and 8, 4 goes and 8 stays.
        const double dx = static_cast<double>(m_points[i].x) - m_last.x;
        const double dy = static_cast<double>(m_points[i].y) - m_last.y;
        return dx * dx + dy * dy <= m_limit;
    }
    bool Exists(size_t i) const { return i < m_points.size(); }
    void Retain(size_t i)
    {
        if (!Exists(i))
            return;
        m_keep[i] = true;
        m_last = m_points[i];
    }

    // Decides point i (and the points that go with it); returns the next point
    // to look at.
    size_t Visit(size_t i)
    {
        const CGlyphPoint& p = m_points[i];
        if (p.HasFlag(PointFlag::ContourStart) || !Near(i)) {
            Retain(i);
            if (p.HasFlag(PointFlag::ContourStart) || p.IsOnCurve())
                return i + 1;
            Retain(i + 1);
            return i + 2;
        }
        // Control points are kept or dropped in pairs, so that a curve never loses just one.
        if (!p.IsOnCurve()) {
            if (Exists(i + 1) && Near(i + 1))
                return i + 2;
            Retain(i);
            Retain(i + 1);
            return i + 2;
        }
        // Tested before looking ahead, since the next point belongs to another contour.
        if (p.HasFlag(PointFlag::ContourEnd)) {
            Retain(i);
            return i + 1;
        }
        if (Exists(i + 1) && m_points[i + 1].IsOnCurve())
            return i + 1;
        // The whole start of a tiny curve goes, and its end point is judged next. If either
        // control point is farther off, the curve still needs this point to start from.
        if (Exists(i + 2) && !m_points[i + 1].IsOnCurve() && !m_points[i + 2].IsOnCurve() && Near(i + 1) && Near(i + 2))
            return i + 3;
        Retain(i);
        return i + 1;
    }

    const Outline& m_points;
    double m_limit;
    std::vector<bool> m_keep;
    CGlyphPoint m_last;
};

} // namespace

void RemoveClosePoints(std::vector<CGlyphPoint>& outline, int tolerance)
{
    const std::vector<bool> keep = ClosePointFilter(outline, tolerance).Run();
    Outline result;
    Outline contour;
    auto flush = [&] {
        // Contours thinned to fewer than three points enclose nothing and are dropped.
        if (contour.size() >= 3) {
            contour.back().flags |= PointFlag::ContourEnd;
            result.insert(result.end(), contour.begin(), contour.end());
        }
        contour.clear();
    };
    bool started = false;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (!keep[i])
            continue;
        CGlyphPoint point = outline[i];
        if (point.HasFlag(PointFlag::ContourStart)) {
            flush();
            started = true;
        }
        if (!started)
            continue; // points before the first contour start belong to none
        // The point that carried the end flag may be gone or no longer last, so flush sets it
        // anew.
        point.flags &= ~PointFlag::ContourEnd;
        contour.push_back(point);
    }
    flush();
    outline = std::move(result);
}
