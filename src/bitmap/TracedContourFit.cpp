#include "bitmap/TracedContourFit.h"

#include "bitmap/InkEdgePoints.h"

#include "geometry/BSplineFit.h"
#include "geometry/CurveMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Calls `visit` with the index of every inner sample of a curved stretch
// from point `first` with `count` points: all inner points up to 100 points,
// else 98 spread evenly.
template <class Visit>
void ForEachCurveSample(int first, int count, Visit visit)
{
    if (count <= 100) {
        for (int p = first + 1; p < first + count - 1; ++p)
            visit(p);
    } else {
        for (int m = 1; m <= 98; ++m)
            visit(first + m * count / 100);
    }
}

constexpr uint16_t kEnds = PointFlag::ContourStart | PointFlag::ContourEnd;

bool HasStep(const CBmpPoint& p, int dx, int dy)
{
    return p.dx == dx && p.dy == dy;
}

// The corner point a cut corner of steps d0, d1, d2 lacks, if it is one.
bool CornerOffset(const CBmpPoint& d0, const CBmpPoint& d1, const CBmpPoint& d2, int& ox, int& oy)
{
    struct Pattern {
        int d0x, d0y, d1x, d1y, d2x, d2y, ox, oy;
    };
    static constexpr std::array<Pattern, 4> patterns{{
        {1, 0, 1, 1, 0, 1, 1, 0},
        {-1, 0, -1, -1, 0, -1, -1, 0},
        {0, 1, -1, 1, -1, 0, 0, 1},
        {0, -1, 1, -1, 1, 0, 0, -1},
    }};
    // Every cut corner's middle step is diagonal; most steps are not.
    if (d1.dx == 0 || d1.dy == 0)
        return false;
    for (const Pattern& p : patterns) {
        if (HasStep(d0, p.d0x, p.d0y) && HasStep(d1, p.d1x, p.d1y) && HasStep(d2, p.d2x, p.d2y)) {
            ox = p.ox;
            oy = p.oy;
            return true;
        }
    }
    return false;
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Updates a trend by a step; true when the trend changed (an event).
bool TrendEvent(int& trend, int step)
{
    if ((trend == 0 && step != 0) || (trend == 1 && step < 0) || (trend == -1 && step > 0)) {
        trend = Sign(step);
        return true;
    }
    return false;
}

struct KeyPass {
    std::vector<CBmpPoint>& points;
    int last = 0;
    // The direction scan so far from the key point `scanned` on: every scan
    // from one key point repeats the last one and goes one point further,
    // so it goes on from where that stopped, with the codes it had met.
    int scanned = -1;
    int scanTo = 0;
    std::array<int, 3> codes{};
    int known = 0;
    int previous = 0;
    void Mark(int p)
    {
        points[size_t(p)].mark |= BmpMark::Fixed;
        // Marking the last key point again (a long straight run marks its
        // start at every step) leaves the scan from it as far as it went:
        // scanned afresh it would meet the same codes and no fourth one.
        if (p != last)
            scanned = -1;
        last = p;
    }
    // Marks where the chords since the last key point have turned through
    // a fourth distinct direction.
    void DirectionScan(int i)
    {
        if (scanned != last) {
            scanned = last;
            scanTo = last + 2;
            known = 0;
            previous = 0;
        }
        for (int j = std::max(scanTo, last + 2); j < i; ++j) {
            const CBmpPoint& a = points[size_t(j - 2)];
            const CBmpPoint& b = points[size_t(j)];
            int code = ChordDirectionCode(b.x - a.x, b.y - a.y);
            if (code == 0)
                code = previous;
            previous = code;
            if (code == 0 || std::find(codes.begin(), codes.begin() + known, code) != codes.begin() + known)
                continue;
            if (known == 3) {
                Mark(j - 2);
                scanned = -1; // the next scan starts afresh, even from the same point
                return;
            }
            codes[size_t(known++)] = code;
        }
        scanTo = std::max(scanTo, i);
    }
};

// The chord from s to j, set up once for the points between them.
struct ChordLine {
    ChordLine(const CBmpPoint& s, const CBmpPoint& j)
        : sx(s.x), sy(s.y), a(s.y - j.y), b(j.x - s.x), norm(a * a + b * b),
          c(static_cast<long long>(j.y) * s.x - static_cast<long long>(j.x) * s.y)
    {
    }
    // True when point k lies more than one pixel off the chord; a chord of
    // length zero measures from s.
    bool Leaves(const CBmpPoint& k) const
    {
        if (norm == 0) {
            const long long ex = k.x - sx;
            const long long ey = k.y - sy;
            return ex * ex + ey * ey > 1;
        }
        const long long t = a * k.x + b * k.y + c;
        // t * t / norm > 1 in whole numbers, without the division.
        return t * t >= 2 * norm;
    }
    long long sx, sy, a, b, norm, c;
};

// Over the points first..last (all when last is -1).
void ChordTest(std::vector<CBmpPoint>& points, int first = 0, int last = -1)
{
    int s = -1;
    // Whether every point after s so far lies in s's column or row: then
    // none leaves a chord from s along that column or row, and the long
    // straight runs of a large scan are not tested point by point.
    bool sameX = true;
    bool sameY = true;
    const int n = last < 0 ? static_cast<int>(points.size()) : last + 1;
    for (int j = first; j < n; ++j) {
        if (points[size_t(j)].mark & BmpMark::Fixed) {
            s = j;
            sameX = sameY = true;
            continue;
        }
        if (s < 0)
            continue;
        const CBmpPoint& from = points[size_t(s)];
        const CBmpPoint& to = points[size_t(j)];
        if (j - 1 > s) {
            sameX = sameX && points[size_t(j - 1)].x == from.x;
            sameY = sameY && points[size_t(j - 1)].y == from.y;
        }
        const bool chord = to.x != from.x || to.y != from.y; // else distances count from s
        if (chord && ((sameX && to.x == from.x) || (sameY && to.y == from.y)))
            continue;
        const ChordLine line(from, to);
        for (int k = s + 1; k < j; ++k) {
            if (line.Leaves(points[size_t(k)])) {
                CBmpPoint& start = points[size_t(s)];
                start.mark = static_cast<uint16_t>((start.mark & ~BmpMark::Fixed) | BmpMark::CurveStart);
                s = -1;
                break;
            }
        }
    }
}

struct PointF {
    double x = 0;
    double y = 0;
};

// The traced chain as the fit sees it: the smoothed points that give its
// key points, and, index for index, the pixel centres the chain ran through
// before the median moved them. The outline must pass within half a pixel
// of those centres: a pixel is ink when its centre is inside, so an outline
// further off fills a white pixel or leaves an ink one.
struct FitChain {
    std::vector<CBmpPoint>& points;
    const std::vector<PointF>& pixels;
    double splitMin = kTraceMinSegment; // pixels: the shortest part of a split
    int settingControls = kDefaultBSplineNumPoint + 2; // k of the user's control-point setting
};

// The control points of the curved stretch from i to c, into `controls`
// (none when it is too short for a curve or the fit has no unique answer):
// the inner control points of the B-spline fitted to the chain's pixels,
// the outer ones pinned to the stretch's ends. With `reduce`, k is cut for
// short stretches as the control-point setting asks; else it stands.
void FitStretchControls(const FitChain& chain, int i, int c, int k, std::vector<CDBPoint>& controls,
                        bool reduce = true)
{
    controls.clear();
    const int e = c - i + 1;
    if (k >= e)
        return;
    const std::vector<CBmpPoint>& in = chain.points;
    thread_local std::vector<BSplinePoint> samples;
    samples.clear();
    samples.push_back({in[size_t(i)].x, in[size_t(i)].y});
    // The pixels, not the median: the median cuts every sharp corner and
    // the least squares evens the pixel noise out anyway.
    ForEachCurveSample(i, e, [&](int index) {
        const PointF& pixel = chain.pixels[size_t(index)];
        samples.push_back({static_cast<int16_t>(pixel.x), static_cast<int16_t>(pixel.y)});
    });
    samples.push_back({in[size_t(c)].x, in[size_t(c)].y});
    const long long qx = in[size_t(i)].x - in[size_t(c)].x;
    const long long qy = in[size_t(i)].y - in[size_t(c)].y;
    if (reduce)
        k = ReducedControlCount(k, qx * qx + qy * qy);
    if (!FitBSplineLeastSquares(samples, k, controls))
        return;
    controls.pop_back();
    controls.erase(controls.begin());
}

// The stretch as the outline will draw it: from its start through the
// quadratic pieces of its control points to its end, flattened.
const std::vector<PointF>& FlattenStretch(const CBmpPoint& start, const std::vector<CDBPoint>& controls,
                                          const CBmpPoint& end)
{
    // One buffer for every stretch: this runs for each stretch of a page.
    thread_local std::vector<PointF> line;
    line.assign(1, PointF{start.ExactX(), start.ExactY()});
    PointF from = line.front();
    for (size_t m = 0; m < controls.size(); ++m) {
        const PointF control{controls[m].x, controls[m].y};
        // Two control points in a row imply the on-curve point midway.
        const PointF to = m + 1 < controls.size()
                              ? PointF{(control.x + controls[m + 1].x) / 2.0, (control.y + controls[m + 1].y) / 2.0}
                              : PointF{end.ExactX(), end.ExactY()};
        constexpr int kPieces = 8;
        for (int step = 1; step <= kPieces; ++step) {
            const double t = double(step) / kPieces;
            const double a = (1 - t) * (1 - t);
            const double b = 2 * (1 - t) * t;
            const double d = t * t;
            line.push_back({a * from.x + b * control.x + d * to.x, a * from.y + b * control.y + d * to.y});
        }
        from = to;
    }
    if (controls.empty())
        line.push_back({end.ExactX(), end.ExactY()});
    return line;
}

// A piece of the flattened line: where it starts, its step and the step's
// squared length, worked out once for all the points measured against it.
struct LinePiece {
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double length = 0;
};

// The pieces of a flattened line; piece n - 1 runs from point n - 1 to n.
const std::vector<LinePiece>& LinePieces(const std::vector<PointF>& line)
{
    thread_local std::vector<LinePiece> pieces;
    pieces.resize(line.empty() ? 0 : line.size() - 1);
    for (size_t n = 1; n < line.size(); ++n) {
        const double vx = line[n].x - line[n - 1].x;
        const double vy = line[n].y - line[n - 1].y;
        pieces[n - 1] = {line[n - 1].x, line[n - 1].y, vx, vy, vx * vx + vy * vy};
    }
    return pieces;
}

// The squared distance from a point to the flattened line, looking at the
// pieces about `hint`, the piece nearest to the point before: the traced
// points run along the line, so the nearest piece only moves forward.
// `hint` counts line points: piece n - 1 ends at point n.
double SquaredDistanceToLine(const std::vector<LinePiece>& pieces, double px, double py, size_t& hint)
{
    double best = std::numeric_limits<double>::max();
    const size_t first = std::max<size_t>(hint, 2) - 1;
    const size_t last = std::min(pieces.size() + 1, hint + 4);
    for (size_t n = first; n < last; ++n) {
        const LinePiece& piece = pieces[n - 1];
        const double wx = px - piece.x;
        const double wy = py - piece.y;
        // Where the point lies along the piece, 0 to 1; the division only
        // where it falls inside, as most of the pieces looked at end short
        // of the point or start past it.
        const double along = wx * piece.vx + wy * piece.vy;
        const double t = !(piece.length > 0) || along <= 0 ? 0.0
                         : along >= piece.length          ? 1.0
                                                          : along / piece.length;
        const double dx = wx - t * piece.vx;
        const double dy = wy - t * piece.vy;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            hint = n;
        }
    }
    return best;
}

