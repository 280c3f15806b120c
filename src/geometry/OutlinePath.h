#pragma once
// An outline turned into painter paths: the closed contours as one path, to
// be filled by the non-zero winding rule and stroked, and the contour still
// being drawn (the points after the last contour end) as an open tail that is
// only ever stroked. Every view that draws an outline builds it here.
//
// A contour ends on its end-flagged point: an on-curve end closes with a
// straight line to the contour's first point, a control-point end with a
// curve that returns to it. Control points without the on-curve point that
// would finish their curve (the tail's last one or two) are either dropped or
// kept as straight lines to them, as the caller asks.

#include "geometry/GlyphPoint.h"

#include <QPainterPath>
#include <QPointF>

#include <functional>
#include <vector>

struct OutlinePaths {
    QPainterPath closed;
    QPainterPath openTail;
};

enum class UnfinishedCurve { Drop, Keep };

// Whether point i begins a contour: the first point, a point flagged as a
// start, or the point after a contour end (a damaged outline may lack the flag).
bool StartsContour(const std::vector<CGlyphPoint>& outline, size_t i);

using OutlinePointMap = std::function<QPointF(const CGlyphPoint&)>;

OutlinePaths BuildOutlinePaths(const std::vector<CGlyphPoint>& outline, const OutlinePointMap& map,
                               UnfinishedCurve unfinished);
