/*
 * Reports to a callback the glyphs of a Coverage table that no earlier subtable of the same lookup
 * has claimed. Claims live in a bitmap with one bit per 16-bit glyph, and the bits are set while
 * the table is still being read. A VisitUncovered() call therefore needs a Keep() or Drop() after
 * it: Keep() makes the marks final and remembers a fully visited table by its position, Drop()
 * takes the marks back. StartLookup() resets all of this between lookups.
 */
#include "formats/LookupCoveredGlyphs.h"

#include "formats/LayoutLists.h"

#include <algorithm>

namespace {

constexpr size_t kGlyphWords = 0x10000 / 64;

} // namespace

LookupCoveredGlyphs::LookupCoveredGlyphs() : m_bits(kGlyphWords, 0) {}

void LookupCoveredGlyphs::StartLookup()
{
    std::fill(m_bits.begin(), m_bits.end(), 0);
    m_pending.clear();
    m_tables.clear();
    m_pendingWhole = false;
}

bool LookupCoveredGlyphs::AllCovered(uint32_t first, uint32_t last) const
{
    for (uint32_t glyph = first; glyph <= last;) {
        const uint32_t word = glyph >> 6;
        const uint32_t from = glyph & 63;
        const uint32_t to = std::min<uint32_t>(63, from + (last - glyph));
        // Selects bits `from` to `to` of one word: glyphs 60 to 70 take bits 60 to 63, then bits 0
        // to 6 of the next word. A 64-bit shift by 64 is undefined, so `to` == 63 has its own
        // case.
        const uint64_t mask = (to == 63 ? ~uint64_t{0} : ((uint64_t{1} << (to + 1)) - 1)) & (~uint64_t{0} << from);
        if ((m_bits[word] & mask) != mask)
            return false;
        glyph += to - from + 1;
    }
    return true;
}

void LookupCoveredGlyphs::Mark(uint16_t glyph)
{
    m_bits[glyph >> 6] |= uint64_t{1} << (glyph & 63);
    m_pending.push_back(glyph);
}

void LookupCoveredGlyphs::Clear(uint16_t glyph)
{
    m_bits[glyph >> 6] &= ~(uint64_t{1} << (glyph & 63));
}

void LookupCoveredGlyphs::VisitUncovered(const ByteReader& table, size_t position, uint64_t indexLimit,
                                         uint32_t numGlyphs, ReadBudget& budget,
                                         const std::function<void(uint32_t, uint16_t)>& visit)
{
    m_pendingWhole = false;
    // A limit no higher than the remembered one can yield nothing new. Position is the only key,
    // so `table` and `numGlyphs` must stay the same within a lookup.
    if (const auto seen = m_tables.find(position); seen != m_tables.end() && indexLimit <= seen->second) {
        budget.spend(1);
        return;
    }
    const auto take = [&](uint32_t index, uint32_t glyph) {
        if (glyph >= numGlyphs || Covered(uint16_t(glyph)))
            return;
        // Marked before the visit, so a glyph listed twice is visited once and Drop() also undoes
        // a glyph whose visit throws.
        Mark(uint16_t(glyph));
        visit(index, uint16_t(glyph));
    };
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (format == 1) {
        const uint16_t count = in.u16();
        budget.spend(count);
        const uint8_t* glyphs = in.bytes(2 * size_t{count}).data();
        for (uint32_t i = 0; i < count && i < indexLimit; ++i)
            take(i, uint32_t(glyphs[2 * i]) << 8 | glyphs[2 * i + 1]);
    } else if (format == 2) {
        const uint16_t rangeCount = in.u16();
        budget.spend(rangeCount);
        for (uint16_t r = 0; r < rangeCount; ++r) {
            const uint32_t start = in.u16();
            const uint32_t end = in.u16();
            const uint32_t startIndex = in.u16();
            if (end < start || startIndex >= indexLimit || start >= numGlyphs)
                continue;
            // The check above keeps this subtraction from wrapping. With start 10, end 20,
            // startIndex 5 and indexLimit 8, `indexed` is 2 and glyphs 10 to 12 take indices 5 to
            // 7.
            const uint64_t indexed = std::min<uint64_t>(end - start, indexLimit - startIndex - 1);
            const uint32_t last = uint32_t(std::min<uint64_t>(start + indexed, uint64_t(numGlyphs) - 1));
            if (AllCovered(start, last))
                continue;
            budget.spend(last - start + 1);
            for (uint32_t glyph = start; glyph <= last; ++glyph)
                take(startIndex + (glyph - start), glyph);
        }
    }
    // Not reached when a read throws, so Keep() cannot remember a table that was only partly read.
    m_pendingWhole = true;
    m_pendingTable = position;
    m_pendingLimit = indexLimit;
}

void LookupCoveredGlyphs::Keep()
{
    m_pending.clear();
    if (m_pendingWhole) {
        uint64_t& limit = m_tables[m_pendingTable];
        limit = std::max(limit, m_pendingLimit);
    }
    m_pendingWhole = false;
}

void LookupCoveredGlyphs::Drop()
{
    for (uint16_t glyph : m_pending)
        Clear(glyph);
    m_pending.clear();
    m_pendingWhole = false;
}
