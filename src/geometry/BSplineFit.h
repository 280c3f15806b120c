#pragma once
// Least-squares fit of a quadratic B-spline to a run of integer samples: the
// curve behind the tracer's curved stretches and the freehand pencil.

#include "geometry/DBPoint.h"

#include <cstdint>
#include <span>
#include <vector>

struct BSplinePoint {
    int16_t x = 0;
    int16_t y = 0;
};

// Most samples and control points the fit takes; further samples are ignored.
inline constexpr int kBSplineMaxSamples = 100;

// Fits an order-3 B-spline with clamped integer knots (0, 0, 0, 1, ..., k-2,
// k-2, k-2) and `controlCount` control points to the samples, parametrised by
// chord length, and writes the control points rounded half away from zero.
// False, with `controls` empty, when the fit has no unique answer: fewer than
// 3 control points, more control points than samples, samples that all
// coincide, or samples bunched so that some control point is left free.
bool FitBSplineLeastSquares(std::span<const BSplinePoint> samples, int controlCount,
                            std::vector<BSplinePoint>& controls);
// The same fit with the control points as computed, between whole units.
bool FitBSplineLeastSquares(std::span<const BSplinePoint> samples, int controlCount,
                            std::vector<CDBPoint>& controls);
