#pragma once
// The measuring line: where a line crosses the outline, the distances
// between successive crossings and its angle, as the ruler tool and the
// dimensions of guide lines show them. Kept free of painting so the choice of
// points and the label texts can be checked directly.

#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"
#include "geometry/GuideLine.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct MeasurePlan {
    // The measured line's ends: S and E, or when extended the points 10000
    // units beyond them on either side.
    CDBPoint from, to;
    // The crossings and the kept ends, nearest to `from` first.
    std::vector<CDBPoint> points;
};

MeasurePlan PlanMeasureLine(CDBPoint s, CDBPoint e, const std::vector<CGlyphPoint>& outline, bool extended);

struct MeasureLabel {
    CDBPoint at; // midpoint, font units
    QString text;
    size_t from = 0; // index of the pair's first point
};

// A label for each pair of successive points at least 0.05 units apart.
std::vector<MeasureLabel> MeasureDistanceLabels(const std::vector<CDBPoint>& points);

// "　90°": the direction from `from` to `to`, counter-clockwise from the x axis.
QString MeasureAngleLabel(CDBPoint from, CDBPoint to);

// The stretch of a guide line that its dimensions measure: the part inside
// the box of the advance and the em (ascent A, descent D), or the line's
// ends on that box when it misses it.
std::pair<CDBPoint, CDBPoint> GuideDimensionEnds(const CGuideLine& line, bool horizontal, int ascent, int descent,
                                                 int advanceWidth);
