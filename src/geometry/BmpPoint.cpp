#include "geometry/BmpPoint.h"

#include <algorithm>

namespace {

int16_t step(int from, int to)
{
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
