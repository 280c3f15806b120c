// Reading BMP files: ImageMagick's files of every bit count in both row
// orders read to its pixels; malformed files are refused with the invalid-file
// message without reading or allocating past the file.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/Dib.h"
#include "common/TestSupport.h"
#include "platform/MemoryFile.h"
#include "common/TestNameOf.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QString kInvalid = QStringLiteral("このビットマップ ファイルは無効です。");

// Reads the field as little-endian whatever the host's byte order and the alignment of the offset.
// Four bytes must be present at that offset; nothing here checks it.
uint32_t Get32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + at);
}

void Put32(QByteArray& bytes, int at, uint32_t value)
{
    qToLittleEndian<uint32_t>(value, bytes.data() + at);
}

// The same picture stored top-down: rows reversed, height negated.
QByteArray TopDown(const QByteArray& bottomUp)
{
    // The input must be a bottom-up file with a positive height and plain rows, since the loop
    // below counts down from the height and cuts rows of equal length.
    const uint32_t offBits = Get32(bottomUp, 10);
    const int32_t width = int32_t(Get32(bottomUp, 18));
    const int32_t height = int32_t(Get32(bottomUp, 22));
    const int bitCount = qFromLittleEndian<uint16_t>(bottomUp.constData() + 28);
    // Rows are padded to a multiple of four bytes: 40 pixels at 1 bit fill 5 bytes but take 8 in
    // the file.
    const int stride = int(CDib::StrideFor(width, bitCount));
    // Everything before the pixel rows, the colour table included, is carried over unchanged.
    QByteArray out = bottomUp.left(int(offBits));
    Put32(out, 22, uint32_t(-height));
    for (int r = height - 1; r >= 0; --r)
        out += bottomUp.mid(int(offBits) + r * stride, stride);
    return out;
}

} // namespace

class BmpFromImageMagick : public ::testing::TestWithParam<const char*> {};

TEST_P(BmpFromImageMagick, ReadsToItsPixelsInBothRowOrders)
{
    const QString name = QString::fromLatin1(GetParam());
    const QByteArray file = ReadImageFile(name);
    ASSERT_FALSE(file.isEmpty()) << name.toStdString();
    // Both row orders are compared with the same reference, so an image read upside down fails in
    // one of the two passes.
    for (const QByteArray& bytes : {file, TopDown(file)}) {
        QString error;
        const CDib image = ReadBmpBytes(bytes, &error);
        ASSERT_FALSE(image.IsEmpty()) << error.toStdString();
        // Holds for bmp32v5.bmp too, whose own header is longer: the image in memory always has
        // the plain 40-byte header here.
        EXPECT_EQ(image.GetHeader()->biSize, 40u);
        const QImage reference = ReferencePixels(name, image.Width(), image.Height());
        // Only an exact match gives 0. A missing or wrongly sized reference gives -1 and fails as
        // well.
        EXPECT_EQ(LargestChannelDifference(image.ToImage(), reference), 0) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BmpFromImageMagick,
                         ::testing::Values("bmp1.bmp", "bmp4.bmp", "bmp8.bmp", "bmp24.bmp", "bmp32.bmp",
                                           "bmp32v5.bmp"));

// ImageMagick writes no 16-bit BMP: one is built here, red and light grey.
TEST(BmpRead, SixteenBitsReadAsFiveFiveFiveAndTurnToOneBit)
{
    // 14 bytes of file header, 40 of info header and one row of two 16-bit pixels make 58. The row
    // is 4 bytes long and needs no padding.
    QByteArray bytes(58, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, 58);
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, 2);
    Put32(bytes, 22, 1);
    bytes[26] = 1;
    bytes[28] = 16;
    // The top five colour bits are set: red 31 of 31, which widens to 255.
    qToLittleEndian<uint16_t>(0x7C00, bytes.data() + 54);
    // Widening repeats the upper bits below: 24 * 8 + 24 / 4 = 198, the value expected further
    // down, where scaling by 255 / 31 would round to 197.
    qToLittleEndian<uint16_t>(0x6318, bytes.data() + 56); // 24, 24, 24 of 31
    const CDib image = ReadBmpBytes(bytes);
    ASSERT_EQ(image.BitCount(), 16);
    const QImage picture = image.ToImage();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    MemoryFile file;
    ASSERT_TRUE(image.WriteMonochromeBmp(file));
    // Red is 0.30 light and turns black; the grey (198) stays white.
    EXPECT_EQ(picture.pixel(1, 0), qRgb(198, 198, 198));
    EXPECT_EQ(MonoRows(ReadBmpBytes(file.data())), (std::vector<std::string>{"#."}));
}

