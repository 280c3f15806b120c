#pragma once
// The selection state of a glyph (selection rectangle, whether the selection
// can be transformed, the transformation centre) and the small services the
// editing tools call between edits: which contour lies inside which, snapping
// a line to 45 degrees, projecting a handle onto its line, the zoom history.

#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"
#include "model/CharData.h"

#include <QPoint>

#include <cstddef>
#include <vector>

// Stores the bounds of the selected points as the selection rectangle; false,
// the rectangle unchanged, when no point is selected.
bool CalcSelectionRect(CCharData& glyph);
// Whether two selected points lie at different positions.
bool CanTransformSelection(const std::vector<CGlyphPoint>& outline);
// The centre of the selection rectangle, each coordinate truncated toward zero.
void ResetTransformCenter(CCharData& glyph);
// Recomputes the selection state; non-zero when the glyph now has a
// transformable selection. resetCenter puts the centre in the middle of it.
int UpdateSelection(CCharData& glyph, int resetCenter);
bool HasMultiplePointsSelected(const std::vector<CGlyphPoint>& outline);

// Whether contour B (firstB..lastB) lies wholly inside the area of contour A;
// false when either contour encloses no area.
bool IsContourInsideContour(const std::vector<CGlyphPoint>& outline, size_t firstA, size_t lastA, size_t firstB,
                            size_t lastB);

// The end point (x1, y1) moved so that the line from (x0, y0) runs at a
// multiple of 45 degrees; unchanged when the line is already level or plumb.
QPoint SnapLineTo45Degrees(int x0, int y0, int x1, int y1);

// b projected onto the line from p through a: a handle that keeps its
// direction from p and takes b's length along it.
CDBPoint ProjectPointOntoLine(const CDBPoint& p, const CDBPoint& a, const CDBPoint& b);

// Removes from the end of the zoom history every entry that the new zoom
// does not exceed by more than 5 %.
void TrimZoomHistory(std::vector<double>& history, double zoom);
