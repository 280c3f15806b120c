/*
 * Draws lines, rectangles, ellipses, polygons, Bezier curves and mask stamps into a 1-bit image
 * under fixed pixel rules. Filled areas and the pens of boxes and ellipses go through FillSpan,
 * which clips a run of columns and writes it bytewise; lines and stamps set single pixels through
 * Plot. Polygon outlines and curves are broken into segments for LineTo, where the width chooses
 * between a thin walk and a round-ended band. The current colour and the palette sense read in the
 * constructor together decide which bit value is written.
 */
#include "bitmap/MonoRaster.h"

#include "bitmap/Dib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// floor(numerator / denominator) for a positive denominator.
int64_t FloorDiv(int64_t numerator, int64_t denominator)
{
    // Integer division truncates toward zero, so a negative quotient with a remainder comes out
    // one too high: -3 / 2 gives -1, the floor is -2.
    const int64_t q = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? q - 1 : q;
}

// The largest d >= 0 with d * d <= value (value >= 0).
int64_t IntegerSqrt(int64_t value)
{
    // The floating-point root can be slightly off for large values, so the two loops settle the
    // result in integers.
    auto d = int64_t(std::sqrt(double(value)));
    while (d > 0 && d * d > value)
        --d;
    while ((d + 1) * (d + 1) <= value)
        ++d;
    return d;
}

// Half of the span of an axis-aligned ellipse in doubled units at a doubled
// distance `dy2` from its centre; -1 when the row misses it. a2 and b2 are the
// doubled radii (the box's width and height).
int64_t EllipseHalfSpan(int64_t a2, int64_t b2, int64_t dy2)
{
    // The radius test also serves Ellipse, whose inner ellipse has no positive radius left once
    // the pen fills the box.
    if (a2 <= 0 || b2 <= 0 || std::abs(dy2) > b2)
        return -1;
    // The ellipse equation solved for the column distance. In a box 4 by 4 the bottom row has dy2
    // = -3, so 16 * (16 - 9) / 16 = 7 and the root is 2.
    const int64_t rest = a2 * a2 * (b2 * b2 - dy2 * dy2);
    return IntegerSqrt(rest / (b2 * b2));
}

// The columns x with |2x - centre2| <= half2.
std::pair<int, int> ColumnsWithin(int64_t centre2, int64_t half2)
{
    // The first bound is a ceiling written as a floor. Centre 3 and half span 2 give floor(2 / 2)
    // = 1 and floor(5 / 2) = 2, so columns 1 and 2.
    return {int(FloorDiv(centre2 - half2 + 1, 2)), int(FloorDiv(centre2 + half2, 2))};
}

struct Box {
    int left, bottom, right, top; // right and top excluded
};

Box BoxOf(QPoint a, QPoint b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

} // namespace

ShapeFill FillOfStyle(int style, bool white)
{
    switch (style) {
    case 1: return white ? ShapeFill::Black : ShapeFill::White;
    case 2: return white ? ShapeFill::White : ShapeFill::Black;
    default: return ShapeFill::Hollow;
    }
}

MonoRaster::MonoRaster(CDib& image)
    : m_image(image), m_width(image.Width()), m_height(image.Height()), m_zeroDark(image.IsIndexZeroDark())
{
}

void MonoRaster::Plot(int x, int y)
{
    // White is bit 1 when index zero is dark and bit 0 otherwise; black is the reverse.
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_image.SetBit(x, y, m_white ? m_zeroDark : !m_zeroDark);
}

void MonoRaster::FillSpan(int y, int x0, int x1, bool white)
{
    if (y < 0 || y >= m_height)
        return;
    // Both ends are included. An empty run (x0 > x1) is allowed and draws nothing, which Ellipse
    // needs where its ring has no width on a row.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width - 1);
    if (x0 > x1)
        return;
    const bool on = white ? m_zeroDark : !m_zeroDark;
    uint8_t* row = m_image.GetBits() + size_t(y) * size_t(m_image.GetStride());
    auto setBits = [on](uint8_t& byte, uint8_t mask) { byte = on ? uint8_t(byte | mask) : uint8_t(byte & ~mask); };
    const int firstByte = x0 >> 3;
    const int lastByte = x1 >> 3;
    // The leftmost pixel is the highest bit of its byte. Columns 10 to 12 lie in byte 1 with head
    // mask 0x3F and tail mask 0xF8, together 0x38.
    const auto headMask = uint8_t(0xFF >> (x0 & 7));
    const auto tailMask = uint8_t(0xFF << (7 - (x1 & 7)));
    if (firstByte == lastByte) {
        setBits(row[firstByte], uint8_t(headMask & tailMask));
        return;
    }
    setBits(row[firstByte], headMask);
    std::fill(row + firstByte + 1, row + lastByte, on ? uint8_t(0xFF) : uint8_t(0));
    setBits(row[lastByte], tailMask);
}

