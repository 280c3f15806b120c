#include "bitmap/InkEdgePoints.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of the closed polygon of points first..last.
double TwiceArea(const std::vector<CBmpPoint>& points, size_t first, size_t last)
{
    double area = 0;
    for (size_t i = first; i <= last; ++i) {
        const CBmpPoint& a = points[i];
        const CBmpPoint& b = points[i == last ? first : i + 1];
        area += a.ExactX() * b.ExactY() - b.ExactX() * a.ExactY();
    }
    return area;
}

// The unit normal of the step from a to b on the side `side` (+1 right).
bool StepNormal(const CBmpPoint& a, const CBmpPoint& b, double side, double& nx, double& ny)
{
    const double dx = b.ExactX() - a.ExactX();
    const double dy = b.ExactY() - a.ExactY();
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return false;
    nx = side * dy / length;
    ny = -side * dx / length;
    return true;
}

// +1 where on-curve point k of the closed contour of n points from `first`
// has an on-curve twin at its place right after it, -1 right before it, 0
// where it has none.
int TwinAt(const std::vector<CBmpPoint>& points, size_t first, size_t n, size_t k)
{
    const CBmpPoint& p = points[first + k];
    if (!p.IsOnCurve() || n < 3)
        return 0;
    auto twin = [&](size_t j) {
        const CBmpPoint& q = points[first + j];
        return q.IsOnCurve() && q.x == p.x && q.y == p.y && q.subX == p.subX && q.subY == p.subY;
    };
    if (twin((k + 1) % n))
        return 1;
    if (twin((k + n - 1) % n))
        return -1;
    return 0;
}

// Moves every point of the closed contour first..last half a pixel to the
// side `side`, along the bisector of its two neighbouring steps.
void ShiftContour(const std::vector<CBmpPoint>& points, size_t first, size_t last, double side,
                  std::vector<EdgePoint>& shifted)
{
    const size_t n = last - first + 1;
    for (size_t k = 0; k < n; ++k) {
        const CBmpPoint& p = points[first + k];
        // The nearest neighbours at another place on either side.
        size_t before = k;
        size_t after = k;
        do
            before = (before + n - 1) % n;
        while (before != k && points[first + before].x == p.x && points[first + before].y == p.y);
        do
            after = (after + 1) % n;
        while (after != k && points[first + after].x == p.x && points[first + after].y == p.y);
        double ax = 0, ay = 0, bx = 0, by = 0;
        const bool hasIn = StepNormal(points[first + before], p, side, ax, ay);
        const bool hasOut = StepNormal(p, points[first + after], side, bx, by);
        // A point kept twice at the tip of a stroke one pixel wide: the first
        // copy goes to the corner of the stroke's end on the way in, the
        // second to the one on the way out, each half a pixel past the tip.
        const int twin = TwinAt(points, first, n, k);
        if (twin != 0 && (twin > 0 ? hasIn : hasOut)) {
            const double nx = twin > 0 ? ax : bx;
            const double ny = twin > 0 ? ay : by;
            // The step's direction is the normal turned back a quarter.
            const double tx = -side * ny;
            const double ty = side * nx;
            const double along = twin > 0 ? 0.5 : -0.5;
            shifted[first + k] = {p.ExactX() + 0.5 * nx + along * tx, p.ExactY() + 0.5 * ny + along * ty, true, true,
                                  nx, ny};
            continue;
        }
        double nx = (hasIn ? ax : 0) + (hasOut ? bx : 0);
        double ny = (hasIn ? ay : 0) + (hasOut ? by : 0);
        const double length = std::hypot(nx, ny);
        if (length < 1e-9) {
            shifted[first + k] = {p.ExactX(), p.ExactY(), true};
            continue;
        }
        nx /= length;
        ny /= length;
        // Along the bisector the edges move half a pixel when the point moves
        // half a pixel over the cosine of half the turn; sharp turns are held
        // to a pixel.
        const double cosine = hasIn ? nx * ax + ny * ay : 1.0;
        const double distance = 0.5 / std::max(cosine, 0.5);
        shifted[first + k] = {p.ExactX() + nx * distance, p.ExactY() + ny * distance, true};
    }
    // A handle moves with the on-curve point it leaves from, so that handles
    // in line through a smooth point stay in line.
    std::vector<EdgePoint> own(shifted.begin() + std::ptrdiff_t(first), shifted.begin() + std::ptrdiff_t(last) + 1);
    for (size_t k = 0; k < n; ++k) {
        const CBmpPoint& p = points[first + k];
        if (p.IsOnCurve())
            continue;
        const size_t before = (k + n - 1) % n;
        const size_t after = (k + 1) % n;
        const size_t anchor = points[first + before].IsOnCurve() ? before
                              : points[first + after].IsOnCurve() ? after
                                                                   : k;
        const CBmpPoint& a = points[first + anchor];
        shifted[first + k] = {p.ExactX() + own[anchor].x - a.ExactX(), p.ExactY() + own[anchor].y - a.ExactY(), true};
    }
}

} // namespace

std::vector<EdgePoint> PointsOnInkEdge(const std::vector<CBmpPoint>& points)
{
    std::vector<EdgePoint> shifted(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        shifted[i] = {points[i].ExactX(), points[i].ExactY(), false};
    std::vector<std::pair<size_t, size_t>> contours;
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i].HasFlag(PointFlag::ContourStart))
            continue;
        size_t end = i;
        while (end < points.size() && !points[end].HasFlag(PointFlag::ContourEnd))
            ++end;
        if (end == points.size())
            break;
        if (end - i >= 2) {
            contours.emplace_back(i, end);
            area += TwiceArea(points, i, end);
        }
        i = end;
    }
    // The tracer runs outer contours with negative area here; strokes one
    // pixel wide alone have next to none and take the tracer's sense, else
    // each one's sides crossed over, turning it into a hole.
    constexpr double kNoArea = 1.0; // twice a half square pixel
    const double side = area > kNoArea ? 1.0 : -1.0;
    for (const auto& [first, last] : contours)
        ShiftContour(points, first, last, side, shifted);
    return shifted;
}

