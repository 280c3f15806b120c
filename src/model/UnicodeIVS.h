#pragma once
// The document's index of ideographic variation sequences, rebuilt from the
// font's format-14 cmap data: one CUnicodeIVS per base character, sorted by
// base, each with its variants in the order they were added.

#include <cstdint>
#include <vector>

class CIVSVariationSelectorInfo {
public:
    uint32_t selector = 0;
    // A glyph id; only 16 bits are ever stored.
    uint32_t glyph = 0;
    // 1 when the sequence came from a default-UVS range (the glyph is the base
    // character's ordinary glyph), 0 for a non-default mapping.
    uint32_t isDefault = 0;

    bool operator==(const CIVSVariationSelectorInfo&) const = default;
};

class CUnicodeIVS {
public:
    uint32_t base = 0;
    std::vector<CIVSVariationSelectorInfo> selectors;

    bool operator==(const CUnicodeIVS&) const = default;
};