TEST(BmpWrite, WrittenFileReadsBackTheSame)
{
    const CDib image = ReadBmpBytes(ReadImageFile("bmp8.bmp"));
    ASSERT_FALSE(image.IsEmpty());
    MemoryFile file;
    ASSERT_TRUE(image.WriteBmp(file));
    // The file is back at its start after writing, so it can be read without a seek.
    EXPECT_EQ(file.GetPosition(), 0u);
    // The pixels start after the 54 header bytes and a full table of 256 four-byte entries, at
    // 1078.
    EXPECT_EQ(Get32(file.data(), 10), 54u + 4 * 256);
    const CDib again = ReadBmpBytes(file.data());
    EXPECT_EQ(LargestChannelDifference(again.ToImage(), image.ToImage()), 0);
}

TEST(BmpRead, MonochromePaletteOrderDecidesTheDarkIndex)
{
    // ImageMagick writes black first; the same file with the entries swapped
    // and the bits inverted shows the same picture with index 0 not dark.
    QByteArray bytes = ReadImageFile("bmp1.bmp");
    const CDib blackFirst = ReadBmpBytes(bytes);
    ASSERT_EQ(blackFirst.BitCount(), 1);
    const uint32_t offBits = Get32(bytes, 10);
    // The two entries follow the 54 header bytes. Both are copied before either is replaced, or
    // the first replacement would destroy the black entry.
    const QByteArray black = bytes.mid(54, 4), white = bytes.mid(58, 4);
    bytes.replace(54, 4, white);
    bytes.replace(58, 4, black);
    // Padding bits are inverted too, which does not matter: MonoRows looks only at columns within
    // the width.
    for (int i = int(offBits); i < bytes.size(); ++i)
        bytes[i] = char(~bytes[i]);
    const CDib whiteFirst = ReadBmpBytes(bytes);
    EXPECT_NE(blackFirst.IsIndexZeroDark(), whiteFirst.IsIndexZeroDark());
    EXPECT_EQ(MonoRows(whiteFirst), MonoRows(blackFirst));
}

// One way to break a good file: what names the case in the test list and in failures, source is
// the file to start from, and damage changes its bytes in place. As damage is a plain function
// pointer, its lambdas cannot capture anything.
struct MalformedBmp {
    const char* what;
    const char* source;
    void (*damage)(QByteArray&);
};

// GoogleTest wants parameter names that are unique and free of spaces, so the description goes
// through TestNameOf.
std::string MalformedBmpName(const ::testing::TestParamInfo<MalformedBmp>& info)
{
    return TestNameOf(info.param.what);
}

class BmpMalformed : public RecordedMessagesTest, public ::testing::WithParamInterface<MalformedBmp> {};

// The damaged file is refused with that message, shown once, and no image.
void ExpectRefusal(const MalformedBmp& bmp, const QString& message)
{
    // The source must have been found, or an empty file would be refused and the test would pass
    // without trying the damage.
    QByteArray bytes = ReadImageFile(bmp.source);
    ASSERT_FALSE(bytes.isEmpty());
    bmp.damage(bytes);
    MemoryFile file(bytes);
    CDib image;
    QString error;
    // The true asks for the message to be shown as well as returned, and both are checked below;
    // ReadBmpBytes passes false.
    EXPECT_FALSE(image.ReadBmp(file, error, true)) << bmp.what;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(error, message);
    EXPECT_TRUE(ShownOnce(0, message));
}

TEST_P(BmpMalformed, IsRefusedWithTheInvalidFileMessage)
{
    ExpectRefusal(GetParam(), kInvalid);
}

