#pragma once
// Fitting of traced pixel contours into glyph contours: corners squared off,
// a 5-point median, key points (extremes, corners, ends of long straight
// runs), straight stretches kept as single lines, curved stretches fitted by
// a least-squares quadratic B-spline, then the quadratic contour turned
// cubic. Also the two last steps on the way into a glyph: the noise limit
// and the scaling from pixels to font units. Headless, over point arrays.

#include "geometry/BmpPoint.h"
#include "geometry/GlyphPoint.h"

#include <vector>

// Settings of the fit and their defaults.
inline constexpr int kDefaultBSplineNumPoint = 2;   // 1..4
inline constexpr int kDefaultBSplineLineLimit = 40; // 10..100

// How far, in pixels, a fitted stretch may stray from the centres of the
// edge pixels it was traced through (before the median moved them): half a
// pixel, so that the outline, put half a pixel out onto the ink's edge,
// passes between each edge pixel's centre and its white neighbour's.
inline constexpr double kTraceFitTolerance = 0.5;
// Where the chain runs on smoothly and even the most control points leave
// the fit this far off, it is split all the same, at the cost of a kink;
// at a whole pixel whole runs of edge pixels fell on the wrong side.
inline constexpr double kTraceSmoothFitTolerance = 0.7;
// The most control points a stretch takes where it strays from its pixels.
inline constexpr int kTraceMostControls = 10;
// The shortest segment, in pixels, that the fit leaves between key points.
inline constexpr double kTraceMinSegment = 3.0;
// The shortest segment of a traced outline in font units.
inline constexpr double kTraceMinSegmentUnits = 3.0;

// The shortest part, in pixels, the fit splits a stretch into at a scale of
// `scale` font units a pixel: three units, but never more than the shortest
// segment between key points.
double TraceSplitMinPixels(double scale);

// Replaces one closed pixel contour by its fitted outline (on-curve points
// and cubic control points, 0x101 on the first point, 0x200 on the last),
// or empties it when fewer than 3 points remain after corner squaring.
// Stretches that stray from their pixels are split into parts no shorter
// than `splitMinPixels`.
void FitTracedContour(std::vector<CBmpPoint>& contour, int lineLimit, int controlSetting,
                      double splitMinPixels = kTraceMinSegment);

// Fits every contour of a traced outline (as the tracer delivers it) and
// answers their concatenation; a fitted contour of 2 points or fewer goes.
std::vector<CBmpPoint> FitTracedContours(const std::vector<CGlyphPoint>& traced, int lineLimit, int controlSetting,
                                         double splitMinPixels = kTraceMinSegment);

// The steps, open for tests.
void SquareTracedCorners(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out);
void MedianSmoothContour(std::vector<CBmpPoint>& contour);
void MarkKeyPoints(std::vector<CBmpPoint>& contour, int lineLimit);
void FitCurveSegments(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out, int controlSetting);
void KeepMarkedPoints(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out);
void ConvertBmpPointsToCubic(const std::vector<CBmpPoint>& in, std::vector<CBmpPoint>& out);

// Direction code 1..16 of a chord, counter-clockwise in sixteen sectors from
// the positive x axis; 0 for a zero chord.
int ChordDirectionCode(int dx, int dy);

// Indexes of the inner samples of a curved stretch from point `first` with
// `count` points: all inner points up to 100 points, else 98 spread evenly.
std::vector<int> CurveSampleIndexes(int first, int count);

// How many control points a curved stretch gets for k = setting + 2, given
// the squared distance of its ends: fewer for short stretches.
int ReducedControlCount(int k, long long squaredChord);

// The pixel-to-font-unit scale of a fit kind. Kind 0: the em box height over
// the image height; kind 1: the advance width over the image width
// (advanceWidth < 0: no editing view); other kinds 1. A zero or negative
// divisor or result gives 1, so no later step divides by zero.
double TraceFitScale(int fitKind, int imageWidth, int imageHeight, int originPlusDescent, int advanceWidth);

// The largest area in pixels of a contour that noise removal deletes.
int TraceNoiseLimit(int unitsPerEm, int threshold, double scale);

// Deletes the fitted contours whose area, by the shoelace formula over their
// points as they go into the glyph (moved half a pixel out onto the ink's
// edge), is at most `areaLimit` square pixels; true when one was deleted.
// Measured on the centres of the edge pixels, every contour lost half a
// pixel all round, and strokes a pixel or two wide, real ink above the
// limit, went as noise.
bool RemoveSmallTracedContours(std::vector<CBmpPoint>& fitted, int areaLimit);

// Font-unit coordinates outside this range are refused on the way in.
inline constexpr int kTraceCoordinateLimit = 20000;

// Appends every point scaled into font units (y lowered by the descent),
// the points of whole contours first moved half a pixel outward from the
// centres of the edge pixels onto the ink's edge; the handles of smooth
// joins take the whole units that keep them in line, and segments that end
// up shorter than kTraceMinSegmentUnits merge into their neighbours.
// False, appending nothing, when a point would leave
// -kTraceCoordinateLimit..kTraceCoordinateLimit.
bool ScaleBmpPointsToGlyph(const std::vector<CBmpPoint>& fitted, std::vector<CGlyphPoint>& glyph, double scale,
                           int descent);
