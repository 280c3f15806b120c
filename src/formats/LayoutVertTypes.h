#pragma once
// What the GSUB reader gathers of the font's vertical forms and alternates:
// the 'vert' and 'vrt2' single substitutions as pairs, and the 'aalt' single
// substitutions and alternate sets. Lists of them keep the order gathered and
// may name one glyph more than once; the first entry wins in every lookup.

#include <cstdint>
#include <vector>

// A glyph and its vertical form (or rotated vertical form).
struct CLMT_vert {
    uint16_t horizontal = 0;
    uint16_t vertical = 0;

    bool operator==(const CLMT_vert&) const = default;
};

// A single substitution: source glyph to substitute glyph.
struct CLMT_SingleTrad {
    uint16_t source = 0;
    uint16_t substitute = 0;

    bool operator==(const CLMT_SingleTrad&) const = default;
};

// An alternate set: a glyph and its alternates in the font's order.
struct CLMT_AlternateTrad {
    uint16_t glyph = 0;
    std::vector<uint16_t> alternates;

    bool operator==(const CLMT_AlternateTrad&) const = default;
};
