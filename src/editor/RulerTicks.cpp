/*
 * Turns the visible pixel range of a ruler into ticks. RulerTicks divides the ends by the zoom,
 * takes the step from RulerStep and builds each tick with fineTick from zoom 4 up, or with
 * coarseTick and the zoom's Regime below that.
 */
#include "editor/RulerTicks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Regime {
    int step;
    int major;  // depth 6 at multiples of it
    int middle; // depth 10
    int numberedEvery;
};

// At each threshold the step spans five pixels, for example 0.25 * 20.
Regime regimeFor(double zoom)
{
    if (zoom >= 0.5)
        return {10, 100, 50, 100};
    if (zoom >= 0.25)
        return {20, 200, 100, 200};
    if (zoom >= 0.05)
        return {100, 1000, 500, 1000};
    return {1000, 10000, 5000, 10000};
}

// Every unit has a tick once a unit is four pixels or more.
RulerTick fineTick(int unit, double zoom)
{
    int depth = 16;
    if (unit % 100 == 0)
        depth = 4;
    else if (unit % 50 == 0)
        depth = 7;
    else if (unit % 10 == 0)
        depth = 10;
    else if (unit % 5 == 0)
        depth = 13;
    const bool numbered = unit % 100 == 0 || (zoom >= 8 && unit % 10 == 0);
    return {unit, depth, numbered};
}

RulerTick coarseTick(int unit, const Regime& regime)
{
    int depth = 14;
    if (unit % regime.major == 0)
        depth = 6;
    else if (unit % regime.middle == 0)
        depth = 10;
    return {unit, depth, unit % regime.numberedEvery == 0};
}

// A ruler end in font units, held where an int can count to it.
double clampedUnits(double value)
{
    constexpr double kLimit = 1e8;
    // NaN would pass through std::clamp, and its conversion to int is undefined.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -kLimit, kLimit);
}

} // namespace

int RulerStep(double zoom)
{
    return zoom >= 4 ? 1 : regimeFor(zoom).step;
}

std::vector<RulerTick> RulerTicks(double zoom, double low, double high)
{
    std::vector<RulerTick> ticks;
    // The negated test also refuses a NaN zoom.
    if (!(zoom > 0))
        return ticks;
    const int step = RulerStep(zoom);
    const double end = clampedUnits(high / zoom);
    // Integer division rounds toward zero: at zoom 1 with step 10, a low end of 37 starts at 30
    // and -37 at -30.
    const int first = int(std::trunc(clampedUnits(low / zoom))) / step * step;
    const Regime regime = regimeFor(zoom);
    for (int unit = first; unit < end; unit += step)
        ticks.push_back(zoom >= 4 ? fineTick(unit, zoom) : coarseTick(unit, regime));
    return ticks;
}
