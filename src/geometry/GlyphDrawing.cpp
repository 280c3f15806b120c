/*
 * Splits an outline into finished contours and a trailing unfinished one, turns both into point
 * and type arrays, maps them to device coordinates and paints them. The two groups stay apart
 * until painting because only the finished one goes through a path with a fill rule. A small
 * helper draws plain rectangles.
 */
#include "geometry/GlyphDrawing.h"

#include "geometry/ContourRegion.h"
#include "geometry/PolyDraw.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdint>

void DrawGlyphOutlineScaled(QPainter& painter, const std::vector<CGlyphPoint>& outline, int ascent, int descent,
                            int originX, int originY, int size, bool flip, bool fill, const QPen* pen)
{
    const int64_t em = static_cast<int64_t>(ascent) + descent;
    if (em == 0 || outline.empty())
        return;

    // Everything after the last contour end is a contour still being drawn.
    size_t closedEnd = 0;
    // Without any contour end, closedEnd stays 0 and the whole outline counts as unfinished.
    for (size_t i = outline.size(); i > 0; --i) {
        if (outline[i - 1].HasFlag(PointFlag::ContourEnd)) {
            closedEnd = i;
            break;
        }
    }
    std::vector<QPoint> closedPoints, openPoints;
    std::vector<uint8_t> closedTypes, openTypes;
    for (const ContourRange& contour : FindContours(outline))
        ContourToPolyDrawPoints(outline, contour.first, contour.last, closedPoints, closedTypes);
    if (closedEnd < outline.size())
        ContourToPolyDrawPoints(outline, closedEnd, outline.size() - 1, openPoints, openTypes);

    // With ascent 800, descent 200 and size 100 the shift is 80. At origin 0, a point at y 700
    // scales to 70 and lands at 10 with flip, at -10 without. Multiplying before dividing keeps
    // the fraction until the last step, and 64 bits leave room for the product.
    const int64_t baselineShift = static_cast<int64_t>(ascent) * size / em;
    auto map = [&](std::vector<QPoint>& points) {
        for (QPoint& p : points) {
            const int64_t x = originX + static_cast<int64_t>(size) * p.x() / em;
            const int64_t scaledY = static_cast<int64_t>(size) * p.y() / em;
            const int64_t y = flip ? baselineShift + originY - scaledY : scaledY + originY - baselineShift;
            p = QPoint(static_cast<int>(x), static_cast<int>(y));
        }
    };
    map(closedPoints);
    map(openPoints);

    painter.save();
    painter.setPen(pen ? *pen : QPen(Qt::black, 0));
    painter.setBrush(fill ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    if (auto path = PolyDrawPath(closedPoints, closedTypes)) {
        // Qt paths fill by the odd-even rule unless told otherwise, which would leave holes where
        // contours of the same direction overlap.
        path->setFillRule(Qt::WindingFill);
        painter.drawPath(*path);
    }
    if (!openPoints.empty())
        PolyDrawArrays(painter, openPoints, openTypes);
    painter.restore();
}

void DrawRectOutline(QPainter& painter, int left, int top, int right, int bottom)
{
    // The first corner is repeated because drawPolyline does not close the figure.
    const QPoint corners[] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    painter.drawPolyline(corners, 5);
}
