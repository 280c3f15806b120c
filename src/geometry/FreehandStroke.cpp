/*
 * Thins a dense run of sampled points in successive passes over one vector: step deltas first,
 * then marks, then fitting. The mark field carries the division of the stroke from the marking
 * pass to the fitting pass, so marks must be set and thinned before any segment is fitted. A
 * segment writes its start and leaves its end to whatever follows it; only the segment that
 * reaches the end of the stroke may add its own end. Distances that choose a case are compared as
 * squares, while the spline deviation is a plain distance.
 */
#include "geometry/FreehandStroke.h"

#include "geometry/BSplineFit.h"
#include "geometry/CubicBezier.h"
#include "geometry/CubicFit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Segments whose ends lie this close (squared) are drawn straight.
constexpr int kStraightChord = 64;
// A straight last segment shorter than this (squared) does not add its end.
constexpr int kShortLastSegment = 16;
// Curve starts this close (squared) to the one kept before are dropped.
constexpr int kCurveStartSpacing = 288;
// Largest distance of a sample from the quadratic B-spline that accepts it.
constexpr double kSplineDeviation = 2.0;
// Squared deviation of the cubic fit, and the points it may write per segment.
constexpr double kCubicTolerance = 2.0;
// Output comes in groups of three (a start and two control points), so 12 leaves room for four
// cubics.
constexpr int kCubicCapacity = 12;
constexpr int kMostSplineControls = 5;
constexpr int kSampleSlots = 100;

