#pragma once
// Reading the GPOS features the document keeps: single adjustments ('palt',
// 'vpal') and pair adjustments ('kern', 'vkrn'), in glyph pairs and class
// sets. Everything else of GPOS (other lookup types, device tables, lookup
// flags) is passed over; the second glyph's value record is kept aside.
// Glyph ids at or beyond the font's glyph count are dropped, so that nothing gathered names a
// glyph the font does not have.

#include "formats/ByteReader.h"
#include "formats/CopyOnWriteList.h"
#include "formats/GposRecords.h"
#include "formats/LayoutLists.h"
#include "formats/ReadOrSkip.h"

#include <cstdint>
#include <vector>

// A value record; the four device fields hold the offsets as read and are
// never followed.
struct GposValueRecord {
    int16_t XPlacement = 0;
    int16_t YPlacement = 0;
    int16_t XAdvance = 0;
    int16_t YAdvance = 0;
    int16_t XPlaDevice = 0;
    int16_t YPlaDevice = 0;
    int16_t XAdvDevice = 0;
    int16_t YAdvDevice = 0;
};

// One pair: the second glyph, the first glyph's value record and the
// placements and advances of the second glyph's.
struct GPOS_Pairdata2 {
    uint16_t second = 0;
    int16_t XPlacement = 0;
    int16_t YPlacement = 0;
    int16_t XAdvance = 0;
    int16_t YAdvance = 0;
    GposValueFields secondValues{};
};

// A pair set of a pair adjustment subtable of format 1. First glyphs that
// name one set share its pairs.
struct GPOS_Pairdata {
    uint16_t first = 0;
    CopyOnWriteList<GPOS_Pairdata2> pairs;
};

// What one feature's lookups gathered.
struct GposFeatureData {
    std::vector<GPOS_data> singles;
    std::vector<GPOS_Pairdata> pairSets;
    std::vector<KerningClassPairValues> classSets;
    UnreadSubtables unread;
};

// The direction a store feature adjusts: 'kern' and 'palt' along X, 'vkrn'
// and 'vpal' along Y. A pair keeps the first glyph's advance of its axis
// only, so a lookup both directions name reads into each as its own values.
enum class GposAxis { Horizontal, Vertical };
GposAxis GposFeatureAxis(uint32_t tag);

// One field per set bit of the value format, 0x0001 to 0x0080, in field order.
GposValueRecord ReadValueRecord(ByteReader& in, uint16_t valueFormat);
// Positions count from the start of the table.
// Records read are spent from the table's budget, and those kept are held
// (ReadBudget.h); a subtable past it throws ReadBudgetExceeded.
void ReadSinglePosSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                           std::vector<GPOS_data>& singles);
// The class sets keep the advance of `axis`; the pair sets keep both.
void ReadPairPosSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, GposAxis axis,
                         ReadBudget& budget, std::vector<GPOS_Pairdata>& pairSets,
                         std::vector<KerningClassPairValues>& classSets);
// What a read of a feature gathers: everything the stores keep, or its
// class sets alone (where they lie in a table a save has just written).
enum class GposGather { Everything, ClassSets };
// Replaces `data` with the subtables of the store's feature of the tag
// (FindStoreFeature), through Extension lookups too. A subtable is read once
// however many lookups or Extensions name it, and so is a pair set or a
// class definition many subtables name. A single adjustment a shaper never
// applies is not kept: that of a glyph an earlier subtable of its lookup
// covers. A subtable adds all it holds or, past the budget or outside the
// table, nothing.
void ReadGposFeatureLookups(const ByteReader& table, const LayoutLists& lists, uint32_t tag,
                            uint32_t numGlyphs, GposFeatureData& data, ReadBudget& budget,
                            GposGather gather = GposGather::Everything);
// The same for the feature at that index of the FeatureList, along the axis
// of its tag.
void ReadGposFeatureIndexLookups(const ByteReader& table, const LayoutLists& lists, int feature,
                                 uint32_t numGlyphs, GposFeatureData& data, ReadBudget& budget,
                                 GposGather gather = GposGather::Everything);

// What gathered single adjustments and pair sets become in the document's
// stores: sorted by glyph, the vertical values for 'vpal' and 'vkrn'. First
// glyphs that name one pair set, and no other, share one list of pairs.
std::vector<GPOS_SingleAdjustment> SingleAdjustmentStore(std::vector<GPOS_data> singles, bool vertical);
std::vector<GPOS_PairEntry> PairStore(const std::vector<GPOS_Pairdata>& pairSets, bool vertical);