double SquaredLength(const CBmpPoint& a, const CBmpPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double SquaredLength(const CBmpPoint& a, const PointF& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double SquaredLength(const PointF& a, const CBmpPoint& b)
{
    return SquaredLength(b, a);
}

// Turns below this, in degrees, are smooth: the outline goes on without a
// corner there. Corners of strokes turn by far more; the stretches either
// side of a smooth point, fitted apart, meet at a few degrees.
constexpr double kSmoothTurn = 30.0;
// Corners that turn by this much or more are sharp.
constexpr double kSharpTurn = 60.0;

double TurnDegrees(double ax, double ay, double bx, double by)
{
    return AngleBetweenVectors(ax, ay, bx, by) * 180.0 / 3.14159265358979323846;
}

// Where the stretch i..c strays from the chain's pixels: the point whose
// pixel lies farthest from the drawn stretch, further than the fit's
// tolerance, where splitting leaves both parts at least the shortest segment
// long (-1 when there is none), and its squared distance.
struct Stray {
    int point = -1;
    double squaredDistance = 0;
};

Stray StrayPoint(const FitChain& chain, int i, int c, const std::vector<PointF>& drawn)
{
    Stray worst;
    constexpr double tolerance = kTraceFitTolerance * kTraceFitTolerance;
    const double shortest = chain.splitMin * chain.splitMin;
    const std::vector<CBmpPoint>& in = chain.points;
    const std::vector<LinePiece>& pieces = LinePieces(drawn);
    size_t hint = 1;
    for (int m = i + 1; m < c; ++m) {
        const PointF& p = chain.pixels[size_t(m)];
        const double distance = SquaredDistanceToLine(pieces, p.x, p.y, hint);
        if (distance <= tolerance || distance <= worst.squaredDistance)
            continue;
        if (SquaredLength(in[size_t(i)], p) < shortest || SquaredLength(p, in[size_t(c)]) < shortest)
            continue;
        worst = {m, distance};
    }
    return worst;
}

// True where the chain runs on smoothly through point m: no corner there.
bool ChainSmoothAt(const FitChain& chain, int m)
{
    // Measured on the smoothed points: a pixel's noise turns by 45 degrees.
    constexpr int reach = 4; // chain points either side that give the turn
    const std::vector<CBmpPoint>& in = chain.points;
    const int n = static_cast<int>(in.size());
    const CBmpPoint& a = in[size_t(std::max(m - reach, 0))];
    const CBmpPoint& p = in[size_t(m)];
    const CBmpPoint& b = in[size_t(std::min(m + reach, n - 1))];
    return TurnDegrees(p.ExactX() - a.ExactX(), p.ExactY() - a.ExactY(), b.ExactX() - p.ExactX(),
                       b.ExactY() - p.ExactY())
           < kSmoothTurn;
}

// Gives the fit of the stretch i..c more control points while it strays
// from the chain's pixels where the chain runs on smoothly.
void GrowWhileStrayingSmoothly(const FitChain& chain, int i, int c, std::vector<CDBPoint>& controls, Stray& stray)
{
    const std::vector<CBmpPoint>& in = chain.points;
    const int most = std::min(kTraceMostControls, c - i);
    for (int more = static_cast<int>(controls.size()) + 3;
         stray.point >= 0 && more <= most && ChainSmoothAt(chain, stray.point); ++more) {
        FitStretchControls(chain, i, c, more, controls, false);
        stray = StrayPoint(chain, i, c, FlattenStretch(in[size_t(i)], controls, in[size_t(c)]));
    }
}

// The controls of a finished part at the user's control-point setting, when
// it differs from the one the parts were found with: its own fit where that
// keeps to the pixels at least as well, else the found part's controls. So
// a lower setting gives fewer points where they suffice and a higher one
// more, and neither fills the ink worse than the default.
void FitPartAtSetting(const FitChain& chain, int i, int c, const Stray& found, std::vector<CDBPoint>& controls)
{
    const std::vector<CBmpPoint>& in = chain.points;
    thread_local std::vector<CDBPoint> own;
    FitStretchControls(chain, i, c, chain.settingControls, own);
    Stray stray = StrayPoint(chain, i, c, FlattenStretch(in[size_t(i)], own, in[size_t(c)]));
    GrowWhileStrayingSmoothly(chain, i, c, own, stray);
    // A short part that the default leaves straight would take a curve at a
    // lower setting (its control count no longer reaches its points): the
    // setting moves the count one way only.
    const bool lower = chain.settingControls < kDefaultBSplineNumPoint + 2;
    if (lower ? own.size() > controls.size() : own.size() < controls.size())
        return;
    if (stray.point < 0 || (found.point >= 0 && stray.squaredDistance <= found.squaredDistance))
        controls = own;
}

// Fits the curved stretch from i to c and appends point i and the inner
// control points. Where the drawn stretch strays from the chain's pixels at
// a place where the chain runs on smoothly, the stretch takes more control
// points, whose spline joins stay smooth; split there, the two parts met at
// kinks of up to 36 degrees. Where it still strays, at a corner or beyond
// the smooth tolerance, it is split at the farthest pixel and each part
// fitted again; a split at a corner passes through the corner's pixel. The
// parts are found with k control points (the default setting's), so that
// the setting changes how many each part takes, not where it is split.
void FitStretch(const FitChain& chain, int i, int c, int k, std::vector<CBmpPoint>& out)
{
    std::vector<CBmpPoint>& in = chain.points;
    // One buffer for all levels: a split stretch is done with its controls.
    thread_local std::vector<CDBPoint> controls;
    FitStretchControls(chain, i, c, k, controls);
    Stray stray = StrayPoint(chain, i, c, FlattenStretch(in[size_t(i)], controls, in[size_t(c)]));
    GrowWhileStrayingSmoothly(chain, i, c, controls, stray);
    constexpr double smoothTolerance = kTraceSmoothFitTolerance * kTraceSmoothFitTolerance;
    if (stray.point >= 0 && (stray.squaredDistance > smoothTolerance || !ChainSmoothAt(chain, stray.point))) {
        // A corner keeps its pixel: the median cut it off by up to two.
        if (!ChainSmoothAt(chain, stray.point)) {
            const PointF& pixel = chain.pixels[size_t(stray.point)];
            in[size_t(stray.point)].SetExact(pixel.x, pixel.y);
        }
        FitStretch(chain, i, stray.point, k, out);
        FitStretch(chain, stray.point, c, k, out);
        return;
    }
    if (chain.settingControls != k)
        FitPartAtSetting(chain, i, c, stray, controls);
    CBmpPoint start = in[size_t(i)];
    start.mark |= BmpMark::CurveStart;
    out.push_back(start);
    for (const CDBPoint& control : controls) {
        CBmpPoint point(0, 0, 0);
        point.SetExact(control.x, control.y);
        point.mark = BmpMark::FittedControl;
        out.push_back(point);
    }
}

// The squared length, on the ink's edge, of the stretch between key points
// a and b of a closed chain of n points (the closing copy not counted). The
// tracer keeps the ink on the right, so where the chain turns sharply right
// at both ends, the stretch is the flat end of a stroke, and the ink's edge
// runs half a pixel past each end's pixel centre: a stroke three pixels wide
// has a three-pixel end, which measured between centres was two and went,
// its corners rounded off.
double SquaredEdgeLength(const std::vector<CBmpPoint>& points, int n, int a, int b)
{
    constexpr int reach = 3; // chain points that give the directions in and out
    auto at = [&](int j) -> const CBmpPoint& { return points[size_t(((j % n) + n) % n)]; };
    const CBmpPoint& pa = at(a);
    const CBmpPoint& pb = at(b);
    const double length = std::sqrt(SquaredLength(pa, pb));
    const CBmpPoint& in = at(a - reach);
    const CBmpPoint& out = at(b + reach);
    const double ax = pa.x - in.x, ay = pa.y - in.y;
    const double sx = pb.x - pa.x, sy = pb.y - pa.y;
    const double bx = out.x - pb.x, by = out.y - pb.y;
    const bool capped = length > 0 && ax * sy - ay * sx < 0 && sx * by - sy * bx < 0
                        && TurnDegrees(ax, ay, sx, sy) >= kSharpTurn && TurnDegrees(sx, sy, bx, by) >= kSharpTurn;
    const double onEdge = capped ? length + 1 : length;
    return onEdge * onEdge;
}

// Marks the tips of strokes one pixel wide, where the chain (of n points
// and the closing copy of the first) goes out and comes back through the
// same pixel centres, as key points that the fit keeps twice. Left as one
// point, the stroke's two sides met there and its end fell half a pixel
// short; a stroke with no other point went as a contour of two points.
void MarkFolds(std::vector<CBmpPoint>& points)
{
    const int n = static_cast<int>(points.size()) - 1;
    if (n < 3)
        return;
    auto at = [&](int j) -> const CBmpPoint& { return points[size_t((j + n) % n)]; };
    for (int j = 0; j < n; ++j) {
        const CBmpPoint& before = at(j - 1);
        const CBmpPoint& after = at(j + 1);
        if (before.x == after.x && before.y == after.y)
            points[size_t(j)].mark |= BmpMark::Fixed | BmpMark::Fold;
    }
}

// Key points closer to the key point before them than the shortest segment
// (along the ink's edge) go, their stretch joining the one before; the
// contour's own start stays. A contour that would keep fewer than three key
// points is left as it is.
void MergeShortStretches(std::vector<CBmpPoint>& points)
{
    constexpr uint16_t keys = BmpMark::Fixed | BmpMark::CurveStart;
    const int n = static_cast<int>(points.size());
    std::vector<int> kept;
    for (int j = 0; j < n; ++j)
        if (points[size_t(j)].mark & keys)
            kept.push_back(j);
    constexpr double shortest = kTraceMinSegment * kTraceMinSegment;
    std::vector<int> merged{kept.empty() ? 0 : kept.front()};
    for (size_t m = 1; m < kept.size(); ++m) {
        const int j = kept[m];
        // The closing copy of point 0 ends the last stretch; from the second
        // key point, the way to point 0 was just measured along the chain.
        // A fold is the end of a stroke: merged away, the stroke lost its tip.
        if ((points[size_t(j)].mark & BmpMark::Fold)
            || (SquaredEdgeLength(points, n - 1, merged.back(), j) >= shortest
                && (merged.size() == 1 || SquaredEdgeLength(points, n - 1, j, n - 1) >= shortest)))
            merged.push_back(j);
    }
    if (merged.size() < 3 || merged.size() == kept.size())
        return;
    std::vector<int> gone;
    for (int j : kept) {
        if (std::binary_search(merged.begin(), merged.end(), j))
            continue;
        gone.push_back(j);
        // A curve that starts here now starts at the key point before.
        CBmpPoint& point = points[size_t(j)];
        if (point.mark & BmpMark::CurveStart) {
            const int before = *std::prev(std::upper_bound(merged.begin(), merged.end(), j));
            CBmpPoint& start = points[size_t(before)];
            start.mark = static_cast<uint16_t>((start.mark & ~BmpMark::Fixed) | BmpMark::CurveStart);
        }
        point.mark &= ~keys;
    }
    // A straight stretch that now runs on past a removed key point is tested
    // again, from its start to the next straight stretch.
    for (int j : gone) {
        int from = j;
        while (from > 0 && !(points[size_t(from)].mark & BmpMark::Fixed))
            --from;
        int to = j;
        while (to < n - 1 && !(points[size_t(to)].mark & BmpMark::Fixed))
            ++to;
        if (points[size_t(from)].mark & BmpMark::Fixed)
            ChordTest(points, from, to);
    }
}

// The line through chain points from..to (by index, either way round):
// their mean and main direction.
template <class At>
bool ChainLine(const At& at, int from, int to, CDBPoint& mean, CDBPoint& direction)
{
    const int step = from <= to ? 1 : -1;
    int count = 0;
    double sx = 0, sy = 0;
    for (int j = from;; j += step) {
        sx += at(j).x;
        sy += at(j).y;
        ++count;
        if (j == to)
            break;
    }
    mean = CDBPoint(sx / count, sy / count);
    double xx = 0, xy = 0, yy = 0;
    for (int j = from;; j += step) {
        const double dx = at(j).x - mean.x;
        const double dy = at(j).y - mean.y;
        xx += dx * dx;
        xy += dx * dy;
        yy += dy * dy;
        if (j == to)
            break;
    }
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    direction = CDBPoint(std::cos(angle), std::sin(angle));
    return xx + yy > 0;
}

// Where the sides of the chain either side of a corner at p meet, when they
// meet near it: the corner pixel's centre lies up to a pixel inside the
// corner its steps cut, and the median cuts a sharp corner's tip by up to
// two, so the sides of a sharp corner are taken further out, past the
// points the median moved.
template <class At>
bool CornerOfSides(const At& at, int n, int p, CDBPoint& corner, bool sharp)
{
    const int skip = sharp ? 3 : 1;      // chain points next to p left out
    const int side = sharp ? 9 : 3;      // the last chain point of each side
    const double reach = sharp ? 2 : 1; // the farthest the corner moves
    if (n <= 2 * side)
        return false; // the sides would meet round the back
    CDBPoint m1, d1, m2, d2;
    if (!ChainLine(at, p - skip, p - side, m1, d1) || !ChainLine(at, p + skip, p + side, m2, d2))
        return false;
    const double cross = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(cross) < 0.5)
        return false;
    const double t = ((m2.x - m1.x) * d2.y - (m2.y - m1.y) * d2.x) / cross;
    corner = CDBPoint(m1.x + t * d1.x, m1.y + t * d1.y);
    return std::hypot(corner.x - at(p).x, corner.y - at(p).y) <= reach;
}

// Key points lie on pixel centres of the traced chain, up to half a pixel
// off the edge that chain follows in steps. A key point where the chain runs
// on smoothly moves to the mean of the chain about it, which lies on that
// edge; a corner moves to where the chain's sides meet. The closing copy of
// point 0 follows point 0.
void PlaceKeyPointsBetweenPixels(std::vector<CBmpPoint>& points)
{
    const int n = static_cast<int>(points.size()) - 1; // without the closing copy
    if (n < 8)
        return;
    auto at = [&](int j) -> const CBmpPoint& { return points[size_t(((j % n) + n) % n)]; };
    constexpr int reach = 4;  // chain points that give the directions in and out
    constexpr int window = 3; // chain points either side in the mean
    std::vector<std::pair<int, CDBPoint>> moved;
    for (int p = 0; p < n; ++p) {
        const CBmpPoint& point = points[size_t(p)];
        if (!(point.mark & (BmpMark::Fixed | BmpMark::CurveStart)))
            continue;
        const CBmpPoint& in = at(p - reach);
        const CBmpPoint& out = at(p + reach);
        const double turn = TurnDegrees(point.x - in.x, point.y - in.y, out.x - point.x, out.y - point.y);
        if (turn >= kSmoothTurn) {
            CDBPoint corner;
            const bool sharp = turn >= kSharpTurn;
            if (CornerOfSides(at, n, p, corner, sharp))
                moved.emplace_back(p, corner);
            continue;
        }
        double x = 0;
        double y = 0;
        for (int j = p - window; j <= p + window; ++j) {
            x += at(j).x;
            y += at(j).y;
        }
        moved.emplace_back(p, CDBPoint(x / (2 * window + 1), y / (2 * window + 1)));
    }
    for (const auto& [p, place] : moved)
        points[size_t(p)].SetExact(place.x, place.y);
    CBmpPoint& closing = points.back();
    closing.x = points.front().x;
    closing.y = points.front().y;
    closing.subX = points.front().subX;
    closing.subY = points.front().subY;
}

// The farthest, in pixels, a handle moves to smooth a join; a join that
// wants more is left as fitted, a corner the fit may keep.
constexpr double kSmoothingMove = 1.0;

// Makes the cubic contour smooth where it only kinks: at an on-curve point
// between two curves both handles turn onto one direction between theirs,
// the shorter handle the further; between a curve and a straight segment the
// curve's handle turns onto the segment's direction. The handles keep their
// lengths, and the on-curve points, which lie on the traced edge, stay.
void SmoothCubicJoins(std::vector<CBmpPoint>& points)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    auto unit = [](double x, double y, double& ux, double& uy) {
        const double length = std::hypot(x, y);
        if (length <= 0)
            return false;
        ux = x / length;
        uy = y / length;
        return true;
    };
    for (size_t p = 0; p < n; ++p) {
        const CBmpPoint& point = points[p];
        CBmpPoint& before = points[(p + n - 1) % n];
        CBmpPoint& after = points[(p + 1) % n];
        if (!point.IsOnCurve() || (before.IsOnCurve() && after.IsOnCurve()))
            continue;
        const double qx = point.ExactX();
        const double qy = point.ExactY();
        const double ax = qx - before.ExactX();
        const double ay = qy - before.ExactY();
        const double bx = after.ExactX() - qx;
        const double by = after.ExactY() - qy;
        double inX = 0, inY = 0, outX = 0, outY = 0;
        if (!unit(ax, ay, inX, inY) || !unit(bx, by, outX, outY) || TurnDegrees(ax, ay, bx, by) >= kSmoothTurn)
            continue;
        // The shorter handle turns the most: the curve moves least so.
        const double la = before.IsOnCurve() ? 1e9 : std::hypot(ax, ay);
        const double lb = after.IsOnCurve() ? 1e9 : std::hypot(bx, by);
        const double turn = std::atan2(inX * outY - inY * outX, inX * outX + inY * outY);
        const double angle = std::atan2(inY, inX) + turn * (lb * lb) / (la * la + lb * lb);
        const double tx = std::cos(angle);
        const double ty = std::sin(angle);
        if ((!before.IsOnCurve() && la * std::hypot(tx - inX, ty - inY) > kSmoothingMove)
            || (!after.IsOnCurve() && lb * std::hypot(tx - outX, ty - outY) > kSmoothingMove))
            continue;
        if (!before.IsOnCurve()) {
            const double length = std::hypot(ax, ay);
            before.SetExact(qx - tx * length, qy - ty * length);
        }
        if (!after.IsOnCurve()) {
            const double length = std::hypot(bx, by);
            after.SetExact(qx + tx * length, qy + ty * length);
        }
    }
}

