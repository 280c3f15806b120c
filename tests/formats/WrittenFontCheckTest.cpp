// The container check every font writer runs on its bytes before they go to
// disk: an sfnt directory or WOFF directory that misstates where its tables
// lie, or how long they are, is caught.

#include "formats/ByteWriter.h"
#include "formats/WrittenFontCheck.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace {

// One directory record as the test wants it written. Nothing here ties it to real table bytes, so
// a case can claim a place or length the file does not have.
struct Table {
    uint32_t offset;
    uint32_t length;
};

// An sfnt of `fileSize` bytes whose directory records these tables.
QByteArray Sfnt(const std::vector<Table>& tables, size_t fileSize)
{
    // The header takes 12 bytes and each record 16, so two tables put the end of the directory at
    // 12 + 2 * 16 = 44. That is why 44 is the lowest offset a sound case uses.
    ByteWriter out;
    out.u32(0x4F54544F);
    out.u16(uint16_t(tables.size()));
    out.u16(0);
    out.u16(0);
    out.u16(0);
    uint32_t tag = 0x61616161;
    for (const Table& table : tables) {
        out.u32(tag++);
        // The checksum stays zero, so the cases that expect None hold only while the check leaves
        // checksums alone.
        out.u32(0);
        out.u32(table.offset);
        out.u32(table.length);
    }
    QByteArray image = out.data();
    // This pads the image with zeros or cuts it. A size of 30 cuts into the 44-byte directory of
    // two tables.
    image.resize(qsizetype(fileSize), '\0');
    return image;
}

TEST(WrittenSfntCheck, TheDirectoryMustDescribeTheBytesExactly)
{
    using F = WrittenFontFault;
    // A table at 44 of length 10 ends at 54 and pads to 56, where the next one starts. For the
    // wrapping case, 0xFFFFFFFC + 8 is 4 in 32 bits, so an end computed that narrowly would seem
    // to lie inside the file.
    struct Case {
        const char* what;
        std::vector<Table> tables;
        size_t fileSize;
        WrittenFontFault fault;
    } const cases[] = {
        {"tables one after another, padded", {{44, 10}, {56, 8}}, 64, F::None},
        {"the last table without its padding", {{44, 10}, {56, 5}}, 61, F::None},
        {"the last table padded", {{44, 10}, {56, 5}}, 64, F::None},
        {"an empty table", {{44, 0}, {44, 8}}, 52, F::None},
        {"directory order differs from file order", {{56, 8}, {44, 10}}, 64, F::None},
        {"a table off the 4-byte grid", {{46, 8}, {56, 4}}, 60, F::Unaligned},
        {"a table past the end", {{44, 10}, {56, 12}}, 64, F::TableOutside},
        {"an offset that wraps in 32 bits", {{44, 4}, {0xFFFFFFFC, 8}}, 48, F::TableOutside},
        {"two tables share bytes", {{44, 16}, {56, 4}}, 64, F::Overlap},
        {"a table inside the directory", {{40, 4}, {44, 4}}, 48, F::Overlap},
        {"bytes between tables no length covers", {{44, 4}, {56, 4}}, 60, F::LengthMismatch},
        {"bytes after the last table", {{44, 4}, {48, 4}}, 64, F::LengthMismatch},
        {"a directory longer than the file", {{44, 4}, {48, 4}}, 30, F::Truncated},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckWrittenSfnt(Sfnt(c.tables, c.fileSize)), c.fault) << c.what;
    // Eight bytes cannot even hold the 12-byte header.
    EXPECT_EQ(CheckWrittenSfnt(QByteArray(8, '\0')), F::Truncated);
}

// A WOFF of two tables: the first stored, the second packed.
struct WoffParts {
    // Ten bytes is no multiple of four, so padding is needed before the second table.
    QByteArray stored = QByteArray(10, 'a');
    // A run of one byte packs far below 400 bytes, which keeps the packed and original lengths
    // apart.
    QByteArray plain = QByteArray(400, 'b');
    uint32_t lengthField = 0;   // 0: the true length
    uint32_t sfntSizeField = 0; // 0: the true size
    uint32_t secondOrigLength = 0;
    // The 44-byte WOFF header and two 20-byte records end at 84, the first free byte.
    uint32_t firstOffset = 84;
};

