#include "geometry/ExtremumPoints.h"

#include "geometry/ContourNavigation.h"
#include "geometry/CubicBezier.h"
#include "geometry/OverlapRemoval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

using Outline = std::vector<CGlyphPoint>;

// A parameter this close to 0 or 1 is the segment's end point, not a place to split.
constexpr double kEndTolerance = 1e-11;
// The distance of a missing candidate root: further than any real one.
constexpr double kNoRoot = 100.0;

enum class SnapAxis { None, X, Y };

struct CubicSegment {
    int p0, c1, c2, p3;
};

bool IsOutlineIndex(const Outline& outline, int i)
{
    return i >= 0 && i < static_cast<int>(outline.size());
}

// The nearest contour start at or before i; -1 when there is none.
int WalkBackToStart(const Outline& outline, int i)
{
    for (int j = i; j >= 0; --j) {
        if (outline[j].HasFlag(PointFlag::ContourStart))
            return j;
    }
    return -1;
}

// The cubic whose first control point is c1, when the points around it form
// one: an on-curve point before it in the same contour, a second control
// point after it, and then an on-curve point or, when the second control
// point ends the contour, the contour's start.
std::optional<CubicSegment> SegmentFromFirstControl(const Outline& outline, int c1)
{
    const int p0 = c1 - 1;
    const int c2 = c1 + 1;
    if (!IsOutlineIndex(outline, p0) || !IsOutlineIndex(outline, c2))
        return std::nullopt;
    const CGlyphPoint& start = outline[p0];
    if (!start.IsOnCurve() || start.HasFlag(PointFlag::ContourEnd))
        return std::nullopt;
    if (outline[c1].IsOnCurve() || outline[c1].HasFlag(PointFlag::ContourStart | PointFlag::ContourEnd))
        return std::nullopt;
    if (outline[c2].IsOnCurve())
        return std::nullopt;
    const int p3 = outline[c2].HasFlag(PointFlag::ContourEnd) ? WalkBackToStart(outline, p0) : c2 + 1;
    if (!IsOutlineIndex(outline, p3) || !outline[p3].IsOnCurve())
        return std::nullopt;
    return CubicSegment{p0, c1, c2, p3};
}

CDBPoint At(const Outline& outline, int i)
{
    return {static_cast<double>(outline[i].x), static_cast<double>(outline[i].y)};
}

CGlyphPoint Rounded(const tagDBPOINT& p, uint16_t flags)
{
    auto round16 = [](double v) { return static_cast<int>(std::clamp(std::lround(v), -32768L, 32767L)); };
    return CGlyphPoint(round16(p.x), round16(p.y), flags);
}

// At an extremum the split point's neighbours lie on the tangent through it,
// level with it on the extremum's axis. Rounded apart they would leave a
// control point one unit beyond the new on-curve point, and the next search
// for the extreme would split again.
void SnapNeighbours(std::vector<tagDBPOINT>& q, SnapAxis axis)
{
    if (axis == SnapAxis::X)
        q[2].x = q[4].x = q[3].x;
    else if (axis == SnapAxis::Y)
        q[2].y = q[4].y = q[3].y;
}

void SplitSegment(Outline& outline, const CubicSegment& segment, double t, SnapAxis snap)
{
    std::vector<tagDBPOINT> q;
    SplitCubicBezier(At(outline, segment.p0), At(outline, segment.c1), At(outline, segment.c2),
                     At(outline, segment.p3), t, q);
    SnapNeighbours(q, snap);
    const uint16_t endFlag = outline[segment.c2].flags & PointFlag::ContourEnd;
    const std::array<CGlyphPoint, 5> pieces = {
        Rounded(q[1], 0),
        Rounded(q[2], 0),
        Rounded(q[3], PointFlag::Smooth | PointFlag::OnCurve),
        Rounded(q[4], 0),
        Rounded(q[5], endFlag),
    };
    outline.erase(outline.begin() + segment.c1, outline.begin() + segment.c2 + 1);
    outline.insert(outline.begin() + segment.c1, pieces.begin(), pieces.end());
    RemoveDegenerateCurves(outline);
    RemoveDuplicateContourPoints(outline);
}

SnapAxis AxisOf(ExtremumSide side)
{
    return side == ExtremumSide::Top || side == ExtremumSide::Bottom ? SnapAxis::Y : SnapAxis::X;
}

