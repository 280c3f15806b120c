/*
 * Draws a line and a filled triangle whose tip is the line's end, working out the base corners
 * from the line's direction.
 */
#include "editor/DrawArrow.h"

#include "platform/ScreenDpi.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

void DrawArrow(QPainter& painter, int x0, int y0, int x1, int y1, int size, double angle, const QColor& colour)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = float(std::sqrt(dx * dx + dy * dy));
    if (length <= 0)
        return;
    // u and t are fractions of the line: with size 8, tan(angle) 1 and a line from (0, 0) to (100,
    // 0), u is 0.08 and t 0.04, so the base corners are (92, 4) and (92, -4).
    const double u = size / (std::tan(angle) * length);
    const double t = size / (2 * length);
    const double bx = x1 - dx * u;
    const double by = y1 - dy * u;
    const QPolygon head({QPoint(x1, y1), QPoint(RoundToInt(bx - dy * t), RoundToInt(by + dx * t)),
                         QPoint(RoundToInt(bx + dy * t), RoundToInt(by - dx * t))});
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(colour);
    painter.drawLine(x0, y0, x1, y1);
    painter.drawPolygon(head);
    painter.restore();
}
