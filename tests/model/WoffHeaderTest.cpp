// The WOFF header and table directory writers.

#include "formats/SfntDirectory.h"
#include "formats/WoffHeader.h"
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

namespace {

WOFFHeader SampleHeader()
{
    WOFFHeader header;
    header.signature = MakeSfntTag("wOFF");
    header.flavor = MakeSfntTag("OTTO");
    header.length = 0x1234;
    header.numTables = 2;
    header.totalSfntSize = 0x5678;
    header.majorVersion = 1;
    header.privLength = 0xAABBCCDD;
    return header;
}

TEST(WoffWriters, HeaderLandsAtTheStartOrAtTheEnd)
{
    CKivrelDoc doc;
    // The filler byte shows which bytes a write has touched: beyond the 44 of the header all must
    // stay 0x11.
    QByteArray file(100, '\x11');
    doc.WriteWOFFHeader(file, SampleHeader(), true);
    ASSERT_EQ(file.size(), 100);
    EXPECT_EQ(file.left(8), QByteArray("wOFFOTTO"));
    // Numbers are stored with the high byte first, so the table count 2 at offset 12 reads 0, 2.
    EXPECT_EQ(file.mid(12, 2), QByteArray("\0\2", 2));
    EXPECT_EQ(file.mid(40, 4), QByteArray("\xAA\xBB\xCC\xDD"));
    EXPECT_EQ(file.mid(44), QByteArray(56, '\x11'));

    doc.WriteWOFFHeader(file, SampleHeader(), false);
    // With false the header is appended, giving 100 + 44 bytes, and the copy at the start stays.
    ASSERT_EQ(file.size(), 144);
    EXPECT_EQ(file.mid(100), file.left(44));
}

TEST(WoffWriters, DirectoryEntriesFollowTheHeader)
{
    QByteArray file(44, '\0');
    WriteWOFFTableDirectory(file, {}, true);
    EXPECT_EQ(file.size(), 44);

    std::vector<WOFFTableDirectoryEntry> entries(2);
    entries[0] = {MakeSfntTag("CFF "), 84, 10, 20, 0x01020304};
    entries[1] = {MakeSfntTag("head"), 96, 54, 54, 0x05060708};
    // Room for two entries of 20 bytes; they are written over this filler from offset 44, so the
    // size stays 84.
    file.append(QByteArray(40, '\x22'));
    WriteWOFFTableDirectory(file, entries, true);
    ASSERT_EQ(file.size(), 84);
    // Tag, offset, compressed length, original length and checksum, four bytes each: the offset 84
    // appears as 0x54.
    EXPECT_EQ(file.mid(44, 20), QByteArray("CFF \0\0\0\x54\0\0\0\x0A\0\0\0\x14\1\2\3\4", 20));
    EXPECT_EQ(file.mid(64, 4), QByteArray("head"));
    EXPECT_EQ(file.mid(80, 4), QByteArray("\5\6\7\x08", 4));
}

} // namespace
