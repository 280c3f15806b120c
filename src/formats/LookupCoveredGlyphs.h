#pragma once
// The glyphs the subtables of one lookup of single adjustments (GPOS) or
// single substitutions (GSUB) already cover, in the order a shaper tries
// them. Such a lookup applies to a glyph the first of its subtables that
// covers it; a later subtable covering the glyph is never applied, and its
// record for it is none the document keeps. A table may name one Coverage
// from thousands of subtables of a lookup: what an earlier subtable covered
// is passed over in one step, a range or a whole Coverage table at a time,
// never glyph by glyph.

#include "formats/ByteReader.h"
#include "formats/ReadBudget.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class LookupCoveredGlyphs {
public:
    LookupCoveredGlyphs();

    // A new lookup: nothing covered yet.
    void StartLookup();

    // Calls visit(coverage index, glyph) for each glyph below numGlyphs of
    // the Coverage at `position` whose index is below `indexLimit` and that
    // no earlier subtable of the lookup covers; each glyph visited is spent
    // from the budget, each range or table passed over whole costs one.
    // The glyphs visited are covered once Keep() is called, and not if
    // Drop() is: a subtable that cannot be read whole covers nothing.
    void VisitUncovered(const ByteReader& table, size_t position, uint64_t indexLimit, uint32_t numGlyphs,
                        ReadBudget& budget, const std::function<void(uint32_t index, uint16_t glyph)>& visit);
    void Keep();
    void Drop();

private:
    bool Covered(uint16_t glyph) const { return (m_bits[glyph >> 6] >> (glyph & 63)) & 1; }
    bool AllCovered(uint32_t first, uint32_t last) const;
    void Mark(uint16_t glyph);
    void Clear(uint16_t glyph);

    std::vector<uint64_t> m_bits;
    // Glyphs visited since the last Keep() or Drop().
    std::vector<uint16_t> m_pending;
    // Coverage tables of the lookup visited whole, up to which index limit.
    std::unordered_map<size_t, uint64_t> m_tables;
    size_t m_pendingTable = 0;
    uint64_t m_pendingLimit = 0;
    bool m_pendingWhole = false;
};
