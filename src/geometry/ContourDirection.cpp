#include "geometry/ContourDirection.h"

#include "geometry/ContourRegion.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the first point and writes the others back in reverse order; the
// contour end moves to the old second point. A curve stays the same curve,
// run the other way, because its control points swap with the order.
void reverseContour(std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    if (contour.size() < 2)
        return;
    auto begin = outline.begin() + static_cast<std::ptrdiff_t>(contour.first + 1);
    auto end = outline.begin() + static_cast<std::ptrdiff_t>(contour.last + 1);
    std::reverse(begin, end);
    for (auto it = begin; it != end; ++it)
        it->flags &= static_cast<uint16_t>(~PointFlag::ContourEnd);
    outline[contour.last].flags |= PointFlag::ContourEnd;
}

bool allSelected(const std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    for (size_t i = contour.first; i <= contour.last; ++i) {
        if (!outline[i].HasFlag(PointFlag::Selected))
            return false;
    }
    return true;
}

} // namespace

int FixContourDirections(std::vector<CGlyphPoint>& outline)
{
    // Nesting is decided on the outline as it came: reversing a contour
    // changes none of the areas the nesting test looks at.
    const std::vector<CGlyphPoint> original = outline;
    const ContourNesting nesting(original);
    int result = 0;
    for (const ContourRange& contour : nesting.Contours()) {
        const double area = ContourSignedArea(original, contour);
        if (std::fabs(area) < kNoContourArea)
            continue;
        const int orientation = area < 0 ? 1 : 2;
        if (orientation == nesting.Parity(contour))
            continue;
        reverseContour(outline, contour);
        result = 1;
    }
    return result;
}

int ReverseContourDirection(std::vector<CGlyphPoint>& outline, bool onlySelected)
{
    int result = 0;
    for (const ContourRange& contour : FindContours(outline)) {
        if (onlySelected && !allSelected(outline, contour))
            continue;
        reverseContour(outline, contour);
        result = 1;
    }
    return result;
}

void ReverseContour(std::vector<CGlyphPoint>& outline, const ContourRange& contour)
{
    if (contour.last < outline.size() && contour.first <= contour.last)
        reverseContour(outline, contour);
}
