#pragma once
// The zoom arithmetic of the glyph frame's zoom commands. Scales are the
// view's pixels per font unit; step values are the zoom steps as percentages
// for a font of em units per em (integer division), compared with 100 times
// the scale.

#include <optional>
#include <vector>

std::vector<int> ZoomStepValues(int em);
// The first step value above the scale, the last one below it (a thousandth
// of a per cent counts as equal); none at either end.
std::optional<int> ZoomStepUp(double scale, int em);
std::optional<int> ZoomStepDown(double scale, int em);

// Zooming out goes no lower than this scale.
double ZoomOutFloor(int em);
// Zoom out without Shift: back to the last scale of the history (taken off
// it); with an empty history to 250 / em when that is below the scale, else
// to the floor. None when the scale is at the floor already.
std::optional<double> ZoomOutScale(double scale, int em, std::vector<double>& history);