// The third smallest of five values, by a fixed network of comparisons: the
// smoothing takes two medians at every point of every contour.
[[gnu::always_inline]] inline int16_t MedianOfFive(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e)
{
    if (a > b)
        std::swap(a, b);
    if (d > e)
        std::swap(d, e);
    if (a > d) { // a is now the smallest of a, b, d, e: it drops out
        std::swap(a, d);
        std::swap(b, e);
    }
    if (c > b) { // median of b, c, d, e without the largest and smallest
        if (b > d)
            return std::min(b, e);
        return std::min(c, d);
    }
    if (c > d)
        return std::min(c, e);
    return std::min(b, d);
}

// The median of every five points, as MedianSmoothContour, with the pixel
// each remaining point stood on before, index for index, into `pixels`.
void MedianSmoothKeepingPixels(std::vector<CBmpPoint>& contour, std::vector<PointF>& pixels)
{
    const size_t n = contour.size();
    pixels.resize(n);
    for (size_t m = 0; m < n; ++m)
        pixels[m] = {double(contour[m].x), double(contour[m].y)};
    if (n > 4) {
        thread_local std::vector<CBmpPoint> before;
        before = contour;
        for (size_t m = 2; m + 3 <= n; ++m) {
            const CBmpPoint* w = &before[m - 2];
            // Where the chain turns back on itself within the window, at the
            // tip of a stroke one or two pixels wide, the median would cut the
            // tip's last pixel off: every thin stroke came out a pixel short
            // at each end. Noise on an edge runs on past its bump.
            const int foldX = w[4].x - w[0].x;
            const int foldY = w[4].y - w[0].y;
            if (foldX * foldX + foldY * foldY <= 2)
                continue;
            contour[m].x = MedianOfFive(w[0].x, w[1].x, w[2].x, w[3].x, w[4].x);
            contour[m].y = MedianOfFive(w[0].y, w[1].y, w[2].y, w[3].y, w[4].y);
        }
    }
    // Of every run of points at one place the first stays.
    size_t kept = 0;
    for (size_t m = 0; m < n; ++m) {
        if (kept > 0 && contour[m].x == contour[kept - 1].x && contour[m].y == contour[kept - 1].y)
            continue;
        contour[kept] = contour[m];
        pixels[kept] = pixels[m];
        ++kept;
    }
    contour.resize(kept);
    pixels.resize(kept);
}

} // namespace

