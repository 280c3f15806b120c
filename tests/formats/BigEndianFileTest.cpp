/*
 * Checks how numbers move between big-endian files and processor order, and the file classes and
 * text helpers beneath that. Most tests run on a MemoryFile filled with known bytes; others repeat
 * the round trip on a DiskFile in a temporary directory. Reads and writes share one file position,
 * so a test that writes and then reads has to rewind or reopen first. Failures arrive as
 * exceptions: ByteReadError for a read past the end, FileException for a bad seek or a missing
 * file. The expected numbers assume a little-endian processor.
 */
#include "formats/BigEndianFile.h"

#include "formats/ByteReader.h"
#include "platform/DiskFile.h"
#include "platform/FileClasses.h"
#include "platform/MemoryFile.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// All sixteen bytes differ, so a wrong order or a wrong start shows up in the value; they are just
// enough for two 8-byte units.
const QByteArray kBytes = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");

struct UnitCase {
    uint32_t unit;
    uint32_t count;
    uint64_t first; // the first unit as a number
};

TEST(BigEndianFile, ReadsUnitsOfEveryWidth)
{
    const UnitCase cases[] = {
        {1, 3, 0x01}, {2, 2, 0x0102}, {3, 2, 0x010203}, {4, 2, 0x01020304}, {8, 2, 0x0102030405060708ull},
    };
    for (const UnitCase& c : cases) {
        MemoryFile file(kBytes);
        uint8_t buffer[16] = {};
        // The result counts bytes, not units: two units of 3 bytes give 6.
        EXPECT_EQ(ReadBigEndian(file, buffer, c.unit, c.count), c.unit * c.count) << c.unit;
        // Only `unit` bytes are copied, so the rest must be zero beforehand. A 3-byte unit arrives
        // as 03 02 01 and reads as 0x010203.
        uint64_t first = 0;
        std::memcpy(&first, buffer, c.unit); // little-endian processor order
        EXPECT_EQ(first, c.first) << c.unit;
        EXPECT_EQ(file.GetPosition(), c.unit * c.count);
    }
    // The second unit follows the first.
    MemoryFile file(kBytes);
    uint16_t words[2] = {};
    ReadBigEndian(file, words, 2, 2);
    EXPECT_EQ(words[1], 0x0304);
}

TEST(BigEndianFile, TagsAndLongUnitsAreMovedRaw)
{
    MemoryFile file(QByteArray("OTTOcmap"));
    char tag[8] = {};
    // With a unit of 1 there is nothing to reverse, so a tag read as four units keeps its text
    // order.
    EXPECT_EQ(ReadBigEndian(file, tag, 1, 4), 4u);
    EXPECT_EQ(QByteArray(tag, 4), QByteArray("OTTO"));
    // A count of 0 reads nothing and is no error, although four bytes are left.
    EXPECT_EQ(ReadBigEndian(file, tag, 4, 0), 0u);
}

TEST(BigEndianFile, ReadingPastTheEndRaisesTheReadError)
{
    // One missing byte is enough. With 6 bytes available and two units of 4, the first unit fits
    // and the second does not, and the call throws rather than returning a short count.
    const struct {
        int available;
        uint32_t unit;
        uint32_t count;
    } cases[] = {{2, 4, 1}, {0, 2, 1}, {6, 4, 2}, {7, 8, 1}, {3, 1, 4}, {2, 3, 1}};
    for (const auto& c : cases) {
        MemoryFile file(kBytes.left(c.available));
        uint8_t buffer[16] = {};
        EXPECT_THROW(ReadBigEndian(file, buffer, c.unit, c.count), ByteReadError)
            << c.available << " bytes, unit " << c.unit << " x" << c.count;
    }
}

TEST(BigEndianFile, WritesUnitsMostSignificantByteFirst)
{
    MemoryFile file;
    const uint16_t word = 0x1234;
    const uint32_t fixed = 0x00010000;
    const uint64_t date = 0x0102030405060708ull;
    const uint8_t triple[3] = {0xAA, 0xBB, 0xCC}; // 3-byte units are written as they are
    WriteBigEndian(file, &word, 2, 1);
    WriteBigEndian(file, &fixed, 4, 1);
    WriteBigEndian(file, &date, 8, 1);
    WriteBigEndian(file, "head", 1, 4);
    // Reading does reverse 3-byte units, so a triple written here and read back with ReadBigEndian
    // would come out as CC BB AA.
    WriteBigEndian(file, triple, 3, 1);
    WriteBigEndianValue<int16_t>(file, -2);
    EXPECT_EQ(file.data().toHex(), QByteArray("1234" "00010000" "0102030405060708" "68656164" "aabbcc" "fffe"));

    // The writes leave the position at the end of the data, where a read would throw.
    file.SeekToBegin();
    EXPECT_EQ(ReadBigEndianValue<uint16_t>(file), 0x1234);
    EXPECT_EQ(ReadBigEndianValue<uint32_t>(file), 0x00010000u);
    EXPECT_EQ(ReadBigEndianValue<uint64_t>(file), date);
}

