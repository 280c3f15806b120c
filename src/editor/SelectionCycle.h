#pragma once
// Tab and Shift+Tab in the editing view: a single selected point hands the
// selection to its neighbour in the contour, a selected whole contour to the
// next or previous contour. Any other selection is left alone.

#include "geometry/GlyphPoint.h"

#include <vector>

enum class SelectionCycleResult { Unchanged, Point, Contour };

SelectionCycleResult CycleSelection(std::vector<CGlyphPoint>& outline, bool backwards);
