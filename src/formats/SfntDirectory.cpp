/*
 * Reads the container around a font's tables: the collection header, the offset table and the
 * table directory, and finds tables in it by tag. The offset table must be read before the
 * directory at the same offset, because its table count says how many records follow. Reading the
 * directory also fills an index from known tags to records, which the lookup uses instead of
 * searching. The check for CFF outlines stands apart and opens the file itself, reading only
 * signatures.
 */
#include "formats/SfntDirectory.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Indexed by SfntTag, so the order must match the enum exactly. Three-letter tags carry a trailing
// space, which is part of the tag.
constexpr std::array<uint32_t, kSfntKnownTagCount> kKnownTags = {
    MakeSfntTag("glyf"), MakeSfntTag("cmap"), MakeSfntTag("head"), MakeSfntTag("hhea"),
    MakeSfntTag("maxp"), MakeSfntTag("loca"), MakeSfntTag("hmtx"), MakeSfntTag("name"),
    MakeSfntTag("OS/2"), MakeSfntTag("post"), MakeSfntTag("fpgm"), MakeSfntTag("prep"),
    MakeSfntTag("cvt "), MakeSfntTag("mort"), MakeSfntTag("gasp"), MakeSfntTag("vhea"),
    MakeSfntTag("vmtx"), MakeSfntTag("GSUB"), MakeSfntTag("DSIG"), MakeSfntTag("CFF "),
    MakeSfntTag("VORG"), MakeSfntTag("EBLC"), MakeSfntTag("EBDT"), MakeSfntTag("BASE"),
    MakeSfntTag("GPOS"), MakeSfntTag("CFF2"),
};

} // namespace

uint32_t SfntTagValue(SfntTag tag)
{
    return kKnownTags[static_cast<size_t>(tag)];
}

// The position returned is also the tag's SfntTag value and its slot in tableIndex.
int KnownTagPosition(uint32_t tag)
{
    for (int i = 0; i < kSfntKnownTagCount; ++i) {
        if (kKnownTags[static_cast<size_t>(i)] == tag)
            return i;
    }
    return -1;
}

bool IsOpenTypeCffFile(const QString& path)
{
    QFile file(path);
    if (!OpenRegularFile(file, QIODevice::ReadOnly))
        return false;
    // Only the signatures are needed: the collection header and one offset table.
    const QByteArray head = file.read(16);
    // Also covers a failed read, which returns an empty array.
    if (head.size() < 4)
        return false;
    ByteReader reader(head);
    try {
        uint32_t signature = reader.u32();
        // The collection header is followed only under a .ttc name; with another suffix "ttcf" is
        // compared with "OTTO" and gives false.
        const bool isTtcName = QFileInfo(path).suffix().compare(QLatin1String("ttc"), Qt::CaseInsensitive) == 0;
        if (isTtcName && signature == MakeSfntTag("ttcf")) {
            // Skips the version and the font count, so the next number is bytes 12 to 15, the last
            // of the 16 read.
            reader.skip(8);
            const uint32_t firstFont = reader.u32();
            if (!file.seek(firstFont))
                return false;
            const QByteArray font = file.read(4);
            // A seek beyond the end can succeed, so a bad offset may show only here, as a short
            // read.
            if (font.size() < 4)
                return false;
            signature = ByteReader(font).u32();
        }
        return signature == MakeSfntTag("OTTO");
    } catch (const ByteReadError&) {
        return false;
    }
}

void ReadSfntCollectionHeader(const ByteReader& file, SfntCollection& collection)
{
    // Works on a copy, so the caller's reader keeps its position.
    ByteReader in = file;
    in.seek(0);
    collection.offsets.clear();
    collection.ttcTag = in.u32();
    collection.version = in.u32();
    collection.numFonts = in.u32();
    // Multiplied in 64 bits, since 0x40000000 fonts times 4 would wrap to 0 in 32, and tested
    // before the resize so that a false count reserves no memory.
    if (uint64_t(collection.numFonts) * 4 > in.remaining())
        throw ByteReadError();
    collection.offsets.resize(collection.numFonts);
    for (uint32_t& offset : collection.offsets)
        offset = in.u32();
}

void ReadSfntOffsetTable(const ByteReader& file, uint64_t offset, SfntDirectory& directory)
{
    ByteReader in = file.sub(offset, SfntDirectory::kOffsetTableSize);
    directory.sfntVersion = in.u32();
    // The entries array is fixed at 40 and the loops below run to numTables, so this limit keeps
    // them within it: a stored 60 becomes 40. The search fields stay as stored.
    directory.numTables = std::min<uint16_t>(in.u16(), SfntDirectory::kMaxTables);
    directory.searchRange = in.u16();
    directory.entrySelector = in.u16();
    directory.rangeShift = in.u16();
}

void ReadSfntTableDirectory(const ByteReader& file, uint64_t offset, SfntDirectory& directory)
{
    // Clears the indexes of a directory read earlier, which could point at records of another
    // font.
    directory.tableIndex.fill(-1);
    ByteReader in = file.sub(offset + SfntDirectory::kOffsetTableSize,
                             uint64_t(directory.numTables) * SfntDirectory::kRecordSize);
    for (int i = 0; i < directory.numTables; ++i) {
        sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
        sfnt_TableDirectoryEntry::VisitFields(entry, FieldReader {in});
        const int known = KnownTagPosition(entry.tag);
        // When a known tag occurs twice, the later record is the one found.
        if (known >= 0)
            directory.tableIndex[size_t(known)] = i;
    }
}

// A table may end exactly at the end of the file, and a directory without tables passes.
bool SfntTablesWithinFile(const SfntDirectory& directory, uint64_t fileSize)
{
    // 64-bit sums: a hostile offset near 2^32 must not wrap around to pass.
    for (int i = 0; i < directory.numTables; ++i) {
        const sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
        if (uint64_t(entry.offset) + entry.length > fileSize)
            return false;
    }
    return true;
}

const sfnt_TableDirectoryEntry* FindSfntTable(const SfntDirectory& directory, SfntTag tag)
{
    const int index = directory.tableIndex[static_cast<size_t>(tag)];
    if (index < 0 || index >= directory.numTables)
        return nullptr;
    // Points into the directory, so it is valid only as long as that object, and reading another
    // font into it changes what it shows.
    return &directory.entries[size_t(index)];
}
