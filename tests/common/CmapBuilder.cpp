/*
 * Serializes cmap subtables of formats 2, 4, 6, 12 and 14 and joins them into a whole table. Each
 * format function returns a complete subtable whose inner offsets count from places within itself,
 * so Table can put it at any position and only has to work out where each one starts. Lengths and
 * offsets are calculated before the data they describe is written, so a change to a layout must
 * change its sums too. Input is written in the order given, except in format 2, which groups codes
 * by lead byte; callers must sort where the format demands it.
 */
#include "common/CmapBuilder.h"

#include "formats/ByteWriter.h"

#include <map>

namespace CmapBuilder {

QByteArray Format4(const std::vector<Segment>& segments)
{
    std::vector<Segment> all = segments;
    // The closing segment maps 0xFFFF to glyph 0, since 0xFFFF + 1 wraps to 0 in 16 bits.
    all.push_back({0xFFFF, 0xFFFF, 1});
    const size_t segCount = all.size();
    ByteWriter w;
    size_t glyphWords = 0;
    for (const Segment& s : all)
        glyphWords += s.glyphs.size();
    w.u16(4);
    // The 16 is the 14-byte header plus the pad word between the end and start codes; each segment
    // adds four words. One segment with a delta and the terminator make 16 + 8 * 2 = 32 bytes.
    w.u16(static_cast<uint32_t>(16 + 8 * segCount + 2 * glyphWords));
    w.u16(0);
    w.u16(static_cast<uint32_t>(2 * segCount));
    // The three binary-search fields are left 0, so a reader has to rely on the segment count.
    w.u16(0);
    w.u16(0);
    w.u16(0);
    for (const Segment& s : all)
        w.u16(s.end);
    w.u16(0);
    for (const Segment& s : all)
        w.u16(s.start);
    for (const Segment& s : all)
        w.s16(s.delta);
    // idRangeOffset[i] counts bytes from its own position to the segment's words.
    size_t wordsBefore = 0;
    for (size_t i = 0; i < segCount; ++i) {
        if (all[i].glyphs.empty()) {
            w.u16(0);
            continue;
        }
        // The distance passes the remaining offset words and then the glyph words of earlier
        // segments. With segCount 3 and two glyphs in segment 0, segment 0 gets 2 * 3 = 6 and
        // segment 1 gets 2 * (3 - 1 + 2) = 8.
        w.u16(static_cast<uint32_t>(2 * (segCount - i + wordsBefore)));
        wordsBefore += all[i].glyphs.size();
    }
    for (const Segment& s : all) {
        for (const uint16_t g : s.glyphs)
            w.u16(g);
    }
    return w.take();
}

QByteArray Format12(const std::vector<Group>& groups)
{
    ByteWriter w;
    w.u16(12);
    w.u16(0);
    w.u32(static_cast<uint32_t>(16 + 12 * groups.size()));
    w.u32(0);
    w.u32(static_cast<uint32_t>(groups.size()));
    // A group's glyph belongs to its start code; later codes in the group take the following
    // glyphs.
    for (const Group& g : groups) {
        w.u32(g.start);
        w.u32(g.end);
        w.u32(g.glyph);
    }
    return w.take();
}

QByteArray Format2(const std::vector<Mapping>& mappings)
{
    // Every subheader covers low bytes 0..255 with its own 256 glyph words.
    std::map<uint16_t, std::vector<uint16_t>> byLead;
    // Subheader 0 must exist even without one-byte codes, because key 0 marks a byte as a
    // character by itself. As the smallest key of the map it also comes first.
    byLead[0].assign(256, 0);
    for (const Mapping& m : mappings) {
        const uint16_t lead = m.code >> 8;
        auto& words = byLead[lead];
        words.resize(256, 0);
        // When a code is given twice, the later mapping wins.
        words[m.code & 0xFF] = m.glyph;
    }
    std::vector<uint16_t> keys(256, 0);
    int k = 1;
    for (auto& [lead, words] : byLead) {
        if (lead != 0)
            keys[lead] = static_cast<uint16_t>(8 * k++);
    }
    const size_t headerCount = byLead.size();
    ByteWriter w;
    w.u16(2);
    // Each subheader costs 8 + 512 bytes, so the 16-bit length has room for 125 of them, subheader
    // 0 included.
    w.u16(static_cast<uint32_t>(6 + 512 + 8 * headerCount + 512 * headerCount));
    w.u16(0);
    for (const uint16_t key : keys)
        w.u16(key);
    size_t index = 0;
    for (auto& entry : byLead) {
        (void)entry;
        w.u16(0);
        w.u16(256);
        w.s16(0);
        // From this field to the subheader's words after all subheaders.
        const size_t fieldPos = 6 + 512 + 8 * index + 6;
        const size_t wordsPos = 6 + 512 + 8 * headerCount + 512 * index;
        // With two subheaders, the first field is at 524 and its words at 534, giving 10; the
        // second gives 1046 - 532 = 514.
        w.u16(static_cast<uint32_t>(wordsPos - fieldPos));
        ++index;
    }
    for (auto& [lead, words] : byLead) {
        for (const uint16_t g : words)
            w.u16(g);
    }
    return w.take();
}

// Glyphs belong to consecutive codes from firstCode, so a gap needs a 0 entry.
QByteArray Format6(uint16_t firstCode, const std::vector<uint16_t>& glyphs)
{
    ByteWriter w;
    w.u16(6);
    w.u16(static_cast<uint32_t>(10 + 2 * glyphs.size()));
    w.u16(0);
    w.u16(firstCode);
    w.u16(static_cast<uint32_t>(glyphs.size()));
    for (const uint16_t g : glyphs)
        w.u16(g);
    return w.take();
}

QByteArray Format14(const std::vector<UvsRecord>& records)
{
    // The header takes 10 bytes and each selector record 11. Offsets count from the subtable's
    // start, so the size must be known before the tables are gathered. One record with one range
    // and one mapping puts them at 21 and 21 + 8 = 29. An offset left at 0 says that the part is
    // absent.
    const size_t headerSize = 10 + 11 * records.size();
    ByteWriter tables;
    std::vector<std::pair<uint32_t, uint32_t>> offsets;
    for (const UvsRecord& r : records) {
        uint32_t defaultOffset = 0;
        uint32_t mappingOffset = 0;
        if (!r.defaultRanges.empty()) {
            defaultOffset = static_cast<uint32_t>(headerSize + tables.size());
            tables.u32(static_cast<uint32_t>(r.defaultRanges.size()));
            for (const auto& [start, count] : r.defaultRanges) {
                tables.u24(start);
                // The count is of further codes after the start, so 0 covers a single character.
                tables.u8(count);
            }
        }
        if (!r.mappings.empty()) {
            mappingOffset = static_cast<uint32_t>(headerSize + tables.size());
            tables.u32(static_cast<uint32_t>(r.mappings.size()));
            for (const auto& [code, glyph] : r.mappings) {
                tables.u24(code);
                tables.u16(glyph);
            }
        }
        offsets.push_back({defaultOffset, mappingOffset});
    }
    ByteWriter w;
    w.u16(14);
    w.u32(static_cast<uint32_t>(headerSize + tables.size()));
    w.u32(static_cast<uint32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        w.u24(records[i].selector);
        w.u32(offsets[i].first);
        w.u32(offsets[i].second);
    }
    w.bytes(tables.data());
    return w.take();
}

QByteArray Table(const std::vector<Record>& records, const std::vector<QByteArray>& subtables)
{
    std::vector<uint32_t> offsets;
    // Subtables begin after the 4-byte header and 8 bytes per record: with two records the first
    // is at 20.
    uint32_t offset = static_cast<uint32_t>(4 + 8 * records.size());
    for (const QByteArray& sub : subtables) {
        offsets.push_back(offset);
        offset += static_cast<uint32_t>(sub.size());
    }
    ByteWriter w;
    w.u16(0);
    w.u16(static_cast<uint32_t>(records.size()));
    for (const Record& r : records) {
        w.u16(r.platform);
        w.u16(r.encoding);
        // Several records may share one subtable; an index out of range throws here.
        w.u32(offsets.at(static_cast<size_t>(r.subtable)));
    }
    for (const QByteArray& sub : subtables)
        w.bytes(sub);
    return w.take();
}

QByteArray Unicode(const std::vector<Mapping>& mappings)
{
    std::vector<Segment> segments;
    // One segment per code, so codes must ascend. The delta works modulo 65536: code 0xFF00 and
    // glyph 5 give 261, and 0xFF00 + 261 wraps to 5.
    for (const Mapping& m : mappings)
        segments.push_back({m.code, m.code, static_cast<int16_t>(m.glyph - m.code)});
    return Table({{3, 1, 0}}, {Format4(segments)});
}

} // namespace CmapBuilder
