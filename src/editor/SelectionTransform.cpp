/*
 * Moves, scales, rotates and skews the selected points of a glyph. Most transforms build a
 * PointMap from source to new position and hand it to transformMovingPoints, which works on a
 * copy, refuses results outside the edit range, realigns smooth handles and then replaces the
 * outline. The Drag functions read from the caller's drag copy, so repeated calls in one drag do
 * not pile up rounding. Rotation and skew take their origin from the glyph's transformation
 * centre. The Calc functions compute where a single point would go, without changing the glyph.
 */
#include "editor/SelectionTransform.h"

#include "geometry/ContourNavigation.h"
#include "geometry/DBPoint.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const double kPi = std::acos(-1.0);
// In degrees; isAngle treats a smaller turn as none.
constexpr double kNoAngle = 1e-11;

// Half away from zero; NaN stays NaN and fails every range test.
double R(double v)
{
    return std::round(v);
}

bool inRange(double v)
{
    return v >= kEditRangeMin && v <= kEditRangeMax;
}

bool inRange(const CDBPoint& p)
{
    return inRange(p.x) && inRange(p.y);
}

QPoint toQPoint(const CGlyphPoint& p)
{
    return {p.x, p.y};
}

QPoint roundedPoint(double x, double y)
{
    auto clampToInt = [](double v) {
        // Clamped before the cast, as converting a double outside int's range is undefined;
        // infinities and NaN become 0.
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
    };
    return {clampToInt(R(x)), clampToInt(R(y))};
}

// The new position of one moving point (already rounded), from its source.
using PointMap = std::function<CDBPoint(const CGlyphPoint& source)>;

// Applies the map to the points that move with the selection, reading from
// `source` (the outline itself or a drag copy), then realigns smooth handles.
// Nothing changes unless every result lies in the edit range.
bool transformMovingPoints(std::vector<CGlyphPoint>& outline, const std::vector<CGlyphPoint>& source,
                           bool smoothOnly, const PointMap& map)
{
    // One index addresses the same point in both vectors, so their sizes must match.
    if (source.size() != outline.size())
        return false;
    // Points that do not move keep the outline's present position; moving points are overwritten
    // from source, not shifted from where they are now.
    std::vector<CGlyphPoint> result = outline;
    for (size_t i = 0; i < source.size(); ++i) {
        // Membership is decided by the flags in source, which in a drag is the copy and not the
        // outline.
        if (!IsPointMovedBySelection(source, static_cast<int>(i), smoothOnly))
            continue;
        const CDBPoint moved = map(source[i]);
        // Checked while still a double, before the cast to 16 bits could distort the value.
        if (!inRange(moved))
            return false;
        result[i].x = static_cast<int16_t>(moved.x);
        result[i].y = static_cast<int16_t>(moved.y);
    }
    // Runs after the whole map, because turning a handle needs the final positions of its anchor
    // and its partner.
    if (!KeepSmoothHandlesAligned(result))
        return false;
    outline = std::move(result);
    return true;
}

// Held as doubles so that the offsets and quotients built on it are not integer arithmetic.
struct Centre {
    double x, y;
};

Centre centreOf(const CCharData& glyph)
{
    return {static_cast<double>(glyph.m_Edit->m_TransformCenterX), static_cast<double>(glyph.m_Edit->m_TransformCenterY)};
}

PointMap rotation(const Centre& o, double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    // Captured by value, as the function outlives this call. The rounding applies to the offset,
    // and the centre is whole, so the sum is whole too: around (10, 10), a quarter turn takes (20,
    // 10) to (10, 20).
    return [o, c, s](const CGlyphPoint& p) {
        const double dx = p.x - o.x, dy = p.y - o.y;
        return CDBPoint(o.x + R(dx * c - dy * s), o.y + R(dx * s + dy * c));
    };
}

double dragAngle(const Centre& o, int grabX, int grabY, int currentX, int currentY)
{
    // The difference can exceed half a turn, as when crossing from 170 to -170 degrees gives -340.
    // That does no harm, since the result goes into sine and cosine, where -340 equals 20.
    return std::atan2(currentY - o.y, currentX - o.x) - std::atan2(grabY - o.y, grabX - o.x);
}

