#pragma once
// The text parsers of the SVG reader, over the Latin-1 bytes of an attribute
// (only ASCII matters): the number scanner and blank skipper shared with the
// point lists of polylines and polygons, the path-data reader with its arc
// conversion, and the transform-list parser.

#include "exchange/SvgFigure.h"
#include "geometry/DBPoint.h"

#include <QByteArray>

#include <cstddef>
#include <vector>

// The first position at or after pos holding none of tab, LF, CR and space (a
// comma is not skipped).
size_t SvgSkipSpaces(const QByteArray& text, size_t pos);
// Copies the bytes of one number starting at pos into number (emptied first)
// and answers the position after them; an empty number means none stands there.
size_t SvgReadNumber(const QByteArray& text, size_t pos, QByteArray& number);
// The value of the longest leading numeric part of a text (blanks and a sign
// allowed before it), as the standard decimal conversion reads it; 0 when
// there is none. An overflowing value comes back as an infinity, which the
// import refuses, never as a silently wrong number.
double SvgLeadingNumber(const QByteArray& text);

// Appends the points of path data to points; current is the reader's current
// point, (0, 0) at the start of every path. A missing number ends the reading
// with the points added so far.
void ReadSvgPathData(const QByteArray& data, std::vector<CDBGlyphPoint>& points, CDBPoint& current);

// Appends the cubic pieces of an elliptical arc (at most a quarter turn each)
// from the start point, already in points, to the end point.
void ArcToBezier(std::vector<CDBGlyphPoint>& points, double x0, double y0, double x1, double y1, double cx, double cy,
                 double rx, double ry, double theta1, double dtheta, double phi);

// An affine map: x' = a·x + c·y + e, y' = b·x + d·y + f.
struct SvgMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
// The map that applies `first`, then `then`.
SvgMatrix ComposeSvgMatrices(const SvgMatrix& then, const SvgMatrix& first);
void MapSvgPoints(const SvgMatrix& matrix, std::vector<CDBGlyphPoint>& points);

// Maps every point through a transform list. A list without a complete entry,
// or a matrix entry abandoned by a stray byte, changes nothing.
void ApplySvgTransform(const QByteArray& transform, std::vector<CDBGlyphPoint>& points);
// The same transform list as one map, composed entry by entry in the order
// ApplySvgTransform applies them; the identity when it changes nothing.
SvgMatrix SvgTransformMatrix(const QByteArray& transform);
// Whether every entry of the list is a finite map that can be undone: a
// scale of 0 or a matrix of rank 1 flattens the shape to a line or a point.
bool SvgTransformInvertible(const QByteArray& transform);
