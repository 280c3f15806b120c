#pragma once
// Whole-contour edits of the retouch tool bar and the point popup menu:
// mirroring the wholly selected contours and finding the contour that
// encloses a position.

#include "geometry/ContourWalk.h"
#include "geometry/GlyphPoint.h"

#include <optional>
#include <vector>

// Mirrors every contour whose points are all selected about `centre` (x for a
// horizontal mirror, y for a vertical one) and reverses it, so that it keeps
// its winding. A mirror about a far centre can throw points out of the
// editable range: when any mirrored coordinate would leave -limit..limit the
// outline stays as it is. False when nothing was mirrored.
bool MirrorSelectedContours(std::vector<CGlyphPoint>& outline, bool horizontal, int centre, int limit);

// Of the finished contours enclosing (x, y), the one whose points lie
// nearest on average (the earlier one of equals; a mean of 32767 or more
// never counts); nothing when none encloses the position.
std::optional<ContourRange> FindContourAtPosition(const std::vector<CGlyphPoint>& outline, double x, double y);
