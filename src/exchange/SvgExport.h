#pragma once
// The SVG file of one glyph outline: one black path in font units, the view
// box as wide as the advance width and as high as ascent plus descent, y
// turned downwards from the ascent line. ASCII, CR LF line ends, no
// byte-order mark; the SVG import brings it back at the same coordinates.

#include "geometry/GlyphPoint.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// The path data: "M", "L" and "C" commands each followed by one space, "z "
// after a contour's last point.
QByteArray MakeSvgPathData(const std::vector<CGlyphPoint>& outline, uint16_t ascent);
QByteArray MakeSvgFileText(const std::vector<CGlyphPoint>& outline, uint16_t advanceWidth, uint16_t ascent,
                           uint16_t descent);
