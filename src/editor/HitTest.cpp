/*
 * Finds the first segment of an outline that lies under the cursor. The outline tests give
 * walkSegments a tolerance and a SegmentFilter; it takes the contours in order, passes over those
 * whose widened box misses the cursor, and tests a line directly and a curve as a chain of short
 * chords. Both kinds end in IsPointNearSegment, which lays a band round the segment. The cursor is
 * in zoomed units and the outline in font units, so a comparison either multiplies the points by
 * the zoom or divides the cursor by it.
 */
#include "editor/HitTest.h"

#include "geometry/CubicBezier.h"
#include "geometry/CurveMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

CDBPoint pointAt(const std::vector<CGlyphPoint>& outline, size_t i)
{
    return {static_cast<double>(outline[i].x), static_cast<double>(outline[i].y)};
}

bool selected(const std::vector<CGlyphPoint>& outline, size_t i)
{
    return outline[i].HasFlag(PointFlag::Selected);
}

// Whether the cursor lies in the contour's bounds, zoomed and widened by the
// tolerance.
bool inContourBox(const std::vector<CGlyphPoint>& outline, size_t first, size_t last, double tolerance, int cursorX,
                  int cursorY, const ViewScale& view)
{
    // Control points are counted too. A cubic curve stays inside the hull of its four points, so
    // the box may be larger than the curve but does not cut it off.
    int left = outline[first].x, right = left, bottom = outline[first].y, top = bottom;
    for (size_t i = first + 1; i <= last; ++i) {
        left = std::min<int>(left, outline[i].x);
        right = std::max<int>(right, outline[i].x);
        bottom = std::min<int>(bottom, outline[i].y);
        top = std::max<int>(top, outline[i].y);
    }
    const double across = view.ScaledX(tolerance);
    const double upDown = view.ScaledY(tolerance);
    return cursorX >= RoundToFontUnit(left * view.zoom - across) && cursorX <= RoundToFontUnit(right * view.zoom + across)
        && cursorY >= RoundToFontUnit(bottom * view.zoom - upDown) && cursorY <= RoundToFontUnit(top * view.zoom + upDown);
}

// Uses the cursor's distance from p0 as a share of the length, not a projection. With p0 (0, 0),
// p1 (100, 0), zoom 2 and the cursor at (50, 0) this is 25 / 100 = 0.25. The cap at 1 serves a
// cursor in the band beyond p1.
double lineParam(int cursorX, int cursorY, const CDBPoint& p0, const CDBPoint& p1, const ViewScale& view)
{
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    // Coinciding ends would otherwise lead to a division by zero.
    if (length < kEquationTolerance)
        return 0.0;
    const double fromStart = std::hypot(cursorX / view.zoom - p0.x, cursorY / view.zoom - p0.y);
    return std::min(1.0, fromStart / length);
}

// The curve flattened into pieces of about ten pixels each, at least ten.
bool curveHit(int cursorX, int cursorY, const std::array<CDBPoint, 4>& c, double tolerance, const ViewScale& view,
              double& param)
{
    const double length = GetCubicBezierLength(c[0], c[1], c[2], c[3]);
    // The length is in font units, so the zoom turns it into pixels first: 600 units at zoom 0.5
    // give 30 pieces, while 100 units would give 5 and are raised to 10.
    const int pieces = std::max(10, RoundToFontUnit(view.zoom * length / 10));
    std::vector<CDBPoint> points(static_cast<size_t>(pieces) + 1);
    FlattenCubicBezier(c[0], c[1], c[2], c[3], points);
    for (int k = 0; k < pieces; ++k) {
        const CDBPoint& a = points[k];
        const CDBPoint& b = points[k + 1];
        // A chord without length has no direction for the band, so it is passed over and its
        // neighbours decide.
        if (a == b || !IsPointNearSegment(cursorX, cursorY, a, b, tolerance, view))
            continue;
        const double d0 = std::hypot(cursorX - a.x * view.zoom, cursorY - a.y * view.zoom);
        const double d1 = std::hypot(cursorX - b.x * view.zoom, cursorY - b.y * view.zoom);
        // Splits the chord by the distances to its ends, then counts each chord as an equal share
        // of 0..1. With 10 pieces, k = 3, d0 = 2 and d1 = 6, within is 0.25 and param 0.325.
        const double within = d0 + d1 > 0 ? d0 / (d0 + d1) : 0.0;
        param = (within + k) / pieces;
        return true;
    }
    return false;
}

