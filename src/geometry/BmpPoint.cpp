/*
 * Computes the steps between neighbouring tracing points and splits exact positions into a whole
 * pixel and a remainder.
 */
#include "geometry/BmpPoint.h"

#include <algorithm>
#include <cmath>

namespace {

int16_t step(int from, int to)
{
    // A step from -20000 to 20000 is held at 32767; a bare cast would turn it negative.
    return static_cast<int16_t>(std::clamp(to - from, -32768, 32767));
}

} // namespace

void ComputeStepDeltas(std::vector<CBmpPoint>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const CBmpPoint& previous = points[i == 0 ? points.size() - 1 : i - 1];
        points[i].dx = step(previous.x, points[i].x);
        points[i].dy = step(previous.y, points[i].y);
    }
}

void CBmpPoint::SetExact(double px, double py)
{
    constexpr double limit = 32767;
    px = std::isfinite(px) ? std::clamp(px, -limit, limit) : 0.0;
    py = std::isfinite(py) ? std::clamp(py, -limit, limit) : 0.0;
    x = static_cast<int16_t>(std::lround(px));
    y = static_cast<int16_t>(std::lround(py));
    // Taken after rounding: 2.75 gives x = 3 and subX = -0.25.
    subX = static_cast<float>(px - x);
    subY = static_cast<float>(py - y);
}
