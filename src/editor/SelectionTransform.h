#pragma once
// Moving, scaling, rotating and skewing the selected part of a glyph, moving
// one point with its handles, and keeping smooth points smooth meanwhile.
//
// Every operation works on the glyph record's outline and transformation
// centre and stores rounded results (half away from zero) in the 16-bit
// coordinates. A transform whose results would leave the edit range
// (-20000..20000 on both axes) is refused as a whole: it returns false and
// leaves the outline as it was.

#include "geometry/GlyphPoint.h"
#include "model/CharData.h"

#include <QPoint>

#include <array>
#include <optional>
#include <vector>

inline constexpr int kEditRangeMin = -20000;
inline constexpr int kEditRangeMax = 20000;
bool IsCoordInRange(int v);
bool IsPointInRange(int x, int y);

// Whether the point takes part in a transform of the selection: selected
// points do, and unselected control points next to a selected on-curve point
// (with smoothOnly, only next to a selected smooth point).
bool IsPointMovedBySelection(const std::vector<CGlyphPoint>& outline, int index, bool smoothOnly);

// 2 * anchor - p.
QPoint ReflectPointThrough(const QPoint& anchor, const QPoint& p);
// The point across the anchor from the handle, on the handle's line, at the
// opposite point's distance from the anchor; the opposite point itself when
// the handle lies on the anchor.
QPoint KeepHandleOpposite(const QPoint& anchor, const QPoint& handle, const QPoint& opposite);
// Turns the unselected handle across each smooth point to stay in line with
// the point's selected handle. False, changing nothing, when a turned handle
// would leave the edit range.
bool KeepSmoothHandlesAligned(std::vector<CGlyphPoint>& outline);

// Moves the selection with all handles of its on-curve points.
bool MoveSelection(CCharData& glyph, int dx, int dy);
void MoveTransformCenter(CCharData& glyph, int dx, int dy);
// Scales about (cx, cy) by numX / denX and numY / denY; the centre scales
// with it. False for a zero denominator.
bool ScaleSelection(CCharData& glyph, int cx, int cy, int numX, int denX, int numY, int denY);
// About the transformation centre, angles in degrees (counter-clockwise with y
// upwards). An angle below 1e-11 in size changes nothing and gives false.
bool RotateSelection(CCharData& glyph, double angle);
// Points right of the centre rise for a positive angle.
bool SkewSelectionVertically(CCharData& glyph, double angle);
// Points above the centre move left for a positive angle.
bool SkewSelectionHorizontally(CCharData& glyph, double angle);

// The mouse forms: the moving points are recomputed from the drag copy (the
// outline when the drag began), so that rounding never accumulates.
bool DragRotateSelection(CCharData& glyph, const std::vector<CGlyphPoint>& dragCopy, int grabX, int grabY,
                         int currentX, int currentY);
bool DragSkewSelectionVertically(CCharData& glyph, const std::vector<CGlyphPoint>& dragCopy, int grabX, int grabY,
                                 int currentX, int currentY);
bool DragSkewSelectionHorizontally(CCharData& glyph, const std::vector<CGlyphPoint>& dragCopy, int grabX,
                                   int grabY, int currentX, int currentY);
// Where a drag would put (px, py): for drawing the selection box ahead.
QPoint CalcRotatedPoint(const CCharData& glyph, int grabX, int grabY, int currentX, int currentY, int px, int py);
QPoint CalcVerticalSkewPoint(const CCharData& glyph, int grabX, int grabY, int currentX, int currentY, int px,
                             int py);
QPoint CalcHorizontalSkewPoint(const CCharData& glyph, int grabX, int grabY, int currentX, int currentY, int px,
                               int py);

// The corners, edge middles and centre of the selection rectangle: top row
// first, each row from left to right. Middles truncate toward zero.
std::array<QPoint, 9> GetSelectionAnchorPoints(const GlyphRect& rect);

// Moves one point to (x, y) in the coordinates chosen by setX and setY. An
// on-curve point takes its handles along; a handle of a smooth point turns the
// handle across: mirrored exactly with `mirror`, else at the length recorded
// when it was grabbed (its present length when nothing was recorded).
bool MovePointWithHandles(CCharData& glyph, int index, int x, int y, bool setX, bool setY, bool mirror = false,
                          std::optional<QPoint> recordedOpposite = std::nullopt);
// Moves the selected points of the lasso cut's piece.
bool MoveSelectedCutPoints(CCharData& glyph, int dx, int dy);
