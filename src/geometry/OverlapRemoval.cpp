#include "geometry/OverlapRemoval.h"

#include "geometry/OutlineRebuild.h"
#include "geometry/OverlapRemovalCrossings.h"
#include "geometry/OverlapRemovalRecords.h"
#include "geometry/StretchDeviation.h"

#include <algorithm>
#include <cmath>

namespace {

using Outline = std::vector<CGlyphPoint>;

bool SameOverlapPosition(const CGlyphPoint& a, const CGlyphPoint& b) { return a.x == b.x && a.y == b.y; }

void RemoveDegenerateCurvesOfContour(Outline& contour)
{
    std::vector<bool> drop(contour.size(), false);
    const size_t last = contour.size() - 1;
    for (size_t i = last + 1; i-- > 2;) {
        if (contour[i].IsOnCurve())
            continue;
        CGlyphPoint& a = contour[i - 2];
        const CGlyphPoint& b1 = contour[i - 1];
        const CGlyphPoint& b2 = contour[i];
        const bool closes = b2.HasFlag(PointFlag::ContourEnd) || i == last;
        const CGlyphPoint& n = closes ? contour[0] : contour[i + 1];
        const bool atStart = SameOverlapPosition(b1, a) && SameOverlapPosition(b2, a);
        const bool atEnd = SameOverlapPosition(b1, n) && SameOverlapPosition(b2, n);
        const bool onEnds = SameOverlapPosition(b1, a) && SameOverlapPosition(b2, n);
        if (atStart || atEnd || onEnds) {
            drop[i - 1] = drop[i] = true;
            if (b2.HasFlag(PointFlag::ContourEnd))
                a.flags |= PointFlag::ContourEnd;
        }
        --i; // b1 is the curve's first control point, never a second one
    }
    KeepUnmarkedPoints(contour, drop);
}

void RemoveDuplicatePointsOfContour(Outline& contour)
{
    std::vector<bool> drop(contour.size(), false);
    const size_t last = contour.size() - 1;
    if (last > 0 && contour[last].IsOnCurve() && SameOverlapPosition(contour[last], contour[0])) {
        drop[last] = true;
        if (last - 1 != 0)
            contour[last - 1].flags |= PointFlag::ContourEnd;
    }
    for (size_t i = last; i-- > 0;) {
        CGlyphPoint& point = contour[i];
        const CGlyphPoint& following = contour[i + 1];
        if (!point.IsOnCurve() || !following.IsOnCurve() || !SameOverlapPosition(point, following))
            continue;
        drop[i + 1] = true;
        if (following.HasFlag(PointFlag::ContourEnd))
            point.flags |= PointFlag::ContourEnd;
    }
    KeepUnmarkedPoints(contour, drop);
}

const double kOverlapPi = std::acos(-1.0);

// A point goes only where the outline stays this close to where it was: the
// clean-up must not reshape a glyph it was only asked to tidy.
constexpr double kCollinearShapeTolerance = 0.25;

// The contour as it came to the clean-up, and which of its points each point
// of the cleaned contour is. Each deletion is judged against the outline as it
// came, so that deletions each within the tolerance cannot add up to more.
// Filled when the first deletion is weighed: most contours have none.
struct CollinearOrigins {
    DBOutline original;
    std::vector<size_t> of;

    void Fill(const DBOutline& contour)
    {
        if (!of.empty())
            return;
        original = contour;
        of.resize(contour.size());
        for (size_t i = 0; i < of.size(); ++i)
            of[i] = i;
    }
    // The straight segment from point `from` to point `to` of the contour
    // would keep the outline where it was.
    bool KeepsShapeAsSegment(const DBOutline& contour, size_t from, size_t to)
    {
        Fill(contour);
        return StretchHugsSegment(original, of[from], of[to], kCollinearShapeTolerance);
    }
    // So would the curve from point `from` through c1 and c2 to point `to`.
    bool KeepsShapeAsCurve(const DBOutline& contour, size_t from, const CDBPoint& c1, const CDBPoint& c2, size_t to)
    {
        Fill(contour);
        return StretchHugsCurve(original, of[from], of[to], c1, c2, kCollinearShapeTolerance);
    }
};

// One pass of RemoveCollinearPoints: the points the first applicable rule
// deletes, nothing when no rule applies. A rule applies where its angle test
// holds and the outline keeps its shape without the points. The angle test
// alone cannot tell: it counts a handle drawn back onto its point as lying on
// any line, and a curve that leaves a straight segment on its tangent bends
// away from it all the same.
std::vector<size_t> CollinearDeletion(DBOutline& contour, CollinearOrigins& origins)
{
    const size_t n = contour.size();
    const size_t last = n - 1;
    for (size_t b = last + 1; b-- > 0;) {
        const size_t prev = b == 0 ? last : b - 1;
        const size_t next = b == last ? 0 : b + 1;
        const size_t after = (b + 2) % n;
        CDBGlyphPoint& p = contour[prev];
        CDBGlyphPoint& c = contour[b];
        const CDBGlyphPoint& nx = contour[next];
        const CDBGlyphPoint& af = contour[after];
        if (p.IsOnCurve() && c.IsOnCurve() && nx.IsOnCurve() && IsCollinearWithinTenthDegree(p, c, nx)
            && origins.KeepsShapeAsSegment(contour, prev, next))
            return {b};
        if (n <= 3)
            continue;
        auto straight = [&](const CDBPoint& middle) {
            return IsNearlyCollinear(p, c, af, 1.0) && IsNearlyCollinear(p, middle, af, 1.0);
        };
        if (p.IsOnCurve() && !c.IsOnCurve() && !nx.IsOnCurve() && af.IsOnCurve() && straight(nx)
            && origins.KeepsShapeAsSegment(contour, prev, after))
            return {b, next};
        const size_t curveEnd = (b + 3) % n;
        if (p.IsOnCurve() && c.IsOnCurve() && !nx.IsOnCurve() && !af.IsOnCurve() && straight(nx)
            && origins.KeepsShapeAsCurve(contour, prev, nx, af, curveEnd)) {
            if (!c.HasFlag(PointFlag::ContourStart))
                return {b};
            c.x = p.x;
            c.y = p.y;
            origins.of[b] = origins.of[prev];
            return {prev};
        }
        const size_t curveStart = (b + n - 2) % n;
        if (!p.IsOnCurve() && !c.IsOnCurve() && nx.IsOnCurve() && af.IsOnCurve() && straight(nx)
            && origins.KeepsShapeAsCurve(contour, curveStart, p, c, after))
            return {next};
    }
    return {};
}

} // namespace

