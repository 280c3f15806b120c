#pragma once
// Code-to-glyph lookups in the cmap subtables, and walks over every mapping
// of a subtable. Every access is checked against the stored arrays: a
// malformed subtable gives "no glyph" (0xFFFF), never data from elsewhere.

#include "formats/CmapTable.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <cstdint>

inline constexpr uint16_t kNoGlyph = 0xFFFF;

// A format-12 subtable's groups as the lookups read them: the groups read
// into the subtable, or, while an open has left them in its mapped file,
// straight from there without reading all of them (see
// sfnt_cmap_Format12::mappedGroups).
class Format12Groups {
public:
    explicit Format12Groups(const sfnt_cmap_Format12& f);
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    sfnt_cmap_Format12_Group operator[](size_t i) const;
    sfnt_cmap_Format12_Group front() const { return (*this)[0]; }
    sfnt_cmap_Format12_Group back() const { return (*this)[m_size - 1]; }

private:
    const sfnt_cmap_Format12_Group* m_read = nullptr;
    const uint8_t* m_mapped = nullptr;
    size_t m_size = 0;
};

uint16_t LookupFormat12(const sfnt_cmap_Format12& f, uint32_t code);
uint16_t LookupFormat4(const sfnt_cmap_Format4& f, uint32_t code, bool segmentsAfterTerminator);
uint16_t LookupFormat2(const sfnt_cmap_Format2& f, uint32_t code);

// The glyph of a code inside segment i (the caller has checked the range).
uint16_t Format4GlyphInSegment(const sfnt_cmap_Format4& f, size_t i, uint32_t code);
// The glyph of low byte `low` under subheader k (the caller has checked the range).
uint16_t Format2GlyphUnderSubHeader(const sfnt_cmap_Format2& f, size_t k, uint32_t low);

// Groups sorted by start, none empty, each ending before the next begins: then
// the one group holding a code gives LookupFormat12's answer, and
// Format12Walk may stand in for it.
bool Format12GroupsOrdered(const sfnt_cmap_Format12& f);

// LookupFormat12 for codes asked in ascending order, in one forward walk over
// ordered groups instead of a search per code.
class Format12Walk {
public:
    explicit Format12Walk(const sfnt_cmap_Format12& f) : m_groups(f.groups.Built()) {}
    // `code` must not be below the previous one.
    uint16_t GlyphOf(uint32_t code)
    {
        while (m_next < m_groups.size() && m_groups[m_next].endCharCode < code)
            ++m_next;
        if (m_next == m_groups.size() || code < m_groups[m_next].startCharCode)
            return kNoGlyph;
        const sfnt_cmap_Format12_Group& group = m_groups[m_next];
        return static_cast<uint16_t>(group.startGlyphID + (code - group.startCharCode));
    }

private:
    const std::vector<sfnt_cmap_Format12_Group>& m_groups;
    size_t m_next = 0;
};

// The largest code point a walk visits: a group reaching beyond Unicode would
// otherwise make a walk over billions of codes.
inline constexpr uint32_t kLastCodePoint = 0x10FFFF;

// The codes that earlier groups of a walk have covered, as disjoint ranges.
class CoveredCodes {
public:
    // Calls visit(first, last) for each part of [first, last] not covered yet,
    // in order, then covers the whole range.
    template <typename VisitRange>
    void TakeUncovered(uint32_t first, uint32_t last, VisitRange visitRange)
    {
        uint64_t from = first;
        auto it = m_ranges.upper_bound(first);
        if (it != m_ranges.begin() && std::prev(it)->second >= from)
            from = uint64_t(std::prev(it)->second) + 1;
        while (from <= last) {
            it = m_ranges.lower_bound(uint32_t(from));
            const bool gapToEnd = it == m_ranges.end() || it->first > last;
            visitRange(uint32_t(from), gapToEnd ? last : it->first - 1);
            if (gapToEnd)
                break;
            from = uint64_t(it->second) + 1;
        }
        Cover(first, last);
    }

private:
    void Cover(uint32_t first, uint32_t last)
    {
        auto it = m_ranges.upper_bound(first);
        if (it != m_ranges.begin() && uint64_t(std::prev(it)->second) + 1 >= first)
            --it;
        while (it != m_ranges.end() && it->first <= uint64_t(last) + 1) {
            first = std::min(first, it->first);
            last = std::max(last, it->second);
            it = m_ranges.erase(it);
        }
        m_ranges.emplace(first, last);
    }