bool isAngle(double degrees)
{
    // NaN fails this comparison too, so it is refused like a zero angle.
    return std::fabs(degrees) >= kNoAngle;
}

// Moves each point along the skew by R(its offset across it from the centre
// times the factor); points level with the centre stay.
bool skewSelection(CCharData& glyph, bool vertical, double factor)
{
    const Centre o = centreOf(glyph);
    const std::vector<CGlyphPoint> source = glyph.m_Outline;
    return transformMovingPoints(glyph.m_Outline, source, true, [=](const CGlyphPoint& p) {
        const double offset = vertical ? p.x - o.x : p.y - o.y;
        if (offset == 0)
            return CDBPoint(p.x, p.y);
        // A vertical skew with factor 0.5 and centre x 100 raises a point at x 120 by 10 and
        // lowers one at x 80 by 10.
        const double shift = R(offset * factor);
        return vertical ? CDBPoint(p.x, p.y + shift) : CDBPoint(p.x + shift, p.y);
    });
}

// A skew drag: each point's coordinate along the skew moves by its offset
// across it from the centre times rise / run, run being the cursor's offset
// from the centre across the skew. A cursor level (or plumb) with the centre
// has no slope: the drag's start holds.
bool dragSkew(CCharData& glyph, const std::vector<CGlyphPoint>& dragCopy, bool vertical, int rise, int cursorAcross)
{
    const Centre o = centreOf(glyph);
    const double centreAcross = vertical ? o.x : o.y;
    const double run = cursorAcross - centreAcross;
    return transformMovingPoints(glyph.m_Outline, dragCopy, true, [=](const CGlyphPoint& p) {
        if (run == 0)
            return CDBPoint(p.x, p.y);
        const double across = vertical ? p.x : p.y;
        // With a vertical skew, centre x 100, cursor x 150 and rise 20, a point at x 125 moves by
        // 25 * 20 / 50 = 10. A point as far across as the cursor moves by the full rise.
        const double shift = R((across - centreAcross) * rise / run);
        return vertical ? CDBPoint(p.x, p.y + shift) : CDBPoint(p.x + shift, p.y);
    });
}

} // namespace

bool IsCoordInRange(int v)
{
    return v >= kEditRangeMin && v <= kEditRangeMax;
}

bool IsPointInRange(int x, int y)
{
    return IsCoordInRange(x) && IsCoordInRange(y);
}

// Decides which points a transform takes along. Selected points move; an unselected on-curve point
// stays; an unselected control point follows a selected on-curve neighbour. With smoothOnly that
// neighbour must also be smooth, so a corner point leaves its handles behind. MoveSelection passes
// false, the scale, rotate and skew transforms true.
bool IsPointMovedBySelection(const std::vector<CGlyphPoint>& outline, int index, bool smoothOnly)
{
    // at() throws for an index outside the outline.
    const CGlyphPoint& p = outline.at(index);
    if (p.HasFlag(PointFlag::Selected))
        return true;
    if (p.IsOnCurve())
        return false;
    const int previous = PrevContourPoint(outline, index);
    if (previous < 0)
        return false;
    auto carries = [&](int neighbour) {
        if (neighbour < 0)
            return false;
        const CGlyphPoint& n = outline[neighbour];
        return n.IsOnCurve() && n.HasFlag(PointFlag::Selected) && (!smoothOnly || n.HasFlag(PointFlag::Smooth));
    };
    return carries(previous) || carries(NextContourPoint(outline, index));
}

QPoint ReflectPointThrough(const QPoint& anchor, const QPoint& p)
{
    return {2 * anchor.x() - p.x(), 2 * anchor.y() - p.y()};
}

