// Laying a font out again: every table is read where the base file's own
// directory puts it, whatever lengths the caller's records already carry, and
// a collection face comes out as one font at offset 0.

#include "formats/ByteWriter.h"
#include "formats/SfntRelayout.h"

#include <gtest/gtest.h>

namespace {

struct Table {
    const char* tag;
    QByteArray bytes;
};

// A font with the tables in the given file order (records sorted by tag),
// after `prefix` bytes that stand for a collection header; returns the file
// and the directory as the base file has it.
QByteArray MakeFont(const std::vector<Table>& tables, size_t prefix, SfntDirectory& directory)
{
    directory = SfntDirectory();
    directory.sfntVersion = MakeSfntTag("OTTO");
    directory.numTables = uint16_t(tables.size());
    size_t at = prefix + SfntDirectory::kOffsetTableSize + tables.size() * SfntDirectory::kRecordSize;
    QByteArray data;
    for (size_t i = 0; i < tables.size(); ++i) {
        char tag[5] = {};
        std::copy_n(tables[i].tag, 4, tag);
        directory.entries[i] = {MakeSfntTag(tag), 0, uint32_t(at + data.size()), uint32_t(tables[i].bytes.size())};
        data += tables[i].bytes + QByteArray((4 - tables[i].bytes.size() % 4) % 4, '\0');
    }
    std::sort(directory.entries.begin(), directory.entries.begin() + directory.numTables,
              [](const auto& a, const auto& b) { return a.tag < b.tag; });
    ByteWriter out;
    out.zeros(prefix);
    out.u32(directory.sfntVersion);
    out.u16(directory.numTables);
    out.zeros(6);
    for (int i = 0; i < directory.numTables; ++i)
        sfnt_TableDirectoryEntry::VisitFields(directory.entries[size_t(i)], FieldWriter{out});
    out.bytes(data);
    return out.take();
}

QByteArray TableIn(const QByteArray& image, const SfntDirectory& directory, uint32_t tag)
{
    for (int i = 0; i < directory.numTables; ++i) {
        if (directory.entries[size_t(i)].tag == tag)
            return image.mid(directory.entries[size_t(i)].offset, directory.entries[size_t(i)].length);
    }
    return {};
}

TEST(SfntRelayout, GrownTablesReadOnlyTheirOwnBytesFromTheBase)
{
    const QByteArray name("NAME01", 6);
    const QByteArray hmtx("HMTX0123", 8);
    for (size_t prefix : {size_t(0), size_t(20)}) { // a single font, a face inside a collection
        SCOPED_TRACE(prefix);
        for (bool nameLast : {true, false}) {
            SfntDirectory target;
            const std::vector<Table> tables = nameLast
                ? std::vector<Table>{{"hmtx", hmtx}, {"CFF ", "CFFDATA"}, {"name", name}}
                : std::vector<Table>{{"name", name}, {"hmtx", hmtx}, {"CFF ", "CFFDATA"}};
            const QByteArray base = MakeFont(tables, prefix, target);
            // The document has already given name and hmtx their new lengths;
            // the bytes past their old ends must not come from whatever
            // follows them in the base, nor from beyond its end.
            for (int i = 0; i < target.numTables; ++i) {
                sfnt_TableDirectoryEntry& entry = target.entries[size_t(i)];
                if (entry.tag == MakeSfntTag("name"))
                    entry.length = 40;
                if (entry.tag == MakeSfntTag("hmtx"))
                    entry.length = 12;
            }
            const QByteArray image = RelayoutSfntImage(base, prefix, target, MakeSfntTag("CFF "));
            EXPECT_EQ(TableIn(image, target, MakeSfntTag("name")), name + QByteArray(34, '\0'));
            EXPECT_EQ(TableIn(image, target, MakeSfntTag("hmtx")), hmtx + QByteArray(4, '\0'));
            uint32_t cffOffset = 0;
            for (int i = 0; i < target.numTables; ++i) {
                const sfnt_TableDirectoryEntry& entry = target.entries[size_t(i)];
                EXPECT_EQ(entry.offset % 4, 0u);
                EXPECT_GE(entry.offset, SfntDirectory::kOffsetTableSize + 3 * SfntDirectory::kRecordSize);
                if (entry.tag == MakeSfntTag("CFF "))
                    cffOffset = entry.offset;
            }
            // The last table's writer appends it: the image ends where it starts.
            EXPECT_EQ(uint32_t(image.size()), cffOffset);
            EXPECT_EQ(target.searchRange, 32);
            EXPECT_EQ(target.entrySelector, 1);
            EXPECT_EQ(target.rangeShift, 16);
        }
    }
}

TEST(SfntRelayout, TableTheBaseLacksStartsAsZeros)
{
    SfntDirectory target;
    const QByteArray base = MakeFont({{"name", "NAME"}, {"CFF ", "CFF!"}}, 0, target);
    target.entries[size_t(target.numTables)] = {MakeSfntTag("GPOS"), 0, 0, 10};
    ++target.numTables;
    const QByteArray image = RelayoutSfntImage(base, 0, target, MakeSfntTag("CFF "));
    EXPECT_EQ(TableIn(image, target, MakeSfntTag("GPOS")), QByteArray(10, '\0'));
    EXPECT_EQ(TableIn(image, target, MakeSfntTag("name")), QByteArray("NAME"));
}

} // namespace
