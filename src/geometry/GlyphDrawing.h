#pragma once
// Drawing an outline scaled into a painter's device: printed glyph sheets and
// the glyph grids of the pickers. Closed contours are filled by the non-zero
// winding rule; a last contour still being drawn is stroked only.

#include "geometry/GlyphPoint.h"

#include <QPen>

#include <vector>

class QPainter;

// Draws the outline at size s for an em of ascent + descent, its origin at
// (originX, originY). With flip the ascent line lies at originY and y grows
// downwards, as on screen; without it the baseline lies ascent * s / em above
// originY. Coordinates are mapped in integer arithmetic, each quotient
// truncated. With fill the closed contours are filled black, else only
// stroked; the pen is the given one or a black cosmetic pen. Nothing is drawn
// for an em of 0.
void DrawGlyphOutlineScaled(QPainter& painter, const std::vector<CGlyphPoint>& outline, int ascent, int descent,
                            int originX, int originY, int size, bool flip, bool fill, const QPen* pen = nullptr);

// The four edges of a rectangle, from (left, top) down, across, up and back.
void DrawRectOutline(QPainter& painter, int left, int top, int right, int bottom);
