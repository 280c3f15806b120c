#pragma once
// The arithmetic of the drawing tools of the editing view, apart from the
// mouse: the corners of a dragged or sized shape, the closing of the contour
// being drawn, a freehand trace fitted into outline points, the lasso's
// selection and where a dropped cut piece goes. Font units unless a function
// says logical pixels (font units times the zoom, y up).

#include "editor/SelectionOps.h"
#include "geometry/GlyphPoint.h"
#include "model/CharData.h"

#include <QPoint>

#include <utility>
#include <vector>

// A shape drag from `press` to `mouse`: the second corner, and the first
// corner of the same shape centred on the press (the mirror of the second).
// With equal sides the side is the larger of the two distances, laid off
// from the press towards the mouse (a coordinate not past the press goes the
// negative way).
struct ShapeDragCorners {
    QPoint last;
    QPoint aux;
};
ShapeDragCorners ShapeDragCornersOf(QPoint press, QPoint mouse, bool equalSides);

// The corners of a shape of the size dialog's width and height at a click:
// the click is the top-left corner, or with `centred` the centre (half sizes
// at least 1).
std::pair<QPoint, QPoint> ShapeCornersOfSize(QPoint click, int width, int height, bool centred);

// The last contour has no end flag yet: a tool is still drawing it.
bool IsLastContourOpen(const std::vector<CGlyphPoint>& outline);
int LastContourSize(const std::vector<CGlyphPoint>& outline);

// The closing steps of the last contour: a curve left with one handle gets
// its second at the contour's start, and the last point becomes the end.
// An already closed contour is left as it is. False, changing nothing, when
// the contour has fewer than three points.
bool CloseLastContour(std::vector<CGlyphPoint>& outline);

// Whether point `index` belongs to an open last contour, the path being drawn.
bool IsOnOpenPath(const std::vector<CGlyphPoint>& outline, int index);
// Ends an open last contour that the eraser cut: the next click starts a new
// contour, so what is left is finished here. Left with fewer than three steps
// round it, it goes, as a closed contour cut that short goes, rather than be
// kept as a contour of no area the user never drew; otherwise it is closed.
void EndCutPath(std::vector<CGlyphPoint>& outline);

// The length of a trace, point to point.
double TraceLength(const std::vector<QPoint>& trace);

// A freehand trace (logical pixels) fitted into on-curve and control points
// and converted to font units at the zoom (halves away from zero); only the
// on-curve bit of the flags is set. Empty for an empty trace.
std::vector<CGlyphPoint> FitTraceToFontUnits(const std::vector<QPoint>& trace, double zoom);

// Appends a fitted pencil stroke to the outline. It starts a contour when the
// outline is empty or its last contour is closed, else it continues the open
// contour (with `skipFirst` its first point, lying on the contour's end, is
// left out). With `closing` the stroke's last point, which returns to the
// contour's start, is dropped and the new last point ends the contour.
void AppendPencilStroke(std::vector<CGlyphPoint>& outline, std::vector<CGlyphPoint> fitted, bool closing,
                        bool skipFirst);

// The lasso's selection: the points inside the polygon (font units; the last
// point joins the first, the non-zero winding rule decides), or the contours
// with a point inside, or the contours wholly inside. True when anything was
// selected.
bool SelectByPolygon(CCharData& glyph, const std::vector<QPoint>& polygon, BandRule rule);

// Drops the glyph's cut piece into its outline: moved out, the outline
// becomes the piece followed by the remainder; copied, the piece follows the
// unchanged contours. A contour still being drawn stays last either way. The
// piece and remainder are emptied.
void DropCutPiece(CCharData& glyph, bool moved);
