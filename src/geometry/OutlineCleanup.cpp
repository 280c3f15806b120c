/*
 * Tidies and reorders glyph outlines held as one flat vector of points, in which flags on the
 * points mark where each contour starts and ends. The removal passes edit the vector in place, and
 * most take one contour at a time through ForEachContourBackwards; a callback erases only inside
 * its own contour, so the indexes of earlier contours hold. Removing a point that carries a
 * boundary flag means handing the flag to a point that stays, or the contour would run into its
 * neighbour. Rotation and sorting instead append whole contours to a second vector.
 */
#include "geometry/OutlineCleanup.h"

#include "geometry/ContourNavigation.h"
#include "geometry/CurveMath.h"

#include <algorithm>
#include <cstdint>

using OutlineCleanupDetail::ForEachContourBackwards;

namespace {

// Compares coordinates only: flags and point type are ignored, so callers check IsOnCurve
// themselves where it matters.
bool SamePosition(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Both ends are inclusive, hence the + 1 for the half-open range that erase takes.
void EraseRange(std::vector<CGlyphPoint>& outline, int first, int last)
{
    outline.erase(outline.begin() + first, outline.begin() + last + 1);
}

// Points of one contour marked for deletion while it is examined; deleted
// together afterwards so that the indexes used during the examination hold.
// A flag per point and one compacting pass keep a contour of many thousand
// points linear: a list searched on every mark and points erased one by one
// made it quadratic.
class MarkedPoints {
public:
    // Marks are stored relative to start, and there is room for each point up to the end of the
    // array, so an index below start must not be passed in.
    MarkedPoints(int start, size_t outlineSize) : m_start(start), m_marks(outlineSize - size_t(start), false) {}
    void Mark(int i)
    {
        // A point can be marked twice, for instance when a contour shrinks to its start; counting
        // it again would make DeleteFrom believe fewer points remain than really do.
        if (m_marks[size_t(i - m_start)])
            return;
        m_marks[size_t(i - m_start)] = true;
        ++m_count;
        m_last = std::max(m_last, i);
    }
    bool IsMarked(int i) const { return m_marks[size_t(i - m_start)]; }

    // Deletes the marked points, or the whole contour when it would keep
    // fewer than three points.
    void DeleteFrom(std::vector<CGlyphPoint>& outline, int start, int end)
    {
        // This comes before the check for no marks, so a contour that had only one or two points
        // to begin with is erased even when nothing was marked.
        if (end - start + 1 - m_count < 3) {
            EraseRange(outline, start, end);
            return;
        }
        if (m_count == 0)
            return;
        // Kept points slide down over marked ones, and only up to the last mark. With start 10 and
        // marks on 12 and 14, points 10, 11 and 13 land on 10 to 12, then 13 and 14 are erased and
        // the rest moves down by two.
        auto kept = outline.begin() + start;
        for (int i = start; i <= m_last; ++i) {
            if (!m_marks[size_t(i - m_start)])
                *kept++ = outline[size_t(i)];
        }
        outline.erase(kept, outline.begin() + m_last + 1);
    }

private:
    int m_start;
    std::vector<bool> m_marks;
    int m_count = 0;
    int m_last = -1;
};

// Walks from the end to the start, so that of a run of equal on-curve points the first survives:
// with 4, 5 and 6 at one place, 5 marks 6 and then 4 marks 5. An off-curve point is never marked,
// even when it lies on its neighbour.
void RemoveDuplicatesInContour(std::vector<CGlyphPoint>& outline, int start, int end)
{
    MarkedPoints marked(start, outline.size());
    for (int p = end; p >= start; --p) {
        CGlyphPoint& point = outline[p];
        if (!point.IsOnCurve())
            continue;
        if (point.HasFlag(PointFlag::ContourEnd)) {
            // A closing point on the start: the point before it takes over the
            // end and is examined next in the same way.
            if (p == start || !SamePosition(point, outline[start]))
                continue;
            marked.Mark(p);
            // When only the start is left there is no need to pass the flag on, since DeleteFrom
            // then erases the whole contour.
            if (p - 1 != start)
                outline[p - 1].flags |= PointFlag::ContourEnd;
            continue;
        }
        const CGlyphPoint& next = outline[p + 1];
        if (!next.IsOnCurve() || !SamePosition(point, next))
            continue;
        marked.Mark(p + 1);
        // The point marked above may have closed the contour; its end flag has to survive on the
        // point that stays.
        if (next.HasFlag(PointFlag::ContourEnd))
            point.flags |= PointFlag::ContourEnd;
    }
    marked.DeleteFrom(outline, start, end);
}

// Whether the on-curve point lies on a horizontal or vertical line through both
// of its on-curve neighbours (also when the outline turns back along it).
bool IsAxisRedundant(const CGlyphPoint& prev, const CGlyphPoint& point, const CGlyphPoint& next)
{
    // Next to a control point the on-curve point is the end of a curve, and taking it out would
    // change the shape.
    if (!prev.IsOnCurve() || !next.IsOnCurve())
        return false;
    // Only exact axis lines count: (0,0), (10,0), (30,0) makes the middle point redundant, while
    // (0,0), (10,10), (30,30) keeps it.
    return (prev.x == point.x && next.x == point.x) || (prev.y == point.y && next.y == point.y);
}

void RemoveAxisRedundantInContour(std::vector<CGlyphPoint>& outline, int start, int end)
{
    MarkedPoints marked(start, outline.size());
    // The last point that still stays. It moves down as closing points are marked, so that the
    // start is later compared with its real predecessor.
    int currentEnd = end;
    for (int p = end; p >= start; --p) {
        const CGlyphPoint& point = outline[p];
        if (!point.IsOnCurve())
            continue;
        if (p == currentEnd) {
            if (p == start || !IsAxisRedundant(outline[p - 1], point, outline[start]))
                continue;
            marked.Mark(p);
            if (p - 1 != start) {
                outline[p - 1].flags |= PointFlag::ContourEnd;
                currentEnd = p - 1;
            }
            continue;
        }
        const int prev = p == start ? currentEnd : p - 1;
        // The next point may itself be marked already, and still shows the line. For x = 0, 10,
        // 20, 30 at one height, 20 is marked first, then 10 is tested against 0 and 20 and goes
        // too, leaving 0 and 30.
        if (!IsAxisRedundant(outline[prev], point, outline[p + 1]))
            continue;
        marked.Mark(p);
        if (!point.HasFlag(PointFlag::ContourStart))
            continue;
        // The start moves to the first point after it that stays.
        for (int k = p + 1; k <= end; ++k) {
            if (marked.IsMarked(k))
                continue;
            if (outline[k].IsOnCurve())
                outline[k].flags |= PointFlag::ContourStart;
            break;
        }
    }
    marked.DeleteFrom(outline, start, end);
}

// Copies first through last, both included. Source and target must be different vectors, because
// insert may not read from the vector it is growing.
void AppendPoints(const std::vector<CGlyphPoint>& source, int first, int last, std::vector<CGlyphPoint>& target)
{
    target.insert(target.end(), source.begin() + first, source.begin() + last + 1);
}

// The sort key of an on-curve point for a rotation mode; the smallest key wins.
bool RotationKey(int mode, const CGlyphPoint& p, int& primary, int& secondary)
{
    // Modes 0 and 1 look for the lowest and the highest point, the leftmost winning a tie; modes 2
    // and 3 look for the leftmost and the rightmost, the lowest winning a tie. Negating a
    // coordinate turns the largest into the smallest key.
    switch (mode) {
    case 0: primary = p.y; secondary = p.x; return true;
    case 1: primary = -p.y; secondary = p.x; return true;
    case 2: primary = p.x; secondary = p.y; return true;
    case 3: primary = -p.x; secondary = p.y; return true;
    default: return false;
    }
}

// Falls back to the present start when the contour has no on-curve point or the mode is unknown.
int ChooseContourStart(const std::vector<CGlyphPoint>& source, int start, int end, int mode)
{
    int chosen = start;
    bool found = false;
    int bestPrimary = 0;
    int bestSecondary = 0;
    for (int i = start; i <= end; ++i) {
        int primary = 0;
        int secondary = 0;
        if (!source[i].IsOnCurve() || !RotationKey(mode, source[i], primary, secondary))
            continue;
        // With >= on the second key, the earliest of several points at the same place is kept.
        if (found && (primary > bestPrimary || (primary == bestPrimary && secondary >= bestSecondary)))
            continue;
        chosen = i;
        found = true;
        bestPrimary = primary;
        bestSecondary = secondary;
    }
    return chosen;
}

void AppendRotatedContour(const std::vector<CGlyphPoint>& source, int start, int end, int mode,
                          std::vector<CGlyphPoint>& target)
{
    const int chosen = ChooseContourStart(source, start, end, mode);
    const size_t first = target.size();
    // The contour is copied as a cycle: for points 4 to 9 with 7 chosen, the order becomes 7, 8,
    // 9, 4, 5, 6.
    AppendPoints(source, chosen, end, target);
    if (chosen > start)
        AppendPoints(source, start, chosen - 1, target);
    // The old start and end flags may now sit in the middle of the contour and would split it, so
    // they are cleared before the new ones are set.
    for (size_t i = first; i < target.size(); ++i)
        target[i].flags &= PointFlag::ClearContourBits;
    target[first].flags |= PointFlag::ContourStart;
    target.back().flags |= PointFlag::ContourEnd;
}

// The number of points of the contour starting at `start`, through its end or
// to the end of the array; 0 for a start outside the array.
size_t ContourPointCount(const std::vector<CGlyphPoint>& outline, size_t start)
{
    if (start >= outline.size())
        return 0;
    return static_cast<size_t>(FindContourLast(outline, static_cast<int>(start))) - start + 1;
}

} // namespace

void RemoveDuplicatePoints(std::vector<CGlyphPoint>& outline)
{
    ForEachContourBackwards(outline, [&outline](int start, int end) { RemoveDuplicatesInContour(outline, start, end); });
}

void RemoveAxisRedundantPoints(std::vector<CGlyphPoint>& outline)
{
    ForEachContourBackwards(outline,
                            [&outline](int start, int end) { RemoveAxisRedundantInContour(outline, start, end); });
}

// Takes away at most one point per contour and drops no contour for being small: two coinciding
// points become a single point carrying the end flag.
void RemoveClosingOnCurvePoint(std::vector<CGlyphPoint>& outline)
{
    ForEachContourBackwards(outline, [&outline](int start, int end) {
        if (end == start || !outline[end].IsOnCurve() || !SamePosition(outline[end], outline[start]))
            return;
        outline.erase(outline.begin() + end);
        outline[end - 1].flags |= PointFlag::ContourEnd;
    });
}

void RemoveClosingDuplicatePoint(std::vector<CGlyphPoint>& outline)
{
    OutlineCleanupDetail::RemoveClosingDuplicate(outline, SamePosition);
}

// Removes contours of exactly two points; a contour of a single point stays. Returns whether
// anything was removed.
bool RemoveTinyContours(std::vector<CGlyphPoint>& outline)
{
    bool removed = false;
    ForEachContourBackwards(outline, [&](int start, int end) {
        if (end != start + 1)
            return;
        EraseRange(outline, start, end);
        removed = true;
    });
    return removed;
}

bool RemoveOpenLastContour(std::vector<CGlyphPoint>& outline)
{
    if (outline.empty() || outline.back().HasFlag(PointFlag::ContourEnd))
        return false;
    int first = static_cast<int>(outline.size()) - 1;
    // If no start flag is found the walk stops at index 0, and the whole array is erased.
    while (first > 0 && !outline[first].HasFlag(PointFlag::ContourStart))
        --first;
    EraseRange(outline, first, static_cast<int>(outline.size()) - 1);
    return true;
}

// Appends to target without clearing it. Points outside a start and end pair are left out, and so
// is a contour that meets another start before its end.
void RotateContourStarts(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& target, int mode)
{
    int open = -1;
    for (int i = 0; i < static_cast<int>(source.size()); ++i) {
        if (source[i].HasFlag(PointFlag::ContourStart)) {
            open = i;
            continue;
        }
        if (source[i].HasFlag(PointFlag::ContourEnd) && open >= 0) {
            AppendRotatedContour(source, open, i, mode, target);
            open = -1;
        }
    }
}

// Orders by point count, then by the squared distance of the contour's first point from the
// origin; returns -1, 0 or 1.
int CompareContoursBySize(const std::vector<CGlyphPoint>& outline, size_t a, size_t b)
{
    const size_t countA = ContourPointCount(outline, a);
    const size_t countB = ContourPointCount(outline, b);
    if (countA != countB)
        return countA < countB ? -1 : 1;
    if (a >= outline.size() || b >= outline.size())
        return 0;
    // The sum needs 64 bits: (-32768, -32768) gives 2147483648, one more than a 32-bit int can
    // hold.
    auto squared = [](const CGlyphPoint& p) { return static_cast<int64_t>(p.x) * p.x + static_cast<int64_t>(p.y) * p.y; };
    const int64_t da = squared(outline[a]);
    const int64_t db = squared(outline[b]);
    return da < db ? -1 : (da > db ? 1 : 0);
}

// Reorders only the start indexes and leaves the outline alone; being stable, the sort keeps
// contours that compare equal in their given order.
void SortContoursBySize(const std::vector<CGlyphPoint>& outline, std::vector<uint16_t>& starts)
{
    std::stable_sort(starts.begin(), starts.end(), [&outline](uint16_t a, uint16_t b) {
        return CompareContoursBySize(outline, a, b) < 0;
    });
}

void SortContours(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& target)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i].HasFlag(PointFlag::ContourStart))
            starts.push_back(i);
    }
    std::stable_sort(starts.begin(), starts.end(), [&source](size_t a, size_t b) {
        return CompareContoursBySize(source, a, b) < 0;
    });
    // Flags travel with the points, so each contour stays delimited in its new place. Points
    // before the first start flag are not copied, and target is appended to.
    for (size_t start : starts)
        AppendPoints(source, static_cast<int>(start), FindContourLast(source, static_cast<int>(start)), target);
}

