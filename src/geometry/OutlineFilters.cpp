/*
 * Moves outline points sideways and rebuilds the point list around them, always on a copy, so that
 * a refused operation leaves the caller's outline alone. A filter splits the outline into finished
 * contours and hands each one to a pass; the pass finds a new place for every point from its
 * neighbours in the original contour and appends the result to a fresh list. Optional second steps
 * then measure the bounds before and after and scale the new points back. The copy replaces the
 * outline only once all steps have succeeded. The white-out filter moves no points: it tests its
 * rectangle first and then edits the outline in place.
 */
#include "geometry/OutlineFilters.h"

#include "geometry/ContourDirection.h"
#include "geometry/ContourWalk.h"
#include "geometry/CurveMath.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

using Outline = std::vector<CGlyphPoint>;

// Both ends count as inside. Taking a double lets callers test a value before it is narrowed to
// int16_t, and a NaN fails both comparisons.
bool InRange(double v)
{
    return v >= kFilterRangeMin && v <= kFilterRangeMax;
}

bool SameFilteredPosition(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The nearest point of the contour first..last in direction step (+1 or -1)
// that lies elsewhere than point i; i itself when there is none.
size_t DistinctNeighbour(const Outline& outline, size_t first, size_t last, size_t i, int step)
{
    // As many steps as the contour has points: the last one lands on i again, so a contour whose
    // points all coincide ends the loop instead of circling forever.
    const size_t count = last - first + 1;
    size_t j = i;
    for (size_t n = 0; n < count; ++n) {
        // The contour is a closed loop, so the walk wraps at its ends: with first 3, last 6, i 3
        // and step -1 it visits 6, 5, 4 and 3.
        j = step > 0 ? (j == last ? first : j + 1) : (j == first ? last : j - 1);
        if (!SameFilteredPosition(outline[j], outline[i]))
            return j;
    }
    return i;
}

bool ContourWhollySelected(const Outline& outline, const ContourRange& contour)
{
    for (size_t i = contour.first; i <= contour.last; ++i)
        if (!outline[i].HasFlag(PointFlag::Selected))
            return false;
    return true;
}

// The contours of the outline rebuilt one by one: `pass` appends a contour's
// new points, or answers Coincident to have it copied unchanged. Points after
// the last contour end are copied unchanged. Nothing when a pass went out of
// range or the outline has no finished contour.
using ContourPass = std::function<ContourOffsetResult(const ContourRange&, Outline&)>;

// The passes read the old outline while the new one grows in a separate list, so indices in a
// ContourRange stay valid throughout. An empty optional covers both failures; a caller that must
// tell them apart has to look for contours itself beforehand.
std::optional<Outline> RebuildContours(const Outline& outline, const ContourPass& pass)
{
    const std::vector<ContourRange> contours = FindContours(outline);
    if (contours.empty())
        return std::nullopt;
    Outline result;
    // Room for the hollow pass, which gives two points for each one it reads.
    result.reserve(outline.size() * 2);
    for (const ContourRange& contour : contours) {
        const ContourOffsetResult done = pass(contour, result);
        if (done == ContourOffsetResult::OutOfRange)
            return std::nullopt;
        // A pass must have appended nothing when it answers Coincident, or the contour would
        // appear twice. The answer also serves passes that merely want to skip a contour.
        if (done == ContourOffsetResult::Coincident)
            result.insert(result.end(), outline.begin() + long(contour.first), outline.begin() + long(contour.last) + 1);
    }
    result.insert(result.end(), outline.begin() + long(contours.back().last) + 1, outline.end());
    return result;
}

ContourOffsetResult OffsetContourPoints(const Outline& outline, size_t first, size_t last, int xAmount, int yAmount,
                                        bool moveX, bool moveY, bool selectedOnly, Outline& output)
{
    if (first > last || last >= outline.size())
        return ContourOffsetResult::Coincident;
    // Points are collected here first, so a contour that fails halfway leaves nothing in output.
    Outline moved;
    moved.reserve(last - first + 1);
    for (size_t i = first; i <= last; ++i) {
        // Neighbours come from the unmoved outline, so the result does not depend on the order in
        // which points are handled. Skipping points at the same position guarantees both edges a
        // length, without which they would have no direction.
        const size_t prev = DistinctNeighbour(outline, first, last, i, -1);
        const size_t next = DistinctNeighbour(outline, first, last, i, +1);
        if (prev == i || next == i)
            return ContourOffsetResult::Coincident;
        CGlyphPoint point = outline[i];
        double x = 0;
        double y = 0;
        // Each axis gets its own offset with its own amount, and only the matching coordinate is
        // kept. With xAmount 10 and yAmount 4, x comes from the corner offset by 10 and y from the
        // corner offset by 4.
        if (moveX) {
            OffsetPointXY(outline[prev], outline[i], outline[next], xAmount, x, y, selectedOnly);
            const int rounded = RoundToFontUnit(x);
            // Tested after rounding and before the cast: 20000.4 rounds to 20000 and passes, while
            // 20001 is refused. Points that selectedOnly holds in place are tested too.
            if (!InRange(rounded))
                return ContourOffsetResult::OutOfRange;
            point.x = int16_t(rounded);
        }
        if (moveY) {
            OffsetPointXY(outline[prev], outline[i], outline[next], yAmount, x, y, selectedOnly);
            const int rounded = RoundToFontUnit(y);
            if (!InRange(rounded))
                return ContourOffsetResult::OutOfRange;
            point.y = int16_t(rounded);
        }
        moved.push_back(point);
    }
    output.insert(output.end(), moved.begin(), moved.end());
    return ContourOffsetResult::Done;
}

// A scale factor that keeps the glyph the right way round: 1 when the ratio
// is not positive and finite (zero advance, a box shrunk past the advance).
double SafeFactor(double numerator, double denominator)
{
    // Guards the division. A negative factor would mirror the glyph: an advance of 500 with a
    // growth of -600 gives 500 / -100 = -5, which becomes 1.
    if (std::fabs(denominator) < 1e-6)
        return 1.0;
    const double factor = numerator / denominator;
    return std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

// Applies `map` to both coordinates of every point of the chosen contours;
// false, the outline untouched, when a result leaves the edit range.
bool MapContourPoints(Outline& outline, bool whollySelectedOnly, const std::function<double(int)>& mapX,
                      const std::function<double(int)>& mapY)
{
    // Coordinates are read from outline and written to work, so returning in the middle of the
    // loop discards everything done so far.
    Outline work = outline;
    for (const ContourRange& contour : FindContours(outline)) {
        if (whollySelectedOnly && !ContourWhollySelected(outline, contour))
            continue;
        for (size_t i = contour.first; i <= contour.last; ++i) {
            // An empty function stands for an axis that keeps its values; calling it would throw.
            if (mapX) {
                const int x = RoundToFontUnit(mapX(outline[i].x));
                if (!InRange(x))
                    return false;
                work[i].x = int16_t(x);
            }
            if (mapY) {
                const int y = RoundToFontUnit(mapY(outline[i].y));
                if (!InRange(y))
                    return false;
                work[i].y = int16_t(y);
            }
        }
    }
    outline = std::move(work);
    return true;
}

// Converted before subtracting because the start values of empty bounds, smallest int minus
// largest int, would overflow an int. Such bounds give a negative width.
double Width(const OutlineBounds& b)
{
    return double(b.maxX) - double(b.minX);
}

double Height(const OutlineBounds& b)
{
    return double(b.maxY) - double(b.minY);
}

} // namespace

// Shifts both edges by the amount and intersects the two shifted lines. For prev (0,0), cur
// (100,0), next (100,100) and amount 10, the edges move to y = -10 and x = 110, t is 11000 / 10000
// = 1.1, and the point lands on (110,-10). Both neighbours must lie elsewhere than cur, since the
// sharp-corner branch divides by the edge lengths.
void OffsetPointXY(const CGlyphPoint& prev, const CGlyphPoint& cur, const CGlyphPoint& next, int amount, double& x,
                   double& y, bool selectedOnly)
{
    x = cur.x;
    y = cur.y;
    if (selectedOnly && !cur.HasFlag(PointFlag::Selected))
        return;
    const double a = amount;
    const double px = prev.x, py = prev.y, cx = cur.x, cy = cur.y, nx = next.x, ny = next.y;
    const double t1 = std::atan2(cy - py, cx - px);
    const double t2 = std::atan2(ny - cy, nx - cx);
    // The travel direction turned a quarter to the right: an edge running along +x has angle 0 and
    // the offset (0, -a).
    const double o1x = a * std::sin(t1), o1y = -a * std::cos(t1);
    const double o2x = a * std::sin(t2), o2y = -a * std::cos(t2);
    const double p1x = px + o1x, p1y = py + o1y, c1x = cx + o1x, c1y = cy + o1y;
    const double c2x = cx + o2x, c2y = cy + o2y, n2x = nx + o2x, n2y = ny + o2y;
    // The edges run on almost straight, or the amount is 0. The shifted ends of both edges then
    // practically coincide, and intersecting nearly parallel lines would be unstable.
    if (std::fabs(c1x - c2x) < 0.1 && std::fabs(c1y - c2y) < 0.1) {
        x = c1x;
        y = c1y;
        return;
    }
    // The cross product of the two edge directions, near zero when they are parallel. What is left
    // of that case here is a path that doubles back: the two offsets cancel, and the midpoint set
    // below is cur itself.
    const double d = (c1x - p1x) * (n2y - c2y) - (c1y - p1y) * (n2x - c2x);
    double rx = (c1x + c2x) / 2;
    double ry = (c1y + c2y) / 2;
    if (std::fabs(d) >= 1e-5) {
        const double t = ((p1y - c2y) * (n2x - c2x) + (c2x - p1x) * (n2y - c2y)) / d;
        rx = p1x + t * (c1x - p1x);
        ry = p1y + t * (c1y - p1y);
    }
    const double limit = 4 * std::fabs(a);
    if (std::fabs(rx - cx) > limit || std::fabs(ry - cy) > limit) {
        // A sharp corner: the offset lines meet far away, so the point goes
        // out along the bisector by four times the amount instead.
        const double l1 = std::hypot(cx - px, cy - py);
        const double l2 = std::hypot(nx - cx, ny - cy);
        // Unit vectors of both edges are added, so a long edge does not pull the bisector towards
        // itself. The signed amount is kept in the shift, so a negative one goes out on the other
        // side.
        const double sx = (cx - px) / l1 + (nx - cx) / l2;
        const double sy = (cy - py) / l1 + (ny - cy) / l2;
        const double m = std::atan2(sy, sx);
        rx = cx + 4 * a * std::sin(m);
        ry = cy - 4 * a * std::cos(m);
    }
    x = rx;
    y = ry;
}

ContourOffsetResult ChangeContourThickness(const Outline& outline, int xAmount, int yAmount, size_t first, size_t last,
                                           Outline& output, bool selectedOnly)
{
    // A zero amount switches its axis off altogether, so that coordinate is neither recomputed nor
    // tested against the range.
    return OffsetContourPoints(outline, first, last, xAmount, yAmount, xAmount != 0, yAmount != 0, selectedOnly,
                               output);
}

ContourOffsetResult OffsetContour(const Outline& outline, int amount, size_t first, size_t last, Outline& output,
                                  bool moveX, bool moveY, bool selectedOnly)
{
    return OffsetContourPoints(outline, first, last, amount, amount, moveX, moveY, selectedOnly, output);
}

ContourOffsetResult MakeHollowContour(const Outline& outline, int width, size_t first, size_t last, Outline& output)
{
    Outline band;
    const ContourOffsetResult result = OffsetContour(outline, width, first, last, band, true, true, false);
    if (result != ContourOffsetResult::Done)
        return result;
    // The copy includes the point carrying the contour end, so band and inner edge stay two
    // separate contours. Their opposite directions are what leaves the middle unfilled under a
    // winding fill.
    Outline inner(outline.begin() + long(first), outline.begin() + long(last) + 1);
    ReverseContourDirection(inner, false);
    output.insert(output.end(), band.begin(), band.end());
    output.insert(output.end(), inner.begin(), inner.end());
    return ContourOffsetResult::Done;
}

bool ThickenContours(Outline& outline, int xAmount, int yAmount, bool selectedOnly)
{
    std::optional<Outline> result = RebuildContours(outline, [&](const ContourRange& c, Outline& out) {
        return ChangeContourThickness(outline, xAmount, yAmount, c.first, c.last, out, selectedOnly);
    });
    if (!result)
        return false;
    outline = std::move(*result);
    return true;
}

bool ApplyThicknessFilter(Outline& outline, int xAmount, int yAmount, bool resize, const FilterEmBox& box)
{
    // One selected point anywhere, even after the last contour end, limits the filter to selected
    // points. The same flag goes to the resize, which then scales wholly selected contours only; a
    // partly selected one keeps its moved points as they are.
    bool selectedOnly = false;
    for (const CGlyphPoint& p : outline)
        selectedOnly = selectedOnly || p.HasFlag(PointFlag::Selected);
    OutlineBounds before {};
    // The result can be ignored: without a finished contour the bounds hold only start values, but
    // ThickenContours then fails before they are used.
    GetOutlineBounds(outline, before, false);
    Outline work = outline;
    if (!ThickenContours(work, xAmount, yAmount, selectedOnly))
        return false;
    if (resize) {
        OutlineBounds after {};
        GetOutlineBounds(work, after, false);
        // Only an axis that was thickened is scaled back.
        if (!FitOutlineToBounds(work, before, after, box, xAmount != 0, yAmount != 0, selectedOnly))
            return false;
    }
    outline = std::move(work);
    return true;
}

// Works on all finished contours whatever is selected. Contours with all points at one position
// are copied once, without a band.
bool ApplyHollowFilter(Outline& outline, int width, bool resize, const FilterEmBox& box)
{
    OutlineBounds before {};
    GetOutlineBounds(outline, before, false);
    std::optional<Outline> work = RebuildContours(outline, [&](const ContourRange& c, Outline& out) {
        return MakeHollowContour(outline, width, c.first, c.last, out);
    });
    if (!work)
        return false;
    if (resize) {
        OutlineBounds after {};
        GetOutlineBounds(*work, after, false);
        if (!FitOutlineToBounds(*work, before, after, box, true, true, false))
            return false;
    }
    outline = std::move(*work);
    return true;
}

bool ApplyWhiteOutFilter(Outline& outline, const FilterEmBox& box)
{
    // Tested before the outline is touched, because the reversal below happens in place. The
    // descent becomes a double before it is negated, so even the smallest int cannot overflow.
    if (!InRange(box.advance) || !InRange(box.ascent) || !InRange(-double(box.descent)))
        return false;
    ReverseContourDirection(outline, false);
    // Runs with its inside on the left. An advance of 1000, ascent 800 and descent 200 give
    // (0,-200), (1000,-200), (1000,800), (0,800).
    const Outline rectangle = {
        CGlyphPoint(0, -box.descent, PointFlag::OnCurveContourStart),
        CGlyphPoint(box.advance, -box.descent, PointFlag::OnCurve),
        CGlyphPoint(box.advance, box.ascent, PointFlag::OnCurve),
        CGlyphPoint(0, box.ascent, PointFlag::OnCurve | PointFlag::ContourEnd),
    };
    outline.insert(outline.begin(), rectangle.begin(), rectangle.end());
    return true;
}

bool ChangeSelectedContourThickness(Outline& outline, int xAmount, int yAmount, bool mapX, bool mapY, bool mapBack,
                                    bool whollySelectedOnly)
{
    // Nothing to thicken counts as success here; RebuildContours would report it the same way as a
    // point out of range.
    if (FindContours(outline).empty())
        return true;
    std::optional<Outline> work = RebuildContours(outline, [&](const ContourRange& c, Outline& out) {
        // Answering Coincident makes RebuildContours copy the contour unchanged.
        if (whollySelectedOnly && !ContourWhollySelected(outline, c))
            return ContourOffsetResult::Coincident;
        return ChangeContourThickness(outline, xAmount, yAmount, c.first, c.last, out, false);
    });
    if (!work)
        return false;
    if (mapBack) {
        OutlineBounds before {};
        OutlineBounds after {};
        GetOutlineBounds(outline, before, false);
        GetOutlineBounds(*work, after, false);
        if (!MapOutlineToBounds(*work, before, after, mapX, mapY, whollySelectedOnly))
            return false;
    }
    outline = std::move(*work);
    return true;
}

bool GetOutlineBounds(const Outline& outline, OutlineBounds& bounds, bool whollySelectedOnly)
{
    // Inverted limits, so the first point counted replaces all four.
    bounds = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
              std::numeric_limits<int>::min()};
    bool counted = false;
    for (const ContourRange& contour : FindContours(outline)) {
        if (whollySelectedOnly && !ContourWhollySelected(outline, contour))
            continue;
        for (size_t i = contour.first; i <= contour.last; ++i) {
            bounds.minX = std::min<int>(bounds.minX, outline[i].x);
            bounds.maxX = std::max<int>(bounds.maxX, outline[i].x);
            bounds.minY = std::min<int>(bounds.minY, outline[i].y);
            bounds.maxY = std::max<int>(bounds.maxY, outline[i].y);
        }
        counted = true;
    }
    return counted;
}

