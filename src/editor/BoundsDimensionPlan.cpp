/*
 * Works out where a measurement line, its arrowheads and its label go. PlanDimension drops a side
 * whose bound is not inside the visible range, lets Horizontal or Vertical lay out the line in
 * pixels, then sets the label text from the signed value. Both layouts share one scheme: the label
 * sits midway along the line if it fits there and moves beyond an end if it does not.
 */
#include "editor/BoundsDimensionPlan.h"

#include "platform/ScreenDpi.h"

#include <algorithm>
#include <cmath>

QString NumberLabel(double v)
{
    // Computed values can miss a whole number by a tiny amount; the tolerance still shows them
    // without a decimal.
    if (std::fabs(v - RoundToInt(v)) < 1e-11)
        return QString::number(RoundToInt(v));
    return QString::asprintf("%.1f", v);
}

QString DimensionLabel(double value)
{
    return NumberLabel(std::fabs(value));
}

namespace {

int L(const BoundsDimensionInput& in, double v)
{
    return RoundToInt(v * in.zoom);
}

// Keeps the line beside the part of the glyph in view: with 0..1000 visible and bounds 600..800,
// the middle 500 becomes 600. The inner std::max gives std::clamp an upper limit no lower than
// min, which it requires.
double MidClamped(int lo, int hi, double min, double max)
{
    return std::clamp((lo + hi) / 2.0, min, std::max(min, max));
}

Dimension Horizontal(const BoundsDimensionInput& in, bool left, int w)
{
    const int Y = L(in, MidClamped(in.visBottom, in.visTop, in.ymin, in.ymax));
    const int a = in.arrow;
    const int half = w / 2 + in.marginX;
    Dimension d;
    if (left) {
        const int X = L(in, in.xmin);
        const bool out = in.xmin < 0;
        // The arrow starts change sides with the sign of the bearing, so each head points away
        // from the other end: at zoom 1 with the default arrow, xmin 50 gives starts at 46 and 4,
        // xmin -50 gives -46 and -4.
        d = {X, Y, 0, Y, out ? X + a : X - a, Y, out ? -a : a, Y, in.xmin, {}, 0, 0};
        // With xmin 20, zoom 1, a label 20 wide and the default margins, the centre 10 is less
        // than half = 14, so the label moves to -18, left of the origin.
        d.cx = L(in, in.xmin * 0.5);
        if (out)
            d.cx = X - half - in.gap;
        else if (d.cx < half)
            d.cx = -(in.gap + half);
    } else {
        const int X = L(in, in.xmax);
        const int XW = L(in, in.advanceWidth);
        const bool out = in.xmax > in.advanceWidth;
        d = {X, Y, XW, Y, out ? X - a : X + a, Y, out ? XW + a : XW - a, Y, in.advanceWidth - in.xmax, {}, 0, 0};
        d.cx = L(in, (in.advanceWidth + in.xmax) * 0.5);
        if (out)
            d.cx = X + half + in.gap;
        else if (half > in.advanceWidth * in.zoom - d.cx)
            d.cx = XW + half + in.gap;
    }
    d.cy = Y;
    return d;
}

Dimension Vertical(const BoundsDimensionInput& in, bool top, int h)
{
    const int X = L(in, MidClamped(in.visLeft, in.visRight, in.xmin, in.xmax));
    const int a = in.arrow;
    const int half = h / 2 + in.marginY;
    Dimension d;
    if (top) {
        const int Y1 = L(in, in.ymax);
        const int Y2 = L(in, in.topRef);
        const bool out = in.ymax > in.topRef;
        d = {X, Y1, X, Y2, X, out ? Y1 - a : Y1 + a, X, out ? Y2 + a : Y2 - a, in.topRef - in.ymax, {}, 0, 0};
        d.cy = L(in, (in.topRef + in.ymax) * 0.5);
        // Y grows upwards, so adding to Y1 puts the label above the glyph's top.
        if (out)
            d.cy = Y1 + half + in.gap;
        else if (half > in.topRef * in.zoom - d.cy)
            d.cy = Y2 + half + in.gap;
    } else {
        const int Y1 = L(in, in.ymin);
        const int Y2 = L(in, in.bottomRef);
        const bool out = in.ymin < in.bottomRef;
        d = {X, Y1, X, Y2, X, out ? Y1 + a : Y1 - a, X, out ? Y2 - a : Y2 + a, in.ymin - in.bottomRef, {}, 0, 0};
        d.cy = L(in, (in.bottomRef + in.ymin) * 0.5);
        if (out)
            d.cy = Y1 - half - in.gap;
        else if (half > std::fabs(in.bottomRef * in.zoom - d.cy))
            d.cy = Y2 - half - in.gap;
    }
    d.cx = X;
    return d;
}

bool Visible(const BoundsDimensionInput& in, DimensionSide side)
{
    switch (side) {
    case DimensionSide::Left: return in.xmin > in.visLeft;
    case DimensionSide::Right: return in.xmax < in.visRight;
    case DimensionSide::Top: return in.ymax < in.visTop;
    case DimensionSide::Bottom: return in.ymin > in.visBottom;
    }
    return false;
}

} // namespace

std::optional<Dimension> PlanDimension(const BoundsDimensionInput& in, DimensionSide side, int textWidth,
                                       int textHeight)
{
    if (!Visible(in, side))
        return std::nullopt;
    Dimension d;
    if (side == DimensionSide::Left || side == DimensionSide::Right)
        d = Horizontal(in, side == DimensionSide::Left, textWidth);
    else
        d = Vertical(in, side == DimensionSide::Top, textHeight);
    d.text = DimensionLabel(d.value);
    return d;
}
