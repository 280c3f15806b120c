#pragma once
// Arranging the child windows inside the main frame. Each arrangement first
// leaves tabbed mode, since tabs show one window at a time.

#include <QRect>

#include <vector>

class QMdiArea;

enum class MdiArrangeKind { Cascade, Stacked, SideBySide, Icons };

// The rectangles of n open windows over an area: one above another at full
// width, or side by side at full height; the last takes the remainder.
std::vector<QRect> MdiStripRects(const QSize& area, int n, bool stacked);

// Arranges the child windows; minimised ones are left to the icon line-up.
void ArrangeMdiWindows(QMdiArea& area, MdiArrangeKind kind);
