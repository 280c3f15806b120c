/*
 * Builds outlines as flagged point lists and judges the outlines an operation gives back. The
 * makers return new outlines by value and share no state, so a test can join, move or edit them
 * freely. The checks and measures take an outline contour by contour through FindContours:
 * IsWellFormed reads flags and point order, while HasSimpleContours works on geometry, turning a
 * contour into a closed polyline and comparing its pieces pair by pair. Contours are not compared
 * with one another, so two that overlap can still both count as simple.
 */
#include "OverlapTestShapes.h"

#include "geometry/ContourRegion.h"
#include "geometry/ContourWalk.h"
#include "geometry/CubicBezier.h"

#include <sstream>

namespace OverlapShapes {

Outline Rect(int left, int bottom, int right, int top, bool counterClockwise)
{
    if (counterClockwise)
        return {{left, bottom, S}, {right, bottom, On}, {right, top, On}, {left, top, E}};
    // The clockwise order keeps the same start corner but goes up the left side first, which makes
    // the signed area negative.
    return {{left, bottom, S}, {left, top, On}, {right, top, On}, {right, bottom, E}};
}

Outline Circle(int cx, int cy, int r)
{
    // Integer division cuts the handle length to whole units: r = 100 gives 55, r = 50 gives 27.
    const int k = r * 552 / 1000;
    // The closing curve ends at the first point, which is not repeated, so the end flag sits on a
    // control point here (OffE).
    return {
        {cx + r, cy, S},     {cx + r, cy + k, Off}, {cx + k, cy + r, Off}, {cx, cy + r, On},
        {cx - k, cy + r, Off}, {cx - r, cy + k, Off}, {cx - r, cy, On},      {cx - r, cy - k, Off},
        {cx - k, cy - r, Off}, {cx, cy - r, On},      {cx + k, cy - r, Off}, {cx + r, cy - k, OffE},
    };
}

Outline Join(std::initializer_list<Outline> contours)
{
    // Points keep their flags, so the start and end flags alone mark where one contour stops and
    // the next begins.
    Outline all;
    for (const Outline& c : contours)
        all.insert(all.end(), c.begin(), c.end());
    return all;
}

Outline TouchingHoles()
{
    // The first contour stops at (705, 618); its closing segment back to (626, 463) is implied,
    // not stored. The second stores (626, 463) as its last point and closes to (619, 452).
    return {
        {626, 463, S},   {632, 472, Off}, {635, 484, Off}, {637, 500, On}, {705, 618, E},
        {619, 452, S},   {612, 420, On},  {505, 420, On},  {539, 444, On}, {579, 444, On},
        {601, 444, Off}, {616, 449, Off}, {626, 463, E},
    };
}

Outline Moved(const Outline& outline, int dx, int dy)
{
    Outline moved = outline;
    for (CGlyphPoint& p : moved) {
        // The sum is an int narrowed to 16 bits, so moved coordinates must stay within -32768 to
        // 32767.
        p.x = static_cast<int16_t>(p.x + dx);
        p.y = static_cast<int16_t>(p.y + dy);
    }
    return moved;
}

::testing::AssertionResult IsWellFormed(const Outline& outline)
{
    // An unfinished last contour is not among those FindContours gives, so it has to be caught
    // here. An empty outline passes.
    if (!outline.empty() && !outline.back().HasFlag(PointFlag::ContourEnd))
        return ::testing::AssertionFailure() << "the last contour is open";
    for (const ContourRange& c : FindContours(outline)) {
        if (c.size() < 3)
            return ::testing::AssertionFailure() << "contour at " << c.first << " has " << c.size() << " points";
        if (outline[c.first].flags != S && (outline[c.first].flags & S) != S)
            return ::testing::AssertionFailure() << "contour at " << c.first << " does not start on-curve with 0x0100";
        // Counts the control points since the last on-curve point; a cubic needs exactly two, a
        // line none.
        size_t run = 0;
        for (size_t i = c.first; i <= c.last; ++i) {
            if (i != c.first && outline[i].HasFlag(PointFlag::ContourStart))
                return ::testing::AssertionFailure() << "0x0100 inside the contour at " << i;
            if (outline[i].IsOnCurve()) {
                if (run != 0 && run != 2)
                    return ::testing::AssertionFailure() << "lone control point before " << i;
                run = 0;
            } else {
                ++run;
            }
        }
        // Control points at the end of the contour belong to the curve back to its start, with no
        // on-curve point after them to trigger the check above.
        if (run != 0 && run != 2)
            return ::testing::AssertionFailure() << "lone control point closing the contour at " << c.first;
    }
    return ::testing::AssertionSuccess();
}

namespace {

// A contour as a closed polyline, with no piece of zero length.
std::vector<CDBPoint> ContourPolyline(const Outline& outline, const ContourRange& contour)
{
    constexpr int kCurvePieces = 64;
    std::vector<CDBPoint> points;
    auto add = [&points](const CDBPoint& p) {
        if (points.empty() || !(points.back() == p))
            points.push_back(p);
    };
    // Both callbacks leave out the segment's end point, because the next segment adds it as its
    // start.
    WalkContourSegments(outline, contour,
                        {[&](const CDBPoint& from, const CDBPoint&) { add(from); },
                         [&](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
                             add(p0);
                             for (int k = 1; k < kCurvePieces; ++k)
                                 add(EvalCubicBezier(p0, p1, p2, p3, double(k) / kCurvePieces));
                             // p3 starts the next segment.
                         }});
    // The polyline closes implicitly from last to first, so a last point equal to the first would
    // make a piece of zero length.
    while (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    return points;
}

double Turn(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c)
{
    // Twice the signed area of triangle a, b, c: positive with c to the left of a-b, zero on its
    // line. For (0, 0), (100, 0), (50, 20) it is 2000.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Within(const CDBPoint& a, const CDBPoint& b, const CDBPoint& p)
{
    // A bounding-box test, which means "on the piece" only when p is already known to lie on the
    // line through a and b.
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
           && p.y <= std::max(a.y, b.y);
}

// Whether pieces a-b and c-d share any point, ends included.
bool PiecesMeet(const CDBPoint& a, const CDBPoint& b, const CDBPoint& c, const CDBPoint& d)
{
    const double abc = Turn(a, b, c), abd = Turn(a, b, d), cda = Turn(c, d, a), cdb = Turn(c, d, b);
    // A true crossing has the ends of each piece strictly on opposite sides of the other. For (0,
    // 0)-(100, 100) and (100, 0)-(0, 100), abc is -10000 and abd 10000, cda 10000 and cdb -10000.
    if (((abc > 0 && abd < 0) || (abc < 0 && abd > 0)) && ((cda > 0 && cdb < 0) || (cda < 0 && cdb > 0)))
        return true;
    return (abc == 0 && Within(a, b, c)) || (abd == 0 && Within(a, b, d)) || (cda == 0 && Within(c, d, a))
           || (cdb == 0 && Within(c, d, b));
}

std::string Place(const CDBPoint& p)
{
    std::ostringstream text;
    text << "(" << p.x << ", " << p.y << ")";
    return text.str();
}

} // namespace

::testing::AssertionResult HasSimpleContours(const Outline& outline)
{
    for (const ContourRange& c : FindContours(outline)) {
        const std::vector<CDBPoint> line = ContourPolyline(outline, c);
        const size_t n = line.size();
        for (size_t i = 0; i < n; ++i) {
            const CDBPoint& a = line[i];
            const CDBPoint& b = line[(i + 1) % n];
            const CDBPoint& next = line[(i + 2) % n];
            // Neighbouring pieces share b, so the pair loop skips them; what they can still do
            // wrong is fold back. (0, 0), (100, 0), (50, 0) has turn 0 and dot product -5000. With
            // two points, next would be a itself, hence n > 2.
            if (n > 2 && Turn(a, b, next) == 0 && (b.x - a.x) * (next.x - b.x) + (b.y - a.y) * (next.y - b.y) < 0)
                return ::testing::AssertionFailure() << "the contour at " << c.first << " runs back at " << Place(b);
            // Pieces i and j > i + 1 share no point, but for the first and
            // the last, which share the contour's first point.
            for (size_t j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                if (PiecesMeet(a, b, line[j], line[(j + 1) % n]))
                    return ::testing::AssertionFailure() << "the contour at " << c.first << " meets itself between "
                                                         << Place(a) << "-" << Place(b) << " and " << Place(line[j])
                                                         << "-" << Place(line[(j + 1) % n]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

double SignedArea(const Outline& outline)
{
    double area = 0;
    // Clockwise contours count as negative: a 300-unit square with a clockwise 100-unit hole gives
    // 90000 - 10000 = 80000.
    for (const ContourRange& c : FindContours(outline))
        area += ContourSignedArea(outline, c);
    return area;
}

size_t ContourCount(const Outline& outline) { return FindContours(outline).size(); }

QPainterPath OutlinePath(const Outline& outline)
{
    QPainterPath path;
    // Qt's default odd-even rule would leave the overlap of two contours of one direction empty.
    path.setFillRule(Qt::WindingFill);
    auto at = [&outline](size_t i) { return QPointF(outline[i].x, outline[i].y); };
    for (const ContourRange& c : FindContours(outline)) {
        path.moveTo(at(c.first));
        size_t i = c.first + 1;
        while (i <= c.last) {
            if (outline[i].IsOnCurve()) {
                path.lineTo(at(i++));
                continue;
            }
            // A control pair that ends the contour curves back to its first point. In a 12-point
            // circle the last pair starts at 10, and 12 lies past c.last = 11. Control points must
            // come in pairs, or at(i + 1) reads outside the contour.
            const size_t end = i + 2 <= c.last ? i + 2 : c.first;
            path.cubicTo(at(i), at(i + 1), at(end));
            i += 3;
        }
        path.closeSubpath();
    }
    return path;
}

} // namespace OverlapShapes
