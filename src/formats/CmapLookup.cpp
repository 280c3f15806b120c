/*
 * Maps character codes to glyph ids through cmap subtables of formats 2, 4 and 12, and checks the
 * order of format 12 groups. Formats 4 and 12 search for a segment or group that may hold the
 * code, while format 2 picks a subheader by the high byte. The range is tested before the glyph is
 * worked out, and the result is cut to 16 bits.
 */
#include "formats/CmapLookup.h"

#include "formats/BigEndianRecords.h"

namespace {

// The first index in [0, count) whose key is not below `key`; count when
// every key is below it.
template <typename KeyAt>
size_t LowerBound(size_t count, uint32_t key, KeyAt keyAt)
{
    // Relies on ascending keys: those before lo are below `key`, those from hi on are not. For
    // keys 10, 20, 30 and key 20 it returns 1.
    size_t lo = 0;
    size_t hi = count;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (keyAt(mid) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

uint16_t GlyphInGroup(const sfnt_cmap_Format12_Group& group, uint32_t code)
{
    if (code < group.startCharCode || code > group.endCharCode)
        return kNoGlyph;
    return static_cast<uint16_t>(group.startGlyphID + (code - group.startCharCode));
}

// The segment that may hold the code in a subtable with segments after its
// terminator: the first with endCode >= code, unless a terminator comes first.
size_t ScanForSegment(const sfnt_cmap_Format4& f, uint32_t code)
{
    for (size_t i = 0; i < f.segCount(); ++i) {
        if (f.endCode[i] == 0xFFFF)
            return f.segCount();
        if (f.endCode[i] >= code)
            return i;
    }
    return f.segCount();
}

} // namespace

// Keeps pointers, not copies, so the storage behind `f` must outlive this view. A null m_read
// makes operator[] decode the mapped 12-byte records.
Format12Groups::Format12Groups(const sfnt_cmap_Format12& f)
{
    if (f.groups.Pending() && !f.mappedGroups.empty()) {
        m_mapped = f.mappedGroups.data();
        m_size = f.mappedGroups.size() / 12;
        return;
    }
    m_read = f.groups.data();
    m_size = f.groups.size();
}

sfnt_cmap_Format12_Group Format12Groups::operator[](size_t i) const
{
    if (m_read)
        return m_read[i];
    const uint8_t* at = m_mapped + 12 * i;
    return {BigEndianU32(at), BigEndianU32(at + 4), BigEndianU32(at + 8)};
}

uint16_t LookupFormat12(const sfnt_cmap_Format12& f, uint32_t code)
{
    const Format12Groups groups(f);
    const size_t n = groups.size();
    if (n == 0)
        return kNoGlyph;
    // The bound is the first group starting at or after the code, so a code past its group's start
    // belongs to the group before. With groups starting at 32 and 160, code 65 gives lo = 1 and is
    // found in group 0. The clamp covers codes above the last start.
    const size_t lo = std::min(LowerBound(n, code, [&groups](size_t i) { return groups[i].startCharCode; }), n - 1);
    size_t candidates[3] = {lo, lo, lo};
    size_t count = 1;
    if (lo >= 1)
        candidates[count++] = lo - 1;
    if (lo + 1 < n)
        candidates[count++] = lo + 1;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t glyph = GlyphInGroup(groups[candidates[i]], code);
        if (glyph != kNoGlyph)
            return glyph;
    }
    return kNoGlyph;
}

bool Format12GroupsOrdered(const sfnt_cmap_Format12& f)
{
    // Asked at every open of a font with 15,000 groups: one pass, the
    // previous group's end carried along.
    bool first = true;
    uint32_t previousEnd = 0;
    const Format12Groups groups(f);
    for (size_t i = 0; i < groups.size(); ++i) {
        const sfnt_cmap_Format12_Group group = groups[i];
        // previousEnd starts at 0, so without `first` an opening group at code 0 would be refused.
        // Touching ends fail too: 32 to 126 followed by 126 to 130 is not ordered.
        if (group.startCharCode > group.endCharCode || (!first && previousEnd >= group.startCharCode))
            return false;
        previousEnd = group.endCharCode;
        first = false;
    }
    return true;
}

uint16_t Format4GlyphInSegment(const sfnt_cmap_Format4& f, size_t i, uint32_t code)
{
    const std::vector<uint16_t>& words = f.idRangeOffsetAndGlyphs;
    if (i >= words.size() || i >= f.idDelta.size() || i >= f.startCode.size())
        return kNoGlyph;
    const uint16_t delta = static_cast<uint16_t>(f.idDelta[i]);
    // The sum wraps modulo 65536, which is how negative deltas work: code 65 with delta -29 gives
    // 36.
    if (words[i] == 0)
        return static_cast<uint16_t>(code + delta);
    // words[i] is a byte distance from its own position, hence the halving and the added i. With
    // words[1] = 2 and a code 2 past the segment's start, the index is 1 + 1 + 2 = 4. The code
    // must not be below startCode[i]; LookupFormat4 tests that first.
    const size_t index = size_t{words[i]} / 2 + i + (code - f.startCode[i]);
    if (index >= words.size() || words[index] == 0)
        return kNoGlyph;
    return static_cast<uint16_t>(words[index] + delta);
}

uint16_t LookupFormat4(const sfnt_cmap_Format4& f, uint32_t code, bool segmentsAfterTerminator)
{
    size_t i = 0;
    if (segmentsAfterTerminator) {
        i = ScanForSegment(f, code);
    } else {
        const uint16_t key = static_cast<uint16_t>(code);
        i = LowerBound(f.segCount(), key, [&f](size_t j) { return f.endCode[j]; });
        // The search used only the low 16 bits, so the full code is compared here: 0x10041 finds
        // the segment for 0x41 but exceeds its endCode.
        if (i < f.segCount() && (f.endCode[i] == 0xFFFF || code > f.endCode[i]))
            return kNoGlyph;
    }
    if (i >= f.segCount() || i >= f.startCode.size() || f.startCode[i] > code)
        return kNoGlyph;
    return Format4GlyphInSegment(f, i, code);
}

uint16_t Format2GlyphUnderSubHeader(const sfnt_cmap_Format2& f, size_t k, uint32_t low)
{
    if (k >= f.subHeaders.size())
        return kNoGlyph;
    const sfnt_cmap_Format2_SubHeader& header = f.subHeaders[k];
    // 524 is where subheader 0's idRangeOffset field lies in the subtable.
    const size_t byte = 524 + 8 * k + header.idRangeOffset + 2 * size_t{low - header.firstCode};
    if (byte % 2 != 0 || byte / 2 >= f.words.size())
        return kNoGlyph;
    const uint16_t word = f.words[byte / 2];
    if (word == 0)
        return kNoGlyph;
    return static_cast<uint16_t>(word + static_cast<uint16_t>(header.idDelta));
}

uint16_t LookupFormat2(const sfnt_cmap_Format2& f, uint32_t code)
{
    if (code > 0xFFFF)
        return kNoGlyph;
    const uint32_t high = code >> 8;
    const uint32_t low = code & 0xFF;
    // Keys hold the subheader index times 8: for 0x8140, a key of 16 at 0x81 selects subheader 2.
    // Subheader 0 serves single-byte codes, so a nonzero high byte leading there has no glyph.
    const size_t k = f.subHeaderKeys[high] / 8;
    if ((k == 0 && high != 0) || k >= f.subHeaders.size())
        return kNoGlyph;
    const sfnt_cmap_Format2_SubHeader& header = f.subHeaders[k];
    if (low < header.firstCode || low >= uint32_t{header.firstCode} + header.entryCount)
        return kNoGlyph;
    return Format2GlyphUnderSubHeader(f, k, low);
}