int squaredPixelDistance(const CBmpPoint& a, const CBmpPoint& b)
{
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Rounds towards zero, so 2.9 gives 2 and -2.9 gives -2. The finite test and the clamp must come
// before the cast, which is undefined for NaN and for values outside the 16-bit range.
int16_t truncateToUnit(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

// Each axis remembers the sign of its last non-zero step, so a pause does not hide a turn: x steps
// 3, 0, -2 still count as a reversal. The mark goes on the point before the first opposite step,
// here the end of the pause. The first non-zero step only sets the direction.
void markReversals(std::vector<CBmpPoint>& stroke)
{
    int directionX = 0;
    int directionY = 0;
    auto track = [&stroke](int& direction, int step, size_t i) {
        if (step == 0)
            return;
        const int sign = step > 0 ? 1 : -1;
        if (direction != 0 && sign != direction)
            stroke[i - 1].mark |= BmpMark::CurveStart;
        direction = sign;
    };
    for (size_t i = 1; i < stroke.size(); ++i) {
        track(directionX, stroke[i].dx, i);
        track(directionY, stroke[i].dy, i);
    }
}

// Slopes of the stroke averaged over five points and taken ten points apart;
// defined for 7 <= i <= n - 8, zero elsewhere.
std::vector<double> smoothedSlopes(const std::vector<CBmpPoint>& stroke)
{
    const int n = static_cast<int>(stroke.size());
    std::vector<double> slope(stroke.size(), 0.0);
    // The average needs two neighbours on each side and the difference five more, which makes
    // seven at either end. With 15 points only index 7 gets a slope.
    if (n < 15)
        return slope;
    std::vector<double> ax(stroke.size(), 0.0), ay(stroke.size(), 0.0);
    for (int i = 2; i <= n - 3; ++i) {
        for (int j = i - 2; j <= i + 2; ++j) {
            ax[static_cast<size_t>(i)] += stroke[static_cast<size_t>(j)].x / 5.0;
            ay[static_cast<size_t>(i)] += stroke[static_cast<size_t>(j)].y / 5.0;
        }
    }
    double previous = 0;
    for (int i = 7; i <= n - 8; ++i) {
        const double dx = ax[static_cast<size_t>(i + 5)] - ax[static_cast<size_t>(i - 5)];
        const double dy = ay[static_cast<size_t>(i + 5)] - ay[static_cast<size_t>(i - 5)];
        // A vertical stretch gets an extreme value in place of a division by zero, and a stretch
        // without movement repeats the slope before it, so standing still does not look like a
        // change of direction.
        double s = 0;
        if (std::fabs(dx) >= 1e-6)
            s = dy / dx;
        else if (std::fabs(dy) < 1e-6)
            s = previous;
        else
            s = dy > 0 ? 32767 : -32768;
        slope[static_cast<size_t>(i)] = s;
        previous = s;
    }
    return slope;
}

// Marks where the smoothed slope has risen for a while and then falls for a
// while (or the other way round): an inflection of the stroke.
void markInflections(std::vector<CBmpPoint>& stroke, const std::vector<double>& slope)
{
    // Steps are counted, not weighed: a slope jumping from 32767 to -32768 adds one falling step,
    // like a change of -0.02. The first run of more than 10 steps in one direction only sets the
    // trend. After that, 11 opposite steps must gather before 6 steps along the trend or 6 flat
    // ones clear the counters. The mark falls on the point where the eleventh is counted, so it
    // lies somewhat after the actual turn.
    enum class Trend { Neutral, Rising, Falling };
    Trend trend = Trend::Neutral;
    int rising = 0, falling = 0, flat = 0;
    auto reset = [&] { rising = falling = flat = 0; };
    const int n = static_cast<int>(stroke.size());
    for (int i = 7; i <= n - 8; ++i) {
        // Index 6 holds the filler zero and not a slope, so the first defined slope counts as no
        // change.
        const double change = i >= 8 ? slope[static_cast<size_t>(i)] - slope[static_cast<size_t>(i - 1)] : 0.0;
        if (change > 0.01)
            ++rising;
        else if (change < -0.01)
            ++falling;
        else
            ++flat;
        const bool up = trend == Trend::Rising;
        const int& along = up ? rising : falling;
        const int& against = up ? falling : rising;
        if (trend == Trend::Neutral) {
            if (rising > 10 || falling > 10) {
                trend = rising > 10 ? Trend::Rising : Trend::Falling;
                reset();
            } else if (flat > 5) {
                reset();
            }
        } else if (against > 10) {
            stroke[static_cast<size_t>(i)].mark |= BmpMark::CurveStart;
            trend = up ? Trend::Falling : Trend::Rising;
            reset();
        } else if (along > 5 || flat > 5) {
            reset();
        }
    }
}

bool allNear(const std::vector<double>& slope, int i, std::initializer_list<int> offsets, double value)
{
    return std::all_of(offsets.begin(), offsets.end(),
                       [&](int offset) { return std::fabs(slope[static_cast<size_t>(i + offset)] - value) <= 0.2; });
}

// Marks the corner between two straight stretches of clearly different slope.
void markCorners(std::vector<CBmpPoint>& stroke, const std::vector<double>& slope)
{
    // The window reads slopes from i - 21 to i + 21, and slopes exist from 7 to n - 8, which gives
    // the limits 28 and n - 28. A stroke therefore needs at least 57 points to get a corner mark.
    const int n = static_cast<int>(stroke.size());
    int i = 28;
    while (i < n - 28) {
        const double a = slope[static_cast<size_t>(i - 20)];
        const double b = slope[static_cast<size_t>(i + 20)];
        const bool corner = allNear(slope, i, {-21, -19, -18, -9, -8, -7, -6}, a)
            && allNear(slope, i, {6, 7, 8, 18, 19, 21}, b) && std::fabs(a - b) > 1;
        if (!corner) {
            ++i;
            continue;
        }
        // The corner is the first point whose slope has left the left-hand stretch by more than 1.
        // With slopes 0 and 1.1 the values near the right stretch may be only 0.9 away, so the
        // search can find nothing and i + 8 stands.
        int u = i + 8;
        for (int v = i; v <= i + 7; ++v) {
            if (std::fabs(slope[static_cast<size_t>(v)] - a) > 1) {
                u = v;
                break;
            }
        }
        stroke[static_cast<size_t>(u)].mark |= BmpMark::CurveStart;
        // The next window then starts its reading at u, so no slope before this corner is used
        // again.
        i = u + 21;
    }
}

// Measures from the last start that was kept, not from the last one seen, so a chain of close
// marks cannot all vanish. An offset of (12, 12) gives 288 and is dropped, (17, 0) gives 289 and
// is kept. Point 0 is the first reference and is never cleared.
void thinCurveStarts(std::vector<CBmpPoint>& stroke)
{
    size_t kept = 0;
    for (size_t i = 1; i < stroke.size(); ++i) {
        if (!(stroke[i].mark & BmpMark::CurveStart))
            continue;
        if (squaredPixelDistance(stroke[i], stroke[kept]) <= kCurveStartSpacing)
            stroke[i].mark &= static_cast<uint16_t>(~BmpMark::CurveStart);
        else
            kept = i;
    }
}

// The segment's points, at most 100 of them: its ends and evenly spaced ones
// between.
std::vector<BSplinePoint> segmentSamples(const std::vector<CBmpPoint>& stroke, size_t first, size_t last)
{
    const size_t h = last - first + 1;
    std::vector<size_t> offsets;
    if (h <= static_cast<size_t>(kSampleSlots)) {
        for (size_t k = 0; k < h; ++k)
            offsets.push_back(k);
    } else {
        offsets.push_back(0);
        for (size_t k = 1; k <= static_cast<size_t>(kSampleSlots - 2); ++k) {
            // For 250 points this takes offsets 0, 2, 5, 7 and so on up to 245, then 249 as the
            // end, 100 in all.
            const size_t offset = h * k / static_cast<size_t>(kSampleSlots);
            if (offset != offsets.back())
                offsets.push_back(offset);
        }
        offsets.push_back(h - 1);
    }
    std::vector<BSplinePoint> samples;
    for (size_t offset : offsets)
        samples.push_back({stroke[first + offset].x, stroke[first + offset].y});
    return samples;
}

CDBPoint toDB(const BSplinePoint& p)
{
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Distance of q from the quadratic; where the nearest point is no stationary
// point of the distance, the nearer end stands for it.
double quadDistance(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& q, double& t)
{
    double distance = 0;
    if (GetQuadBezierDistance(p0, p1, p2, q, distance, t))
        return distance;
    return std::min(std::hypot(q.x - p0.x, q.y - p0.y), std::hypot(q.x - p2.x, q.y - p2.y));
}

// The largest distance of the inner samples from the spline of 3 or 4 control
// points, taken as one or two quadratic pieces.
double splineDeviation(const std::vector<BSplinePoint>& samples, const std::vector<BSplinePoint>& c)
{
    const CDBPoint c0 = toDB(c[0]), c1 = toDB(c[1]), c2 = toDB(c[2]);
    // With four control points the two quadratics meet halfway between the inner ones.
    const CDBPoint middle((c1.x + c2.x) / 2, (c1.y + c2.y) / 2);
    bool secondPiece = false;
    double worst = 0;
    for (size_t s = 1; s + 1 < samples.size(); ++s) {
        const CDBPoint q = toDB(samples[s]);
        double t = 0;
        double distance = 0;
        if (c.size() == 3) {
            distance = quadDistance(c0, c1, c2, q, t);
        } else {
            // Samples run in stroke order, so once one projects to the end of the first piece, it
            // and all later ones are measured against the second piece.
            if (!secondPiece) {
                distance = quadDistance(c0, c1, middle, q, t);
                secondPiece = t >= 1;
            }
            if (secondPiece)
                distance = quadDistance(middle, c2, toDB(c[3]), q, t);
        }
        worst = std::max(worst, distance);
    }
    return worst;
}

// The control points of the quadratic B-spline that follows the segment
// closely enough, or nothing for a straight segment.
std::optional<std::vector<BSplinePoint>> fitSegmentSpline(const std::vector<BSplinePoint>& samples, int chord)
{
    // Only the ends are compared: a loop that returns to within 8 units of its start is drawn
    // straight too.
    if (chord <= kStraightChord)
        return std::nullopt;
    std::vector<BSplinePoint> controls;
    // Tries the fewest control points first and needs more samples than controls, so a segment of
    // three samples stays straight.
    for (int m = 3; m < static_cast<int>(samples.size()) && m <= kMostSplineControls; ++m) {
        if (!FitBSplineLeastSquares(samples, m, controls))
            continue;
        // Five controls are taken without a deviation test. The order of this condition matters,
        // since splineDeviation handles only three or four.
        if (m == kMostSplineControls || splineDeviation(samples, controls) < kSplineDeviation)
            return controls;
    }
    return std::nullopt;
}

// Flattens the spline's quadratic pieces, refits them with cubics and
// appends the cubic pieces' starts and control points.
void appendCurve(const std::vector<BSplinePoint>& c, int chord, std::vector<CBmpPoint>& output)
{
    const size_t pieces = c.size() - 2;
    // The chord is squared: 20 steps below 30 units, 100 above 200 units, 60 between.
    const size_t steps = chord < 900 ? 20 : chord > 40000 ? 100 : 60;
    std::vector<CDBPoint> flat(steps * pieces + 1);
    BSplinePoint start = c[0];
    for (size_t k = 1; k <= pieces; ++k) {
        BSplinePoint end = c[k + 1];
        // Joints are truncated to whole units, so inner controls at 3 and 6 meet at 4.
        if (k < pieces)
            end = {static_cast<int16_t>((c[k].x + c[k + 1].x) / 2), static_cast<int16_t>((c[k].y + c[k + 1].y) / 2)};
        // Neighbouring pieces share one slot. Three pieces of 60 steps fill 181 points, with spans
        // starting at 0, 60 and 120.
        FlattenQuadBezier(toDB(start), toDB(c[k]), toDB(end),
                          std::span<CDBPoint>(flat).subspan((k - 1) * steps, steps + 1));
        start = end;
    }
    std::vector<CDBPoint> fitted;
    // The segment's end is held out of the fit; the next point FitStrokeSegments writes takes its
    // place.
    FitCubicsToPolyline(std::span<const CDBPoint>(flat).first(flat.size() - 1), kCubicTolerance, fitted,
                        kCubicCapacity);
    for (size_t j = 0; j < fitted.size(); ++j) {
        output.emplace_back(truncateToUnit(fitted[j].x), truncateToUnit(fitted[j].y),
                            j % 3 == 0 ? PointFlag::OnCurve : 0);
    }
}

// Takes over the position only; flags and mark are set anew.
CBmpPoint fixedPoint(const CBmpPoint& p, uint16_t mark)
{
    CBmpPoint point(p.x, p.y, PointFlag::OnCurve);
    point.mark = mark;
    return point;
}

} // namespace

// Thinning must run last, since it compares marks from all the detectors. It relies on the first
// point being marked, because that is its first reference.
void MarkStrokeCurveStarts(std::vector<CBmpPoint>& stroke)
{
    if (stroke.empty())
        return;
    for (CBmpPoint& p : stroke)
        p.mark = 0;
    stroke.front().mark = BmpMark::CurveStart;
    markReversals(stroke);
    const std::vector<double> slope = smoothedSlopes(stroke);
    markInflections(stroke, slope);
    markCorners(stroke, slope);
    thinCurveStarts(stroke);
}

// Walks from mark to mark. Points that belong to no segment, such as unmarked ones before the
// first curve start or after a fixed point, are skipped.
void FitStrokeSegments(const std::vector<CBmpPoint>& stroke, std::vector<CBmpPoint>& output)
{
    const size_t n = stroke.size();
    size_t i = 0;
    while (i < n) {
        const CBmpPoint& start = stroke[i];
        if (start.mark & BmpMark::Fixed) {
            output.push_back(start);
            ++i;
            continue;
        }
        if (!(start.mark & BmpMark::CurveStart) || i + 1 == n) {
            if (i + 1 == n && (start.mark & BmpMark::CurveStart))
                output.push_back(fixedPoint(start, BmpMark::Fixed));
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end + 1 < n && !(stroke[end].mark & (BmpMark::Fixed | BmpMark::CurveStart)))
            ++end;
        const bool endsStroke = end + 1 == n;
        const int chord = squaredPixelDistance(start, stroke[end]);
        const auto controls = fitSegmentSpline(segmentSamples(stroke, i, end), chord);
        if (!controls) {
            output.push_back(fixedPoint(start, BmpMark::Fixed));
            // A last straight piece under 4 units leaves no end point, so the stroke stops at that
            // piece's start. Curves need no such test, as their chord is already over 8 units.
            if (endsStroke && chord >= kShortLastSegment)
                output.push_back(fixedPoint(stroke[end], BmpMark::Fixed));
        } else {
            appendCurve(*controls, chord, output);
            if (endsStroke)
                output.push_back(fixedPoint(stroke[end], 0));
        }
        if (endsStroke)
            return;
        // The end is looked at again as the next start, which is why it was not written here.
        i = end;
    }
}

void SmoothFreehandStroke(std::vector<CBmpPoint>& stroke, std::vector<CBmpPoint>& output)
{
    if (stroke.size() == 1) {
        output.push_back(stroke.front());
        stroke.clear();
        return;
    }
    if (stroke.empty())
        return;
    // Must come first: the reversal test reads dx and dy of each point.
    ComputeStepDeltas(stroke);
    MarkStrokeCurveStarts(stroke);
    FitStrokeSegments(stroke, output);
    stroke.clear();
}
