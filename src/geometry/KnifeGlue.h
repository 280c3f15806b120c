#pragma once
// The knife and glue tools: cutting contours along a straight line where it
// runs through ink, or joining them where it runs through empty space; the
// knife's fallback that opens a contour crossed once, so that the pen can go
// on drawing it; and the ruler's crossings with the outline.
//
// Lines are given in font units. Crossings near an existing on-curve point
// snap to it: the snap box is the view's point marker (3 pixels at 96 dots
// per inch) around the crossing, converted to font units by the zoom.

#include "geometry/DBGlyphPoint.h"
#include "geometry/DBPoint.h"
#include "geometry/GlyphPoint.h"
#include "geometry/ViewScale.h"

#include <vector>

// One crossing of a line with an outline: onPoint is 1 when it snapped to an
// on-curve point; index is that point, or the start of a crossed line, or the
// first control point of a crossed curve.
struct CROSSOVERPOINTINFO {
    int onPoint = 0;
    CDBPoint position;
    int index = -1;
};

// Knife and glue: true when the outline changed. Both clear the selection
// once the line crosses the outline at least twice.
bool CutContoursAlongLine(int x0, int y0, int x1, int y1, std::vector<CGlyphPoint>& outline, const ViewScale& view);
bool GlueContoursAlongLine(int x0, int y0, int x1, int y1, std::vector<CGlyphPoint>& outline,
                           const ViewScale& view);
bool CutOrGlueAlongLine(bool knife, double x0, double y0, double x1, double y1, std::vector<CGlyphPoint>& outline,
                        const ViewScale& view);

// Appends one record per crossing of the line with the outline's segments.
void CollectKnifeCrossings(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& outline,
                           const ViewScale& view, std::vector<CROSSOVERPOINTINFO>& crossings);
// The source with a selected on-curve point at every crossing (an existing
// on-curve point in the snap box is selected instead), contour ends rebuilt.
void InsertLineCrossings(double x0, double y0, double x1, double y1, const std::vector<CGlyphPoint>& source,
                         std::vector<CGlyphPoint>& result, const ViewScale& view);
// The cubic cut where the line (x0, y0, x1, y1) crosses it: the pieces'
// points without the curve's own ends (c1, c2, S1, c1, c2, S2, ..., c1, c2),
// the split points on-curve and selected. False when the line misses it.
bool SplitCurveAtLine(const double line[4], const CDBPoint& p0, const CDBPoint& c1, const CDBPoint& c2,
                      const CDBPoint& p3, std::vector<CDBGlyphPoint>& pieces);
// Whether (px, py) lies in the outline's filled area (non-zero winding); the
// test ray runs along the axis on which (rx, ry) lies farther away.
bool IsPointInsideOutline(double px, double py, double rx, double ry, const std::vector<CGlyphPoint>& outline);

// Cuts the contour holding on-curve points a < b into a..b and the rest, both
// closed by a straight edge from a to b. False when a contour ends between them.
bool SplitContourAtPoints(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& result, int a, int b);
// Splices the contour holding b into the one holding a (a < b) through a
// straight connection from a to b and back. False when both lie on one contour.
bool JoinContoursAtPoints(const std::vector<CGlyphPoint>& source, std::vector<CGlyphPoint>& result, int a, int b);

// The knife's fallback: opens the contour the line crosses nearest its start
// at that crossing and moves it to the end of the outline, unterminated.
bool KnifeOpenContour(int x0, int y0, int x1, int y1, std::vector<CGlyphPoint>& outline, const ViewScale& view);
bool FindNearestKnifeCrossing(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& outline,
                              const ViewScale& view, CROSSOVERPOINTINFO& record);
// The one contour opened at the line's first crossing with it.
bool OpenContourAtCrossing(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& contour,
                           std::vector<CGlyphPoint>& result, const ViewScale& view);
// The contour without point n and its two segments, starting at the first
// on-curve point after n and left open.
void OpenContourAtPoint(const std::vector<CGlyphPoint>& contour, int n, std::vector<CGlyphPoint>& result);

// The ruler: every crossing of the line with the outline, positions only.
void CollectLineOutlineCrossings(int x0, int y0, int x1, int y1, const std::vector<CGlyphPoint>& outline,
                                 std::vector<CROSSOVERPOINTINFO>& crossings);