// Visits the pixels of the segment, the end left out. Each major step takes
// the minor coordinate nearest the ideal line, a half rounding upward, so
// the set does not depend on which end the walk starts from.
template <class Visit>
void MonoRaster::WalkLine(QPoint from, QPoint to, Visit visit)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    // Equal ends give no steps, so nothing is visited and the division by majorDelta below is
    // never reached with zero.
    const int steps = xMajor ? std::abs(dx) : std::abs(dy);
    const int step = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t majorDelta = steps;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int major0 = xMajor ? from.x() : from.y();
    const int minor0 = xMajor ? from.y() : from.x();
    for (int i = 0; i < steps; ++i) {
        const int64_t numerator = int64_t(minor0) * majorDelta + int64_t(i) * minorDelta;
        // Adds one half and takes the floor, all in integers. From (0, 0) to (4, 2) the second
        // pixel has the ideal row 0.5, and floor((4 + 4) / 8) puts it on row 1.
        const auto minor = int(FloorDiv(2 * numerator + majorDelta, 2 * majorDelta));
        const int major = major0 + i * step;
        visit(xMajor ? major : minor, xMajor ? minor : major);
    }
}

void MonoRaster::ThinLine(QPoint from, QPoint to)
{
    WalkLine(from, to, [this](int x, int y) { Plot(x, y); });
}

// Every pixel whose (shifted) centre lies within width / 2 of the segment.
void MonoRaster::WideLine(QPoint from, QPoint to, int width)
{
    // Doubled units; even widths sample half a pixel up and right, which
    // puts the band half a pixel toward the lower left of the segment.
    const int64_t shift = width % 2 == 0 ? 1 : 0;
    const int64_t ax = 2 * int64_t(from.x()), ay = 2 * int64_t(from.y());
    const int64_t bx = 2 * int64_t(to.x()), by = 2 * int64_t(to.y());
    const int64_t vx = bx - ax, vy = by - ay;
    const int64_t length2 = vx * vx + vy * vy;
    // In doubled units half the width is `width` itself. Along row 0, width 2 takes |2y + 1| <= 2,
    // rows -1 and 0, while width 3 takes |2y| <= 3, rows -1 to 1.
    const int64_t radius2 = int64_t(width) * width;
    const int reach = width / 2 + 1;
    const int x0 = std::min(from.x(), to.x()) - reach, x1 = std::max(from.x(), to.x()) + reach;
    const int y0 = std::min(from.y(), to.y()) - reach, y1 = std::max(from.y(), to.y()) + reach;
    for (int y = std::max(y0, 0); y <= std::min(y1, m_height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, m_width - 1); ++x) {
            const int64_t px = 2 * int64_t(x) + shift - ax, py = 2 * int64_t(y) + shift - ay;
            // The projection onto the segment, scaled so that 0 is the start and length2 the end.
            // Beyond either, the distance to that end point counts, which rounds the ends.
            const int64_t along = px * vx + py * vy;
            double distance2;
            if (length2 == 0 || along <= 0)
                distance2 = double(px * px + py * py);
            else if (along >= length2)
                distance2 = double((px - vx) * (px - vx) + (py - vy) * (py - vy));
            else {
                // The cross product over the length is the distance to the line. It is squared as
                // a double because the square can outgrow 64 bits.
                const double cross = double(px * vy - py * vx);
                distance2 = cross * cross / double(length2);
            }
            if (distance2 <= double(radius2))
                Plot(x, y);
        }
}

void MonoRaster::LineTo(QPoint from, QPoint to, int width)
{
    // A segment of no length draws nothing when thin but a round dab when wide. DrawPixel passes a
    // segment one pixel long, so a thin pen marks its point too.
    if (width <= 1)
        ThinLine(from, to);
    else
        WideLine(from, to, width);
}

void MonoRaster::Polyline(const std::vector<QPoint>& points, int width)
{
    // A thin segment omits its end pixel, which the next segment starts on; only the last point of
    // the whole line stays out.
    for (size_t i = 1; i < points.size(); ++i)
        LineTo(points[i - 1], points[i], width);
}

