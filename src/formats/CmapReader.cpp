/*
 * Turns the bytes of a cmap table into the encoding records, slots and per-format structs of a
 * CmapTable. ReadCmap lists the records, empties the slots, then passes the records in file order
 * to ReadSubtable, which picks a reader by the subtable's format word. The slots, the records and
 * one ReadBudget are shared by these steps: they decide whether a subtable is read, skipped as
 * already held, or passed over for a preferred one. The record list must therefore be complete and
 * the slots empty before the first subtable is looked at.
 */
#include "formats/CmapReader.h"

#include "formats/BigEndianRecords.h"
#include "formats/ReadBudget.h"

#include <algorithm>

namespace {

// Seven header words and reservedPad: 8 words of 2 bytes.
constexpr size_t kFormat4FixedBytes = 16;

void ReadFormat0(ByteReader sub, sfnt_cmap_Format0& f)
{
    f.format = sub.u16();
    f.length = sub.u16();
    f.language = sub.u16();
    // The array has a fixed size, so 256 bytes are taken whatever the length field says.
    const auto bytes = sub.bytes(f.glyphIdArray.size());
    std::copy(bytes.begin(), bytes.end(), f.glyphIdArray.begin());
}

void ReadFormat2(ByteReader sub, sfnt_cmap_Format2& f)
{
    f.format = sub.u16();
    f.length = sub.u16();
    f.language = sub.u16();
    uint16_t largestKey = 0;
    for (uint16_t& key : f.subHeaderKeys) {
        key = sub.u16();
        largestKey = std::max(largestKey, key);
    }
    // Keys are byte offsets into an array of 8-byte subheaders, so the largest key fixes their
    // number: 16 means index 2 is in use, hence 3 subheaders.
    f.subHeaders.assign(largestKey / 8 + 1, {});
    for (sfnt_cmap_Format2_SubHeader& header : f.subHeaders) {
        header.firstCode = sub.u16();
        header.entryCount = sub.u16();
        header.idDelta = sub.s16();
        header.idRangeOffset = sub.u16();
    }
    // Back to the first byte: words repeats the header, keys and subheaders so that its indexes
    // count from the start of the subtable. An odd length loses its last byte.
    sub.seek(0);
    f.words.assign(f.length / 2, 0);
    for (uint16_t& word : f.words)
        word = sub.u16();
}

// The byte distance from the subtable at `offset` to the next subtable that
// starts beyond it, or to the end of the table.
size_t DistanceToNextSubtable(const CmapTable& cmap, uint32_t offset, size_t tableSize)
{
    // Records at the same offset do not count as the next subtable. With offsets 20, 20 and 120 in
    // a table of 500 bytes, the distance is 100 for the first two and 380 for the last.
    size_t next = tableSize;
    for (const sfnt_cmap_EncodingRecord& record : cmap.encodingRecords) {
        if (record.offset > offset && record.offset < next)
            next = record.offset;
    }
    return next > offset ? next - offset : 0;
}

// A format-4 subtable whose length field is too small is still read up to
// the next subtable; one whose fixed arrays fit neither extent is not kept.
bool ReadFormat4(ByteReader sub, size_t distance, sfnt_cmap_Format4& f)
{
    // Filled apart from f, which may hold the subtable of an earlier record: when this one is
    // turned down, the slot and its data stay as they were.
    sfnt_cmap_Format4 read;
    read.format = sub.u16();
    read.length = sub.u16();
    read.language = sub.u16();
    read.segCountX2 = sub.u16();
    read.searchRange = sub.u16();
    read.entrySelector = sub.u16();
    read.rangeShift = sub.u16();
    const size_t segCount = read.segCountX2 / 2;
    // Four arrays of 2 bytes per segment make 8 bytes per segment, or 4 times segCountX2. Two
    // segments give 16 + 4 * 4 = 32 bytes.
    const size_t fixedBytes = kFormat4FixedBytes + 4 * size_t{read.segCountX2};
    const size_t extent = std::max<size_t>(read.length, distance);
    if (extent < fixedBytes)
        return false;

    // One bounds check per array rather than per word.
    auto readWords = [&sub](auto& words, size_t count) { AssignWords(words, sub.bytes(2 * count)); };
    readWords(read.endCode, segCount);
    read.reservedPad = sub.u16();
    readWords(read.startCode, segCount);
    readWords(read.idDelta, segCount);
    // The glyph array never reaches past the cmap table, whatever the extent says.
    const size_t wordsLeft = sub.remaining() / 2;
    // What remains here starts with idRangeOffset, so its segCount words come off first; the
    // comparison keeps the unsigned subtraction from wrapping.
    const size_t glyphWordsLeft = wordsLeft > segCount ? wordsLeft - segCount : 0;
    // With 2 segments and an extent of 40 bytes, (40 - 32) / 2 = 4 glyph words follow the range
    // offsets, fewer if the table ends sooner.
    const size_t glyphWords = std::min((extent - fixedBytes) / 2, glyphWordsLeft);
    readWords(read.idRangeOffsetAndGlyphs, segCount + glyphWords);
    f = std::move(read);
    return true;
}

void ReadFormat6(ByteReader sub, sfnt_cmap_Format6& f)
{
    f.format = sub.u16();
    f.length = sub.u16();
    f.language = sub.u16();
    f.firstCode = sub.u16();
    f.entryCount = sub.u16();
    // Sized by entryCount alone, at most 65,535 glyphs; the length field is stored but not
    // consulted.
    f.glyphIdArray.resize(f.entryCount);
    for (uint16_t& glyph : f.glyphIdArray)
        glyph = sub.u16();
}

// Decodes one 12-byte group; passed to AssignRecords as a type, together with the record size.
struct DecodeGroup {
    sfnt_cmap_Format12_Group operator()(const uint8_t* at) const
    {
        return {BigEndianU32(at), BigEndianU32(at + 4), BigEndianU32(at + 8)};
    }
};

// The fields ahead of the groups: 2 + 2 + 4 + 4 + 4 bytes.
constexpr uint32_t kFormat12HeaderBytes = 16;

void ReadFormat12(ByteReader sub, uint32_t subtableOffset, CmapGroups mode, sfnt_cmap_Format12& f)
{
    f.format = sub.u16();
    f.reserved = sub.u16();
    f.length = sub.u32();
    f.language = sub.u32();
    const uint32_t numGroups = sub.u32();
    // Dividing avoids the overflow that multiplying a 32-bit count could bring: with 124 bytes
    // left, 10 groups pass and 11 throw. The check runs in both modes, so groups left in the table
    // are known to lie inside it.
    if (numGroups > sub.remaining() / 12)
        throw ByteReadError();
    f.groupsOffset = subtableOffset + kFormat12HeaderBytes;
    f.numGroups = numGroups;
    // Groups of an earlier subtable, mapped or read, must not stay beside the new offset and
    // count.
    f.mappedGroups = {};
    f.groups.clear();
    if (mode == CmapGroups::Read)
        DecodeFormat12Groups(sub.bytes(size_t{numGroups} * 12), f.groups.Built());
}

// Four bytes: a 24-bit start, then the count of further code points.
struct DecodeRange {
    sfnt_cmap_Format14_UnicodeValueRange operator()(const uint8_t* at) const { return {BigEndianU24(at), at[3]}; }
};

// Five bytes: a 24-bit code point, then a 16-bit glyph.
struct DecodeMapping {
    sfnt_cmap_Format14_UVSMapping operator()(const uint8_t* at) const
    {
        return {BigEndianU24(at), BigEndianU16(at + 3)};
    }
};

// Selector records may all share one UVS table: every copy is paid for, and
// so is each sequence a default range stands for, which the IVS index
// expands one by one.
void ReadUvsTables(const ByteReader& sub, uint32_t defaultOffset, uint32_t nonDefaultOffset, ReadBudget& budget,
                   sfnt_cmap_Format14_VarSelectorRecords& record)
{
    if (defaultOffset != 0) {
        // The offset counts from the start of the format-14 subtable, not from the selector record
        // being read.
        ByteReader ranges = sub.from(defaultOffset);
        const uint32_t count = ranges.u32();
        if (count > ranges.remaining() / 4)
            throw ByteReadError();
        // Spent before the copy is made, so a count beyond the budget is stopped before its
        // records are stored.
        budget.spend(count);
        AssignRecords<4, DecodeRange>(record.defaultUVS, ranges.bytes(size_t{count} * 4));
        for (const sfnt_cmap_Format14_UnicodeValueRange& range : record.defaultUVS)
            budget.spend(uint32_t{range.additionalCount} + 1);
    }
    if (nonDefaultOffset != 0) {
        ByteReader mappings = sub.from(nonDefaultOffset);
        const uint32_t count = mappings.u32();
        if (count > mappings.remaining() / 5)
            throw ByteReadError();
        budget.spend(count);
        AssignRecords<5, DecodeMapping>(record.nonDefaultUVS, mappings.bytes(size_t{count} * 5));
    }
}

// Replaces whatever records f held. The budget belongs to the whole table, so several format-14
// subtables draw on the same one.
void ReadFormat14(ByteReader sub, ReadBudget& budget, sfnt_cmap_Format14& f)
{
    f.records.clear();
    f.format = sub.u16();
    f.length = sub.u32();
    const uint32_t count = sub.u32();
    // The count is not checked beforehand; records are appended one at a time, so storage grows
    // with what has been read and not with the number claimed.
    for (uint32_t i = 0; i < count; ++i) {
        sfnt_cmap_Format14_VarSelectorRecords record;
        record.varSelector = sub.u24();
        const uint32_t defaultOffset = sub.u32();
        const uint32_t nonDefaultOffset = sub.u32();
        ReadUvsTables(sub, defaultOffset, nonDefaultOffset, budget, record);
        f.records.push_back(std::move(record));
    }
}

// (3,1) beats any other platform-3 encoding, platform 3 beats every other
// platform, and among equals the later record wins.
bool PrefersFormat4(const CmapTable& cmap, const sfnt_cmap_EncodingRecord& candidate)
{
    // Held (0,3) gives way to any candidate; held (3,10) gives way to (3,1) or another platform-3
    // record, but not to (0,3); held (3,1) gives way only to another (3,1).
    const sfnt_cmap_EncodingRecord* held = cmap.RecordOf(cmap.slot4);
    if (!held || held->platformID != 3)
        return true;
    return candidate.platformID == 3 && (held->encodingID != 1 || candidate.encodingID == 1);
}

// Stores an index into encodingRecords, which RecordOf resolves later, so the records must keep
// their order.
void Fill(CmapSlot& slot, int record)
{
    slot.present = true;
    slot.record = record;
}

// The slot already holds the subtable at this offset: Unicode fonts list the
// same subtable under platform 0 and 3, and reading it again gives the same.
bool HoldsSubtableAt(const CmapTable& cmap, const CmapSlot& slot, uint32_t offset)
{
    const sfnt_cmap_EncodingRecord* held = cmap.RecordOf(slot);
    return slot.present && held && held->offset == offset;
}

void ReadSubtable(const ByteReader& table, int index, ReadBudget& budget, CmapGroups groups, CmapTable& cmap)
{
    const sfnt_cmap_EncodingRecord& record = cmap.encodingRecords[static_cast<size_t>(index)];
    // The format word is peeked at and each reader gets its own copy of sub, so they all start at
    // the subtable's first byte.
    const ByteReader sub = table.from(record.offset);
    switch (sub.u16At(0)) {
    case 0:
        ReadFormat0(sub, cmap.format0);
        Fill(cmap.slot0, index);
        break;
    case 2:
        ReadFormat2(sub, cmap.format2);
        Fill(cmap.slot2, index);
        break;
    case 4:
        // The order matters: preference first, then the shared-offset shortcut, and a real read
        // last. The slot changes only if the subtable is held or was kept by ReadFormat4.
        if (PrefersFormat4(cmap, record)
            && (HoldsSubtableAt(cmap, cmap.slot4, record.offset)
                || ReadFormat4(sub, DistanceToNextSubtable(cmap, record.offset, table.size()), cmap.format4)))
            Fill(cmap.slot4, index);
        break;
    case 6:
        ReadFormat6(sub, cmap.format6);
        Fill(cmap.slot6, index);
        break;
    case 12:
        if (!HoldsSubtableAt(cmap, cmap.slot12, record.offset))
            ReadFormat12(sub, record.offset, groups, cmap.format12);
        Fill(cmap.slot12, index);
        break;
    case 14:
        // Skipping a shared subtable also keeps its sequences from being charged to the budget
        // twice.
        if (!HoldsSubtableAt(cmap, cmap.slot14, record.offset))
            ReadFormat14(sub, budget, cmap.format14);
        Fill(cmap.slot14, index);
        break;
    default:
        break;
    }
}

} // namespace