QPoint KeepHandleOpposite(const QPoint& anchor, const QPoint& handle, const QPoint& opposite)
{
    // The length of the leading handle; at zero it has no direction to oppose, so the other handle
    // stays.
    const double e = std::hypot(handle.x() - anchor.x(), handle.y() - anchor.y());
    if (e == 0)
        return opposite;
    const double h = std::hypot(opposite.x() - anchor.x(), opposite.y() - anchor.y());
    // Steps from the anchor against the handle's direction by the opposite handle's own length.
    // With the anchor at (0, 0), handle (3, 4) and opposite (-10, 0), e is 5 and h is 10, giving
    // (-6, -8).
    return roundedPoint(anchor.x() - (handle.x() - anchor.x()) * h / e, anchor.y() - (handle.y() - anchor.y()) * h / e);
}

bool KeepSmoothHandlesAligned(std::vector<CGlyphPoint>& outline)
{
    // Works on a copy so that a handle turned out of range leaves the outline as it was, including
    // handles already turned.
    std::vector<CGlyphPoint> result = outline;
    for (size_t i = 0; i < result.size(); ++i) {
        const CGlyphPoint& handle = result[i];
        if (handle.IsOnCurve() || !handle.HasFlag(PointFlag::Selected))
            continue;
        int anchor = -1;
        // Also reports the on-curve point between the two handles through anchor.
        const int opposite = GetOppositeHandle(result, static_cast<int>(i), anchor);
        if (opposite < 0 || anchor < 0 || !result[anchor].HasFlag(PointFlag::Smooth))
            continue;
        // A selected handle was transformed already; an on-curve neighbour
        // (a smooth point between a line and a curve) is no handle to turn.
        CGlyphPoint& other = result[opposite];
        if (other.HasFlag(PointFlag::Selected) || other.IsOnCurve())
            continue;
        const QPoint turned = KeepHandleOpposite(toQPoint(result[anchor]), toQPoint(handle), toQPoint(other));
        if (!IsPointInRange(turned.x(), turned.y()))
            return false;
        other.x = static_cast<int16_t>(turned.x());
        other.y = static_cast<int16_t>(turned.y());
    }
    outline = std::move(result);
    return true;
}

bool MoveSelection(CCharData& glyph, int dx, int dy)
{
    const std::vector<CGlyphPoint> source = glyph.m_Outline;
    return transformMovingPoints(glyph.m_Outline, source, false, [dx, dy](const CGlyphPoint& p) {
        // Added as doubles, so a large distance reaches the range check instead of overflowing an
        // int. The transformation centre stays where it is; MoveTransformCenter shifts it
        // separately.
        return CDBPoint(static_cast<double>(p.x) + dx, static_cast<double>(p.y) + dy);
    });
}

void MoveTransformCenter(CCharData& glyph, int dx, int dy)
{
    glyph.m_Edit.Write().m_TransformCenterX += dx;
    glyph.m_Edit.Write().m_TransformCenterY += dy;
}

// Scales about the fixed point (cx, cy) by the ratios numX / denX and numY / denY. With cx 100 and
// 3 / 2, x 120 becomes 130; a negative ratio mirrors the points across the fixed point.
bool ScaleSelection(CCharData& glyph, int cx, int cy, int numX, int denX, int numY, int denY)
{
    if (denX == 0 || denY == 0)
        return false;
    // x is a double, so the product is not cut by integer division; rounding comes last, after cx
    // is added back.
    auto scaleX = [=](double x) { return R((x - cx) * numX / denX + cx); };
    auto scaleY = [=](double y) { return R((y - cy) * numY / denY + cy); };
    const std::vector<CGlyphPoint> source = glyph.m_Outline;
    if (!transformMovingPoints(glyph.m_Outline, source, true,
                               [&](const CGlyphPoint& p) { return CDBPoint(scaleX(p.x), scaleY(p.y)); }))
        return false;
    // Scaled by the same rule as the points, and only once they have been accepted, so the centre
    // and the outline change together or not at all.
    const QPoint centre = roundedPoint(scaleX(glyph.m_Edit->m_TransformCenterX), scaleY(glyph.m_Edit->m_TransformCenterY));
    glyph.m_Edit.Write().m_TransformCenterX = centre.x();
    glyph.m_Edit.Write().m_TransformCenterY = centre.y();
    return true;
}

