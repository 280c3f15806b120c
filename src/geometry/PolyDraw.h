#pragma once
// Drawing a point array whose points carry segment types: move-to, line-to,
// Bezier-to (three points per curve) and close-figure, the form in which the
// tracer and the bitmap view hand over outlines to draw.

#include <QPainterPath>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <vector>

namespace PolyDraw {
// Segment types; CloseFigure is or-ed onto a line-to or onto the last point
// of a Bezier-to.
constexpr uint8_t CloseFigure = 0x01;
constexpr uint8_t LineTo = 0x02;
constexpr uint8_t BezierTo = 0x04;
constexpr uint8_t MoveTo = 0x06;
} // namespace PolyDraw

class QPainter;

// The path of the typed points; nothing when the arrays differ in length, a
// type is unknown or a Bezier-to lacks its three points.
std::optional<QPainterPath> PolyDrawPath(const std::vector<QPoint>& points, const std::vector<uint8_t>& types);

// Strokes the path with the painter's pen (nothing is filled); false, drawing
// nothing, when the arrays do not form a path.
bool PolyDrawArrays(QPainter& painter, const std::vector<QPoint>& points, const std::vector<uint8_t>& types);