// Larger is more extreme on every side.
int ExtremeKey(const CGlyphPoint& p, ExtremumSide side)
{
    switch (side) {
    case ExtremumSide::Top:
        return p.y;
    case ExtremumSide::Bottom:
        return -p.y;
    case ExtremumSide::Left:
        return -p.x;
    case ExtremumSide::Right:
        return p.x;
    }
    return 0;
}

// The most extreme point of first..last. An on-curve point wins a tie, so the
// answer is a control point only when the curve leaves its on-curve points;
// among equal control points the first stays.
int FindExtremePoint(const Outline& outline, int first, int last, ExtremumSide side)
{
    int best = first;
    for (int i = first + 1; i <= last; ++i) {
        const int key = ExtremeKey(outline[i], side);
        const int bestKey = ExtremeKey(outline[best], side);
        if (key > bestKey || (key == bestKey && outline[i].IsOnCurve()))
            best = i;
    }
    return best;
}

double ExtremeParam(const CDBPoint& p0, const CDBPoint& c1, const CDBPoint& c2, const CDBPoint& p3,
                    ExtremumSide side)
{
    switch (side) {
    case ExtremumSide::Top:
        return GetCubicBezierMaxYParam(p0, c1, c2, p3);
    case ExtremumSide::Bottom:
        return GetCubicBezierMinYParam(p0, c1, c2, p3);
    case ExtremumSide::Left:
        return GetCubicBezierMinXParam(p0, c1, c2, p3);
    case ExtremumSide::Right:
        return GetCubicBezierMaxXParam(p0, c1, c2, p3);
    }
    return -1.0;
}

// Splits the curve of the extreme point of first..last when that point is a
// control point.
bool AddExtremumPointIn(Outline& outline, int first, int last, ExtremumSide side)
{
    if (first < 0 || last < first || last >= static_cast<int>(outline.size()))
        return false;
    const int extreme = FindExtremePoint(outline, first, last, side);
    if (outline[extreme].IsOnCurve())
        return false;
    int c1 = extreme;
    if (c1 - 1 >= first && !outline[c1 - 1].IsOnCurve())
        --c1;
    if (c1 - 1 < first)
        return false;
    const std::optional<CubicSegment> segment = SegmentFromFirstControl(outline, c1);
    if (!segment || segment->c2 > last)
        return false;
    const double t = ExtremeParam(At(outline, segment->p0), At(outline, segment->c1), At(outline, segment->c2),
                                  At(outline, segment->p3), side);
    if (!IsExtremumParamInRange(t))
        return false;
    SplitSegment(outline, *segment, t, AxisOf(side));
    return true;
}

// The points of the segment holding `clicked`, from its first on-curve point
// to its last (the contour start for a closing segment); empty when the
// outline is malformed there or the first point ends its contour.
std::vector<int> CollectClickedSegment(const Outline& outline, int clicked)
{
    int a = clicked;
    while (!outline[a].IsOnCurve()) {
        if (outline[a].HasFlag(PointFlag::ContourStart) || a == 0)
            return {};
        --a;
    }
    if (outline[a].HasFlag(PointFlag::ContourEnd))
        return {};
    std::vector<int> points{a};
    for (int j = a + 1;; ++j) {
        if (!IsOutlineIndex(outline, j))
            return {};
        points.push_back(j);
        if (outline[j].IsOnCurve())
            return points;
        if (outline[j].HasFlag(PointFlag::ContourEnd)) {
            const int start = WalkBackToStart(outline, a);
            if (start < 0)
                return {};
            points.push_back(start);
            return points;
        }
    }
}

// Whether the segment reaches beyond its end points on some axis: the
// most extreme of its points on one of the four sides is neither end point
// nor level with one.
bool BulgesBeyondEnds(const Outline& outline, const std::vector<int>& points)
{
    const CGlyphPoint& a = outline[points.front()];
    const CGlyphPoint& b = outline[points.back()];
    auto pick = [&](auto coordinate, bool larger, bool laterOnTie) {
        size_t best = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            const int v = coordinate(outline[points[i]]);
            const int bestV = coordinate(outline[points[best]]);
            if ((larger ? v > bestV : v < bestV) || (laterOnTie && v == bestV))
                best = i;
        }
        return best;
    };
    auto x = [](const CGlyphPoint& p) { return static_cast<int>(p.x); };
    auto y = [](const CGlyphPoint& p) { return static_cast<int>(p.y); };
    auto keeps = [&](size_t i, auto coordinate) {
        if (i == 0 || i == points.size() - 1)
            return false;
        const int v = coordinate(outline[points[i]]);
        return v != coordinate(a) && v != coordinate(b);
    };
    return keeps(pick(x, true, true), x) || keeps(pick(x, false, true), x) || keeps(pick(y, true, true), y)
        || keeps(pick(y, false, false), y);
}