bool RotateSelection(CCharData& glyph, double angle)
{
    // A negligible angle returns false, the same answer as a rotation that leaves the edit range;
    // the outline is unchanged in both cases.
    if (!isAngle(angle))
        return false;
    const std::vector<CGlyphPoint> source = glyph.m_Outline;
    return transformMovingPoints(glyph.m_Outline, source, true, rotation(centreOf(glyph), angle * kPi / 180));
}

// The slope is the tangent of the angle: at 45 degrees a point 20 right of the centre rises by
// about 20.
bool SkewSelectionVertically(CCharData& glyph, double angle)
{
    return isAngle(angle) && skewSelection(glyph, true, std::tan(angle * kPi / 180));
}

bool SkewSelectionHorizontally(CCharData& glyph, double angle)
{
    // Against the vertical skew, a positive angle leans the top to the left.
    return isAngle(angle) && skewSelection(glyph, false, -std::tan(angle * kPi / 180));
}

bool DragRotateSelection(CCharData& glyph, const std::vector<CGlyphPoint>& dragCopy, int grabX, int grabY,
                         int currentX, int currentY)
{
    const Centre o = centreOf(glyph);
    // The angle spans the whole drag from the grab point, so it must be applied to the copy from
    // the drag's start; applied to the live outline, it would add up with each call.
    return transformMovingPoints(glyph.m_Outline, dragCopy, true,
                                 rotation(o, dragAngle(o, grabX, grabY, currentX, currentY)));
}

bool DragSkewSelectionVertically(CCharData& glyph, const std::vector<CGlyphPoint>& dragCopy, int grabX, int grabY,
                                 int currentX, int currentY)
{
    // The rise is measured from the grab point, while the cursor's x is compared with the centre
    // inside dragSkew.
    return dragSkew(glyph, dragCopy, true, currentY - grabY, currentX);
}

bool DragSkewSelectionHorizontally(CCharData& glyph, const std::vector<CGlyphPoint>& dragCopy, int grabX,
                                   int grabY, int currentX, int currentY)
{
    return dragSkew(glyph, dragCopy, false, currentX - grabX, currentY);
}

QPoint CalcRotatedPoint(const CCharData& glyph, int grabX, int grabY, int currentX, int currentY, int px, int py)
{
    const Centre o = centreOf(glyph);
    const double a = dragAngle(o, grabX, grabY, currentX, currentY);
    const double c = std::cos(a), s = std::sin(a);
    // Same formula and rounding as rotation(), so a point shown during the drag agrees with what
    // DragRotateSelection stores. Positions beyond the edit range are returned, not refused.
    return roundedPoint(o.x + R(c * (px - o.x) - s * (py - o.y)), o.y + R(c * (py - o.y) + s * (px - o.x)));
}

QPoint CalcVerticalSkewPoint(const CCharData& glyph, int grabX, int grabY, int currentX, int currentY, int px,
                             int py)
{
    const Centre o = centreOf(glyph);
    // A cursor plumb with the centre would divide by zero; the point is returned unmoved, as in
    // dragSkew.
    if (currentX == o.x)
        return {px, py};
    return roundedPoint(px, py + R(static_cast<double>(currentY - grabY) * (px - o.x) / (currentX - o.x)));
}

QPoint CalcHorizontalSkewPoint(const CCharData& glyph, int grabX, int grabY, int currentX, int currentY, int px,
                               int py)
{
    const Centre o = centreOf(glyph);
    // The horizontal counterpart: a cursor level with the centre gives no slope.
    if (currentY == o.y)
        return {px, py};
    return roundedPoint(px + R(static_cast<double>(currentX - grabX) * (py - o.y) / (currentY - o.y)), py);
}

