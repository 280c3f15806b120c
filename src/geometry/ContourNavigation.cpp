/*
 * Moves around contours stored one after another in a flat array, telling them apart by their
 * start and end flags alone. Most lookups scan linearly from the given index. Some answer -1 when
 * the flag is not found, while others fall back to an end of the array, so callers must know which
 * kind they use.
 */
#include "geometry/ContourNavigation.h"

#include <algorithm>

namespace {

int PointCount(const std::vector<CGlyphPoint>& outline)
{
    return static_cast<int>(outline.size());
}

bool IsNavigableIndex(const std::vector<CGlyphPoint>& outline, int i)
{
    return i >= 0 && i < PointCount(outline);
}

} // namespace

// With contours at 0..3 and 4..6, the point after 6 is 4.
int NextContourPoint(const std::vector<CGlyphPoint>& outline, int i)
{
    if (!IsNavigableIndex(outline, i))
        return -1;
    if (!outline[i].HasFlag(PointFlag::ContourEnd))
        return i + 1 < PointCount(outline) ? i + 1 : -1;
    // The search includes i itself so that a one-point contour stays within
    // its own contour instead of reaching the start of the one before.
    for (int j = i; j >= 0; --j) {
        if (outline[j].HasFlag(PointFlag::ContourStart))
            return j;
    }
    return -1;
}

int PrevContourPoint(const std::vector<CGlyphPoint>& outline, int i)
{
    if (!IsNavigableIndex(outline, i))
        return -1;
    // An unflagged point at index 0 gives -1 here, the same answer as for no neighbour.
    if (!outline[i].HasFlag(PointFlag::ContourStart))
        return i - 1;
    return FindContourEnd(outline, i);
}

int FindContourEnd(const std::vector<CGlyphPoint>& outline, int i)
{
    if (i < 0)
        return -1;
    for (int j = i; j < PointCount(outline); ++j) {
        if (outline[j].HasFlag(PointFlag::ContourEnd))
            return j;
    }
    return -1;
}

// Treats a contour without an end flag as running to the last point; an empty outline gives -1.
int FindContourLast(const std::vector<CGlyphPoint>& outline, int i)
{
    const int end = FindContourEnd(outline, i);
    return end >= 0 ? end : PointCount(outline) - 1;
}

int FindContourStart(const std::vector<CGlyphPoint>& outline, int i)
{
    for (int j = std::min(i, PointCount(outline) - 1); j >= 0; --j) {
        if (outline[j].HasFlag(PointFlag::ContourStart))
            return j;
    }
    // Also the answer for an empty outline, so 0 is not proof that a point exists there.
    return 0;
}

int FindLastContourStart(const std::vector<CGlyphPoint>& outline)
{
    return FindContourStart(outline, PointCount(outline) - 1);
}

// Relies on curve segments having two control points. In a closed contour with anchors 0 and 3,
// controls 1, 2, 4, 5 and the end flag on 5, handle 4 pairs with 2 across anchor 3 if that is
// smooth, and handle 5 pairs with 1 across anchor 0. The anchor is set only when a handle is
// returned.
int GetOppositeHandle(const std::vector<CGlyphPoint>& outline, int i, int& anchor)
{
    anchor = -1;
    if (i <= 0 || i >= PointCount(outline))
        return -1;

    if (outline[i - 1].IsOnCurve()) {
        // i is the first control point after its anchor.
        const int neighbour = i - 1;
        if (!outline[neighbour].HasFlag(PointFlag::Smooth))
            return -1;
        const int handle = outline[neighbour].HasFlag(PointFlag::ContourStart) ? FindContourEnd(outline, i)
                                                                                : neighbour - 1;
        if (handle < 0)
            return -1;
        anchor = neighbour;
        return handle;
    }

    // i is the second control point of its segment.
    if (outline[i].HasFlag(PointFlag::ContourEnd)) {
        const int start = FindContourStart(outline, i);
        if (start + 1 >= PointCount(outline))
            return -1;
        anchor = start;
        return start + 1;
    }
    if (i + 2 >= PointCount(outline))
        return -1;
    anchor = i + 1;
    return i + 2;
}

// An index at or past the last point appends, and a negative one inserts at the front. No flags
// are adjusted, so keeping the start and end marks right is up to the caller.
void InsertPointAfter(std::vector<CGlyphPoint>& outline, int i, const CGlyphPoint& point)
{
    if (i + 1 >= PointCount(outline)) {
        outline.push_back(point);
        return;
    }
    outline.insert(outline.begin() + std::max(i + 1, 0), point);
}
