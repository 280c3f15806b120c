#pragma once
// The sfnt container as the document keeps it: the offset table, the table
// directory and, for a collection, the collection header.

#include "formats/ByteReader.h"
#include "formats/TableFields.h"

#include <array>
#include <cstdint>
#include <vector>

// A directory record. The tag holds the four tag bytes as stored, read as one
// big-endian number, so that comparing tags compares their bytes.
struct sfnt_TableDirectoryEntry {
    uint32_t tag = 0;
    uint32_t checkSum = 0;
    uint32_t offset = 0;
    uint32_t length = 0;

    bool operator==(const sfnt_TableDirectoryEntry&) const = default;

    template <typename Self, typename Visit> static void VisitFields(Self& self, Visit&& visit)
    {
        for (auto* field : {&self.tag, &self.checkSum, &self.offset, &self.length})
            visit(*field);
    }
};

// The tables the document finds by tag; every other tag is carried in the
// directory without an index.
enum class SfntTag {
    glyf, cmap, head, hhea, maxp, loca, hmtx, name, OS2, post, fpgm, prep, cvt,
    mort, gasp, vhea, vmtx, GSUB, DSIG, CFF, VORG, EBLC, EBDT, BASE, GPOS, CFF2,
    Count
};
constexpr int kSfntKnownTagCount = static_cast<int>(SfntTag::Count);

// The four tag characters as one big-endian number ("OS/2" -> 0x4F532F32).
constexpr uint32_t MakeSfntTag(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16)
        | (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}
uint32_t SfntTagValue(SfntTag tag);
// -1 when the tag is not one of the known tags.
int KnownTagPosition(uint32_t tag);

struct SfntDirectory {
    static constexpr int kMaxTables = 40;
    static constexpr size_t kOffsetTableSize = 12;
    static constexpr size_t kRecordSize = 16;

    uint32_t sfntVersion = 0;
    uint16_t numTables = 0; // never more than kMaxTables
    uint16_t searchRange = 0;
    uint16_t entrySelector = 0;
    uint16_t rangeShift = 0;
    std::array<sfnt_TableDirectoryEntry, kMaxTables> entries {};
    // Position of each known tag's record in entries, -1 when absent.
    std::array<int, kSfntKnownTagCount> tableIndex;

    SfntDirectory() { tableIndex.fill(-1); }
};

struct SfntCollection {
    bool isSfnt = false;       // "OTTO" or "ttcf" (or a TrueType signature for the batch reader)
    bool isCollection = false; // "ttcf"
    uint32_t faceIndex = 0;    // the chosen font of a collection
    uint32_t ttcTag = 0;
    uint32_t version = 0;
    uint32_t numFonts = 0;
    std::vector<uint32_t> offsets; // numFonts offset-table offsets
};

// The collection header: tag, version, face count and the faces' offset
// tables. The flags and the chosen face are left as they are.
void ReadSfntCollectionHeader(const ByteReader& file, SfntCollection& collection);
// The offset table at `offset` (0 for a single font); more than kMaxTables
// tables are cut to kMaxTables.
void ReadSfntOffsetTable(const ByteReader& file, uint64_t offset, SfntDirectory& directory);
// The table records after the offset table at `offset`, with the known tags indexed.
void ReadSfntTableDirectory(const ByteReader& file, uint64_t offset, SfntDirectory& directory);
// Whether every table lies inside a file of fileSize bytes.
bool SfntTablesWithinFile(const SfntDirectory& directory, uint64_t fileSize);
// The record of a known table; null when the font has none.
const sfnt_TableDirectoryEntry* FindSfntTable(const SfntDirectory& directory, SfntTag tag);

// True when the file at path is an OpenType font with CFF outlines (for a
// ".ttc", its first font); false when it cannot be read.
bool IsOpenTypeCffFile(const QString& path);
