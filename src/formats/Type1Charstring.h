#pragma once
// The Type 1 charstring interpreter: one glyph's charstring, with its
// subroutines, flex and seac, into outline points (on-curve 0x0001, cubic
// controls 0, contour start 0x0100, contour end 0x0200). Coordinates are font
// units; the FontMatrix is not applied.
//
// Malformed charstrings end early and keep what was drawn: every level stops
// at the end of its bytes, subroutine nesting stops at 10 levels, a glyph
// stops after a fixed number of operators, and more than 32 othersubr
// arguments, a full PostScript stack or a div by 0 end the glyph.

#include "formats/Type1Font.h"
#include "geometry/GlyphPoint.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct Type1Glyph {
    std::vector<CGlyphPoint> outline;
    int32_t advance = 0;
};

// Interprets the charstring against the font's subroutines and, for seac,
// its other glyphs; `seacDepth` counts the seac levels above this glyph.
Type1Glyph InterpretType1CharString(const CType1Font& font, const QByteArray& charstring, int seacDepth = 0);

// The finished outline of one charstring: interpreted, its last contour
// closed, the repeated closing point dropped and smooth points marked.
Type1Glyph ReadType1Outline(const CType1Font& font, const QByteArray& charstring, int seacDepth = 0);

// Every charstring of that name read in turn: the last one wins. Empty when
// the font has no glyph of that name.
Type1Glyph ReadType1GlyphByName(const CType1Font& font, const QByteArray& name, int seacDepth = 0);
