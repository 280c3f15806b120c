/*
 * Converts between zoom steps, percentages and slider positions, and builds the zoom lists from
 * the same step table. Percentages scale with 250 / em, so the same step gives a smaller
 * percentage in a font with a larger em. An em of zero or less yields 0 instead of a division by
 * zero.
 */
#include "model/ZoomSteps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The values must keep rising: the search and interpolation between neighbours rely on it.
constexpr std::array<int, kZoomStepCount> kZoomSteps = {48, 100, 132, 200, 264, 300, 400, 600,
                                                        800, 1000, 1200, 1600, 2000, 4000, 8000};

} // namespace

const int* GetZoomSteps(int& count)
{
    count = kZoomStepCount;
    return kZoomSteps.data();
}

int ZoomStepPercent(int stepIndex, int em)
{
    if (em <= 0)
        return 0;
    return kZoomSteps[std::clamp(stepIndex, 0, kZoomStepCount - 1)] * 250 / em;
}

int ZoomSliderPositionToPercent(int position, int em)
{
    if (em <= 0)
        return 0;
    const int p = std::clamp(position, 0, kZoomSliderMax);
    const int i = p / 10;
    // Position 140 gives i = 14, the last step, which has no following step to interpolate
    // towards.
    double step = kZoomSteps[kZoomStepCount - 1];
    // For em 1000, position 14 gives 100 + 4 * 32 / 10 = 112.8, hence 28 per cent.
    if (i < kZoomStepCount - 1)
        step = kZoomSteps[i] + (p % 10) * (kZoomSteps[i + 1] - kZoomSteps[i]) / 10.0;
    return static_cast<int>(std::round(step * 250.0 / em));
}

int ZoomPercentToSliderPosition(int percent, int em)
{
    if (em <= 0)
        return 0;
    int i = 0;
    while (i < kZoomStepCount && ZoomStepPercent(i, em) < percent)
        ++i;
    if (i == 0)
        return 0;
    if (i == kZoomStepCount)
        return kZoomSliderMax;
    // i is the first step not below the percentage, so the step before lies
    // strictly below it and the interval is never empty.
    const int low = ZoomStepPercent(i - 1, em);
    const int high = ZoomStepPercent(i, em);
    // For em 1000, 28 per cent lies between 25 and 33: 3 * 10 / 8 + 10 = 13. Integer division
    // rounds down, so position 14 does not survive the round trip.
    return std::min((percent - low) * 10 / (high - low) + (i - 1) * 10, kZoomSliderMax);
}

QStringList ZoomComboItems(int em)
{
    QStringList items;
    for (int i = 0; i < kZoomStepCount; ++i)
        items << QStringLiteral("%1%").arg(ZoomStepPercent(i, em));
    return items;
}

int ZoomPercentOfScale(double scale)
{
    // The small addend keeps a scale such as 0.29, whose product falls just below 29, from being
    // cut to 28.
    return static_cast<int>(100.0 * scale + 0.000001);
}

std::vector<std::pair<unsigned, QString>> ZoomMenuItems(int unitsPerEm)
{
    std::vector<std::pair<unsigned, QString>> items;
    for (int step = 0; step < kZoomStepCount; ++step)
        items.emplace_back(kZoomPresetFirstCommand + step, QStringLiteral("%1%").arg(ZoomStepPercent(step, unitsPerEm)));
    items.emplace_back(0, QString());
    items.emplace_back(kZoomFitCommand, QStringLiteral("ウィンドウに合わせる"));
    return items;
}
