#pragma once
// The loca and mort tables of a font with TrueType outlines, read only by the
// whole-font reader of the batch tools: the glyph offsets into glyf, and the
// vertical-substitution pairs of a mort table in the one layout the program
// knows (one chain, three feature entries, one noncontextual substitution
// subtable with a single-table lookup).

#include "formats/ByteReader.h"

#include <cstdint>
#include <vector>

struct LocaTable {
    int16_t indexToLocFormat = 0;
    // numGlyphs + 1 entries as stored: half the byte offset for format 0.
    std::vector<uint32_t> entries;

    // u16 entries for format 0, u32 for any other format.
    void Read(ByteReader in, uint16_t numGlyphs, int16_t format);
    // The glyph's byte offset in glyf: 0 for 0xFFFF, for a glyph beyond the
    // table and for a format other than 0 and 1.
    uint32_t Offset(uint16_t glyph) const;
    // Where the glyph's data ends (the next entry): 0 for 0xFFFF or another
    // format, -1 for a glyph not below numGlyphs.
    int64_t NextOffset(uint16_t glyph) const;
    // The glyph has bytes in glyf.
    bool HasData(uint16_t glyph) const;
};

struct MortPair {
    uint16_t glyph = 0;
    uint16_t substitute = 0;
};

struct MortTable {
    bool present = false;
    uint32_t header[14] = {};
    uint16_t word56 = 0;
    uint32_t longs58[2] = {};
    // unitSize, nUnits, searchRange, entrySelector, rangeShift.
    uint16_t search[5] = {};
    std::vector<MortPair> pairs;

    // Throws ByteReadError when the pairs run past the table.
    void Read(ByteReader in);
    void Clear() { *this = MortTable(); }
};