TEST(BigEndianFile, DiskFileReadsAndWritesTheSameWay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("units.bin"));
    {
        // The writing file is closed within its own block before the same path is opened again for
        // reading.
        DiskFile file(path, DiskFile::modeCreate | DiskFile::modeReadWrite);
        const uint32_t values[2] = {0xDEADBEEF, 0x00000001};
        WriteBigEndian(file, values, 4, 2);
        file.Close();
    }
    DiskFile file(path, DiskFile::modeRead);
    EXPECT_EQ(file.GetLength(), 8u);
    EXPECT_EQ(ReadBigEndianValue<uint32_t>(file), 0xDEADBEEFu);
    EXPECT_EQ(ReadBigEndianValue<uint32_t>(file), 1u);
    // Two 4-byte reads have used up all 8 bytes.
    EXPECT_THROW(ReadBigEndianValue<uint16_t>(file), ByteReadError);
}

TEST(BigEndianFile, OpeningAMissingFileRaisesFileNotFound)
{
    QTemporaryDir dir;
    try {
        // The constructor itself throws, so FAIL is reached only if the file opens.
        DiskFile file(dir.filePath(QStringLiteral("missing.otf")), DiskFile::modeRead);
        FAIL() << "opened a missing file";
    } catch (const FileException& error) {
        EXPECT_EQ(error.m_cause, FileException::fileNotFound);
        EXPECT_EQ(error.m_strFileName, dir.filePath(QStringLiteral("missing.otf")));
    }
}

TEST(BigEndianFile, CopyFileContentsCutsALongerTarget)
{
    MemoryFile source(QByteArray("short"));
    MemoryFile target(QByteArray("a much longer old content"));
    // The position is moved off the start to show that it does not matter: the copy still begins
    // at 0, and the 25 old bytes are cut to 5.
    target.Seek(4, BinaryFile::begin);
    CopyFileContents(source, target);
    EXPECT_EQ(target.data(), QByteArray("short"));
}

TEST(BigEndianFile, MemoryFileFillsAGapWithZeros)
{
    MemoryFile file;
    // Seeking past the end is allowed; after the write, bytes 0 to 2 are zero and the x is at 3.
    file.Seek(3, BinaryFile::begin);
    file.Write("x", 1);
    // The length is given because the text would otherwise end at its first zero byte.
    EXPECT_EQ(file.data(), QByteArray("\0\0\0x", 4));
    EXPECT_THROW(file.Seek(-1, BinaryFile::begin), FileException);
}

TEST(BigEndianFile, WriteStringLeavesTheTerminatorOut)
{
    CMemFile2 body(1024 * 1024);
    body.WriteString("%PDF-1.4\n");
    body.WriteString("");
    EXPECT_EQ(body.data(), QByteArray("%PDF-1.4\n"));
    std::vector<uint8_t> bytes = {0x8b, 0x8c};
    EXPECT_EQ(WriteByteArray(body, bytes), 2u);
    // The 9 characters of text and 2 bytes make 11, so the size passed to the constructor does not
    // count towards the length.
    EXPECT_EQ(body.GetLength(), 11u);
}

TEST(BigEndianFile, AppendTextToFileAddsCrLfLinesInCodePage932)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("head\r\n");
    file.close();
    EXPECT_EQ(AppendTextToFile(path, QStringLiteral("あ\n")), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old line stays in front. あ becomes 82 A0, and the single LF becomes CR LF; the file is
    // read without text mode, so the bytes appear as stored.
    EXPECT_EQ(file.readAll(), QByteArray("head\r\n\x82\xa0\r\n"));

    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    EXPECT_THROW(AppendTextToFile(missing, QStringLiteral("x")), FileException);
    // Appending must not create the file it failed to find.
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