QByteArray Woff(WoffParts parts)
{
    // compressBound gives the worst case for the buffer. compress2 then overwrites packedLength
    // with the real size, and the buffer is cut to it.
    uLongf packedLength = compressBound(uLong(parts.plain.size()));
    QByteArray packed(qsizetype(packedLength), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
              reinterpret_cast<const Bytef*>(parts.plain.constData()), uLong(parts.plain.size()), 9);
    packed.resize(qsizetype(packedLength));
    // Rounds up to a multiple of four: 84 + 10 = 94 becomes 96. A first offset of 86 also gives
    // 96, so in that case only the first table is off the grid.
    const uint32_t secondOffset = (parts.firstOffset + uint32_t(parts.stored.size()) + 3) & ~3u;
    const uint32_t end = secondOffset + uint32_t(packed.size());
    const uint32_t origSecond = parts.secondOrigLength ? parts.secondOrigLength : uint32_t(parts.plain.size());
    ByteWriter out;
    out.u32(0x774F4646);
    out.u32(0x4F54544F);
    out.u32(parts.lengthField ? parts.lengthField : end);
    out.u16(2);
    out.u16(0);
    // The size once unpacked: sfnt header, two records, the stored 10 bytes padded to 12, and the
    // second table padded. By default that is 12 + 32 + 12 + 400 = 456.
    out.u32(parts.sfntSizeField ? parts.sfntSizeField : 12 + 32 + 12 + ((origSecond + 3) & ~3u));
    for (int i = 0; i < 6; ++i)
        out.u32(0);
    out.u32(0x61616161);
    out.u32(parts.firstOffset);
    out.u32(uint32_t(parts.stored.size()));
    // Equal packed and original lengths mark a table as stored without compression.
    out.u32(uint32_t(parts.stored.size()));
    out.u32(0);
    out.u32(0x62626262);
    out.u32(secondOffset);
    out.u32(uint32_t(packed.size()));
    out.u32(origSecond);
    out.u32(0);
    QByteArray woff = out.data();
    woff.resize(parts.firstOffset, '\0');
    woff += parts.stored;
    woff.resize(secondOffset, '\0');
    woff += packed;
    return woff;
}

TEST(WrittenWoffCheck, EveryTableMustLieInTheFileAndUnpackToItsLength)
{
    using F = WrittenFontFault;
    EXPECT_EQ(CheckWrittenWoff(Woff({})), F::None);
    struct Case {
        const char* what;
        WoffParts parts;
        WrittenFontFault fault;
    };
    WoffParts wrongLength;
    wrongLength.lengthField = 4000;
    WoffParts wrongSfntSize;
    wrongSfntSize.sfntSizeField = 100;
    WoffParts claimsMore;
    claimsMore.secondOrigLength = 800;
    // The total is raised along with the table's claim, so the header agrees with the directory
    // and only unpacking shows 400 bytes instead of 800.
    claimsMore.sfntSizeField = 12 + 32 + 12 + 800;
    WoffParts unaligned;
    unaligned.firstOffset = 86;
    const Case cases[] = {
        {"a header length other than the file's", wrongLength, F::LengthMismatch},
        {"a decoded size other than the tables'", wrongSfntSize, F::LengthMismatch},
        {"a table that unpacks to fewer bytes than recorded", claimsMore, F::LengthMismatch},
        {"a table off the 4-byte grid", unaligned, F::Unaligned},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckWrittenWoff(Woff(c.parts)), c.fault) << c.what;
    // Sixty bytes end inside the directory, which runs from 44 to 84, yet the header is whole and
    // still states the full length. That mismatch is the fault expected.
    EXPECT_EQ(CheckWrittenWoff(Woff({}).left(60)), F::LengthMismatch) << "cut short";
    EXPECT_EQ(CheckWrittenWoff(QByteArray("wOFF")), F::Truncated);
}

TEST(WrittenFontFaultText, EveryFaultIsToldInJapanese)
{
    EXPECT_TRUE(WrittenFontFaultText(WrittenFontFault::None).isEmpty());
    // The faults are listed by hand, so a new one must be added here to be covered. The text
    // looked for is the Japanese word for "table".
    for (WrittenFontFault fault : {WrittenFontFault::Truncated, WrittenFontFault::TableOutside, WrittenFontFault::Unaligned,
                                   WrittenFontFault::Overlap, WrittenFontFault::LengthMismatch})
        EXPECT_TRUE(WrittenFontFaultText(fault).contains(QStringLiteral("テーブル")));
}

} // namespace
