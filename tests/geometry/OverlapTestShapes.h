#pragma once
// Outlines for the overlap-removal and thick-pencil tests, and the checks
// their results must pass.

#include "geometry/GlyphPoint.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace OverlapShapes {

using Outline = std::vector<CGlyphPoint>;
inline constexpr uint16_t S = PointFlag::OnCurveContourStart;
inline constexpr uint16_t On = PointFlag::OnCurve;
inline constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;
inline constexpr uint16_t Off = 0;
inline constexpr uint16_t OffE = PointFlag::ContourEnd;

// A rectangle from its lower left corner, counter-clockwise (y upwards) or not.
Outline Rect(int left, int bottom, int right, int top, bool counterClockwise = true);
// A circle of four curves, counter-clockwise, starting at its rightmost point.
Outline Circle(int cx, int cy, int r);
Outline Join(std::initializer_list<Outline> contours);
// Two holes (clockwise) of a Gothic Bold glyph that touch at (626, 463): the
// notch of the first crosses itself there, where its closing segment and its
// curve meet, and the second's curve ends there.
Outline TouchingHoles();
// The outline moved by (dx, dy).
Outline Moved(const Outline& outline, int dx, int dy);

// Closed contours of at least 3 points that start on-curve with 0x0100, end
// with 0x0200 and hold their control points in pairs.
::testing::AssertionResult IsWellFormed(const Outline& outline);
// Every contour is simple: it passes through no point twice (a corner it
// comes back to, a corner on another of its segments, a stretch it runs
// back along) and no two of its segments cross. Curves are checked as
// polylines of 64 pieces each, exact at the outline's own points.
::testing::AssertionResult HasSimpleContours(const Outline& outline);
// The sum of the contours' signed areas (curves integrated exactly): the
// filled area of an outline of simple, correctly turning contours.
double SignedArea(const Outline& outline);
// Number of finished contours.
size_t ContourCount(const Outline& outline);
// The outline as a painter path with the nonzero winding fill, for area checks.
QPainterPath OutlinePath(const Outline& outline);

} // namespace OverlapShapes
