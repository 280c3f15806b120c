#pragma once
// The selection operations of the mouse: picking a point under the cursor,
// selecting a contour, a segment or what a rubber band covers, extending a
// selection along a contour, and snapping a point to the grid. The cursor is
// given in logical pixels of the view (font units times the zoom, y up).

#include "editor/PointHitTest.h"
#include "geometry/GlyphPoint.h"
#include "geometry/ViewScale.h"
#include "model/CharData.h"

#include <QPoint>

#include <vector>

// Each coordinate to the nearest multiple of the grid, a half-way value going
// up (towards positive infinity); nothing for a grid of 1 or less.
void SnapPointToGrid(int gridSize, QPoint& point);

// A font-unit coordinate of a logical one: logical / zoom, halves away from zero.
int LogicalToFontUnit(int logical, double zoom);

// A square of `pixels` 96-dpi pixels each side of a point, grown with the
// screen's resolution.
PointBox PixelBox(const ViewScale& view, int pixels);
// The point under the cursor within `pixels` (the highest such index, a
// contour being drawn closing on its first point); -1 when none.
int PointAt(const std::vector<CGlyphPoint>& outline, QPoint cursor, int pixels, const ViewScale& view);
// Within 3 pixels, else within 4: the lookup of a press.
int FindPressedPoint(const std::vector<CGlyphPoint>& outline, QPoint cursor, const ViewScale& view);

// The first and last index of the contour holding `index`.
struct ContourSpan {
    int first = 0;
    int last = -1;
};
ContourSpan ContourOf(const std::vector<CGlyphPoint>& outline, int index);

// Selects every point of the contour holding `index`; with insideToo also
// every other contour lying wholly inside it.
void SelectContourAt(std::vector<CGlyphPoint>& outline, int index, bool insideToo = false);
// Selects (or clears) the segment holding the point: back to the nearest
// on-curve point and forward to the next one, both included.
void SelectSegmentAt(std::vector<CGlyphPoint>& outline, int index);
void DeselectSegmentAt(std::vector<CGlyphPoint>& outline, int index);

// What a rubber band selects; the rectangle is normalised and half-open
// (minimum edges inside, maximum edges outside). True when anything was
// selected; then the selection rectangle (and, when one was found, the
// transformation centre) follow.
enum class BandRule { Points, ContoursTouching, ContoursInside };
bool SelectByRect(CCharData& glyph, const GlyphRect& rect, BandRule rule);
bool SelectPointsInRect(CCharData& glyph);
bool SelectContoursTouchingRect(CCharData& glyph);
bool SelectContoursInsideRect(CCharData& glyph);

// Shift-click: the unselected run from `index` to the nearest selected point
// of its contour, the shorter way (forwards on a tie; the other way with
// otherWay) becomes selected; only the point when the contour has no other
// selected point.
void ExtendSelectionAlongContour(std::vector<CGlyphPoint>& outline, int index, bool otherWay);

void ClearSelectedFlags(std::vector<CGlyphPoint>& outline);
int CountSelected(const std::vector<CGlyphPoint>& outline);

// After a finished shape or path: whether the tool goes back to select. The
// tool chosen twice inverts the continue setting.
bool ToolReturnsToSelect(bool paletteToolContinue, bool toolChosenTwice);