// Only sets the Smooth flag and never clears one already there. A point qualifies when it joins
// two curves, with an off-curve point on either side.
void MarkSmoothPoints(std::vector<CGlyphPoint>& outline)
{
    const int count = static_cast<int>(outline.size());
    for (int i = 0; i < count; ++i) {
        const CGlyphPoint& point = outline[i];
        if (!point.IsOnCurve() || point.HasFlag(PointFlag::ContourEnd) || i + 1 >= count)
            continue;
        int prev = i - 1;
        if (point.HasFlag(PointFlag::ContourStart)) {
            // The point before a contour's start is its last point, which holds only if the
            // contour is closed by an end flag.
            prev = FindContourLast(outline, i);
            if (!outline[prev].HasFlag(PointFlag::ContourEnd))
                continue;
        }
        if (prev < 0)
            continue;
        const CGlyphPoint& before = outline[prev];
        const CGlyphPoint& after = outline[i + 1];
        // A control point lying on the on-curve point gives no direction to compare.
        if (before.IsOnCurve() || after.IsOnCurve() || SamePosition(before, point) || SamePosition(after, point))
            continue;
        if (IsPointNearLine(before.x, before.y, point.x, point.y, after.x, after.y))
            outline[i].flags |= PointFlag::Smooth;
    }
}
