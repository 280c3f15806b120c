/*
 * Pure arithmetic without stored state: ZoomToRect settles the new zoom first and then derives the
 * scroll position from the ratio of new to old zoom.
 */
#include "editor/ZoomTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

ZoomRectResult ZoomToRect(const ZoomRectInput& in)
{
    const int w = std::abs(in.release.x() - in.press.x());
    const int h = std::abs(in.release.y() - in.press.y());
    const bool click = w < 2 || h < 2;
    double zoom = in.zoom * 2;
    if (!click)
        zoom = in.zoom * std::min(double(in.usable.width()) / w, double(in.usable.height()) / h);
    // The small addend keeps 0.29 from becoming 0.28, since 0.29 * 100 is slightly below 29 in
    // floating point.
    zoom = std::trunc(zoom * 100 + 0.000001) / 100;
    // A window smaller than the rectangle never gives a zoom of nothing.
    zoom = std::clamp(zoom, 0.01, std::max(in.maxZoom, 0.01));
    ZoomRectResult out;
    out.zoom = zoom;
    const double r = in.zoom > 0 ? zoom / in.zoom : 1;
    // Logical y grows upward and scroll positions downward, so the larger y is the top edge and is
    // subtracted.
    const QPoint corner(in.logicalOrigin.x() + std::min(in.press.x(), in.release.x()),
                        in.logicalOrigin.y() - std::max(in.press.y(), in.release.y()));
    const auto axis = [r](int scroll, int at, int client, int size) {
        // Scroll 100, corner 50 and ratio 2 put the corner at 300. A side of 100 grows to 200 in a
        // client of 400, so half the spare 200 is taken off, leaving 200.
        const double a = std::trunc((scroll + at) * r);
        return int(std::trunc(a - (client - size * r) * 0.5));
    };
    out.scroll = QPoint(axis(in.scroll.x(), corner.x(), in.usable.width(), w),
                        axis(in.scroll.y(), corner.y(), in.usable.height(), h));
    return out;
}

QPoint PannedScroll(QPoint stored, QPoint last, QPoint now, QPoint maxScroll)
{
    const QPoint to = stored + (last - now);
    return QPoint(std::clamp(to.x(), 0, std::max(0, maxScroll.x())), std::clamp(to.y(), 0, std::max(0, maxScroll.y())));
}