void MonoRaster::Rectangle(QPoint corner, QPoint opposite, int penWidth, ShapeFill fill)
{
    const Box box = BoxOf(corner, opposite);
    const int pen = std::max(penWidth, 1);
    for (int y = box.bottom; y < box.top; ++y) {
        const bool edgeRow = y < box.bottom + pen || y >= box.top - pen;
        if (edgeRow) {
            FillSpan(y, box.left, box.right - 1, m_white);
            continue;
        }
        // With columns 0 to 9 and a pen of 2 the inside is 2 to 7. A box too narrow for an inside
        // gets the pen across the whole row.
        const int innerLeft = box.left + pen, innerRight = box.right - 1 - pen;
        if (innerLeft > innerRight) {
            FillSpan(y, box.left, box.right - 1, m_white);
            continue;
        }
        FillSpan(y, box.left, innerLeft - 1, m_white);
        FillSpan(y, innerRight + 1, box.right - 1, m_white);
        if (fill != ShapeFill::Hollow)
            FillSpan(y, innerLeft, innerRight, fill == ShapeFill::White);
    }
}

// The ellipse inscribed in the box, tested at pixel centres; the pen is the
// ring between it and the ellipse `pen` pixels further in.
void MonoRaster::Ellipse(QPoint corner, QPoint opposite, int penWidth, ShapeFill fill)
{
    const Box box = BoxOf(corner, opposite);
    const int64_t a2 = box.right - box.left, b2 = box.top - box.bottom;
    if (a2 <= 0 || b2 <= 0)
        return;
    // Doubled because the pen takes its width off both sides of the box.
    const int64_t pen2 = 2 * int64_t(std::max(penWidth, 1));
    // Twice the middle of the pixel columns and rows: a box from 0 to 4 holds columns 0 to 3,
    // whose middle 1.5 is stored as 3.
    const int64_t cx2 = int64_t(box.left) + box.right - 1, cy2 = int64_t(box.bottom) + box.top - 1;
    for (int y = box.bottom; y < box.top; ++y) {
        const int64_t dy2 = 2 * int64_t(y) - cy2;
        const int64_t outer = EllipseHalfSpan(a2, b2, dy2);
        if (outer < 0)
            continue;
        const auto [ox0, ox1] = ColumnsWithin(cx2, outer);
        const int64_t inner = EllipseHalfSpan(a2 - pen2, b2 - pen2, dy2);
        // The row passes above or below the inner ellipse, so all of it belongs to the pen.
        if (inner < 0) {
            FillSpan(y, ox0, ox1, m_white);
            continue;
        }
        const auto [ix0, ix1] = ColumnsWithin(cx2, inner);
        FillSpan(y, ox0, ix0 - 1, m_white);
        FillSpan(y, ix1 + 1, ox1, m_white);
        if (fill != ShapeFill::Hollow)
            FillSpan(y, ix0, ix1, fill == ShapeFill::White);
    }
}

// Even-odd fill sampled at pixel centres (x + 1/2, y + 1/2), edges half-open
// in y so that a vertex on a scan line counts once.
void MonoRaster::FillPolygonInside(const std::vector<QPoint>& points, bool white)
{
    // Needs at least one point; Polygon makes sure of two before it calls.
    int yMin = points.front().y(), yMax = yMin;
    for (const QPoint& p : points) {
        yMin = std::min(yMin, p.y());
        yMax = std::max(yMax, p.y());
    }
    std::vector<double> crossings;
    for (int y = std::max(yMin, 0); y < std::min(yMax, m_height); ++y) {
        const double sample = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const QPoint a = points[i], b = points[(i + 1) % points.size()];
            // Vertices have whole coordinates and the sample lies halfway between, so no vertex is
            // hit. Level edges are skipped here, which keeps the division below from a zero
            // height.
            if ((a.y() <= sample) == (b.y() <= sample))
                continue;
            crossings.push_back(a.x() + (sample - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()));
        }
        std::sort(crossings.begin(), crossings.end());
        // A closed outline crosses a row an even number of times, so the sorted crossings pair up.
        // Crossings at 1.0 and 4.0 fill columns 1 to 3, whose centres are 1.5 to 3.5.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            FillSpan(y, int(std::ceil(crossings[i] - 0.5)), int(std::ceil(crossings[i + 1] - 0.5)) - 1, white);
    }
}

