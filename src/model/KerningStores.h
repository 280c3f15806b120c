#pragma once
// The document's kerning and proportional-metrics stores, which stand for the
// font's GPOS 'palt', 'vpal', 'kern' and 'vkrn' features while the font is
// open. Glyph-keyed stores are sorted by glyph (unsigned) and searched by
// bisection; the class stores are edited and written as they are.

#include "formats/GposRecords.h"

#include <cstdint>
#include <vector>

// The glyph an entry of a glyph-keyed store is sorted and found by.
inline uint16_t StoreKeyGlyph(const GPOS_SingleAdjustment& entry)
{
    return entry.glyph;
}
inline uint16_t StoreKeyGlyph(const GPOS_PairEntry& entry)
{
    return entry.first;
}

// Inserts the entry at its sorted place or overwrites the glyph's values
// there; the entry's index.
int SetAdjustment(std::vector<GPOS_SingleAdjustment>& store, const GPOS_SingleAdjustment& entry);

// Codes that are not treated as full-width: the inclusive ranges, ascending.
struct CodeRange {
    uint16_t first;
    uint16_t last;
};
const std::vector<CodeRange>& NarrowCodeRanges();
// Whether a BMP code point is narrow; false above U+FFFF.
bool IsNarrowCode(uint32_t code);
