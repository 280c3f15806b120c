#pragma once
// The cmap table as the document keeps it: every encoding record, and one
// slot per subtable format that the lookups and the writer use. Formats 0 and
// 6 are kept for the writer only; no lookup consults them.

#include "formats/LazyVector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct sfnt_cmap_EncodingRecord {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    // From the start of the cmap table.
    uint32_t offset = 0;

    bool operator==(const sfnt_cmap_EncodingRecord&) const = default;
};

struct sfnt_cmap_Format0 {
    uint16_t format = 0;
    uint16_t length = 0;
    uint16_t language = 0;
    std::array<uint8_t, 256> glyphIdArray{};
};

struct sfnt_cmap_Format2_SubHeader {
    uint16_t firstCode = 0;
    uint16_t entryCount = 0;
    int16_t idDelta = 0;
    uint16_t idRangeOffset = 0;
};

struct sfnt_cmap_Format2 {
    uint16_t format = 0;
    uint16_t length = 0;
    uint16_t language = 0;
    std::array<uint16_t, 256> subHeaderKeys{};
    // (largest key / 8) + 1 entries.
    std::vector<sfnt_cmap_Format2_SubHeader> subHeaders;
    // The whole subtable from its first byte, as length / 2 words: the
    // idRangeOffset arithmetic addresses glyph words relative to the subtable.
    std::vector<uint16_t> words;
};

struct sfnt_cmap_Format4 {
    uint16_t format = 0;
    uint16_t length = 0;
    uint16_t language = 0;
    uint16_t segCountX2 = 0;
    uint16_t searchRange = 0;
    uint16_t entrySelector = 0;
    uint16_t rangeShift = 0;
    std::vector<uint16_t> endCode;
    uint16_t reservedPad = 0;
    std::vector<uint16_t> startCode;
    std::vector<int16_t> idDelta;
    // idRangeOffset[segCount] immediately followed by the glyphIdArray, so that
    // "address of idRangeOffset[i] + idRangeOffset[i]" is a word index here.
    std::vector<uint16_t> idRangeOffsetAndGlyphs;

    std::size_t segCount() const { return endCode.size(); }
};

struct sfnt_cmap_Format6 {
    uint16_t format = 0;
    uint16_t length = 0;
    uint16_t language = 0;
    uint16_t firstCode = 0;
    uint16_t entryCount = 0;
    std::vector<uint16_t> glyphIdArray;
};

struct sfnt_cmap_Format12_Group {
    uint32_t startCharCode = 0;
    uint32_t endCharCode = 0;
    uint32_t startGlyphID = 0;

    bool operator==(const sfnt_cmap_Format12_Group&) const = default;
};

struct sfnt_cmap_Format12 {
    uint16_t format = 0;
    uint16_t reserved = 0;
    uint32_t length = 0;
    uint32_t language = 0;
    // A CJK font has fifteen thousand groups, and the first glyph an open
    // shows needs a handful of lookups: the open may leave them in the file
    // (CmapGroups::LeaveInTable) to be read on first use.
    LazyVector<sfnt_cmap_Format12_Group> groups;
    // Where groups left in the file start, from the start of the cmap table,
    // and how many there are.
    uint32_t groupsOffset = 0;
    uint32_t numGroups = 0;
    // While the open that left them runs, the same groups in its mapped file:
    // lookups read them there instead of building `groups`. The open empties
    // it before the mapping goes (see Format12Groups).
    std::span<const uint8_t> mappedGroups;
};

struct sfnt_cmap_Format14_UnicodeValueRange {
    uint32_t startUnicodeValue = 0; // 24 bits
    uint8_t additionalCount = 0;

    bool operator==(const sfnt_cmap_Format14_UnicodeValueRange&) const = default;
};

struct sfnt_cmap_Format14_UVSMapping {
    uint32_t unicodeValue = 0; // 24 bits
    uint16_t glyphID = 0;

    bool operator==(const sfnt_cmap_Format14_UVSMapping&) const = default;
};

struct sfnt_cmap_Format14_VarSelectorRecords {
    uint32_t varSelector = 0; // 24 bits
    std::vector<sfnt_cmap_Format14_UnicodeValueRange> defaultUVS;
    std::vector<sfnt_cmap_Format14_UVSMapping> nonDefaultUVS;

    bool operator==(const sfnt_cmap_Format14_VarSelectorRecords&) const = default;
};

struct sfnt_cmap_Format14 {
    uint16_t format = 0;
    uint32_t length = 0;
    std::vector<sfnt_cmap_Format14_VarSelectorRecords> records;
};

// Which encoding record filled a format's slot; record -1 while empty.
struct CmapSlot {
    bool present = false;
    int record = -1;
};

struct CmapTable {
    uint16_t version = 0;
    uint16_t numTables = 0;
    // All of them, in file order.
    std::vector<sfnt_cmap_EncodingRecord> encodingRecords;

    CmapSlot slot0, slot2, slot4, slot6, slot12, slot14;
    sfnt_cmap_Format0 format0;
    sfnt_cmap_Format2 format2;
    sfnt_cmap_Format4 format4;
    sfnt_cmap_Format6 format6;
    sfnt_cmap_Format12 format12;
    sfnt_cmap_Format14 format14;

    // Format 4 has segments after its 0xFFFF terminator, so its lookup scans
    // instead of bisecting.
    bool segmentsAfterTerminator = false;

    // The encoding record behind a slot, or null.
    const sfnt_cmap_EncodingRecord* RecordOf(const CmapSlot& slot) const
    {
        if (!slot.present || slot.record < 0 || static_cast<std::size_t>(slot.record) >= encodingRecords.size())
            return nullptr;
        return &encodingRecords[static_cast<std::size_t>(slot.record)];
    }
    bool SlotIs(const CmapSlot& slot, uint16_t platform, uint16_t encoding) const
    {
        const sfnt_cmap_EncodingRecord* record = RecordOf(slot);
        return record && record->platformID == platform && record->encodingID == encoding;
    }
};