void RemoveDegenerateCurves(std::vector<CGlyphPoint>& outline)
{
    RebuildEachContour(outline, RemoveDegenerateCurvesOfContour);
}

void RemoveDuplicateContourPoints(std::vector<CGlyphPoint>& outline)
{
    RebuildEachContour(outline, RemoveDuplicatePointsOfContour);
}

bool IsNearlyCollinear(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, double degrees)
{
    if (a == b || b == c || a == c)
        return true;
    const double tolerance = kOverlapPi / 180.0 * degrees;
    // The test below holds when the directions from B differ by less than
    // the tolerance or by more than a half turn less it: when the sine of
    // the angle between them is below the tolerance's. One well above it
    // (twice the tolerance, beyond any rounding) settles the answer without
    // the two arc tangents, and most points of an outline are such.
    const double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
    const double cross = ux * vy - uy * vx;
    if (cross * cross > 4.0 * tolerance * tolerance * (ux * ux + uy * uy) * (vx * vx + vy * vy))
        return false;
    double d = std::fabs(std::atan2(uy, ux) - std::atan2(vy, vx));
    if (d > kOverlapPi)
        d -= kOverlapPi;
    return d < tolerance || (kOverlapPi - tolerance < d && d < kOverlapPi + tolerance);
}

bool IsCollinearWithinTenthDegree(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c)
{
    return IsNearlyCollinear(a, b, c, 0.1);
}

void RemoveCollinearPoints(DBOutline& contour)
{
    CollinearOrigins origins;
    while (!contour.empty()) {
        std::vector<size_t> deletion = CollinearDeletion(contour, origins);
        if (deletion.empty())
            return;
        if (contour.size() - deletion.size() < 3) {
            contour.clear();
            return;
        }
        std::sort(deletion.rbegin(), deletion.rend());
        for (size_t index : deletion) {
            contour.erase(contour.begin() + static_cast<std::ptrdiff_t>(index));
            origins.of.erase(origins.of.begin() + static_cast<std::ptrdiff_t>(index));
        }
        for (CDBGlyphPoint& point : contour)
            point.flags &= PointFlag::ClearContourBits;
        contour.front().flags |= PointFlag::OnCurveContourStart;
        contour.back().flags |= PointFlag::ContourEnd;
    }
}

DBOutline SplitOutlineIntoContours(const DBOutline& outline)
{
    if (outline.empty() || !outline.back().HasFlag(PointFlag::ContourEnd))
        return {};
    DBOutline contours = outline;
    RebuildEachContour(contours, RemoveCollinearPoints);
    return contours;
}

int RemoveOutlineOverlaps(const std::vector<CGlyphPoint>& input, std::vector<CGlyphPoint>& output)
{
    // An outline still being drawn has no area yet; reporting a change would
    // let the caller replace it with nothing.
    if (input.empty() || !input.back().HasFlag(PointFlag::ContourEnd))
        return 0;
    Outline work = input;
    RemoveDegenerateCurves(work);
    RemoveDuplicateContourPoints(work);
    const size_t cleanedCount = work.size();

    const DBOutline contours = SplitOutlineIntoContours(ToDBOutline(work));
    IntersectPointList records;
    const CrossingSearch search = CollectOutlineIntersections(contours, records);
    if (search == CrossingSearch::TooComplex)
        return 0;
    DBOutline rebuilt;
    RebuildOutlineFromIntersections(records, rebuilt);

    Outline result;
    result.reserve(rebuilt.size());
    for (const CDBGlyphPoint& point : rebuilt)
        result.push_back(ToGlyphPoint(point));
    // Rounding the pieces cut at crossings to whole units may put every
    // point of a short piece on one spot, or the control points of a curve
    // on its ends: such a piece is a point, or a straight segment.
    if (search == CrossingSearch::Found)
        RemoveDegenerateCurves(result);
    RemoveDuplicateContourPoints(result);
    output.insert(output.end(), result.begin(), result.end());
    return search == CrossingSearch::Found || result.size() != cleanedCount ? 1 : 0;
}
