/*
 * Builds rectangles as runs of flagged glyph points, appended to an outline or returned as a new
 * one, and counts contours by the end flags such runs carry.
 */
#pragma once
// Small outlines for the tool-geometry tests: rectangles and flag helpers.

#include "geometry/GlyphPoint.h"

#include <vector>

// A closed rectangle contour, counter-clockwise (filled) or clockwise (a
// counter), appended to the outline.
inline void AppendRect(std::vector<CGlyphPoint>& outline, int left, int bottom, int right, int top,
                       bool counterClockwise = true)
{
    // Both orders start at (left, bottom) and differ in which neighbour follows; the turn holds
    // only while left < right and bottom < top, as swapping one pair reverses it.
    // Counter-clockwise 0, 0, 100, 50 gives (0,0), (100,0), (100,50), (0,50), with the start not
    // repeated.
    if (counterClockwise) {
        outline.emplace_back(left, bottom, PointFlag::OnCurveContourStart);
        outline.emplace_back(right, bottom, PointFlag::OnCurve);
        outline.emplace_back(right, top, PointFlag::OnCurve);
        outline.emplace_back(left, top, PointFlag::OnCurve | PointFlag::ContourEnd);
    } else {
        outline.emplace_back(left, bottom, PointFlag::OnCurveContourStart);
        outline.emplace_back(left, top, PointFlag::OnCurve);
        outline.emplace_back(right, top, PointFlag::OnCurve);
        outline.emplace_back(right, bottom, PointFlag::OnCurve | PointFlag::ContourEnd);
    }
}

inline std::vector<CGlyphPoint> Rect(int left, int bottom, int right, int top, bool counterClockwise = true)
{
    std::vector<CGlyphPoint> outline;
    AppendRect(outline, left, bottom, right, top, counterClockwise);
    return outline;
}

// Tallies end flags, not starts, so a contour left open adds nothing and an empty outline gives 0.
inline int CountContours(const std::vector<CGlyphPoint>& outline)
{
    int count = 0;
    for (const CGlyphPoint& p : outline)
        count += p.HasFlag(PointFlag::ContourEnd) ? 1 : 0;
    return count;
}
