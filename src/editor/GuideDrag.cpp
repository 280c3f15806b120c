/*
 * Turns mouse positions into guide offsets and angles, for dragging an existing guide or drawing a
 * new one.
 */
#include "editor/GuideDrag.h"

#include "platform/ScreenDpi.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

int16_t toOffset(double v)
{
    // clamp lets NaN through, and converting that to an integer is undefined.
    if (!std::isfinite(v))
        return 0;
    return int16_t(std::clamp(v, -32768.0, 32767.0));
}

} // namespace

int16_t GuideOffsetThrough(const CGuideLine& guide, bool vertical, QPoint p)
{
    const double t = std::tan(guide.angle * std::numbers::pi / 180);
    // Follows the slope back to the axis: a horizontal guide at 45 degrees through (100, 300) gets
    // offset 200.
    const double v = vertical ? p.x() + p.y() * t : p.y() - p.x() * t;
    return toOffset(std::trunc(v));
}

bool GuideDropDeletes(const CGuideLine& guide, bool rulersShown, bool releasedOnItsRuler)
{
    return rulersShown && releasedOnItsRuler && guide.angle == 0;
}

int16_t ReleasedGuideOffset(const CGuideLine& backup, const CGuideLine& dragged, bool vertical, QPoint pressLogical,
                            QPoint releaseLogical, QPoint releaseFont)
{
    const QPoint d = releaseLogical - pressLogical;
    // Squared distance: a move of (1, 1) gives 2 and keeps the old offset, (2, 0) gives 4 and
    // counts.
    if (d.x() * d.x() + d.y() * d.y() < 4)
        return backup.offset;
    return GuideOffsetThrough(dragged, vertical, releaseFont);
}

std::optional<ToolGuide> GuideFromToolLine(QPoint a, QPoint b)
{
    // Ordering by x keeps the angle within -90 to 90.
    if (a.x() > b.x())
        std::swap(a, b);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    if (dx == 0 && dy == 0)
        return std::nullopt;
    const double angle = RoundToInt(std::atan2(dy, dx) * 180 / std::numbers::pi * 100) / 100.0;
    ToolGuide out;
    if (angle >= -45 && angle <= 45) {
        out.line = CGuideLine(toOffset(RoundToInt(a.y() - a.x() * dy / dx)), angle);
        return out;
    }
    out.vertical = true;
    // Measured from the vertical: (0, 0) to (100, 300) is 71.57 degrees, stored as -18.43.
    out.line = CGuideLine(toOffset(RoundToInt(a.x() - a.y() * dx / dy)), angle > 0 ? angle - 90 : angle + 90);
    return out;
}