// Which segments take part, and the index reported for a hit on one: given
// the segment's start, its points (2 for a line, 4 for a curve) and whether
// it closes its contour.
struct SegmentFilter {
    // Asked before the distance test, so a refused segment does not hide a later one that lies
    // under the cursor too.
    std::function<bool(const std::vector<size_t>& points)> accepts;
    // Asked only after a hit, and only when the caller wants the details.
    std::function<int(const std::vector<size_t>& points, bool closing)> reportedIndex;
};

// Stops at the first hit in outline order, which need not be the nearest segment. An empty
// outline, or one whose points run out in the middle of a contour or curve, gives false. On a
// miss, hit is left as it was.
bool walkSegments(const std::vector<CGlyphPoint>& outline, double tolerance, int cursorX, int cursorY,
                  const ViewScale& view, const SegmentFilter& filter, SegmentHit* hit)
{
    const size_t count = outline.size();
    size_t first = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i == 0 || outline[i - 1].HasFlag(PointFlag::ContourEnd)) {
            first = i;
            size_t last = first;
            while (last < count && !outline[last].HasFlag(PointFlag::ContourEnd))
                ++last;
            if (last == count)
                return false; // an unfinished contour ends the test
            if (!inContourBox(outline, first, last, tolerance, cursorX, cursorY, view)) {
                // The loop's own step then lands on the next contour's first point, where the
                // start test above holds again.
                i = last;
                continue;
            }
        }
        // Segments start at on-curve points; control points are taken along with the curve that
        // starts before them.
        if (!outline[i].IsOnCurve())
            continue;
        const bool endsContour = outline[i].HasFlag(PointFlag::ContourEnd);
        if (!endsContour && i + 1 >= count)
            return false;
        const size_t next = endsContour ? first : i + 1;
        double param = 0.0;
        std::vector<size_t> points;
        if (outline[next].IsOnCurve()) {
            points = {i, next};
            if (!filter.accepts(points))
                continue;
            const CDBPoint p0 = pointAt(outline, i), p1 = pointAt(outline, next);
            if (!IsPointNearSegment(cursorX, cursorY, p0, p1, tolerance, view))
                continue;
            param = lineParam(cursorX, cursorY, p0, p1, view);
        } else {
            if (i + 2 >= count)
                return false;
            // When the second control point ends the contour, the curve closes on the first point:
            // in a contour of points 4 to 9 with 8 and 9 off the curve, i = 7 gives 7, 8, 9, 4.
            const size_t end = outline[i + 2].HasFlag(PointFlag::ContourEnd) ? first : i + 3;
            if (end >= count)
                return false;
            points = {i, i + 1, i + 2, end};
            if (!filter.accepts(points))
                continue;
            const std::array<CDBPoint, 4> curve{pointAt(outline, i), pointAt(outline, i + 1),
                                                pointAt(outline, i + 2), pointAt(outline, end)};
            if (!curveHit(cursorX, cursorY, curve, tolerance, view, param))
                continue;
        }
        if (hit) {
            hit->index = filter.reportedIndex(points, endsContour);
            hit->param = param;
        }
        return true;
    }
    return false;
}

} // namespace

