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
//
// Subroutines and seac let a small font ask for far more work than its bytes
// hold, glyph after glyph; a font is therefore read against one budget of
// operators that grows with its charstring bytes. A glyph that finds the
// budget spent ends where it stands, and the budget says so: the caller
// refuses the font rather than show it half drawn.

#include "formats/Type1Font.h"
#include "geometry/GlyphPoint.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct Type1Glyph {
    std::vector<CGlyphPoint> outline;
    int32_t advance = 0;
};

class Type1OperatorBudget {
public:
    // Operators a font may run for each byte of its charstrings and
    // subroutines, and at least.
    static constexpr uint64_t kPerByte = 32;
    static constexpr uint64_t kFloor = uint64_t{1} << 20;

    explicit Type1OperatorBudget(const CType1Font& font);
    // False, and exhausted from then on, when fewer operators are left.
    bool Spend(uint64_t operators);
    bool Exhausted() const { return m_Exhausted; }

private:
    uint64_t m_Left = 0;
    bool m_Exhausted = false;
};

// The functions without a budget argument read against a budget of their own
// for the one call.

// Interprets the charstring against the font's subroutines and, for seac,
// its other glyphs; `seacDepth` counts the seac levels above this glyph.
Type1Glyph InterpretType1CharString(const CType1Font& font, const QByteArray& charstring, int seacDepth = 0);
Type1Glyph InterpretType1CharString(const CType1Font& font, const QByteArray& charstring,
                                    Type1OperatorBudget& budget, int seacDepth = 0);

// The finished outline of one charstring: interpreted, its last contour
// closed, the repeated closing point dropped and smooth points marked.
Type1Glyph ReadType1Outline(const CType1Font& font, const QByteArray& charstring, int seacDepth = 0);
Type1Glyph ReadType1Outline(const CType1Font& font, const QByteArray& charstring, Type1OperatorBudget& budget,
                            int seacDepth = 0);

// Every charstring of that name read in turn: the last one wins. Empty when
// the font has no glyph of that name.
Type1Glyph ReadType1GlyphByName(const CType1Font& font, const QByteArray& name, int seacDepth = 0);
Type1Glyph ReadType1GlyphByName(const CType1Font& font, const QByteArray& name, Type1OperatorBudget& budget,
                                int seacDepth = 0);
