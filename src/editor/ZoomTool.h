#pragma once
// The zoom tool's rectangle and the hand's panning as arithmetic over the
// view's zoom and scroll positions, so that they can be checked without a
// window. Positions are the view's scroll positions in pixels; rectangles are
// in the view's logical pixels (y upwards).

#include <QPoint>
#include <QSize>

struct ZoomRectInput {
    double zoom = 1;
    double maxZoom = 20;
    // The corners the user dragged between, logical pixels.
    QPoint press, release;
    // The client area less the rulers.
    QSize usable;
    QPoint scroll;
    // Where the logical point (0, 0) lies in the client area less the rulers.
    QPoint logicalOrigin;
};

struct ZoomRectResult {
    double zoom = 1;
    QPoint scroll;
};

// A rectangle with either side under 2 pixels counts as a click and doubles
// the zoom; otherwise the zoom grows so that the rectangle fills the usable
// area along its tighter direction. The zoom is truncated to two decimals and
// held at most at the maximum; the scroll position centres the rectangle.
ZoomRectResult ZoomToRect(const ZoomRectInput& in);

// The scroll position after the hand moved from `last` to `now` (device
// pixels): the picture follows the hand, within 0..maxScroll.
QPoint PannedScroll(QPoint stored, QPoint last, QPoint now, QPoint maxScroll);
