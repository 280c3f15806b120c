/*
 * Turns a selection rectangle in font units into pixel positions for drawing. Both planners order
 * the corners first, decide from the unscaled rectangle which extents exist, and then multiply by
 * the zoom. They keep no state, so the same input gives the same plan.
 */
#include "editor/SelectionBoxPlan.h"

#include "platform/ScreenDpi.h"

#include <algorithm>

GlyphRect NormalizedSelection(const GlyphRect& r)
{
    return {std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
            std::max(r.bottom, r.top)};
}

std::vector<QPoint> SelectionHandlePositions(const GlyphRect& rect, double zoom, int g)
{
    const GlyphRect r = NormalizedSelection(rect);
    const double L = r.left * zoom, R = r.right * zoom, T = r.top * zoom, B = r.bottom * zoom;
    // Compared before scaling, so a small zoom that rounds both edges to one pixel does not drop
    // handles.
    const bool width = r.right != r.left, height = r.top != r.bottom;
    const auto at = [](double x, double y) { return QPoint(RoundToInt(x), RoundToInt(y)); };
    std::vector<QPoint> out;
    // For x 0..100, y 0..50, zoom 2 and g 4, the corners are (-4, 104), (-4, -4), (204, 104) and
    // (204, -4).
    if (width && height)
        out.insert(out.end(), {at(L - g, T + g), at(L - g, B - g), at(R + g, T + g), at(R + g, B - g)});
    if (height)
        out.insert(out.end(), {at((L + R) / 2, T + g), at((L + R) / 2, B - g)});
    if (width)
        out.insert(out.end(), {at(L - g, (T + B) / 2), at(R + g, (T + B) / 2)});
    return out;
}

std::vector<TransformIcon> TransformIconSquares(const GlyphRect& rect, double zoom, int s, QPoint centre,
                                                bool dragging)
{
    const GlyphRect r = NormalizedSelection(rect);
    if (r.left == r.right || r.top == r.bottom)
        return {};
    const int L = RoundToInt(r.left * zoom), R = RoundToInt(r.right * zoom);
    const int T = RoundToInt(r.top * zoom), B = RoundToInt(r.bottom * zoom);
    // The position is a square's lower-left corner, so half the size is taken off to centre it on
    // the middle of the edge.
    const int midX = (L + R) / 2 - s / 2, midY = (T + B) / 2 - s / 2;
    std::vector<TransformIcon> out;
    if (!dragging) {
        // The squares touch the frame from outside: those left of it or below it step back by s,
        // those right of it or above it start on the edge. The icon number travels with the entry,
        // as the list order differs from it.
        out = {{0, {L - s, T}},    {1, {R, T}},    {2, {R, B - s}},    {3, {L - s, B - s}},
               {5, {R, midY}},     {6, {midX, B - s}}, {7, {L - s, midY}}, {8, {midX, T}}};
    }
    // Follows the transformation centre, which need not be the middle of the rectangle.
    out.push_back({4, {RoundToInt(centre.x() * zoom - s / 2), RoundToInt(centre.y() * zoom - s / 2)}});
    return out;
}
