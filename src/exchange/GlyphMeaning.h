#pragma once
// Finds the glyph of one font that means what a glyph of another font
// means, for what a copy carries between fonts by glyph id (the second
// glyph of a kerning pair, the intermediate weight's glyph of font 2).
// Where both fonts are CID-keyed in one character collection (the same
// registry and ordering, not an Identity one), a glyph means its CID, which
// each font's charset gives; otherwise it means its character, and an
// unencoded vertical form the vertical form of its horizontal glyph's
// character. Glyph ids themselves never cross: two fonts that share codes
// may still order their glyphs differently.

#include <cstdint>
#include <vector>

class CKivrelDoc;

class CGlyphMeaningMap {
public:
    // The documents outlive the map.
    CGlyphMeaningMap(const CKivrelDoc& from, const CKivrelDoc& to);

    // The glyph of `to` that means what `glyph` of `from` means; kNoGlyph
    // when `to` has none.
    uint16_t Map(uint16_t glyph) const;

private:
    uint16_t MapByCharacter(uint16_t glyph) const;

    const CKivrelDoc& m_from;
    const CKivrelDoc& m_to;
    // Glyphs go by CID rather than by character.
    bool m_byCid = false;
};
