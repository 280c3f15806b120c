/*
 * Turns outline points and selection edges from font units into rounded logical pixels and tests
 * the cursor against small boxes around them. The point searches walk the outline in index order,
 * three of them through one shared first-match loop. GetSelectToolCursor combines the parts: it
 * zooms the glyph's selection rectangle, places handle spots around it and tries centre, size
 * handles, icons and move areas in turn, so the first match decides. No state is kept between
 * calls.
 */
#include "editor/PointHitTest.h"

#include "editor/HitTest.h"
#include "geometry/ContourNavigation.h"
#include "geometry/CurveMath.h"

#include <algorithm>
#include <functional>

namespace {

// The + 1 keeps the box symmetric about the point's own pixel: a half-size of 3 around px = 10
// takes 7 to 13.
bool inPointBox(const CGlyphPoint& point, double zoom, QPoint cursor, PointBox box)
{
    const int px = ZoomedUnit(point.x, zoom);
    const int py = ZoomedUnit(point.y, zoom);
    return cursor.x() >= px - box.a && cursor.x() < px + box.a + 1 && cursor.y() >= py - box.b
        && cursor.y() < py + box.b + 1;
}

// Gives the lowest matching index, or -1 when nothing matches or the outline is empty. The filter
// runs first, so points it rejects are never zoomed.
int firstHit(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box,
             const std::function<bool(const CGlyphPoint&)>& takesPart)
{
    for (size_t i = 0; i < outline.size(); ++i) {
        if (takesPart(outline[i]) && inPointBox(outline[i], zoom, cursor, box))
            return int(i);
    }
    return -1;
}

// The two axes are scaled separately because the horizontal and vertical resolution can differ.
PointBox scaled(const ViewScale& scale, int px)
{
    return {RoundToFontUnit(scale.ScaledX(px)), RoundToFontUnit(scale.ScaledY(px))};
}

// The selection rectangle and its middles in logical pixels.
struct SelectionBox {
    int L, R, B, T, Mx, My;
    // Judged on rounded pixels: edges at 100 and 104 units with zoom 0.1 both become 10, so such a
    // selection counts as having no width.
    bool wide() const { return L != R; }
    bool high() const { return B != T; }
};

SelectionBox selectionBox(const GlyphRect& rect, double zoom)
{
    SelectionBox box{ZoomedUnit(rect.left, zoom), ZoomedUnit(rect.right, zoom), ZoomedUnit(rect.bottom, zoom),
                     ZoomedUnit(rect.top, zoom), 0, 0};
    // The middles come from the rounded edges and drop the fraction: edges 10 and 15 give 12.
    box.Mx = (box.L + box.R) / 2;
    box.My = (box.B + box.T) / 2;
    return box;
}

struct HandleSpot {
    int x, y, type, cursor;
};

// Spots are tested in the order they are added, so a corner wins where boxes overlap. A selection
// without width gets only its top and bottom handles, one without height only left and right, and
// a single point none.
std::optional<SelectToolCursor> sizeHandle(const SelectionBox& s, const HandleSizes& z, QPoint cursor)
{
    const int dx = z.distanceXY.a, dy = z.distanceXY.b;
    std::vector<HandleSpot> spots;
    if (s.wide() && s.high()) {
        spots.insert(spots.end(), {{s.L - dx, s.B - dy, 7, HandleCode::ScaleCornerFalling},
                                   {s.R + dx, s.T + dy, 3, HandleCode::ScaleCornerFalling},
                                   {s.L - dx, s.T + dy, 1, HandleCode::ScaleCornerRising},
                                   {s.R + dx, s.B - dy, 5, HandleCode::ScaleCornerRising}});
    }
    if (s.high()) {
        spots.insert(spots.end(), {{s.Mx, s.B - dy, 6, HandleCode::ScaleVertical}, {s.Mx, s.T + dy, 2, HandleCode::ScaleVertical}});
    }
    if (s.wide()) {
        spots.insert(spots.end(), {{s.L - dx, s.My, 8, HandleCode::ScaleHorizontal}, {s.R + dx, s.My, 4, HandleCode::ScaleHorizontal}});
    }
    for (const HandleSpot& spot : spots) {
        if (PtNearHandle(spot.x, spot.y, z.handle, cursor))
            return SelectToolCursor{spot.cursor, spot.type};
    }
    return std::nullopt;
}

// The rotate and skew icons of the transform box, each half an icon square.
std::optional<SelectToolCursor> iconHandle(const SelectionBox& s, const HandleSizes& z, QPoint cursor)
{
    // Icons reach equally far out on opposite sides. With an offset of 32 and a half icon of 16,
    // the left one covers L - 32 to L - 17 and the right one R + 16 to R + 31. The lower ones add
    // h because PtInHandleRect extends downwards from the given y.
    const int ox = z.iconOffset.a, oy = z.iconOffset.b;
    const int w = z.iconSize.a / 2, h = z.iconSize.b / 2;
    const HandleSpot spots[] = {
        {s.L - ox, s.B + h - oy, 7, HandleCode::Rotate},
        {ox + s.R - w, s.T + oy, 3, HandleCode::Rotate},
        {s.L - ox, s.T + oy, 1, HandleCode::Rotate},
        {ox + s.R - w, s.B + h - oy, 5, HandleCode::Rotate},
        {s.Mx - z.iconSize.a / 4, s.B + h - oy, 6, HandleCode::SkewHorizontal},
        {s.Mx - z.iconSize.a / 4, s.T + oy, 2, HandleCode::SkewHorizontal},
        {s.L - ox, s.My + z.iconSize.b / 4, 8, HandleCode::SkewVertical},
        {ox + s.R - w, s.My + z.iconSize.b / 4, 4, HandleCode::SkewVertical},
    };
    for (const HandleSpot& spot : spots) {
        if (PtInHandleRect(spot.x, spot.y, w, h, cursor))
            return SelectToolCursor{spot.cursor, spot.type};
    }
    return std::nullopt;
}

} // namespace