void DecodeFormat12Groups(std::span<const uint8_t> bytes, std::vector<sfnt_cmap_Format12_Group>& groups)
{
    AssignRecords<12, DecodeGroup>(groups, bytes);
}

// Works in place, so a throw leaves cmap partly filled.
void ReadCmap(ByteReader table, CmapTable& cmap, CmapGroups groups)
{
    table.seek(0);
    cmap.version = table.u16();
    cmap.numTables = table.u16();
    cmap.encodingRecords.clear();
    for (uint16_t i = 0; i < cmap.numTables; ++i) {
        sfnt_cmap_EncodingRecord record;
        record.platformID = table.u16();
        record.encodingID = table.u16();
        record.offset = table.u32();
        cmap.encodingRecords.push_back(record);
    }
    // Stale slots would make HoldsSubtableAt skip a read. The format structs are not cleared, so
    // their contents count only while their slot is present.
    cmap.slot0 = cmap.slot2 = cmap.slot4 = cmap.slot6 = cmap.slot12 = cmap.slot14 = CmapSlot();
    cmap.segmentsAfterTerminator = false;
    ReadBudget budget(table.size());
    for (int i = 0; i < static_cast<int>(cmap.encodingRecords.size()); ++i)
        ReadSubtable(table, i, budget, groups, cmap);
}
