#pragma once
// Finds the glyph of one font that means what a glyph of another font
// means, for what a copy carries between fonts by glyph id (the second
// glyph of a kerning pair). Where both fonts are CID-keyed in one character
// collection (the same registry and ordering), a glyph means its CID, which
// each font's charset gives; otherwise it means its character, and an
// unencoded vertical form the vertical form of its horizontal glyph's
// character. Glyph ids themselves never cross: two fonts that share codes
// may still order their glyphs differently.

#include "formats/ByteReader.h"

#include <cstdint>
#include <vector>

class CKivrelDoc;

class CGlyphMeaningMap {
public:
    // `fromFile` and `toFile` hold the files the documents were read from;
    // the documents outlive the map.
    CGlyphMeaningMap(const CKivrelDoc& from, const ByteReader& fromFile, const CKivrelDoc& to,
                     const ByteReader& toFile);

    // The glyph of `to` that means what `glyph` of `from` means; kNoGlyph
    // when `to` has none.
    uint16_t Map(uint16_t glyph) const;

private:
    uint16_t MapByCharacter(uint16_t glyph) const;

    const CKivrelDoc& m_from;
    const CKivrelDoc& m_to;
    // By CID: each glyph's CID in `from`, and the glyph of each CID in `to`
    // (kNoGlyph where it has none). Both empty when glyphs go by character.
    std::vector<uint16_t> m_fromCids;
    std::vector<uint16_t> m_toGlyphOfCid;
};
