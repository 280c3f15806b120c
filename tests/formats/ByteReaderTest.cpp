/*
 * Checks that ByteReader and ByteWriter handle big-endian numbers at a moving position and refuse
 * to go beyond the data.
 */
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kReaderBytes = QByteArray::fromHex("0102030405060708090a");

TEST(ByteReader, ReadsEveryWidthBigEndian)
{
    ByteReader r(kReaderBytes);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16(), 0x0203);
    EXPECT_EQ(r.u24(), 0x040506u);
    EXPECT_EQ(r.u32(), 0x0708090Au);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(ByteReader(kReaderBytes).u64(), 0x0102030405060708ull);
    EXPECT_EQ(ByteReader(QByteArray::fromHex("fffe")).s16(), -2);
}

TEST(ByteReader, ReadPastTheEndThrowsAndDoesNotMove)
{
    ByteReader r(kReaderBytes);
    r.skip(8);
    EXPECT_THROW(r.u32(), ByteReadError);
    // The failed read asked for 4 bytes with 2 left and used neither, so the 16-bit read still
    // gets both.
    EXPECT_EQ(r.pos(), 8u);
    EXPECT_EQ(r.u16(), 0x090A);
    EXPECT_THROW(r.u8(), ByteReadError);
    // The data ends at 10, so 11 is the first position refused.
    EXPECT_THROW(r.seek(11), ByteReadError);
}

TEST(ByteReader, SubRangesAreCheckedWithoutWrapping)
{
    const ByteReader r(kReaderBytes);
    EXPECT_EQ(r.sub(2, 3).u24(), 0x030405u);
    // An empty range right at the end is valid.
    EXPECT_EQ(r.sub(10, 0).size(), 0u);
    EXPECT_THROW(r.sub(8, 3), ByteReadError);
    EXPECT_THROW(r.sub(0xFFFFFFFFull, 2), ByteReadError);
    EXPECT_THROW(r.sub(4, 0xFFFFFFFDull), ByteReadError); // 4 + length wraps in 32 bits
    EXPECT_EQ(r.from(9).u8(), 0x0A);
}

TEST(ByteWriter, WritesBigEndianAndPatchesOffsets)
{
    ByteWriter w;
    w.u16(0x0102);
    w.u32(0);
    w.u24(0x030405);
    // The patch overwrites bytes 2 to 5, written as zeros above, and does not grow the data; align
    // then pads 9 bytes to 12.
    w.u32At(2, 0xA1B2C3D4);
    w.align(4);
    EXPECT_EQ(w.data().toHex(), QByteArray("0102a1b2c3d4030405000000"));
    // Only 2 bytes remain from position 10, too few for a 32-bit value.
    EXPECT_THROW(w.u32At(10, 1), std::out_of_range);
}

} // namespace