bool IsPointNearSegment(int cursorX, int cursorY, const CDBPoint& p0, const CDBPoint& p1, double tolerance,
                        const ViewScale& view)
{
    // (c, s) points along the segment and (s, -c) across it; w is half the band's width and e its
    // reach past each end. atan2(0, 0) is 0, so a segment without length still gets a small
    // upright box.
    const double a = std::atan2(p1.y - p0.y, p1.x - p0.x);
    const double c = std::cos(a), s = std::sin(a);
    const double w = view.ScaledY(tolerance);
    const double e = view.ScaledY(2);
    const double x0 = RoundToFontUnit(view.zoom * p0.x), y0 = RoundToFontUnit(view.zoom * p0.y);
    const double x1 = RoundToFontUnit(view.zoom * p1.x), y1 = RoundToFontUnit(view.zoom * p1.y);
    // The corners go round the band in order, which the side test below relies on. For (0, 0) to
    // (100, 0) at zoom 1, with w = 3 and e = 2, they are (-2, -3), (102, -3), (102, 3) and (-2,
    // 3).
    const std::array<CDBPoint, 4> corners{
        CDBPoint(RoundToFontUnit(x0 + s * w - c * e), RoundToFontUnit(y0 - c * w - s * e)),
        CDBPoint(RoundToFontUnit(x1 + s * w + c * e), RoundToFontUnit(y1 - c * w + s * e)),
        CDBPoint(RoundToFontUnit(x1 - s * w + c * e), RoundToFontUnit(y1 + c * w + s * e)),
        CDBPoint(RoundToFontUnit(x0 - s * w - c * e), RoundToFontUnit(y0 + c * w - s * e)),
    };
    // The band is a convex quadrilateral: the cursor is in it (edges included)
    // when it lies on one side of every edge.
    bool anyLeft = false, anyRight = false;
    // With those corners a cursor at (50, 3) gives 0 on the upper edge and positive values on the
    // others, so it hits; (50, 4) gives -104 on the upper edge and misses.
    for (size_t k = 0; k < 4; ++k) {
        const CDBPoint& from = corners[k];
        const CDBPoint& to = corners[(k + 1) % 4];
        const double cross = (to.x - from.x) * (cursorY - from.y) - (to.y - from.y) * (cursorX - from.x);
        anyLeft = anyLeft || cross > 0;
        anyRight = anyRight || cross < 0;
    }
    return !(anyLeft && anyRight);
}

bool HitTestSegment(const std::vector<CGlyphPoint>& outline, double tolerance, int cursorX, int cursorY,
                    const ViewScale& view, SegmentHit* hit)
{
    const SegmentFilter every{
        [](const std::vector<size_t>&) { return true; },
        [](const std::vector<size_t>& points, bool) { return static_cast<int>(points.front()); },
    };
    return walkSegments(outline, tolerance, cursorX, cursorY, view, every, hit);
}

bool HitTestCurrentOutline(const std::vector<CGlyphPoint>& outline, double tolerance, int cursorX, int cursorY,
                           const ViewScale& view, SegmentHit* hit)
{
    const SegmentFilter selectedOnly{
        [&outline](const std::vector<size_t>& points) {
            // A curve takes part only when both its ends and both its control points are selected.
            return std::all_of(points.begin(), points.end(), [&](size_t i) { return selected(outline, i); });
        },
        [&outline](const std::vector<size_t>& points, bool closing) {
            const size_t start = points.front();
            // A curve of points 5, 6, 7, 8 reports 6. A closing line that starts at 9 with point 8
            // off the curve reports 7, the first control point of the curve 6 to 9.
            if (points.size() == 4)
                return static_cast<int>(points[1]);
            // A closing line reports the segment before it: the curve that
            // ends at the contour's last point, else that point itself.
            if (closing && start >= 2 && !outline[start - 1].IsOnCurve())
                return static_cast<int>(start - 2);
            return static_cast<int>(start);
        },
    };
    return walkSegments(outline, tolerance, cursorX, cursorY, view, selectedOnly, hit);
}

bool HitTestGlyphSegment(const CCharData& glyph, int cursorX, int cursorY, const ViewScale& view, SegmentHit* hit)
{
    return HitTestSegment(glyph.m_Outline, 3, cursorX, cursorY, view, hit);
}

bool HitTestCutPieceSegment(const CCharData& glyph, int cursorX, int cursorY, const ViewScale& view,
                            SegmentHit* hit)
{
    // m_Edit is followed unchecked, so the glyph must have one before this is called.
    return HitTestSegment(glyph.m_Edit->m_CutPiece, 6, cursorX, cursorY, view, hit);
}