    std::map<uint32_t, uint32_t> m_ranges; // first code -> last code
};

// Calls visitRun(firstCode, firstGlyph, count) for each run of `count`
// consecutive codes mapped to consecutive glyphs, every glyph below
// numGlyphs, in subtable order, codes ascending per group. A group stops where
// its glyph ids would pass numGlyphs (they never wrap round to low glyphs),
// and a code an earlier group maps is not visited again: however many groups
// overlap, a walk costs at most one visit per code point.
template <typename VisitRun>
void ForEachFormat12Run(const sfnt_cmap_Format12& f, uint32_t numGlyphs, VisitRun visitRun)
{
    // The codes of a group that a walk may visit: none past the glyph count
    // or past Unicode. False when there are none.
    auto clamp = [numGlyphs](const sfnt_cmap_Format12_Group& group, uint32_t& last) {
        if (group.startGlyphID >= numGlyphs || group.startCharCode > kLastCodePoint)
            return false;
        const uint64_t glyphEnd = uint64_t(group.startCharCode) + (numGlyphs - 1 - group.startGlyphID);
        last = uint32_t(std::min(std::min<uint64_t>(group.endCharCode, kLastCodePoint), glyphEnd));
        return group.startCharCode <= last;
    };
    // Ordered groups (as fonts write them) never overlap: each is walked
    // whole, without keeping the ranges that earlier groups covered. A font
    // has thousands of groups of a few codes each, so this loop stays small.
    if (Format12GroupsOrdered(f)) {
        for (const sfnt_cmap_Format12_Group& group : f.groups) {
            uint32_t last = 0;
            if (clamp(group, last))
                visitRun(group.startCharCode, static_cast<uint16_t>(group.startGlyphID), last - group.startCharCode + 1);
        }
        return;
    }
    CoveredCodes covered;
    for (const sfnt_cmap_Format12_Group& group : f.groups) {
        uint32_t last = 0;
        if (!clamp(group, last))
            continue;
        covered.TakeUncovered(group.startCharCode, last, [&group, &visitRun](uint32_t first, uint32_t end) {
            visitRun(first, static_cast<uint16_t>(group.startGlyphID + (first - group.startCharCode)), end - first + 1);
        });
    }
}

// ForEachFormat12Run's codes one by one: visit(code, glyph).
template <typename Visit>
void ForEachFormat12Mapping(const sfnt_cmap_Format12& f, uint32_t numGlyphs, Visit visit)
{
    ForEachFormat12Run(f, numGlyphs, [&visit](uint32_t code, uint16_t glyph, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            visit(code + i, static_cast<uint16_t>(glyph + i));
    });
}

// Segments stop before code 0xFFFF; a zero word of the glyph array maps nothing.
// A code is visited for the first segment whose endCode reaches it, as the
// lookup finds it: segments that overlap earlier ones are visited only past
// them, so no subtable costs more than 65,535 visits.
template <typename Visit>
void ForEachFormat4Mapping(const sfnt_cmap_Format4& f, Visit visit)
{
    uint32_t from = 0;
    for (size_t i = 0; i < f.segCount(); ++i) {
        for (uint32_t c = std::max<uint32_t>(f.startCode[i], from); c <= f.endCode[i] && c < 0xFFFF; ++c)
            visit(c, Format4GlyphInSegment(f, i, c));
        from = std::max<uint32_t>(from, uint32_t(f.endCode[i]) + 1);
    }
}

// High bytes in order; subheader 0 carries the single-byte codes and is used
// for high byte 0 only.
template <typename Visit>
void ForEachFormat2Mapping(const sfnt_cmap_Format2& f, Visit visit)
{
    for (uint32_t high = 0; high < 256; ++high) {
        const size_t k = f.subHeaderKeys[high] / 8;
        if ((k == 0 && high != 0) || k >= f.subHeaders.size())
            continue;
        const sfnt_cmap_Format2_SubHeader& header = f.subHeaders[k];
        const uint32_t end = std::min<uint32_t>(uint32_t{header.firstCode} + header.entryCount, 256);
        for (uint32_t low = header.firstCode; low < end; ++low) {
            const uint16_t glyph = Format2GlyphUnderSubHeader(f, k, low);
            if (glyph != kNoGlyph)
                visit(high << 8 | low, glyph);
        }
    }
}