bool FitOutlineToBounds(Outline& outline, const OutlineBounds& before, const OutlineBounds& after,
                        const FilterEmBox& box, bool scaleX, bool scaleY, bool whollySelectedOnly)
{
    // A glyph of advance 1000 that grew from 0..1000 to -10..1010 gets the factor 1000 / 1020,
    // which takes 1010 back to 1000 and -10 back to 0.
    const double fx = SafeFactor(box.advance, box.advance + (Width(after) - Width(before)));
    const double emHeight = double(box.ascent) + box.descent;
    const double fy = SafeFactor(emHeight, emHeight + (Height(after) - Height(before)));
    // Integer division keeps the centre on a whole unit: an advance of 501 gives 250. For ascent
    // 800 and descent 200 the vertical centre is 500 - 200 = 300.
    const double cx = box.advance / 2;
    const double cy = (box.ascent + box.descent) / 2 - box.descent;
    std::function<double(int)> mapX;
    std::function<double(int)> mapY;
    if (scaleX)
        mapX = [=](int x) { return (x - cx) * fx + cx; };
    if (scaleY)
        mapY = [=](int y) { return (y - cy) * fy + cy; };
    return MapContourPoints(outline, whollySelectedOnly, mapX, mapY);
}

bool MapOutlineToBounds(Outline& outline, const OutlineBounds& before, const OutlineBounds& after, bool mapX,
                        bool mapY, bool whollySelectedOnly)
{
    // Bounds without width cannot be stretched, so the factor 1 leaves only the shift.
    const double fx = Width(after) < 1e-6 ? 1.0 : Width(before) / Width(after);
    const double fy = Height(after) < 1e-6 ? 1.0 : Height(before) / Height(after);
    std::function<double(int)> toX;
    std::function<double(int)> toY;
    // The rounding happens before the shift, as the view's scaling expects.
    if (mapX)
        toX = [=](int x) {
            // Mapping -10..110 back onto 0..100 takes 110 to 120 * 100 / 120 - 10 = 90, then
            // shifts it by 10 to 100. The order matters at halves: a scaled -2.5 rounds to -3 and
            // shifts to 7, whereas rounding 7.5 after the shift would give 8.
            return double(before.minX) + RoundToFontUnit((x - double(after.minX)) * fx + after.minX) - after.minX;
        };
    if (mapY)
        toY = [=](int y) {
            return double(before.minY) + RoundToFontUnit((y - double(after.minY)) * fy + after.minY) - after.minY;
        };
    return MapContourPoints(outline, whollySelectedOnly, toX, toY);
}
