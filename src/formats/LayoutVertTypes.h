#pragma once
// The vertical forms and alternates that the GSUB reader gathers for the
// document: 'vert' and 'vrt2' pairs, 'aalt' single substitutions and 'aalt'
// alternate sets. Lists of them are not sorted; where a glyph occurs twice the
// first entry wins in every lookup.

#include <cstdint>
#include <vector>

// A 'vert' or 'vrt2' pair.
struct CLMT_vert {
    uint16_t horizontal = 0; // the glyph set horizontally
    uint16_t vertical = 0;   // its vertical (or rotated vertical) form

    bool operator==(const CLMT_vert&) const = default;
};

// A single substitution.
struct CLMT_SingleTrad {
    uint16_t source = 0;
    uint16_t substitute = 0;

    bool operator==(const CLMT_SingleTrad&) const = default;
};

// An alternate set: the glyph and its alternates, in the font's order.
struct CLMT_AlternateTrad {
    uint16_t glyph = 0;
    std::vector<uint16_t> alternates;

    bool operator==(const CLMT_AlternateTrad&) const = default;
};
