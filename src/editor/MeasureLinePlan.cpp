/*
 * Works out the figures of a measuring line without drawing anything: where it meets the outline,
 * how far apart neighbouring points are, and its angle. PlanMeasureLine collects the crossings and
 * the ends and sorts them along the line; MeasureDistanceLabels relies on that order, because it
 * measures from each point to the next. GuideDimensionEnds separately cuts a slanted guide down to
 * the stretch inside the glyph's box. The functions share no state.
 */
#include "editor/MeasureLinePlan.h"

#include "editor/BoundsDimensionPlan.h"
#include "geometry/CurveMath.h"
#include "geometry/KnifeGlue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kEps = 1e-11;

double Dist2(CDBPoint a, CDBPoint b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Extended: an end is kept only where no crossing lies beyond it on its side
// along the line's main direction, so a guide's dimension starts at the
// outermost crossing when the outline leaves the box.
void AddExtendedEnds(CDBPoint s, CDBPoint e, std::vector<CDBPoint>& points)
{
    if (points.empty()) {
        points = {s, e};
        return;
    }
    const bool alongY = std::fabs(s.y - e.y) > std::fabs(s.x - e.x);
    const auto coord = [&](CDBPoint p) { return alongY ? p.y : p.x; };
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                              [&](CDBPoint a, CDBPoint b) { return coord(a) < coord(b); });
    const double least = coord(*lo), most = coord(*hi);
    // The line may run either way, so the comparisons swap with its direction. For s at 0, e at
    // 1000 and crossings at 200 and 1200, s is kept and e is dropped, as 1200 lies beyond it.
    const bool rising = coord(e) > coord(s);
    const bool keepS = rising ? coord(s) <= least : coord(s) >= most;
    const bool keepE = rising ? coord(e) >= most : coord(e) <= least;
    if (keepS)
        points.push_back(s);
    if (keepE)
        points.push_back(e);
}

} // namespace

MeasurePlan PlanMeasureLine(CDBPoint s, CDBPoint e, const std::vector<CGlyphPoint>& outline, bool extended)
{
    MeasurePlan plan {s, e, {}};
    if (extended)
        PointsAtDistanceOnLine(s, e, 10000, plan.from, plan.to);
    std::vector<CROSSOVERPOINTINFO> crossings;
    // The crossing search takes whole units, so the fractions are cut off towards zero, 12.7
    // becoming 12; the ends added below keep theirs.
    CollectLineOutlineCrossings(int(plan.from.x), int(plan.from.y), int(plan.to.x), int(plan.to.y), outline,
                                crossings);
    for (const CROSSOVERPOINTINFO& c : crossings)
        plan.points.push_back(c.position);
    if (extended) {
        AddExtendedEnds(s, e, plan.points);
    } else {
        plan.points.insert(plan.points.begin(), s);
        plan.points.push_back(e);
    }
    // Distance is taken from plan.from, not s, because an extended line can have crossings on both
    // sides of s, and two lying 100 away either way would tie. Stability keeps s ahead of a
    // crossing at the same spot.
    std::stable_sort(plan.points.begin(), plan.points.end(),
                     [&](CDBPoint a, CDBPoint b) { return Dist2(a, plan.from) < Dist2(b, plan.from); });
    return plan;
}

std::vector<MeasureLabel> MeasureDistanceLabels(const std::vector<CDBPoint>& points)
{
    std::vector<MeasureLabel> labels;
    // Writing i + 1 on the left avoids the wrap of size() - 1 on an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double d = std::sqrt(Dist2(points[i], points[i + 1]));
        // Gaps under 0.05, such as a crossing that falls on an end, get no label. The stored index
        // therefore names the segment, and may skip numbers.
        if (d >= 0.05)
            labels.push_back({CDBPoint((points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2),
                              DimensionLabel(d), i});
    }
    return labels;
}

QString MeasureAngleLabel(CDBPoint from, CDBPoint to)
{
    // Gives -180 to 180 degrees: from (0, 0), a line to (10, 10) reads 45 and one to (0, -10)
    // reads -90.
    const double a = std::atan2(to.y - from.y, to.x - from.x) * 180 / std::numbers::pi;
    return QStringLiteral("　%1°").arg(NumberLabel(a));
}

// The box spans 0 to W and -D to A. A horizontal guide follows y = x * t + o, a vertical one x = o
// - y * t.
std::pair<CDBPoint, CDBPoint> GuideDimensionEnds(const CGuideLine& line, bool horizontal, int A, int D, int W)
{
    const double t = std::tan(line.angle * std::numbers::pi / 180);
    const double o = line.offset;
    std::vector<CDBPoint> p;
    bool straight = std::fabs(t) < kEps;
    if (horizontal) {
        p = {CDBPoint(0, o), CDBPoint(W, W * t + o)};
        straight = straight || (p[0].y < -D && p[1].y < -D) || (p[0].y > A && p[1].y > A);
        if (!straight)
            p.insert(p.end(), {CDBPoint((-D - o) / t, -D), CDBPoint((A - o) / t, A)});
    } else {
        p = {CDBPoint(o - A * t, A), CDBPoint(o + D * t, -D)};
        // A guide passing wholly to one side of the box keeps its two end points, as does an
        // upright one, for which the divisions by t below would fail.
        straight = straight || (p[0].x < 0 && p[1].x < 0) || (p[0].x > W && p[1].x > W);
        if (!straight)
            p.insert(p.end(), {CDBPoint(0, o / t), CDBPoint(W, (o - W) / t)});
    }
    if (straight)
        return {p[0], p[1]};
    const auto key = [&](CDBPoint q) { return horizontal ? q.x : q.y; };
    std::stable_sort(p.begin(), p.end(), [&](CDBPoint a, CDBPoint b) { return key(a) < key(b) - kEps; });
    const bool same = std::fabs(p[1].x - p[2].x) < kEps && std::fabs(p[1].y - p[2].y) < kEps;
    // Of the four meetings with the box's edge lines, the middle two bound the part inside. With t
    // = 1, o = 0, W = 1000, A = 880 and D = 120 the sorted x values are -120, 0, 880 and 1000,
    // giving (0, 0) to (880, 880). If the middle two coincide, the guide only touches a corner,
    // and the outer two avoid a zero length.
    return same ? std::pair {p[0], p[3]} : std::pair {p[1], p[2]};
}
