/*
 * Holds the bookkeeping shared by the steps that work on lists of outline and lasso points. It
 * finds and marks contours within a flat list, joins a crossing with an ordinary point at the same
 * place, and supplies the rounding and side test used by the fitting and crossing code. Contour
 * bounds live in the point flags, so whatever drops or replaces a point must carry them over.
 */
#include "geometry/LassoCutList.h"

#include <algorithm>
#include <cmath>

namespace LassoCut {

ContourRange ContourOf(const std::vector<ContourRange>& contours, size_t i)
{
    // The ranges must be sorted by first. With starts 0, 4 and 9, index 6 finds 9 and steps back
    // to 4.
    const auto it = std::upper_bound(contours.begin(), contours.end(), i,
                                     [](size_t index, const ContourRange& c) { return index < c.first; });
    return it == contours.begin() ? ContourRange{} : *(it - 1);
}

void SetContourFlags(CutList& list, const ContourRange& contour)
{
    for (size_t i = contour.first; i <= contour.last; ++i)
        list[i].flags &= PointFlag::ClearContourBits;
    list[contour.first].flags |= PointFlag::ContourStart;
    list[contour.last].flags |= PointFlag::ContourEnd;
}

CutList MergeCoincidentPoints(const CutList& list)
{
    CutList merged;
    merged.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k) {
        const CDBGlyphPointExt& record = list[k];
        const bool repeats = k > 0 && record.IsOnCurve() && !record.HasFlag(PointFlag::ContourStart)
            && record.x == list[k - 1].x && record.y == list[k - 1].y;
        if (!repeats) {
            merged.push_back(record);
            continue;
        }
        // The crossing survives over an ordinary point, but two crossings both stay, as each has
        // its own partner.
        if (list[k - 1].crossing) {
            if (record.crossing)
                merged.push_back(record);
            else if (record.HasFlag(PointFlag::ContourEnd) && !merged.empty())
                merged.back().flags |= PointFlag::ContourEnd;
            continue;
        }
        if (!record.crossing) {
            merged.push_back(record);
            continue;
        }
        CDBGlyphPointExt& last = merged.back();
        if (last.IsOnCurve() && last.x == record.x && last.y == record.y) {
            const uint16_t kept = last.flags & (PointFlag::ContourStart | PointFlag::ContourEnd);
            last = record;
            last.flags |= kept;
            if (kept & PointFlag::ContourStart)
                last.flags = PointFlag::OnCurveContourStart | (last.flags & PointFlag::ContourEnd);
        } else {
            merged.push_back(record);
        }
    }
    return merged;
}

CGlyphPoint TruncatedPoint(const CDBGlyphPointExt& p)
{
    auto truncate = [](double v) {
        // Rounds toward zero, so -2.7 becomes -2; NaN and infinity become 0.
        return std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), -32768.0, 32767.0)) : 0;
    };
    return CGlyphPoint(truncate(p.x), truncate(p.y), p.flags);
}

int SideOfLine(const CDBPoint& a, double dx, double dy, const CDBPoint& p)
{
    const double cross = dx * (p.y - a.y) - dy * (p.x - a.x);
    const double scale = std::hypot(dx, dy) * std::hypot(p.x - a.x, p.y - a.y);
    // The tolerance grows with both lengths, so the result does not depend on scale. A point equal
    // to a gives 0.
    if (std::fabs(cross) <= 1e-12 * scale)
        return 0;
    return cross > 0 ? 1 : -1;
}

} // namespace LassoCut
