#pragma once
// Paints a glyph's outline as a filled shape into a square cell: the one
// routine every table and preview that shows glyphs as shapes uses. It draws
// nothing else; frames, marks and labels belong to the callers.
//
// The em box (ascent + descent of the document) is fitted into cellSize
// pixels with its top-left corner at (left, top); the baseline lies ascent
// below the top. With inset the em box shrinks by 2 pixels at 96 dpi on each
// side without moving: callers that want the glyph 2 pixels inside the cell
// add CScreenDpi::ScaleX(2) and ScaleY(2) to left and top themselves.
// Closed contours are filled by the non-zero winding rule and stroked with a
// one-pixel pen; a last contour still being drawn is only stroked. The
// painter's state is left as it was.

#include "geometry/GlyphPoint.h"
#include "platform/ColorRef.h"

#include <vector>

class CKivrelDoc;
class QPainter;

void DrawGlyphOutlineInCell(QPainter& painter, const std::vector<CGlyphPoint>* outline, int left, int top,
                            bool antiAliased, const CKivrelDoc* doc, int cellSize, COLORREF colour, bool inset);
