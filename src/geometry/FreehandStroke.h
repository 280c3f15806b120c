#pragma once
// Freehand strokes into outline points: a run of integer points gathered from
// the mouse becomes on-curve points joined by straight segments or by cubic
// pieces whose two control points stand between them. The stroke is divided
// at its characteristic points (start, reversals, inflections, corners); each
// piece is approximated by a quadratic B-spline and re-fitted with cubics.

#include "geometry/BmpPoint.h"

#include <vector>

// Appends the fitted points to `output` (on-curve points with flags 0x0001
// and mark 0x0001 or 0, control points with flags 0) and empties the stroke.
// A one-point stroke is copied unchanged.
void SmoothFreehandStroke(std::vector<CBmpPoint>& stroke, std::vector<CBmpPoint>& output);

// The steps, open for tests.

// Clears every mark and sets BmpMark::CurveStart where a curve segment
// starts: the first point, reversals of x or y, inflections and corners,
// less those within sqrt(288) of the curve start kept before them. Needs the
// step deltas.
void MarkStrokeCurveStarts(std::vector<CBmpPoint>& stroke);
// Appends the fitted segments between the marked points.
void FitStrokeSegments(const std::vector<CBmpPoint>& stroke, std::vector<CBmpPoint>& output);
