/*
 * Finds neighbours in a flat vector of points where only the ContourStart and ContourEnd flags
 * mark the contours. Linear scans, backwards to a start and forwards to an end, let the neighbour
 * steps wrap, and the handle lookup is built on those steps. Nothing is cached, so changed flags
 * count from the next call.
 */
#include "model/ContourPoints.h"

#include <algorithm>
#include <stdexcept>

namespace {

void checkIndex(const std::vector<CGlyphPoint>& outline, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= outline.size())
        throw std::out_of_range("outline point index");
}

// The start of the contour holding `index`, searched backwards; -1 when none.
int contourStartBefore(const std::vector<CGlyphPoint>& outline, int index)
{
    for (int i = index; i >= 0; --i)
        if (outline[i].HasFlag(PointFlag::ContourStart))
            return i;
    return -1;
}

} // namespace

int FindContourEnd(const std::vector<CGlyphPoint>& outline, int index)
{
    for (int i = std::max(index, 0); static_cast<size_t>(i) < outline.size(); ++i)
        if (outline[i].HasFlag(PointFlag::ContourEnd))
            return i;
    return -1;
}

int FindLastContourStart(const std::vector<CGlyphPoint>& outline)
{
    return contourStartBefore(outline, static_cast<int>(outline.size()) - 1);
}

int NextContourPoint(const std::vector<CGlyphPoint>& outline, int index)
{
    checkIndex(outline, index);
    // A one-point contour carries both flags: the backward search stops at once and the point is
    // its own neighbour.
    if (outline[index].HasFlag(PointFlag::ContourEnd))
        return contourStartBefore(outline, index);
    if (static_cast<size_t>(index) + 1 >= outline.size())
        return -1;
    return index + 1;
}

int PrevContourPoint(const std::vector<CGlyphPoint>& outline, int index)
{
    checkIndex(outline, index);
    if (outline[index].HasFlag(PointFlag::ContourStart))
        return FindContourEnd(outline, index);
    // Point 0 without a start flag gives -1 here, the same answer as no neighbour.
    return index - 1;
}

// With smooth on-curve points 0 and 3 in a closed contour of points 0 to 5, handle 4 gives anchor
// 3 and returns 2; handle 5 wraps to anchor 0 and returns 1.
int GetOppositeHandle(const std::vector<CGlyphPoint>& outline, int index, int& anchor)
{
    anchor = -1;
    if (index <= 0 || static_cast<size_t>(index) >= outline.size())
        return -1;
    if (outline[index - 1].IsOnCurve()) {
        const int on = index - 1;
        if (!outline[on].HasFlag(PointFlag::Smooth))
            return -1;
        anchor = on;
        return PrevContourPoint(outline, on);
    }
    const int on = NextContourPoint(outline, index);
    if (on < 0)
        return -1;
    anchor = on;
    // Within the anchor's contour: past a contour's last point lies its first.
    return NextContourPoint(outline, on);
}