int ChordDirectionCode(int dx, int dy)
{
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (dx == 0 && dy == 0)
        return 0;
    if (dy == 0)
        return dx > 0 ? 1 : 9;
    if (dx == 0)
        return dy > 0 ? 5 : 13;
    if (dx > 0 && dy > 0)
        return ax > ay ? 2 : ax == ay ? 3 : 4;
    if (dx < 0 && dy > 0)
        return ax < ay ? 6 : ax == ay ? 7 : 8;
    if (dx < 0)
        return ax > ay ? 10 : ax == ay ? 11 : 12;
    return ax < ay ? 14 : ax == ay ? 15 : 16;
}

std::vector<int> CurveSampleIndexes(int first, int count)
{
    std::vector<int> indexes;
    ForEachCurveSample(first, count, [&](int index) { indexes.push_back(index); });
    return indexes;
}

int ReducedControlCount(int k, long long q)
{
    if (k == 6)
        return q < 144 ? 3 : q < 625 ? 4 : q < 2500 ? 5 : 6;
    if (k == 5)
        return q < 625 ? 3 : q < 2500 ? 4 : 5;
    if (k == 4)
        return q < 2500 ? 3 : 4;
    return k;
}

void SquareTracedCorners(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out)
{
    out.clear();
    const size_t n = in.size();
    if (n < 4) {
        out = in;
        return;
    }
    out.reserve(n + n / 4);
    bool lastInserted = false;
    for (size_t c = 0; c < n; ++c) {
        out.push_back(in[c]);
        int ox = 0;
        int oy = 0;
        if (CornerOffset(in[c], in[(c + 1) % n], in[(c + 2) % n], ox, oy)) {
            CBmpPoint corner = in[c];
            corner.x = static_cast<int16_t>(corner.x + ox);
            corner.y = static_cast<int16_t>(corner.y + oy);
            out.push_back(corner);
            lastInserted = c == n - 1;
        }
    }
    if (lastInserted)
        std::rotate(out.begin(), out.end() - 1, out.end());
    // Only the first and last point may carry the contour bits: an inserted
    // copy of the first point would otherwise start a second contour.
    for (CBmpPoint& p : out)
        p.flags &= ~kEnds;
    out.front().flags |= PointFlag::ContourStart;
    out.back().flags |= PointFlag::ContourEnd;
}

