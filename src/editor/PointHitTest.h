#pragma once
// What lies under the cursor in the editing view: outline points, the
// selection's handles and the cursor the select and transform-box tools show
// over the selection. The cursor is in logical pixels (a font-unit value times
// the zoom, rounded half away from zero, y upwards, glyph origin at 0, 0).
// Every box is half-open like the platform's point-in-rectangle test: a box
// of half-size a around p takes p - a .. p + a, not p + a + 1.

#include "editor/SelectionHandles.h"
#include "geometry/GlyphPoint.h"
#include "geometry/ViewScale.h"
#include "model/CharData.h"

#include <QPoint>

#include <cstdint>
#include <optional>
#include <vector>

// A font-unit coordinate in logical pixels.
int ZoomedUnit(double value, double zoom);

// Half-sizes of a point box, in logical pixels.
struct PointBox {
    int a = 3;
    int b = 3;
};

// The highest point whose box holds the cursor; a hit on the start of the
// last contour wins at once, so that a contour being drawn can be closed on
// its first point. -1 when nothing is hit.
int HitTestPoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box);
// The first on-curve, control or selected point under the cursor.
int HitTestOnCurvePoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box);
int HitTestOffCurvePoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box);
int HitTestSelectedPoint(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor, PointBox box);
// Every point under the cursor, in index order.
std::vector<uint16_t> CollectPointsAt(const std::vector<CGlyphPoint>& outline, double zoom, QPoint cursor,
                                      PointBox box);

// The cursor in the rectangle from (x, y) spanning w pixels towards greater x
// and h pixels towards smaller y.
bool PtInHandleRect(int x, int y, int w, int h, QPoint cursor);
// The cursor in the box of half-sizes `half` around (x, y).
bool PtNearHandle(int x, int y, PointBox half, QPoint cursor);

// The view's marker sizes in screen pixels, grown with the resolution.
struct HandleSizes {
    PointBox marker;     // point marker half-size (3 px)
    PointBox handle;     // selection-handle half-size (4 px)
    PointBox distanceXY; // handle distance outside the selection (10 px)
    PointBox iconOffset; // handle icon offset (32 px)
    PointBox iconSize;   // handle icon size (32 px)

    static HandleSizes At(const ViewScale& scale);
};

// Handle types: 1 top-left, then clockwise to 8 left ("top" being the
// maximum y).
struct SelectToolCursor {
    // A cursor code of HandleCode (editor/SelectionHandles.h).
    int cursorId = HandleCode::None;
    std::optional<int> handleType;
};

// The cursor over the glyph's selection: the transformation centre (with the
// rotate box), the size handles, the rotate and skew icons (with the rotate
// box), the move cursor inside the selection and over selected points.
// `insideRectMoves` is the "bEnableInternalClickSelRect" setting: with it off
// only selected segments and points move.
SelectToolCursor GetSelectToolCursor(const CCharData& glyph, const ViewScale& scale, QPoint cursor, bool rotateBox,
                                     bool insideRectMoves);