// Row by row from the top-left to the bottom-right, so the index is row * 3 + column and 4 is the
// centre.
std::array<QPoint, 9> GetSelectionAnchorPoints(const GlyphRect& rect)
{
    const int minX = std::min(rect.left, rect.right), maxX = std::max(rect.left, rect.right);
    const int minY = std::min(rect.bottom, rect.top), maxY = std::max(rect.bottom, rect.top);
    // The 64-bit sum cannot overflow, and the middle does not depend on the order of the edges.
    const int mx = static_cast<int>((static_cast<int64_t>(rect.left) + rect.right) / 2);
    const int my = static_cast<int>((static_cast<int64_t>(rect.bottom) + rect.top) / 2);
    return {QPoint(minX, maxY), QPoint(mx, maxY), QPoint(maxX, maxY), QPoint(minX, my), QPoint(mx, my),
            QPoint(maxX, my), QPoint(minX, minY), QPoint(mx, minY), QPoint(maxX, minY)};
}

// Moves one point to the target (x, y), holding a coordinate whose set flag is false. An on-curve
// point takes adjacent control points along by the same distance; a control point of a smooth
// anchor turns the handle opposite. The work is done on a copy that replaces the outline only if
// every placed point fits the edit range.
bool MovePointWithHandles(CCharData& glyph, int index, int x, int y, bool setX, bool setY, bool mirror,
                          std::optional<QPoint> recordedOpposite)
{
    std::vector<CGlyphPoint> result = glyph.m_Outline;
    CGlyphPoint& point = result.at(index);
    const int dx = setX ? x - point.x : 0;
    const int dy = setY ? y - point.y : 0;
    bool fits = true;
    // Writes even when the position does not fit; fits then stays false and the copy is dropped at
    // the end.
    auto place = [&fits](CGlyphPoint& p, int px, int py) {
        fits = fits && IsPointInRange(px, py);
        p.x = static_cast<int16_t>(px);
        p.y = static_cast<int16_t>(py);
    };
    // Must come before the handle work below, which reads the point's new position through this
    // reference.
    place(point, point.x + dx, point.y + dy);

    if (point.IsOnCurve()) {
        // The point before a contour's start is found at the contour's end, not at index - 1,
        // which belongs to another contour.
        const int previous = point.HasFlag(PointFlag::ContourStart) ? FindContourEnd(result, index) : index - 1;
        if (previous >= 0 && !result[previous].IsOnCurve())
            place(result[previous], result[previous].x + dx, result[previous].y + dy);
        const size_t next = static_cast<size_t>(index) + 1;
        if (next < result.size() && !result[next].IsOnCurve() && !result[next].HasFlag(PointFlag::ContourEnd))
            place(result[next], result[next].x + dx, result[next].y + dy);
    } else {
        int anchor = -1;
        const int opposite = GetOppositeHandle(result, index, anchor);
        if (opposite >= 0 && anchor >= 0 && result[anchor].HasFlag(PointFlag::Smooth)
            && !result[opposite].IsOnCurve()) {
            const QPoint on = toQPoint(result[anchor]);
            // Mirroring gives the opposite handle the same length as the moved one; otherwise it
            // keeps its own. That length comes from the recorded position when one is given, so
            // that repeated calls need not measure an already rounded handle. If the moved handle
            // lies on the anchor, the recorded position itself is used.
            const QPoint turned = mirror ? ReflectPointThrough(on, toQPoint(point))
                                         : KeepHandleOpposite(on, toQPoint(point),
                                                              recordedOpposite.value_or(toQPoint(result[opposite])));
            place(result[opposite], turned.x(), turned.y());
        }
    }
    if (!fits)
        return false;
    glyph.m_Outline = std::move(result);
    return true;
}

bool MoveSelectedCutPoints(CCharData& glyph, int dx, int dy)
{
    // Edits a copy, so one selected point leaving the range keeps the whole piece in place.
    // Unselected control points are not carried along here.
    std::vector<CGlyphPoint> piece = glyph.m_Edit->m_CutPiece;
    for (CGlyphPoint& p : piece) {
        if (!p.HasFlag(PointFlag::Selected))
            continue;
        const int x = p.x + dx, y = p.y + dy;
        if (!IsPointInRange(x, y))
            return false;
        p.x = static_cast<int16_t>(x);
        p.y = static_cast<int16_t>(y);
    }
    glyph.m_Edit.Write().m_CutPiece = std::move(piece);
    return true;
}