void MedianSmoothContour(std::vector<CBmpPoint>& contour)
{
    thread_local std::vector<PointF> pixels;
    MedianSmoothKeepingPixels(contour, pixels);
}

void MarkKeyPoints(std::vector<CBmpPoint>& contour, int lineLimit)
{
    if (contour.empty())
        return;
    contour[0].mark |= BmpMark::Fixed;
    contour[0].horizontalRun = contour[0].verticalRun = 0;
    KeyPass pass{contour};
    int sx = 0;
    int sy = 0;
    int h = 0;
    int v = 0;
    const int n = static_cast<int>(contour.size());
    for (int i = 1; i < n; ++i) {
        CBmpPoint& p = contour[size_t(i)];
        const int dx = p.dx;
        const int dy = p.dy;
        const bool xEvent = TrendEvent(sx, dx);
        const bool yEvent = TrendEvent(sy, dy);
        if (xEvent || yEvent) {
            pass.Mark(i - 1);
            h = dx != 0 && dy == 0 ? 1 : 0;
            v = dx == 0 && dy != 0 ? 1 : 0;
            p.horizontalRun = static_cast<int16_t>(h);
            p.verticalRun = static_cast<int16_t>(v);
            continue;
        }
        pass.DirectionScan(i);
        if (dx == 0 && dy != 0) {
            const int hOld = h;
            v = std::min(v + 1, 32767);
            h = 0;
            p.horizontalRun = 0;
            p.verticalRun = static_cast<int16_t>(v);
            if (hOld != 0)
                pass.Mark(i - 1);
            else if (v >= lineLimit)
                pass.Mark(i - v);
        } else if (dy == 0 && dx != 0) {
            const int vOld = v;
            h = std::min(h + 1, 32767);
            v = 0;
            p.horizontalRun = static_cast<int16_t>(h);
            p.verticalRun = 0;
            if (vOld != 0)
                pass.Mark(i - 1);
            else if (h >= lineLimit)
                pass.Mark(i - h);
        } else {
            if (h >= lineLimit || v >= lineLimit)
                pass.Mark(i - 1);
            h = v = 0;
            p.horizontalRun = p.verticalRun = 0;
        }
    }
    ChordTest(contour);
}

