#pragma once
// The outline side of the Edit menu's deletions and of the point context
// menu: deleting the selected points or the contours that hold them, and
// making one point a corner, a smooth point or its contour's start.

#include "geometry/GlyphPoint.h"

#include <vector>

bool HasSelectedPoint(const std::vector<CGlyphPoint>& outline);
// Some finished contour has all of its points selected.
bool HasSelectedWholeContour(const std::vector<CGlyphPoint>& outline);
// The outline is empty or its last point ends a contour: the next point a
// drawing tool places starts a new contour.
bool EndsWithFinishedContour(const std::vector<CGlyphPoint>& outline);

// Deletes the selected points one by one, each contour repaired as it goes.
void DeleteSelectedPoints(std::vector<CGlyphPoint>& outline);
// Removes every contour that holds a selected point; a run with no start
// flag before it is taken from the outline's first point, one with no end
// flag after it to the outline's last.
void DeleteSelectedContours(std::vector<CGlyphPoint>& outline);

// Point i is on-curve, its contour neighbours both exist and are control
// points, and it has (corner) or lacks (smooth) the smooth flag.
bool CanMakeCornerPoint(const std::vector<CGlyphPoint>& outline, int i);
bool CanMakeSmoothPoint(const std::vector<CGlyphPoint>& outline, int i);
// Turns both handles of point i onto the line through it parallel to the
// line from its previous to its next handle, keeping their lengths (a
// handle lying on the point takes the other's length; coincident handles
// become horizontal), and marks it smooth. False, nothing changed, when it
// cannot be made smooth or a handle would leave the edit range.
bool MakeSmoothPoint(std::vector<CGlyphPoint>& outline, int i);

// Point i is an on-curve point other than its contour's start, and walking
// forward from it an end flag comes before another start flag.
bool CanMakeContourStart(const std::vector<CGlyphPoint>& outline, int i);
// Rotates the contour in place so that it begins at point i; false when it
// cannot.
bool MakeContourStart(std::vector<CGlyphPoint>& outline, int i);
