/*
 * Works out the next zoom from a scale and the font's em size, without touching a view. The only
 * state is the caller's history, which zooming out shortens.
 */
#include "app/ChildFrameZoom.h"

#include "app/ZoomControls.h"

namespace {

// Equal scales differ by rounding only.
constexpr double kSameScale = 0.001;

} // namespace

std::vector<int> ZoomStepValues(int em)
{
    std::vector<int> values;
    if (em <= 0)
        return values;
    for (int i = 0; i < kZoomStepCount; ++i)
        values.push_back(ZoomStepPercent(i, em));
    return values;
}

std::optional<int> ZoomStepUp(double scale, int em)
{
    for (int value : ZoomStepValues(em)) {
        if (value > 100 * scale + kSameScale)
            return value;
    }
    return std::nullopt;
}

std::optional<int> ZoomStepDown(double scale, int em)
{
    std::optional<int> found;
    // No early exit: the steps rise, so the last match is the nearest one below.
    for (int value : ZoomStepValues(em)) {
        if (value < 100 * scale - kSameScale)
            found = value;
    }
    return found;
}

double ZoomOutFloor(int em)
{
    return em > 0 ? 120.0 / em : 0.12;
}

// With em 1000 and an empty history, 0.8 goes to 0.25, then to 0.12, then to none.
std::optional<double> ZoomOutScale(double scale, int em, std::vector<double>& history)
{
    const double floor = ZoomOutFloor(em);
    if (scale <= floor)
        return std::nullopt;
    if (!history.empty()) {
        const double previous = history.back();
        history.pop_back();
        return previous;
    }
    const double quarter = em > 0 ? 250.0 / em : 0.25;
    return quarter < scale ? quarter : floor;
}