namespace {

void FitChainSegments(FitChain chain, std::vector<CBmpPoint>& out, int controlSetting)
{
    const std::vector<CBmpPoint>& in = chain.points;
    const int n = static_cast<int>(in.size());
    const int k = kDefaultBSplineNumPoint + 2;
    chain.settingControls = controlSetting + 2;
    int i = 0;
    while (i < n) {
        const uint16_t mark = in[size_t(i)].mark;
        if (mark & BmpMark::Fixed) {
            // A straight stretch that strays from its pixels is fitted instead.
            int c = i + 1;
            while (c < n - 1 && !(in[size_t(c)].mark & (BmpMark::Fixed | BmpMark::CurveStart)))
                ++c;
            if (c < n && StrayPoint(chain, i, c, FlattenStretch(in[size_t(i)], {}, in[size_t(c)])).point >= 0) {
                FitStretch(chain, i, c, k, out);
                i = c;
                continue;
            }
            out.push_back(in[size_t(i)]);
            ++i;
            continue;
        }
        if (!(mark & BmpMark::CurveStart) || i == n - 1) {
            ++i;
            continue;
        }
        int c = i + 1;
        while (c < n - 1 && !(in[size_t(c)].mark & (BmpMark::Fixed | BmpMark::CurveStart)))
            ++c;
        FitStretch(chain, i, c, k, out);
        i = c;
    }
}

} // namespace

void FitCurveSegments(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out, int controlSetting)
{
    thread_local std::vector<CBmpPoint> points;
    thread_local std::vector<PointF> pixels;
    points = in;
    pixels.resize(in.size());
    for (size_t m = 0; m < in.size(); ++m)
        pixels[m] = {double(in[m].x), double(in[m].y)};
    FitChainSegments(FitChain{points, pixels}, out, controlSetting);
}

void KeepMarkedPoints(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out)
{
    constexpr uint16_t kept = BmpMark::Fixed | BmpMark::CurveStart | BmpMark::FittedControl;
    for (size_t i = 0; i < in.size(); ++i) {
        if (!(in[i].mark & kept))
            continue;
        CBmpPoint copy = in[i];
        copy.flags = i == 0 ? PointFlag::OnCurveContourStart : static_cast<uint16_t>(copy.flags & ~kEnds);
        out.push_back(copy);
        if (copy.mark & BmpMark::Fold) {
            copy.flags &= ~kEnds;
            out.push_back(copy);
        }
    }
    if (!out.empty())
        out.back().flags |= PointFlag::ContourEnd;
}

void ConvertBmpPointsToCubic(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out)
{
    // Fitted points lie between pixels: the conversion keeps them there.
    struct ExactPoint {
        ExactPoint(double px, double py, int pflags) : x(px), y(py), flags(pflags) { }
        double x;
        double y;
        int flags;
    };
    thread_local std::vector<ExactPoint> quadratic;
    thread_local std::vector<ExactPoint> cubic;
    quadratic.clear();
    cubic.clear();
    for (const CBmpPoint& p : in)
        quadratic.emplace_back(p.ExactX(), p.ExactY(), p.flags);
    QuadraticToCubicOutline(quadratic, cubic);
    out.reserve(out.size() + cubic.size());
    for (const ExactPoint& p : cubic) {
        CBmpPoint point(0, 0, p.flags);
        point.SetExact(p.x, p.y);
        out.push_back(point);
    }
}

double TraceSplitMinPixels(double scale)
{
    return scale > 0 ? std::min(kTraceMinSegment, kTraceMinSegmentUnits / scale) : kTraceMinSegment;
}

void FitTracedContour(std::vector<CBmpPoint>& contour, int lineLimit, int controlSetting, double splitMinPixels)
{
    ComputeStepDeltas(contour);
    thread_local std::vector<CBmpPoint> work;
    SquareTracedCorners(contour, work);
    contour.clear();
    if (work.size() < 3)
        return;
    thread_local std::vector<PointF> pixels;
    MedianSmoothKeepingPixels(work, pixels);
    ComputeStepDeltas(work);
    work.back().flags &= ~PointFlag::ContourEnd;
    CBmpPoint closing = work.front();
    closing.flags = static_cast<uint16_t>((closing.flags & ~PointFlag::ContourStart) | PointFlag::ContourEnd);
    work.push_back(closing);
    pixels.push_back(pixels.front());
    MarkFolds(work);
    MarkKeyPoints(work, lineLimit);
    MergeShortStretches(work);
    PlaceKeyPointsBetweenPixels(work);
    FitChainSegments(FitChain{work, pixels, splitMinPixels}, contour, controlSetting);
    work.clear();
    KeepMarkedPoints(contour, work);
    contour.clear();
    ConvertBmpPointsToCubic(work, contour);
    SmoothCubicJoins(contour);
}

std::vector<CBmpPoint> FitTracedContours(const std::vector<CGlyphPoint>& traced, int lineLimit, int controlSetting,
                                         double splitMinPixels)
{
    std::vector<CBmpPoint> fitted;
    std::vector<CBmpPoint> contour;
    size_t begin = 0;
    for (size_t end = 0; end < traced.size(); ++end) {
        if (!(traced[end].flags & PointFlag::ContourEnd))
            continue;
        contour.resize(end + 1 - begin);
        for (size_t m = begin; m <= end; ++m)
            contour[m - begin] = CBmpPoint(traced[m].x, traced[m].y, traced[m].flags);
        begin = end + 1;
        FitTracedContour(contour, lineLimit, controlSetting, splitMinPixels);
        if (contour.size() > 2)
            fitted.insert(fitted.end(), contour.begin(), contour.end());
    }
    return fitted;
}

double TraceFitScale(int fitKind, int imageWidth, int imageHeight, int originPlusDescent, int advanceWidth)
{
    double s = 1;
    if (fitKind == 0 && std::abs(imageHeight) > 1)
        s = static_cast<double>(originPlusDescent) / (std::abs(imageHeight) - 1);
    else if (fitKind == 1 && advanceWidth >= 0 && imageWidth > 1)
        s = static_cast<double>(advanceWidth) / (imageWidth - 1);
    return s > 0 && std::isfinite(s) ? s : 1;
}

int TraceNoiseLimit(int unitsPerEm, int threshold, double scale)
{
    if (!(scale > 0))
        scale = 1;
    const long long area = static_cast<long long>(unitsPerEm) * threshold / 1000;
    return RoundToFontUnit(static_cast<double>(area) / (scale * scale));
}

