#pragma once
// The enhanced metafile of an outline that other programs paste: one figure
// per contour, drawn with documented records only (header, mapping mode and
// extents, stock pen and brush, fill mode, MOVETOEX and POLYLINETO16 /
// POLYBEZIERTO16 runs, end of file). One logical unit is one font unit with
// y pointing up; every closed contour is drawn back to its start point, by a
// line or, when it ends on a control point, by its closing curve.

#include "geometry/GlyphPoint.h"

#include <QByteArray>

#include <vector>

// Empty when nothing is drawable: no points, or a drawing without width or
// height. The frame gives the em (ascent + descent) a height of 4 inches.
QByteArray WriteOutlineEmf(const std::vector<CGlyphPoint>& points, int ascent, int descent);

namespace EmfRecord {
inline constexpr uint32_t Header = 1;
inline constexpr uint32_t PolyBezier16 = 85;
inline constexpr uint32_t Polygon16 = 86;
inline constexpr uint32_t Polyline16 = 87;
inline constexpr uint32_t PolyBezierTo16 = 88;
inline constexpr uint32_t PolylineTo16 = 89;
inline constexpr uint32_t PolyPolyline16 = 90;
inline constexpr uint32_t PolyPolygon16 = 91;
inline constexpr uint32_t SetWindowExtEx = 9;
inline constexpr uint32_t SetViewportExtEx = 11;
inline constexpr uint32_t Eof = 14;
inline constexpr uint32_t SetMapMode = 17;
inline constexpr uint32_t SetPolyFillMode = 19;
inline constexpr uint32_t MoveToEx = 27;
inline constexpr uint32_t SelectObject = 37;
inline constexpr uint32_t Ellipse = 42;
inline constexpr uint32_t Rectangle = 43;
inline constexpr uint32_t LineTo = 54;
inline constexpr uint32_t BeginPath = 59;
inline constexpr uint32_t EndPath = 60;
inline constexpr uint32_t Signature = 0x464D4520; // " EMF"
} // namespace EmfRecord
