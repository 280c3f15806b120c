#pragma once
// Measuring the stems of the wholly selected contours, so that a scale can
// keep them: the contours are filled into a bitmap and the black runs along
// every second row and column are counted.

#include "geometry/GlyphPoint.h"

#include <QPoint>

#include <vector>

class QPainter;

// Fills the outline black by the non-zero winding rule. A contour that ends
// on a control point closes with a curve back to its first point.
void FillOutlineIntoDC(QPainter& painter, const std::vector<CGlyphPoint>& outline);

// The largest side of the measuring bitmap: a selection wider than this is
// drawn scaled down and the widths scaled back, so that a selection across the
// whole edit range never asks for a bitmap of 40,000 pixels square.
inline constexpr int kStrokeRasterMaxSide = 4096;

// (median horizontal run, median vertical run) in font units of the contours
// whose points are all selected; (0, 0) when no contour is wholly selected or
// the bitmap cannot be had. A direction without a run longer than 2 pixels
// gives 0. The result is also stored in *out, which is returned.
QPoint* MeasureSelectedStrokeWidths(QPoint* out, const std::vector<CGlyphPoint>& outline,
                                    int maxSide = kStrokeRasterMaxSide);