// The offsets are BMP header fields: 10 is the start of the bits, 14 the header size, 18 the
// width, 28 the bit count and 46 the colour count. With the headers ending at 54, a bits offset of
// 20 falls inside them and 60 inside the colour table of bmp8.bmp. An offset of 0xFFFFFFF0 would
// wrap around if a size were added to it in 32 bits. The run-length file is refused as it stands,
// so its damage does nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpMalformed,
    ::testing::Values(
        MalformedBmp{"bits offset inside the header", "bmp24.bmp", [](QByteArray& b) { Put32(b, 10, 20); }},
        MalformedBmp{"bits offset inside the colour table", "bmp8.bmp", [](QByteArray& b) { Put32(b, 10, 60); }},
        MalformedBmp{"bits offset past the end", "bmp24.bmp", [](QByteArray& b) { Put32(b, 10, 0xFFFFFFF0u); }},
        MalformedBmp{"huge colour count", "bmp8.bmp", [](QByteArray& b) { Put32(b, 46, 0x7FFFFFFFu); }},
        MalformedBmp{"colour count past the bit count", "bmp1.bmp", [](QByteArray& b) { Put32(b, 46, 3); }},
        MalformedBmp{"truncated bits", "bmp24.bmp", [](QByteArray& b) { b.chop(1); }},
        MalformedBmp{"truncated header", "bmp24.bmp", [](QByteArray& b) { b.truncate(30); }},
        MalformedBmp{"run-length coded", "rle8.bmp", [](QByteArray&) {}},
        MalformedBmp{"negative width", "bmp24.bmp", [](QByteArray& b) { Put32(b, 18, uint32_t(-40)); }},
        MalformedBmp{"unknown header size", "bmp24.bmp", [](QByteArray& b) { Put32(b, 14, 0xFFFFFFFFu); }},
        MalformedBmp{"core header", "bmp24.bmp", [](QByteArray& b) { Put32(b, 14, 12); }},
        MalformedBmp{"two bits a pixel", "bmp24.bmp", [](QByteArray& b) { b[28] = 2; }},
        MalformedBmp{"bit fields that move channels", "bmp32v5.bmp", [](QByteArray& b) { Put32(b, 54, 0xFF); }},
        MalformedBmp{"not a bitmap", "bmp24.bmp", [](QByteArray& b) { b[0] = 'X'; }}),
    MalformedBmpName);

// Sides past the image limits are refused by name, not as a broken file.
class BmpTooLarge : public BmpMalformed {};

TEST_P(BmpTooLarge, IsRefusedNamingTheLimits)
{
    ExpectRefusal(GetParam(), QStringLiteral("画像が大きすぎるため、読み込めません。読み込める画像は幅と高さが 32767 ピクセルまで、"
                                             "全体で 67108864 ピクセルまでです。"));
}

// 0x80000000 is the one 32-bit height whose negation does not fit, so a reader that simply flips
// the sign gets no usable row count.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpTooLarge,
    ::testing::Values(
        MalformedBmp{"huge width", "bmp24.bmp", [](QByteArray& b) { Put32(b, 18, 0x7FFFFFFFu); }},
        MalformedBmp{"most negative height", "bmp24.bmp", [](QByteArray& b) { Put32(b, 22, 0x80000000u); }},
        MalformedBmp{"too many pixels", "bmp1.bmp",
                     [](QByteArray& b) {
                         // Each side is below 32767, but 30000 x 30000 is 900000000 pixels, so
                         // only the limit on the total can refuse it.
                         Put32(b, 18, 30000);
                         Put32(b, 22, 30000);
                     }}),
    MalformedBmpName);

TEST(BmpPacked, BorrowedBlockIsCheckedAndReadInPlace)
{
    QByteArray file = ReadImageFile("bmp8.bmp");
    // A packed bitmap is the file without its 14-byte file header: info header, colour table and
    // bits in one block.
    std::vector<uint8_t> block(file.begin() + 14, file.end());
    CDib image;
    ASSERT_TRUE(image.AttachPackedDib(block.data(), block.size()));
    // The bits pointer lies inside the caller's block, so nothing was copied and the block must
    // outlive the image.
    EXPECT_EQ(image.GetBits(), block.data() + 40 + 256 * 4);
    EXPECT_EQ(image.Width(), 40);
    // One byte short is refused, and the image gives up the picture it held before instead of
    // keeping it.
    EXPECT_FALSE(image.AttachPackedDib(block.data(), block.size() - 1));
    EXPECT_TRUE(image.IsEmpty());

    CDib owner;
    // The overload taking a vector gets a copy of its own. Zeroing the block afterwards shows that
    // the image no longer depends on the caller's memory.
    ASSERT_TRUE(owner.AttachPackedDib(std::vector<uint8_t>(block)));
    block.assign(block.size(), 0);
    const QImage reference = ReferencePixels("bmp8.bmp", 40, 20);
    EXPECT_EQ(LargestChannelDifference(owner.ToImage(), reference), 0);
}
