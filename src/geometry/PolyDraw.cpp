/*
 * Turns a point array and its parallel array of type bytes into a QPainterPath and strokes it; one
 * bad type or incomplete curve gives up the whole path, so nothing is drawn.
 */
#include "geometry/PolyDraw.h"

#include <QPainter>

std::optional<QPainterPath> PolyDrawPath(const std::vector<QPoint>& points, const std::vector<uint8_t>& types)
{
    if (points.size() != types.size())
        return std::nullopt;
    QPainterPath path;
    for (size_t i = 0; i < points.size(); ++i) {
        // MoveTo has the bits of both LineTo and BezierTo, so kinds are compared whole once the
        // close bit is off.
        const uint8_t kind = types[i] & ~PolyDraw::CloseFigure;
        bool closes = types[i] & PolyDraw::CloseFigure;
        if (kind == PolyDraw::MoveTo) {
            path.moveTo(points[i]);
            closes = false;
        } else if (kind == PolyDraw::LineTo) {
            path.lineTo(points[i]);
        } else if (kind == PolyDraw::BezierTo) {
            if (i + 2 >= points.size() || (types[i + 1] & ~PolyDraw::CloseFigure) != PolyDraw::BezierTo
                || (types[i + 2] & ~PolyDraw::CloseFigure) != PolyDraw::BezierTo)
                return std::nullopt;
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
            // The close bit counts only on the curve's last point, which i names after the skip.
            closes = types[i] & PolyDraw::CloseFigure;
        } else {
            return std::nullopt;
        }
        if (closes)
            path.closeSubpath();
    }
    return path;
}

bool PolyDrawArrays(QPainter& painter, const std::vector<QPoint>& points, const std::vector<uint8_t>& types)
{
    const auto path = PolyDrawPath(points, types);
    if (!path)
        return false;
    painter.strokePath(*path, painter.pen());
    return true;
}
