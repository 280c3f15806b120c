#pragma once
// Records of the reverse maps from glyph id to character code, built once per
// loaded font from the cmap.

#include <cstdint>

// A glyph's preferred Unicode code and its variation selector (0 = none).
struct IVSUnicodeVariationSelector {
    uint32_t code = 0;
    uint32_t selector = 0;

    bool operator==(const IVSUnicodeVariationSelector&) const = default;
};

// One (glyph, code) pair of the cmap; Shift-JIS subtables give Unicode codes.
struct CID_UNICODE {
    uint16_t glyph = 0;
    uint32_t code = 0;

    bool operator==(const CID_UNICODE&) const = default;
};

// By glyph id only: negative, zero or positive.
int CompareCidUnicodeByGlyph(const CID_UNICODE& a, const CID_UNICODE& b);
