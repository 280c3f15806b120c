/*
 * Decides whether a metric line, its ruler mark or a guide line lies under the cursor. Metric
 * lines are located in font units by MetricLinePosition, then scaled and rounded to a pixel before
 * the comparison along the axis that IsXLine selects. Guide lines are turned into thin slanted
 * quadrilaterals, which firstBandHit passes to PixelInPolygon in list order. Nothing here keeps
 * state between calls.
 */
#include "editor/MetricHitTest.h"

#include "geometry/CurveMath.h"

#include <cmath>
#include <numbers>

namespace {

// Advance width and height count as unsigned 16-bit numbers.
int vpalPlacementLine(const GlyphMetricLines& m)
{
    // Dereferences vpal without a test, so the caller must have checked that the entry exists.
    return m.vertOrigin - m.vpal->placement;
}

// Where bands overlap, the line with the lowest index wins.
template <typename BandOf>
int firstBandHit(const std::vector<CGuideLine>& lines, QPoint cursor, BandOf bandOf)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (PixelInPolygon(bandOf(lines[i]), cursor))
            return int(i);
    }
    return -1;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

bool IsXLine(MetricLine line)
{
    return line == MetricLine::Advance || line == MetricLine::Origin || line == MetricLine::PaltPlacement
        || line == MetricLine::PaltAdvance;
}

std::optional<int> MetricLinePosition(const GlyphMetricLines& m, MetricLine line)
{
    switch (line) {
    case MetricLine::Advance: return int(m.advanceWidth);
    case MetricLine::Origin: return 0;
    case MetricLine::VertOrigin: return int(m.vertOrigin);
    case MetricLine::VertAdvance: return m.vertOrigin - int(m.advanceHeight);
    case MetricLine::PaltPlacement:
        if (!m.palt)
            return std::nullopt;
        return -m.palt->placement;
    case MetricLine::PaltAdvance:
        if (!m.palt)
            return std::nullopt;
        // With width 1000, advance -200 and placement -100 the line lies at 900.
        return int(m.advanceWidth) + m.palt->advance - m.palt->placement;
    case MetricLine::VpalPlacement:
        if (!m.vpal)
            return std::nullopt;
        return vpalPlacementLine(m);
    case MetricLine::VpalAdvance:
        if (!m.vpal)
            return std::nullopt;
        return vpalPlacementLine(m) - m.vpal->advance - int(m.advanceHeight);
    }
    return std::nullopt;
}

bool HitTestMetricLine(const GlyphMetricLines& metrics, MetricLine line, double zoom, QPoint cursor)
{
    const std::optional<int> position = MetricLinePosition(metrics, line);
    if (!position)
        return false;
    const int at = RoundToFontUnit(*position * zoom);
    const int across = IsXLine(line) ? cursor.x() : cursor.y();
    // The line is rounded to a whole pixel first, so the target is three pixels wide: position 500
    // at zoom 0.5 accepts 249 to 251.
    return std::abs(across - at) <= 1;
}

bool HitTestRulerMark(bool xLine, int devicePos, QPoint deviceCursor, const ViewScale& scale)
{
    const int alongX = RoundToFontUnit(scale.ScaledX(4)), alongY = RoundToFontUnit(scale.ScaledY(4));
    const int deepX = RoundToFontUnit(scale.ScaledX(8)), deepY = RoundToFontUnit(scale.ScaledY(8));
    const int x = deviceCursor.x(), y = deviceCursor.y();
    // The range is half open: with a scaled reach of 4, a mark at 100 accepts 96 to 103.
    if (xLine)
        return x >= devicePos - alongX && x < devicePos + alongX && y >= 0 && y < deepY;
    return x >= 0 && x < deepX && y >= devicePos - alongY && y < devicePos + alongY;
}

int HitTestVerticalGuideLine(const std::vector<CGuideLine>& lines, const ViewScale& scale, QPoint cursor, int y1,
                             int y2)
{
    return firstBandHit(lines, cursor, [&](const CGuideLine& line) {
        const double f = line.offset * scale.zoom;
        const double slope = std::tan(radians(line.angle));
        // The offset is the line's x at y = 0, and the angle is its tilt from the vertical; a
        // positive one leans the line to the left as y grows.
        const int x1 = RoundToFontUnit(f - y1 * slope), x2 = RoundToFontUnit(f - y2 * slope);
        // Dividing by the cosine widens the horizontal reach so that the band keeps its thickness
        // across the line: at 60 degrees a reach of 2 becomes 4.
        const int t = RoundToFontUnit(scale.ScaledX(2) / std::cos(radians(line.angle)));
        return std::vector<QPoint>{{x1 - t, y1}, {x1 + t, y1}, {x2 + t, y2}, {x2 - t, y2}};
    });
}

int HitTestHorizontalGuideLine(const std::vector<CGuideLine>& lines, const ViewScale& scale, QPoint cursor, int x1,
                               int x2)
{
    return firstBandHit(lines, cursor, [&](const CGuideLine& line) {
        const double f = line.offset * scale.zoom;
        const double slope = std::tan(radians(line.angle));
        // Here the offset is the y at x = 0 and the slope is added, so a positive angle rises to
        // the right.
        const int y1 = RoundToFontUnit(f + x1 * slope), y2 = RoundToFontUnit(f + x2 * slope);
        const int t = RoundToFontUnit(scale.ScaledY(2) / std::cos(radians(line.angle)));
        return std::vector<QPoint>{{x1, y1 - t}, {x1, y1 + t}, {x2, y2 + t}, {x2, y2 - t}};
    });
}

bool PixelInPolygon(const std::vector<QPoint>& polygon, QPoint pixel)
{
    const double px = pixel.x() + 0.5, py = pixel.y() + 0.5;
    bool inside = false;
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = polygon[i].x(), yi = polygon[i].y();
        const double xj = polygon[j].x(), yj = polygon[j].y();
        // The first test holds only for an edge whose ends lie on different sides of py, so yj -
        // yi is never zero in the division. Each such edge to the right of the pixel centre flips
        // the result.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}
