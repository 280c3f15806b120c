#include "bitmap/TracedContourFit.h"

#include "geometry/BSplineFit.h"
#include "geometry/CurveMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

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
    void Mark(int p)
    {
        points[size_t(p)].mark |= BmpMark::Fixed;
        last = p;
    }
    // Marks where the chords since the last key point have turned through
    // a fourth distinct direction.
    void DirectionScan(int i)
    {
        std::array<int, 3> codes{};
        int known = 0;
        int previous = 0;
        for (int j = last + 2; j < i; ++j) {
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
                return;
            }
            codes[size_t(known++)] = code;
        }
    }
};

// True when point k lies more than one pixel off the chord from s to j; a
// chord of length zero measures from s.
bool LeavesChord(const CBmpPoint& s, const CBmpPoint& j, const CBmpPoint& k)
{
    const long long a = s.y - j.y;
    const long long b = j.x - s.x;
    const long long norm = a * a + b * b;
    if (norm == 0) {
        const long long ex = k.x - s.x;
        const long long ey = k.y - s.y;
        return ex * ex + ey * ey > 1;
    }
    const long long c = static_cast<long long>(j.y) * s.x - static_cast<long long>(j.x) * s.y;
    const long long t = a * k.x + b * k.y + c;
    return t * t / norm > 1;
}

void ChordTest(std::vector<CBmpPoint>& points)
{
    int s = -1;
    const int n = static_cast<int>(points.size());
    for (int j = 0; j < n; ++j) {
        if (points[size_t(j)].mark & BmpMark::Fixed) {
            s = j;
            continue;
        }
        if (s < 0)
            continue;
        for (int k = s + 1; k < j; ++k) {
            if (LeavesChord(points[size_t(s)], points[size_t(j)], points[size_t(k)])) {
                CBmpPoint& start = points[size_t(s)];
                start.mark = static_cast<uint16_t>((start.mark & ~BmpMark::Fixed) | BmpMark::CurveStart);
                s = -1;
                break;
            }
        }
    }
}

// Fits the curved stretch from i to c; appends point i and the inner
// control points. A stretch the fit cannot determine stays straight.
void FitStretch(const std::vector<CBmpPoint>& in, int i, int c, int k, std::vector<CBmpPoint>& out)
{
    const int e = c - i + 1;
    std::vector<BSplinePoint> samples;
    samples.push_back({in[size_t(i)].x, in[size_t(i)].y});
    for (int index : CurveSampleIndexes(i, e))
        samples.push_back({in[size_t(index)].x, in[size_t(index)].y});
    samples.push_back({in[size_t(c)].x, in[size_t(c)].y});
    const long long qx = in[size_t(i)].x - in[size_t(c)].x;
    const long long qy = in[size_t(i)].y - in[size_t(c)].y;
    k = ReducedControlCount(k, qx * qx + qy * qy);
    out.push_back(in[size_t(i)]);
    std::vector<BSplinePoint> controls;
    if (!FitBSplineLeastSquares(samples, k, controls))
        return;
    for (int m = 1; m + 1 < k; ++m) {
        CBmpPoint control(controls[size_t(m)].x, controls[size_t(m)].y, 0);
        control.mark = BmpMark::FittedControl;
        out.push_back(control);
    }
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
    if (count <= 100) {
        for (int p = first + 1; p < first + count - 1; ++p)
            indexes.push_back(p);
    } else {
        for (int m = 1; m <= 98; ++m)
            indexes.push_back(first + m * count / 100);
    }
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
    const size_t n = contour.size();
    if (n > 4) {
        const std::vector<CBmpPoint> before = contour;
        for (size_t m = 2; m + 3 <= n; ++m) {
            std::array<int16_t, 5> xs{};
            std::array<int16_t, 5> ys{};
            for (size_t w = 0; w < 5; ++w) {
                xs[w] = before[m - 2 + w].x;
                ys[w] = before[m - 2 + w].y;
            }
            std::nth_element(xs.begin(), xs.begin() + 2, xs.end());
            std::nth_element(ys.begin(), ys.begin() + 2, ys.end());
            contour[m].x = xs[2];
            contour[m].y = ys[2];
        }
    }
    for (size_t i = contour.size(); i-- > 1;) {
        if (contour[i].x == contour[i - 1].x && contour[i].y == contour[i - 1].y)
            contour.erase(contour.begin() + static_cast<std::ptrdiff_t>(i));
    }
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

void FitCurveSegments(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out, int controlSetting)
{
    const int n = static_cast<int>(in.size());
    const int k = controlSetting + 2;
    int i = 0;
    while (i < n) {
        const uint16_t mark = in[size_t(i)].mark;
        if (mark & BmpMark::Fixed) {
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
        if (k < c - i + 1)
            FitStretch(in, i, c, k, out);
        else
            out.insert(out.end(), in.begin() + i, in.begin() + c);
        i = c;
    }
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
    }
    if (!out.empty())
        out.back().flags |= PointFlag::ContourEnd;
}

void ConvertBmpPointsToCubic(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out)
{
    std::vector<CGlyphPoint> quadratic(in.begin(), in.end());
    std::vector<CGlyphPoint> cubic;
    QuadraticToCubicOutline(quadratic, cubic);
    for (const CGlyphPoint& p : cubic) {
        CBmpPoint point;
        point.AssignGlyphPoint(p);
        out.push_back(point);
    }
}

void FitTracedContour(std::vector<CBmpPoint>& contour, int lineLimit, int controlSetting)
{
    ComputeStepDeltas(contour);
    std::vector<CBmpPoint> work;
    SquareTracedCorners(contour, work);
    contour.clear();
    if (work.size() < 3)
        return;
    MedianSmoothContour(work);
    ComputeStepDeltas(work);
    work.back().flags &= ~PointFlag::ContourEnd;
    CBmpPoint closing = work.front();
    closing.flags = static_cast<uint16_t>((closing.flags & ~PointFlag::ContourStart) | PointFlag::ContourEnd);
    work.push_back(closing);
    MarkKeyPoints(work, lineLimit);
    FitCurveSegments(work, contour, controlSetting);
    work.clear();
    KeepMarkedPoints(contour, work);
    contour.clear();
    ConvertBmpPointsToCubic(work, contour);
}

std::vector<CBmpPoint> FitTracedContours(const std::vector<CGlyphPoint>& traced, int lineLimit, int controlSetting)
{
    std::vector<CBmpPoint> fitted;
    std::vector<CBmpPoint> contour;
    for (const CGlyphPoint& p : traced) {
        CBmpPoint point;
        point.AssignGlyphPoint(p);
        contour.push_back(point);
        if (!(p.flags & PointFlag::ContourEnd))
            continue;
        FitTracedContour(contour, lineLimit, controlSetting);
        if (contour.size() > 2)
            fitted.insert(fitted.end(), contour.begin(), contour.end());
        contour.clear();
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

bool ScaleBmpPointsToGlyph(const std::vector<CBmpPoint>& fitted, std::vector<CGlyphPoint>& glyph, double scale,
                           int descent)
{
    std::vector<CGlyphPoint> scaled;
    scaled.reserve(fitted.size());
    for (const CBmpPoint& p : fitted) {
        const double x = std::round(p.x * scale);
        const double y = std::round(p.y * scale) - descent;
        if (!(std::fabs(x) <= kTraceCoordinateLimit && std::fabs(y) <= kTraceCoordinateLimit))
            return false;
        scaled.emplace_back(static_cast<int>(x), static_cast<int>(y), p.flags);
    }
    glyph.insert(glyph.end(), scaled.begin(), scaled.end());
    return true;
}
