#pragma once
// Traced outlines set against their bitmap and against libpotrace's outline
// of the same bitmap: both filled back on the image's pixel grid, and the
// pixels where a fill and the ink disagree counted.

#include "bitmap/Dib.h"
#include "geometry/GlyphPoint.h"

#include <QImage>
#include <QPainterPath>

#include <vector>

// The outline's path on the image's pixel grid (top row first), points at
// pixel centres as the tracer gives them, or, with a scale and a descent,
// in font units as the outline was scaled into a glyph.
QPainterPath TracedOutlinePath(const std::vector<CGlyphPoint>& outline, int height, double scale = 1,
                               int descent = 0);
// libpotrace's outline of the image (ambiguous corners joined to black, as
// our tracer joins them; every contour kept, or with a speck size, the
// specks and holes of at most that many pixels dropped), on the same grid.
// With a scale, every point rounded to whole font units at that many units
// a pixel first, as a glyph holds it.
QPainterPath PotraceOutlinePath(const CDib& image, int* pathCount = nullptr, int turdSize = 0,
                                double unitsPerPixel = 0);
// The path filled without antialiasing, white background.
QImage FillPath(const QPainterPath& path, int width, int height);
// Pixels where the fill disagrees with the image's ink.
int InkMismatches(const CDib& image, const QImage& fill);
// Of those, the pixels away from the ink's edge: every pixel within two of
// it has its colour, so the outline cuts into the ink, or bulges out of it,
// by more than a pixel and a half there.
int DeepMismatches(const CDib& image, const QImage& fill);