bool IsInnerParam(double t)
{
    return IsExtremumParamInRange(t) && std::fabs(t) >= kEndTolerance && std::fabs(t - 1.0) >= kEndTolerance;
}

} // namespace

bool SplitCurveAt(std::vector<CGlyphPoint>& outline, int p0, double t)
{
    const std::optional<CubicSegment> segment = SegmentFromFirstControl(outline, p0 + 1);
    if (!segment)
        return false;
    SplitSegment(outline, *segment, t, SnapAxis::None);
    return true;
}

bool InsertExtremumPointNearParam(std::vector<CGlyphPoint>& outline, double t, int clicked)
{
    if (!IsOutlineIndex(outline, clicked))
        return false;
    const std::vector<int> points = CollectClickedSegment(outline, clicked);
    if (points.size() != 4 || !BulgesBeyondEnds(outline, points))
        return false;
    const std::optional<CubicSegment> segment = SegmentFromFirstControl(outline, points[0] + 1);
    if (!segment || segment->p3 != points.back())
        return false;
    const CDBPoint p0 = At(outline, segment->p0), c1 = At(outline, segment->c1);
    const CDBPoint c2 = At(outline, segment->c2), p3 = At(outline, segment->p3);
    std::array<double, 4> roots{};
    const int nx = GetCubicBezierXExtremaParams(p0, c1, c2, p3, roots[0], roots[1]);
    const int ny = GetCubicBezierYExtremaParams(p0, c1, c2, p3, roots[2], roots[3]);
    std::array<double, 4> distance{};
    for (int i = 0; i < 4; ++i) {
        const bool present = i < 2 ? i < nx : i - 2 < ny;
        distance[i] = present && IsInnerParam(roots[i]) ? std::fabs(roots[i] - t) : kNoRoot;
    }
    for (int i = 0; i < 4; ++i) {
        bool nearest = distance[i] < kNoRoot;
        for (int j = 0; j < 4 && nearest; ++j)
            nearest = j == i || distance[i] < distance[j];
        if (nearest) {
            SplitSegment(outline, *segment, roots[i], i < 2 ? SnapAxis::X : SnapAxis::Y);
            return true;
        }
    }
    return false;
}

bool AddContourExtremumPoint(std::vector<CGlyphPoint>& outline, int point, ExtremumSide side)
{
    if (!IsOutlineIndex(outline, point))
        return false;
    return AddExtremumPointIn(outline, FindContourStart(outline, point), FindContourLast(outline, point), side);
}

bool AddContourTopExtremumPoint(std::vector<CGlyphPoint>& outline, int point)
{
    return AddContourExtremumPoint(outline, point, ExtremumSide::Top);
}

bool AddContourBottomExtremumPoint(std::vector<CGlyphPoint>& outline, int point)
{
    return AddContourExtremumPoint(outline, point, ExtremumSide::Bottom);
}

bool AddContourLeftExtremumPoint(std::vector<CGlyphPoint>& outline, int point)
{
    return AddContourExtremumPoint(outline, point, ExtremumSide::Left);
}

bool AddContourRightExtremumPoint(std::vector<CGlyphPoint>& outline, int point)
{
    return AddContourExtremumPoint(outline, point, ExtremumSide::Right);
}

bool AddTopExtremumPoint(std::vector<CGlyphPoint>& outline)
{
    return AddExtremumPointIn(outline, 0, static_cast<int>(outline.size()) - 1, ExtremumSide::Top);
}

bool AddContourExtremumPoints(std::vector<CGlyphPoint>& outline, int point,
                              const std::vector<ExtremumSide>& sides)
{
    bool added = false;
    for (ExtremumSide side : sides) {
        if (!IsOutlineIndex(outline, point))
            break;
        int rounds = FindContourLast(outline, point) - FindContourStart(outline, point) + 1;
        while (rounds-- > 0 && AddContourExtremumPoint(outline, point, side))
            added = true;
    }
    return added;
}
