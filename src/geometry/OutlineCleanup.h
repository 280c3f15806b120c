#pragma once
// Clean-up passes over outline point arrays. Outlines arrive from charstrings,
// Type 1 fonts, imported files, installed fonts, traced bitmaps and the
// drawing tools; these passes remove repeated and redundant points, closing
// points that repeat a contour's start, degenerate, open and tiny contours,
// flag smooth points, and reorder contours so that two outlines can be matched
// point for point. Each pass changes only the array it is given; contours are
// found by their start and end flags.

#include "geometry/ContourArea.h"
#include "geometry/GlyphPoint.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Deletes on-curve points equal to the on-curve point before them and a closing
// on-curve point equal to the contour's start, moving the end flag back. A
// contour left with fewer than three points is deleted.
void RemoveDuplicatePoints(std::vector<CGlyphPoint>& outline);
// Deletes on-curve points whose on-curve neighbours both lie on the same
// horizontal or vertical line through them. A contour left with fewer than
// three points is deleted, so a contour on one such line disappears.
void RemoveAxisRedundantPoints(std::vector<CGlyphPoint>& outline);
// Deletes an on-curve contour end equal to the contour's start, whatever the
// contour's size.
void RemoveClosingOnCurvePoint(std::vector<CGlyphPoint>& outline);
// Deletes an on-curve contour end equal to the contour's start in contours of
// four points or more: the closing point a decoded charstring repeats.
void RemoveClosingDuplicatePoint(std::vector<CGlyphPoint>& outline);
// Deletes the two-point contours; true when one was deleted.
bool RemoveTinyContours(std::vector<CGlyphPoint>& outline);
// Deletes the points after the last contour end (a contour still open); true
// when points were deleted.
bool RemoveOpenLastContour(std::vector<CGlyphPoint>& outline);

// Appends the source's contours to the target, each rotated to start at an
// on-curve point: mode 0 the lowest, 1 the highest (both then leftmost), 2 the
// leftmost, 3 the rightmost (both then lowest); the earliest among equals.
// Other modes keep every start. One-point and open contours are not copied.
void RotateContourStarts(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& target, int mode);
// Orders two contours, given by the indexes of their first points: fewer
// points first; among equal counts, the first point nearer the origin. A
// contour without an end runs to the end of the array.
int CompareContoursBySize(const std::vector<CGlyphPoint>& outline, size_t a, size_t b);
// Sorts the indices of contour first points by CompareContoursBySize; equal
// keys keep their order.
void SortContoursBySize(const std::vector<CGlyphPoint>& outline, std::vector<uint16_t>& starts);
// Appends the source's contours to the target in the order of
// CompareContoursBySize; equal keys keep their order.
void SortContours(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& target);
// Flags as smooth every on-curve point (not a contour's last) that stands
// between two control points on a line through them, within 0.9 font units.
// Never clears the flag.
void MarkSmoothPoints(std::vector<CGlyphPoint>& outline);

namespace OutlineCleanupDetail {

inline constexpr unsigned kOnCurve = 0x0001;
inline constexpr unsigned kContourStart = 0x0100;
inline constexpr unsigned kContourEnd = 0x0200;

// Calls visit(start, end) for each contour from the last to the first; the
// visitor may delete points from start onwards. Points after the last end are
// no contour; an end with no start before it ends the walk.
template <class Point, class Visit>
void ForEachContourBackwards(std::vector<Point>& points, Visit visit)
{
    int i = static_cast<int>(points.size()) - 1;
    while (i >= 0) {
        if (!(points[i].flags & kContourEnd)) {
            --i;
            continue;
        }
        int start = i;
        while (start >= 0 && !(points[start].flags & kContourStart))
            --start;
        if (start < 0)
            return;
        visit(start, i);
        i = start - 1;
    }
}

template <class Point, class Equal>
void RemoveClosingDuplicate(std::vector<Point>& points, Equal equal)
{
    ForEachContourBackwards(points, [&points, &equal](int start, int end) {
        // Only an on-curve end repeats the start: a control point lying on the
        // start is half of the closing curve and must stay.
        if (end - start <= 2 || !(points[end].flags & kOnCurve) || !equal(points[end], points[start]))
            return;
        points.erase(points.begin() + end);
        points[end - 1].flags |= kContourEnd;
    });
}

} // namespace OutlineCleanupDetail

// RemoveClosingDuplicatePoint for double coordinates: points closer than 0.5
// in both coordinates are equal.
template <class DBGlyphPoint>
void RemoveClosingDuplicatePointDB(std::vector<DBGlyphPoint>& outline)
{
    OutlineCleanupDetail::RemoveClosingDuplicate(outline, [](const DBGlyphPoint& a, const DBGlyphPoint& b) {
        return std::fabs(a.x - b.x) < 0.5 && std::fabs(a.y - b.y) < 0.5;
    });
}

// Deletes the contours of the traced points whose polygon area (control points
// as corners) is at most `areaLimit`; a one-point contour has area 0. True
// when a contour was deleted.
template <class Point>
bool RemoveSmallBmpContours(std::vector<Point>& points, int areaLimit)
{
    bool removed = false;
    OutlineCleanupDetail::ForEachContourBackwards(points, [&](int start, int end) {
        if (areaLimit < ContourAreaBmp(points, start, end))
            return;
        points.erase(points.begin() + start, points.begin() + end + 1);
        removed = true;
    });
    return removed;
}
