#pragma once
// What the font's GPOS holds beyond the one value per pair and the two per
// glyph the stores keep: the placements and advances of both value records
// of every pair, and of every glyph's single adjustment. A lookup rebuilt
// from a store writes them back around the store's values, so that an edit
// of one pair leaves every other pair's value records as read. Device
// tables are offsets into the subtable they were read from and are not
// carried.

#include "formats/GposReader.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <utility>

struct GposHeldPair {
    GposValueFields first{};
    GposValueFields second{};
};

struct GposHeldRecords {
    std::map<std::pair<uint16_t, uint16_t>, GposHeldPair> kern, vkrn;
    std::map<uint16_t, GposValueFields> palt, vpal;
};

// Adds what `data`, gathered for the feature of `tag`, holds; a pair or a
// glyph held already keeps what it had.
void AddHeldRecords(uint32_t tag, const GposFeatureData& data, GposHeldRecords& held);

// What the store features of the GPOS `source` hold (ReadGposFeatureLookups);
// nothing of a source that cannot be read.
GposHeldRecords StoreHeldRecords(const QByteArray& source, uint32_t numGlyphs);
