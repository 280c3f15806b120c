#pragma once
// A line with a filled arrowhead at its end, in the painter's coordinates:
// the head is size / tan(angle) long and size wide. Ends that coincide give
// no direction, and nothing is drawn.

#include <QColor>

class QPainter;

void DrawArrow(QPainter& painter, int x0, int y0, int x1, int y1, int size, double angle, const QColor& colour);
