#pragma once
// Where the editing view's grid lines fall: a step in font units that grows
// with the zoom so that lines never crowd closer than a minimum spacing, and
// the multiples of that step inside the visible range, anchored at the glyph
// origin.

#include <vector>

// The step in font units, or 0 when no grid can be drawn: a grid size below 1
// (only a hand-edited setting gives one) would never advance the line loop.
int GridStep(int gridSize, bool adjust, int minPixels, double zoom);

// The multiples k * step lying strictly between lo and hi (font units).
std::vector<int> GridMultiples(int step, double lo, double hi);