bool RemoveSmallTracedContours(std::vector<CBmpPoint>& fitted, int areaLimit)
{
    const std::vector<EdgePoint> onEdge = PointsOnInkEdge(fitted);
    std::vector<CBmpPoint> kept;
    kept.reserve(fitted.size());
    bool removed = false;
    size_t first = 0;
    size_t done = 0; // the points before it are kept or gone
    for (size_t last = 0; last < fitted.size(); ++last) {
        if (fitted[last].HasFlag(PointFlag::ContourStart))
            first = last;
        if (!fitted[last].HasFlag(PointFlag::ContourEnd) || first < done)
            continue;
        kept.insert(kept.end(), fitted.begin() + std::ptrdiff_t(done), fitted.begin() + std::ptrdiff_t(first));
        double twiceArea = 0;
        for (size_t i = first; i <= last; ++i) {
            const EdgePoint& a = onEdge[i];
            const EdgePoint& b = onEdge[i == last ? first : i + 1];
            twiceArea += a.x * b.y - b.x * a.y;
        }
        if (std::fabs(twiceArea) / 2 <= areaLimit)
            removed = true;
        else
            kept.insert(kept.end(), fitted.begin() + std::ptrdiff_t(first), fitted.begin() + std::ptrdiff_t(last) + 1);
        done = last + 1;
    }
    kept.insert(kept.end(), fitted.begin() + std::ptrdiff_t(done), fitted.end());
    fitted.swap(kept);
    return removed;
}

namespace {

bool WithinTraceLimit(const CGlyphPoint& p)
{
    return std::abs(p.x) <= kTraceCoordinateLimit && std::abs(p.y) <= kTraceCoordinateLimit;
}

// The turn at q, in degrees, from the direction a->q to q->b; 0 where
// either direction has no length.
double TurnAt(double ax, double ay, double qx, double qy, double bx, double by)
{
    const double ux = qx - ax, uy = qy - ay, vx = bx - qx, vy = by - qy;
    return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / 3.14159265358979323846;
}

// Rounding to font units turns short handles by up to a few degrees each,
// so smooth joins kink again. At every join that is smooth before rounding,
// the handles move to the whole units next to their rounded places that
// line up best with each other (or with the straight segment beside), a
// unit of movement weighed as two degrees of kink.
void KeepSmoothJoinsInFontUnits(std::vector<CGlyphPoint>& points, const std::vector<CDBPoint>& exact)
{
    constexpr double smooth = 1.0;       // degrees: a join smooth before rounding
    constexpr double unitWeight = 2.0;   // degrees a unit of movement counts as
    size_t first = 0;
    for (size_t last = 0; last < points.size(); ++last) {
        if (points[last].HasFlag(PointFlag::ContourStart))
            first = last;
        if (!points[last].HasFlag(PointFlag::ContourEnd))
            continue;
        const size_t n = last - first + 1;
        if (n < 3)
            continue;
        for (size_t k = 0; k < n; ++k) {
            const size_t p = first + k;
            const size_t a = first + (k + n - 1) % n;
            const size_t b = first + (k + 1) % n;
            if (!points[p].IsOnCurve() || (points[a].IsOnCurve() && points[b].IsOnCurve()))
                continue;
            if (TurnAt(exact[a].x, exact[a].y, exact[p].x, exact[p].y, exact[b].x, exact[b].y) >= smooth)
                continue;
            const CGlyphPoint q = points[p];
            if (TurnAt(points[a].x, points[a].y, q.x, q.y, points[b].x, points[b].y) < smooth)
                continue; // rounding left it smooth
            CGlyphPoint bestA = points[a];
            CGlyphPoint bestB = points[b];
            double best = std::numeric_limits<double>::max();
            const int spanA = points[a].IsOnCurve() ? 0 : 1;
            const int spanB = points[b].IsOnCurve() ? 0 : 1;
            for (int ax = -spanA; ax <= spanA; ++ax)
                for (int ay = -spanA; ay <= spanA; ++ay)
                    for (int bx = -spanB; bx <= spanB; ++bx)
                        for (int by = -spanB; by <= spanB; ++by) {
                            const CGlyphPoint ca(points[a].x + ax, points[a].y + ay, points[a].flags);
                            const CGlyphPoint cb(points[b].x + bx, points[b].y + by, points[b].flags);
                            if ((ca.x == q.x && ca.y == q.y) || (cb.x == q.x && cb.y == q.y)
                                || !WithinTraceLimit(ca) || !WithinTraceLimit(cb))
                                continue;
                            const double cost = TurnAt(ca.x, ca.y, q.x, q.y, cb.x, cb.y)
                                                + unitWeight * (std::hypot(ax, ay) + std::hypot(bx, by));
                            if (cost < best) {
                                best = cost;
                                bestA = ca;
                                bestB = cb;
                            }
                        }
            points[a] = bestA;
            points[b] = bestB;
        }
    }
}

// Below this scale a font unit is more than half a pixel, and which whole
// unit a point of the outline rounds to decides which pixels it fills.
constexpr double kWholeUnitsAcrossBelowScale = 2.0;

// Rounds a point that the move onto the ink's edge shifted by (sx, sy) to
// the whole units next to it that lie nearest the outline across its run,
// the shift's direction; along the run a unit either way fills the same
// pixels. Rounded each way on its own, the points of a slanting edge fell a
// whole pixel to one side or the other by turns. Only where the outline
// runs on smoothly (the shift about half a pixel); corners round by axis.
// The point is taken a hair left and up so that an outline through pixel
// centres fills them as the axis rounding does.
void RoundAcrossOutline(double px, double py, double sx, double sy, double& x, double& y)
{
    constexpr double smoothShift = 0.55; // pixels: a turn of about 50 degrees
    const double length = std::hypot(sx, sy);
    if (!(length > 1e-9) || length >= smoothShift)
        return;
    const double nx = sx / length, ny = sy / length;
    constexpr double hair = 0.01;
    px -= hair;
    py += hair;
    double best = std::numeric_limits<double>::max();
    for (const double cx : {std::floor(px), std::ceil(px)})
        for (const double cy : {std::floor(py), std::ceil(py)}) {
            // Across first; along the run only to choose between equals.
            const double cost = std::fabs((cx - px) * nx + (cy - py) * ny) + 1e-3 * std::hypot(cx - px, cy - py);
            if (cost < best) {
                best = cost;
                x = cx;
                y = cy;
            }
        }
}

// Rounds a corner at the tip of a stroke one pixel wide, (cx, cy) the tip's
// pixel centre in font units. Below two units a pixel the corner rounds
// across the side it ends, as the points along that side do. Along a stroke
// at 45 degrees, though, the stroke's own centres and its neighbours' lie
// on whole-unit lines either side of each side's place, and both sides
// rounded out onto the neighbours' centres: the stroke filled two pixels
// across. There the side facing right goes onto the line through the
// stroke's own centres, which a right edge fills, and the side facing left
// out onto its neighbours', which a left edge leaves white. At other slopes
// that did worse on scanned pages than rounding across.
void RoundStrokeTip(double cx, double cy, const EdgePoint& e, double scale, double& x, double& y)
{
    const double px = e.x * scale, py = e.y * scale;
    constexpr double diagonal = 0.1; // | |nx| - |ny| |: within about 4 degrees of 45
    if (std::fabs(std::fabs(e.nx) - std::fabs(e.ny)) > diagonal) {
        RoundAcrossOutline(px, py, 0.5 * e.nx, 0.5 * e.ny, x, y);
        return;
    }
    const double exact = (px - cx) * e.nx + (py - cy) * e.ny;
    const bool onCentres = e.nx > 0;
    double best = std::numeric_limits<double>::max();
    for (const double qx : {std::floor(px), std::ceil(px)})
        for (const double qy : {std::floor(py), std::ceil(py)}) {
            const double across = (qx - cx) * e.nx + (qy - cy) * e.ny;
            if (!onCentres && across < exact - 1e-9)
                continue;
            const double cost = (onCentres ? std::fabs(across) : across) + 1e-3 * std::hypot(qx - px, qy - py);
            if (cost < best) {
                best = cost;
                x = qx;
                y = qy;
            }
        }
}

// The on-curve points of one contour, by index into it.
std::vector<size_t> OnCurveIndexes(const std::vector<CGlyphPoint>& contour)
{
    std::vector<size_t> on;
    for (size_t k = 0; k < contour.size(); ++k)
        if (contour[k].IsOnCurve())
            on.push_back(k);
    return on;
}

// Whether the segment from point a to point b of a closed contour is the
// square end of a stroke one pixel (`pixel` font units) wide, where a pixel
// is shorter than the shortest segment: straight, over half a pixel long,
// the contour coming into a and leaving b the opposite ways. Merged into one
// point, at one or two units a pixel such a stroke lost its end's width.
// Shorter ends, of specks that narrow to a point, merge.
bool IsStrokeEnd(const std::vector<CGlyphPoint>& contour, size_t a, size_t b, double pixel)
{
    const size_t n = contour.size();
    if (pixel >= kTraceMinSegmentUnits || (a + 1) % n != b)
        return false;
    const CGlyphPoint& in = contour[(a + n - 1) % n];
    const CGlyphPoint& out = contour[(b + 1) % n];
    const double ix = contour[a].x - in.x, iy = contour[a].y - in.y;
    const double ox = out.x - contour[b].x, oy = out.y - contour[b].y;
    const double lengths = std::hypot(ix, iy) * std::hypot(ox, oy);
    constexpr double opposite = -0.7; // cosine: turned back by more than 135 degrees
    constexpr double overHalfAPixel = 0.6; // a slanting end rounds to 0.7 pixel
    return std::hypot(contour[b].x - contour[a].x, contour[b].y - contour[a].y) >= overHalfAPixel * pixel
           && lengths > 0 && (ix * ox + iy * oy) < opposite * lengths;
}

// Removes from one closed contour the first segment (on-curve point to the
// next) shorter than the shortest segment: its two ends become one point
// midway, keeping the handles that come in and go out, and the segment's
// own handles go. False when there is none, or too few points to lose one.
bool MergeOneShortSegment(std::vector<CGlyphPoint>& contour, double pixel)
{
    const std::vector<size_t> on = OnCurveIndexes(contour);
    if (on.size() <= 3)
        return false;
    for (size_t m = 0; m < on.size(); ++m) {
        const bool wraps = m + 1 == on.size();
        const size_t a = on[m];
        const size_t b = wraps ? on.front() : on[m + 1];
        const CGlyphPoint& pa = contour[a];
        const CGlyphPoint& pb = contour[b];
        if (std::hypot(pa.x - pb.x, pa.y - pb.y) >= kTraceMinSegmentUnits || IsStrokeEnd(contour, a, b, pixel))
            continue;
        const int mx = static_cast<int>(std::floor((pa.x + pb.x) / 2.0 + 0.5));
        const int my = static_cast<int>(std::floor((pa.y + pb.y) / 2.0 + 0.5));
        if (wraps) {
            // The survivor is the first point; the last one goes with the
            // handles after it.
            contour[b].x = static_cast<int16_t>(mx);
            contour[b].y = static_cast<int16_t>(my);
            contour.erase(contour.begin() + std::ptrdiff_t(a), contour.end());
        } else {
            contour[a].x = static_cast<int16_t>(mx);
            contour[a].y = static_cast<int16_t>(my);
            contour.erase(contour.begin() + std::ptrdiff_t(a) + 1, contour.begin() + std::ptrdiff_t(b) + 1);
        }
        for (CGlyphPoint& p : contour)
            p.flags = static_cast<uint16_t>(p.flags & ~kEnds);
        contour.front().flags |= PointFlag::ContourStart;
        contour.back().flags |= PointFlag::ContourEnd;
        return true;
    }
    return false;
}

// Rounding to font units and the move onto the ink's edge can bring the
// ends of a segment that the fit left long enough closer than the shortest
// segment at about one unit a pixel; such segments merge into their
// neighbours.
void MergeShortSegmentsInFontUnits(std::vector<CGlyphPoint>& points, double scale)
{
    std::vector<CGlyphPoint> merged;
    merged.reserve(points.size());
    std::vector<CGlyphPoint> contour;
    for (const CGlyphPoint& p : points) {
        contour.push_back(p);
        if (!p.HasFlag(PointFlag::ContourEnd))
            continue;
        while (MergeOneShortSegment(contour, scale)) {
        }
        merged.insert(merged.end(), contour.begin(), contour.end());
        contour.clear();
    }
    merged.insert(merged.end(), contour.begin(), contour.end());
    points.swap(merged);
}

} // namespace

