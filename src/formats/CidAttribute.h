#pragma once
// Classes of the Adobe-Japan1 character collection that decide how a glyph of
// a Japanese CID-keyed font (glyph id = CID) is treated: fixed or
// proportional width, pre-rotated for vertical writing, vertical origin from
// its own outline, eligible for proportional metrics. Only the low 16 bits of
// a CID count.

#include <cstdint>
#include <span>

// An inclusive run of CIDs.
struct CidRange {
    uint16_t first;
    uint16_t last;
};

class CCIDAttribute {
public:
    CCIDAttribute() = delete;

    static bool IsProportional(uint32_t cid);
    // Horizontal glyphs narrower than the em that have a pre-rotated
    // counterpart for vertical writing.
    static bool IsNarrowWidth(uint32_t cid);
    // Pre-rotated glyphs for vertical writing.
    static bool IsRotated(uint32_t cid);
    // Proportional vertical kana, whose vertical origin comes from the outline.
    static bool IsVerticalProportional(uint32_t cid);
    // None of the four classes above; CID 0 counts as full-width.
    static bool IsFullWidth(uint32_t cid);

    // The ranges behind each class, ascending and disjoint.
    static std::span<const CidRange> ProportionalRanges();
    static std::span<const CidRange> NarrowWidthRanges();
    static std::span<const CidRange> RotatedRanges();
    static std::span<const CidRange> VerticalProportionalRanges();
};
