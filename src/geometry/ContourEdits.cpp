/*
 * Mirrors selected contours in place and picks the contour around a position, both working from
 * the ranges FindContours returns. Mirroring overwrites points and never inserts or removes any,
 * so the ranges collected at the start stay valid throughout.
 */
#include "geometry/ContourEdits.h"

#include "geometry/ContourDirection.h"
#include "geometry/ContourRegion.h"

#include <cmath>

namespace {

bool WhollySelected(const std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    for (size_t i = contour.first; i <= contour.last; ++i) {
        if (!outline[i].HasFlag(PointFlag::Selected))
            return false;
    }
    return true;
}

double MeanDistance(const std::vector<CGlyphPoint>& outline, const ContourRange& contour, double x, double y)
{
    double sum = 0.0;
    for (size_t i = contour.first; i <= contour.last; ++i)
        sum += std::hypot(outline[i].x - x, outline[i].y - y);
    // The mean rather than the sum, so that a contour is not put at a disadvantage for having more
    // points.
    return sum / static_cast<double>(contour.size());
}

// A mean this far off is no answer (the furthest a 16-bit outline reaches).
constexpr double kNoDistance = 32767.0;

} // namespace

bool MirrorSelectedContours(std::vector<CGlyphPoint>& outline, bool horizontal, int centre, int limit)
{
    std::vector<ContourRange> chosen;
    for (const ContourRange& contour : FindContours(outline)) {
        if (WhollySelected(outline, contour))
            chosen.push_back(contour);
    }
    if (chosen.empty())
        return false;
    auto mirrored = [horizontal, centre](const CGlyphPoint& p) {
        // With the centre at 100, a coordinate of 130 lands on 70. The sum is done in int, so a
        // result beyond 16 bits is still seen by the limit test.
        return 2 * centre - (horizontal ? p.x : p.y);
    };
    // Every chosen contour is tested before the first write, which is what leaves the outline
    // untouched on refusal.
    for (const ContourRange& contour : chosen) {
        for (size_t i = contour.first; i <= contour.last; ++i) {
            const int v = mirrored(outline[i]);
            if (v < -limit || v > limit)
                return false;
        }
    }
    for (const ContourRange& contour : chosen) {
        for (size_t i = contour.first; i <= contour.last; ++i) {
            // The narrowing keeps the value only while limit itself fits in 16 bits.
            const auto mirror = static_cast<int16_t>(mirrored(outline[i]));
            if (horizontal)
                outline[i].x = mirror;
            else
                outline[i].y = mirror;
        }
        ReverseContour(outline, contour);
    }
    return true;
}

std::optional<ContourRange> FindContourAtPosition(const std::vector<CGlyphPoint>& outline, double x, double y)
{
    std::optional<ContourRange> best;
    double bestMean = kNoDistance;
    for (const ContourRange& contour : FindContours(outline)) {
        if (!CreateContourRegion(outline, contour.first, contour.last).Contains(x, y))
            continue;
        const double mean = MeanDistance(outline, contour, x, y);
        // Inside a nested contour the outer one encloses the position too; with means of 80 and
        // 200, the contour at 80 wins.
        if (mean < bestMean) {
            bestMean = mean;
            best = contour;
        }
    }
    return best;
}
