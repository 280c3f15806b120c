#include "editor/GridSpacing.h"

#include <cmath>

namespace {

// The pixel count of a span as the screen sees it: truncated, never negative.
unsigned PixelSpan(double units, double zoom)
{
    const double px = units * zoom;
    return px > 0 && px < 4e9 ? unsigned(px) : 0;
}

} // namespace

int GridStep(int gridSize, bool adjust, int minPixels, double zoom)
{
    if (gridSize < 1 || !(zoom > 0))
        return 0;
    if (!adjust || minPixels <= 0 || PixelSpan(gridSize, zoom) >= unsigned(minPixels))
        return gridSize;
    // The smallest multiple wide enough; the minimum is bounded, so is the loop.
    const long long limit = 1LL << 30;
    for (long long k = 2; k * gridSize < limit; ++k) {
        if (PixelSpan(double(k * gridSize), zoom) >= unsigned(minPixels))
            return int(k * gridSize);
    }
    return 0;
}

std::vector<int> GridMultiples(int step, double lo, double hi)
{
    std::vector<int> out;
    if (step < 1 || !(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return out;
    long long k = static_cast<long long>(std::floor(lo / step)) ;
    for (; double(k * step) < hi; ++k) {
        if (double(k * step) > lo)
            out.push_back(int(k * step));
    }
    return out;
}