int ZoomedUnit(double value, double zoom)
{
    return RoundToFontUnit(value * zoom);
}

int HitTestPoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box)
{
    // FindLastContourStart is not called for an empty outline; the loop then has nothing to visit
    // and -1 is returned.
    const int lastStart = outline.empty() ? -1 : FindLastContourStart(outline);
    int hit = -1;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (!inPointBox(outline[i], zoom, cursor, box))
            continue;
        if (int(i) == lastStart)
            return lastStart;
        // Later hits overwrite earlier ones: with points 2 and 5 under the cursor the result is 5,
        // unless the last contour starts at 2.
        hit = int(i);
    }
    return hit;
}

int HitTestOnCurvePoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box)
{
    return firstHit(outline, zoom, cursor, box, [](const CGlyphPoint& p) { return p.IsOnCurve(); });
}

int HitTestOffCurvePoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box)
{
    return firstHit(outline, zoom, cursor, box, [](const CGlyphPoint& p) { return !p.IsOnCurve(); });
}

int HitTestSelectedPoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box)
{
    return firstHit(outline, zoom, cursor, box,
                    [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::Selected); });
}

std::vector<uint16_t> CollectPointsAt(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor,
                                      PointBox box)
{
    std::vector<uint16_t> hits;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (inPointBox(outline[i], zoom, cursor, box))
            hits.push_back(uint16_t(i));
    }
    return hits;
}

bool PtInHandleRect(int x, int y, int w, int h, QPoint cursor)
{
    int left = x, right = x + w;
    // Both bounds are shifted by one so that row y itself is inside: y = 10 with h = 4 takes 7 to
    // 10. Negative sizes are handled by the swaps below, and a zero size hits nothing.
    int bottom = y - h + 1, top = y + 1;
    if (right < left)
        std::swap(left, right);
    if (top < bottom)
        std::swap(bottom, top);
    return cursor.x() >= left && cursor.x() < right && cursor.y() >= bottom && cursor.y() < top;
}

bool PtNearHandle(int x, int y, PointBox half, QPoint cursor)
{
    // There is no + 1 here, unlike inPointBox: a half-size of 4 around x = 10 takes 6 to 13, and a
    // half-size of 0 takes nothing.
    return cursor.x() >= x - half.a && cursor.x() < x + half.a && cursor.y() >= y - half.b
        && cursor.y() < y + half.b;
}

HandleSizes HandleSizes::At(const ViewScale& scale)
{
    // The values go to the fields by position, so their order must follow the declaration of
    // HandleSizes.
    return {scaled(scale, 3), scaled(scale, 4), scaled(scale, 10), scaled(scale, 32), scaled(scale, 32)};
}

SelectToolCursor GetSelectToolCursor(const CCharData& glyph, const ViewScale& scale, QPoint cursor, bool rotateBox,
                                     bool insideRectMoves)
{
    const HandleSizes z = HandleSizes::At(scale);
    const double zoom = scale.zoom;
    const SelectionBox s = selectionBox(glyph.m_Edit->m_rcSelection, zoom);
    if (rotateBox) {
        // Centres a box of a quarter icon on the transformation centre: an icon size of 32 gives 8
        // pixels, started 4 to the left and 4 above.
        const int cx = RoundToFontUnit(glyph.m_Edit->m_TransformCenterX * zoom - z.iconSize.a / 8);
        const int cy = RoundToFontUnit(glyph.m_Edit->m_TransformCenterY * zoom + z.iconSize.b / 8);
        if (PtInHandleRect(cx, cy, z.iconSize.a / 4, z.iconSize.b / 4, cursor))
            return {HandleCode::Centre, std::nullopt};
    }
    if (std::optional<SelectToolCursor> handle = sizeHandle(s, z, cursor))
        return *handle;
    // Rotating and skewing are offered only for a selection with both width and height.
    if (rotateBox && s.wide() && s.high()) {
        if (std::optional<SelectToolCursor> icon = iconHandle(s, z, cursor))
            return *icon;
    }
    if (insideRectMoves) {
        // The marker margin lets the edge points' markers be grabbed and gives a flat selection
        // some thickness: L = R = 50 with a margin of 3 takes 47 to 53, both ends included.
        if (cursor.x() >= s.L - z.marker.a && cursor.x() <= s.R + z.marker.a && cursor.y() >= s.B - z.marker.b
            && cursor.y() <= s.T + z.marker.b)
            return {HandleCode::Move, std::nullopt};
    } else if (HitTestCurrentOutline(glyph.m_Outline, 10, cursor.x(), cursor.y(), scale)) {
        return {HandleCode::Move, std::nullopt};
    }
    // This grip is wider than a size handle, and it is also tried after the rectangle test has
    // failed, so a selected point can still be caught from slightly outside the rectangle.
    const PointBox grip{z.handle.a + scaled(scale, 2).a, z.handle.b + scaled(scale, 2).b};
    if (HitTestSelectedPoint(glyph.m_Outline, zoom, cursor, grip) >= 0)
        return {HandleCode::Move, std::nullopt};
    return {HandleCode::None, std::nullopt};
}
