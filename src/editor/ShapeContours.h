#pragma once
// The contours the rectangle and ellipse tools add to a glyph. A shape runs
// the way its variant says when the variant was picked from the sub tool bar;
// otherwise it runs against the contours it lies in: counter-clockwise (an
// outer contour) inside an even number of them, clockwise (a hole) inside an
// odd number. A contour counts only when all four probe points of the shape
// lie in it.

#include "model/CharData.h"

// Both take two opposite corners in font units, in any order, and append one
// closed contour to the glyph's outline; a shape of no width or height is
// appended as it is.
void AddRectangleContour(CCharData& glyph, int x1, int y1, int x2, int y2);
void AddEllipseContour(CCharData& glyph, int x1, int y1, int x2, int y2);

// Whether a new shape with these probe points runs counter-clockwise: the
// variant's bit when it was picked, else by the existing contours.
bool ShapeRunsCounterClockwise(const CCharData& glyph, uint8_t variant, const int (&probes)[4][2]);

// Clears the mark a segment drag leaves on the control points it shaped;
// true when a point had it.
bool ClearCurveConversionMarks(CCharData& glyph);
