#pragma once
// A handle pulled back onto its anchor sits on the same spot as the anchor:
// a click there means the anchor, so that the point can still be picked.

#include "geometry/GlyphPoint.h"

#include <vector>

// For an off-curve point at the same place as the on-curve point before it
// (or, after another off-curve point, as the next point of its contour), that
// point; otherwise `index` itself.
int PreferCoincidentAnchor(const std::vector<CGlyphPoint>& outline, int index);
