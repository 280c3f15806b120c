#pragma once
// Writing a glyph outline as a Type 2 charstring: an optional width, one
// moveto per contour, line runs as hlineto, vlineto or rlineto, curves as
// rrcurveto, then endchar. No hints, subroutine calls, flex or curve
// shorthands: the simplest charstring that draws the outline.

#include "formats/OutlinePointBox.h"
#include "geometry/GlyphPoint.h"

#include <cstdint>
#include <optional>
#include <vector>

// The clean-up every outline gets before it is encoded: repeated points and
// a closing point equal to the contour's start go. Points in the middle of a
// straight run, a contour's start among them, are kept.
void CleanOutlineForEncoding(std::vector<CGlyphPoint>& outline);

// Appends the charstring of the outline to `out`. `widthOperand` is the
// advance minus the Private DICT's nominalWidthX, given when the advance is
// not the Private DICT's defaultWidthX. Steps between points that pass the
// 16-bit range of a charstring number are written in pieces: moves and lines
// as collinear steps, curves cut in halves. The closing line of a contour that
// ends on-curve is left to the next moveto or endchar; a contour ending with
// control points gets its closing curve.
void EncodeType2Outline(const std::vector<CGlyphPoint>& outline, std::optional<int32_t> widthOperand,
                        std::vector<uint8_t>& out);

// The longest charstring readers accept (OpenType sanitisers refuse longer ones).
constexpr size_t kMaxCharstringBytes = 65535;

// The box of every point of the outline.
OutlinePointBox OutlinePointBounds(const std::vector<CGlyphPoint>& outline);