void MonoRaster::Polygon(const std::vector<QPoint>& points, int penWidth, ShapeFill fill)
{
    if (points.size() < 2)
        return;
    // The fill comes first, as the outline drawn afterwards has to cover its border pixels.
    if (fill != ShapeFill::Hollow)
        FillPolygonInside(points, fill == ShapeFill::White);
    std::vector<QPoint> closed(points);
    closed.push_back(points.front());
    Polyline(closed, penWidth);
}

std::vector<QPoint> MonoRaster::FlattenBezier(const std::array<QPoint, 4>& c)
{
    double length = 0;
    for (size_t i = 1; i < 4; ++i)
        length += std::hypot(c[i].x() - c[i - 1].x(), c[i].y() - c[i - 1].y());
    // The control polygon is at least as long as the curve, so there is about one step per pixel
    // of length or more. The minimum of 1 keeps the division by `steps` valid when all four points
    // coincide.
    const int steps = std::max(1, int(std::ceil(length)));
    std::vector<QPoint> points;
    points.reserve(size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        const double x = w0 * c[0].x() + w1 * c[1].x() + w2 * c[2].x() + w3 * c[3].x();
        const double y = w0 * c[0].y() + w1 * c[1].y() + w2 * c[2].y() + w3 * c[3].y();
        // Floor of x + 0.5 rounds halves upward for negative coordinates too, so the curve keeps
        // its shape across zero.
        const QPoint p(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
        if (points.empty() || points.back() != p)
            points.push_back(p);
    }
    return points;
}

void MonoRaster::PolyBezier(const std::array<QPoint, 4>& control, int width)
{
    Polyline(FlattenBezier(control), width);
}

void MonoRaster::Stamp(const BrushMask& mask, QPoint at)
{
    // A mask of size 5 stamped at column 10 starts at column 8. Mask row 0 becomes the lowest
    // image row.
    const int left = at.x() - mask.size / 2, bottom = at.y() - mask.size / 2;
    for (int row = 0; row < mask.height; ++row)
        for (int x = 0; x < mask.width; ++x)
            if (mask.IsSet(x, row))
                Plot(left + x, bottom + row);
}

namespace {

// The walkers' stepping: ends ordered by the major coordinate, an error term
// from half the major delta; `visit(major, minor, first)` per step.
template <class Visit>
void WalkStamps(QPoint from, QPoint to, Visit visit)
{
    // An exact diagonal counts as y-major here, unlike in WalkLine, and both ends are visited.
    const bool xMajor = std::abs(to.x() - from.x()) > std::abs(to.y() - from.y());
    int m0 = xMajor ? from.x() : from.y(), n0 = xMajor ? from.y() : from.x();
    int m1 = xMajor ? to.x() : to.y(), n1 = xMajor ? to.y() : to.x();
    if (m1 < m0) {
        std::swap(m0, m1);
        std::swap(n0, n1);
    }
    const int majorDelta = m1 - m0, minorDelta = std::abs(n1 - n0);
    const int minorStep = n1 < n0 ? -1 : 1;
    // From (0, 0) to (4, 2) the error starts at 2 and falls below zero at the second and fourth
    // step, so the rows are 0, 0, 1, 1, 2.
    int error = majorDelta >> 1;
    int minor = n0;
    auto at = [xMajor](int major, int minorValue) {
        return xMajor ? QPoint(major, minorValue) : QPoint(minorValue, major);
    };
    visit(at(m0, minor), at(m0, minor), true);
    for (int m = m0 + 1; m <= m1; ++m) {
        error -= minorDelta;
        if (error < 0) {
            error += majorDelta;
            minor += minorStep;
        }
        // The first position pairs the previous major value with the new minor one: the corner
        // pixel that joins two diagonal steps.
        visit(at(m - 1, minor), at(m, minor), false);
    }
}

} // namespace

void MonoRaster::StampAlongLine8(const BrushMask& mask, QPoint from, QPoint to)
{
    WalkStamps(from, to, [&](QPoint, QPoint here, bool) { Stamp(mask, here); });
}

void MonoRaster::StampAlongLine4(const BrushMask& mask, QPoint from, QPoint to)
{
    // On the first visit both positions are the same, so one stamp is enough.
    WalkStamps(from, to, [&](QPoint behind, QPoint here, bool first) {
        if (!first)
            Stamp(mask, behind);
        Stamp(mask, here);
    });
}
