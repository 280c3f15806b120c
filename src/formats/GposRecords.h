#pragma once
// The records of the GPOS 'palt', 'vpal', 'kern' and 'vkrn' features as the
// GPOS reader gathers them, the rebuild writes them and the document keeps
// them in its stores, with the sorts that order them.

#include "formats/CopyOnWriteList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The X placement, Y placement, X advance and Y advance of a value record,
// in the order of their value-format bits (0x0001 to 0x0008).
using GposValueFields = std::array<int16_t, 4>;

// A glyph's proportional adjustment: X placement and X advance for 'palt',
// Y placement and Y advance for 'vpal'. An entry with both values 0 still
// counts as an entry and is written.
struct GPOS_SingleAdjustment {
    uint16_t glyph = 0;
    int16_t placement = 0;
    int16_t advance = 0;

    bool operator==(const GPOS_SingleAdjustment&) const = default;
};
using GPOS_palt = GPOS_SingleAdjustment;
using GPOS_vpal = GPOS_SingleAdjustment;

// One pair under its first glyph: the advance adjustment of the first glyph
// (X for 'kern', Y for 'vkrn', where the second glyph is the lower one).
struct GPOS_PairValue {
    uint16_t second = 0;
    int16_t value = 0;

    bool operator==(const GPOS_PairValue&) const = default;
};
using GPOS_kern2 = GPOS_PairValue;
using GPOS_vkrn2 = GPOS_PairValue;

// The pairs of one first glyph, shared by the copies of a store until one of
// them changes them. A document keeps its stores as read beside its own, and
// every key typed asks about a copy with one change: the millions of pairs a
// font may hold are kept once, and a copy or a comparison of a store costs
// its entries, not its pairs.
using GposPairList = CopyOnWriteList<GPOS_PairValue>;

// Every pair of one first glyph, in ascending order of second glyph. An entry
// may hold no pairs; it is then written as an empty pair set.
struct GPOS_PairEntry {
    uint16_t first = 0;
    GposPairList pairs;

    bool operator==(const GPOS_PairEntry&) const = default;
};
using GPOS_kern = GPOS_PairEntry;
using GPOS_vkrn = GPOS_PairEntry;

// One pair in flat form, as the GPOS reader and the kerning pages hold them.
struct KernFlatData {
    uint16_t first = 0;
    uint16_t second = 0;
    int16_t value = 0;

    bool operator==(const KernFlatData&) const = default;
};

// One glyph's single-adjustment values as the GPOS reader gathers them.
struct GPOS_data {
    uint16_t glyph = 0;
    int16_t XPlacement = 0;
    int16_t YPlacement = 0;
    int16_t XAdvance = 0;
    int16_t YAdvance = 0;

    bool operator==(const GPOS_data&) const = default;
};

struct OTL_ClassRangeRecord {
    uint16_t start = 0;
    uint16_t end = 0; // inclusive
    uint16_t classValue = 0;

    bool operator==(const OTL_ClassRangeRecord&) const = default;
};

struct ClassPairValues {
    uint16_t firstClass = 0;
    uint16_t secondClass = 0;
    int16_t value = 0;

    bool operator==(const ClassPairValues&) const = default;
};

// One class-based kerning set, one to one with a pair-adjustment subtable of
// format 2. The class counts are the largest class number plus 1 (1 for an
// empty definition); every value names classes below them, and a class pair
// without a value means 0.
struct KerningClassPairValues {
    // First glyphs, in coverage order.
    std::vector<uint16_t> coverage;
    std::vector<OTL_ClassRangeRecord> firstClasses;
    std::vector<OTL_ClassRangeRecord> secondClasses;
    // Both definitions are one table: written once, both offsets pointing at it.
    bool sameClasses = false;
    std::vector<ClassPairValues> values;
    // Where the set was read: its subtable's position in the GPOS table it
    // came from, behind any Extension. A save writes the set back into that
    // subtable, wherever the set stands in its store; a set the user made
    // has none.
    std::optional<size_t> source;

    bool operator==(const KerningClassPairValues&) const = default;
};
// Whether two lists of sets kern alike, set by set, wherever each was read.
bool SameClassKerning(const std::vector<KerningClassPairValues>& a, const std::vector<KerningClassPairValues>& b);

// Three-way comparisons of the sorts below.
int CompareGposDataByGlyph(const GPOS_data& a, const GPOS_data& b);
int CompareKernFlatData(const KernFlatData& a, const KernFlatData& b);

// By first glyph, then second glyph, unsigned; not stable.
void SortKernFlatData(std::vector<KernFlatData>& pairs);
// By glyph, unsigned; not stable.
void SortGposData(std::vector<GPOS_data>& data);

// Empties the store and refills it from a flat list sorted by
// SortKernFlatData: one entry per first glyph, pairs in list order; equal
// (first, second) pairs both stay.
void BuildPairStoreFromFlat(const std::vector<KernFlatData>& flat, std::vector<GPOS_PairEntry>& store);