bool ScaleBmpPointsToGlyph(const std::vector<CBmpPoint>& fitted, std::vector<CGlyphPoint>& glyph, double scale,
                           int descent)
{
    const std::vector<EdgePoint> onEdge = PointsOnInkEdge(fitted);
    // Points on the ink's edge lie on halves at one unit a pixel. They round
    // all one way on each axis, so both edges of a stroke move alike and it
    // keeps its width, and the way is the one that fills just the ink: a
    // pixel whose centre lies on the outline is filled where the outline is
    // the right or the lower edge of the ink (in font units), not where it
    // is the left or the upper one. Rounding x halves up as well put a
    // column of white beside every stroke's right edge.
    auto roundX = [](double v, bool edge) { return edge ? std::ceil(v - 0.5) : std::round(v); };
    auto roundY = [](double v, bool edge) { return edge ? std::floor(v + 0.5) : std::round(v); };
    std::vector<CGlyphPoint> scaled;
    std::vector<CDBPoint> exact;
    scaled.reserve(fitted.size());
    exact.reserve(fitted.size());
    for (size_t i = 0; i < fitted.size(); ++i) {
        const CBmpPoint& p = fitted[i];
        const EdgePoint& e = onEdge[i];
        double x = roundX(e.x * scale, e.onEdge);
        double y = roundY(e.y * scale, e.onEdge);
        if (e.tip && scale < kWholeUnitsAcrossBelowScale)
            RoundStrokeTip(p.ExactX() * scale, p.ExactY() * scale, e, scale, x, y);
        else if (e.onEdge && scale < kWholeUnitsAcrossBelowScale)
            RoundAcrossOutline(e.x * scale, e.y * scale, e.x - p.ExactX(), e.y - p.ExactY(), x, y);
        y -= descent;
        if (!(std::fabs(x) <= kTraceCoordinateLimit && std::fabs(y) <= kTraceCoordinateLimit))
            return false;
        scaled.emplace_back(static_cast<int>(x), static_cast<int>(y), p.flags);
        exact.emplace_back(e.x * scale, e.y * scale - descent);
    }
    KeepSmoothJoinsInFontUnits(scaled, exact);
    MergeShortSegmentsInFontUnits(scaled, scale);
    glyph.insert(glyph.end(), scaled.begin(), scaled.end());
    return true;
}
