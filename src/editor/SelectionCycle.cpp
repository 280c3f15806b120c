/*
 * Moves the selection on by changing Selected flags in the outline, with no state kept between
 * calls. CycleSelection counts the selected points and takes one of two paths: neighbourOf finds
 * the successor of a lone point, while selectedWholeContour confirms a fully selected contour
 * before the adjacent one is chosen. In both paths the target is worked out first, then the old
 * range is cleared and the new one set.
 */
#include "editor/SelectionCycle.h"

#include "geometry/ContourNavigation.h"

#include <cstddef>

namespace {

bool isSelected(const CGlyphPoint& point)
{
    return (point.flags & PointFlag::Selected) != 0;
}

bool has(const CGlyphPoint& point, uint16_t flag)
{
    return (point.flags & flag) != 0;
}

void setRangeSelected(std::vector<CGlyphPoint>& outline, int first, int last, bool on)
{
    // Both ends are included; a range with last below first changes nothing.
    for (int i = first; i <= last; ++i) {
        if (on)
            outline[std::size_t(i)].flags |= PointFlag::Selected;
        else
            outline[std::size_t(i)].flags &= ~PointFlag::Selected;
    }
}

// The point to select after the single selected point a; -1 for none.
int neighbourOf(const std::vector<CGlyphPoint>& outline, int a, bool backwards)
{
    const int last = int(outline.size()) - 1;
    const CGlyphPoint& point = outline[std::size_t(a)];
    if (backwards) {
        // Inside the contour the previous index is the previous point; from the start point the
        // step wraps to the contour's last point, looked up from the point after it.
        if (!has(point, PointFlag::ContourStart))
            return a - 1;
        if (a == last)
            return -1;
        return FindContourLast(outline, a + 1);
    }
    // The outline's last point counts as an end even without the ContourEnd flag.
    if (!has(point, PointFlag::ContourEnd) && a != last)
        return a + 1;
    // Start and end in one point means a contour of one point, which has no neighbour.
    if (has(point, PointFlag::ContourStart))
        return -1;
    // Wraps forward from the end: the nearest start before a is the start of its own contour.
    for (int i = a - 1; i >= 0; --i)
        if (has(outline[std::size_t(i)], PointFlag::ContourStart))
            return i;
    return -1;
}

// The selected contour's first and last point, when the selection is exactly
// one whole contour.
bool selectedWholeContour(const std::vector<CGlyphPoint>& outline, int& first, int& last)
{
    first = -1;
    for (int i = 0; i < int(outline.size()); ++i) {
        if (isSelected(outline[std::size_t(i)])) {
            first = i;
            break;
        }
    }
    // As this is the first selected point, nothing before it is selected; if it is not a contour
    // start, the contour cannot be complete.
    if (first < 0 || !has(outline[std::size_t(first)], PointFlag::ContourStart))
        return false;
    last = FindContourLast(outline, first);
    for (int i = first; i <= last; ++i)
        if (!isSelected(outline[std::size_t(i)]))
            return false;
    // One selected point beyond the contour is enough to rule out a contour step.
    for (int i = last + 1; i < int(outline.size()); ++i)
        if (isSelected(outline[std::size_t(i)]))
            return false;
    return last > first;
}

} // namespace

SelectionCycleResult CycleSelection(std::vector<CGlyphPoint>& outline, bool backwards)
{
    // single ends up as the last selected index, so it identifies the selection only when count is
    // 1.
    int count = 0, single = -1;
    for (int i = 0; i < int(outline.size()); ++i) {
        if (isSelected(outline[std::size_t(i)])) {
            ++count;
            single = i;
        }
    }
    if (count == 1) {
        const int next = neighbourOf(outline, single, backwards);
        setRangeSelected(outline, single, single, false);
        // With no neighbour the point has already been cleared, so nothing stays selected and the
        // result is still Point.
        if (next >= 0)
            setRangeSelected(outline, next, next, true);
        return SelectionCycleResult::Point;
    }
    int first = 0, last = 0;
    if (count < 2 || !selectedWholeContour(outline, first, last))
        return SelectionCycleResult::Unchanged;
    const int end = int(outline.size()) - 1;
    int nextFirst = 0, nextLast = 0;
    if (!backwards) {
        // Wraps from the last contour to the first: with contours 0..3 and 4..7, going forward
        // from 4..7 selects 0..3, and going backwards from 0..3 selects 4..7.
        nextFirst = last < end ? last + 1 : 0;
        nextLast = FindContourLast(outline, nextFirst);
    } else if (first > 0) {
        nextLast = first - 1;
        nextFirst = FindContourStart(outline, nextLast);
    } else {
        nextFirst = FindLastContourStart(outline);
        nextLast = FindContourLast(outline, nextFirst);
    }
    // Clear before set: in an outline with one contour both ranges are the same, and the other
    // order would leave it unselected.
    setRangeSelected(outline, first, last, false);
    setRangeSelected(outline, nextFirst, nextLast, true);
    return SelectionCycleResult::Contour;
}
