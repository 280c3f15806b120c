// JPEG and PNG decoding into 24-bit rows and on through a BMP file: colour
// types and sample depths against ImageMagick's pixels, row layouts, and
// damaged files refused without harm.

#include "bitmap/BitmapTestSupport.h"
#include "bitmap/Jpeg.h"
#include "bitmap/Png.h"
#include "platform/MemoryFile.h"
#include "common/TestNameOf.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <zlib.h>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using StdioFile = std::unique_ptr<FILE, FileCloser>;

// A stdio stream over bytes, as the JPEG decoder reads them.
StdioFile StreamOver(QByteArray& bytes)
{
    return StdioFile(fmemopen(bytes.data(), size_t(bytes.size()), "rb"));
}

bool LoadJpeg(QByteArray bytes, CJPEG& jpeg)
{
    StdioFile stream = StreamOver(bytes);
    return jpeg.Load(stream.get());
}

// The decoded picture as CDib reads it back from the BMP file.
template <class Decoder>
CDib ThroughBmp(const Decoder& decoder)
{
    MemoryFile file;
    if (!decoder.WriteBmp(file))
        return {};
    file.SeekToBegin();
    return ReadBmpBytes(file.data());
}

// Encodes a one-colour CMYK picture through libjpeg in the given colour
// space, with or without the Adobe marker; the values are stored as given.
QByteArray EncodeFourComponents(J_COLOR_SPACE space, bool adobeMarker, int width, int height, const uint8_t cmyk[4])
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, space);
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 4);
    for (int x = 0; x < width; ++x)
        std::copy(cmyk, cmyk + 4, row.begin() + x * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// Replaces a PNG's IHDR size and mends its checksum, so that libpng reads on.
void SetPngSize(QByteArray& png, uint32_t width, uint32_t height)
{
    qToBigEndian<uint32_t>(width, png.data() + 16);
    qToBigEndian<uint32_t>(height, png.data() + 20);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
    qToBigEndian<uint32_t>(uint32_t(crc), png.data() + 29);
}

} // namespace

TEST(JpegDecode, GreyGivesEqualTriplesAndAFivePixelRowIsSixteenBytes)
{
    CJPEG grey;
    ASSERT_TRUE(LoadJpeg(ReadImageFile("jpeg-gray.jpg"), grey));
    for (int r = 0; r < grey.Height(); ++r)
        for (int x = 0; x < grey.Width(); ++x) {
            const uint8_t* p = grey.Pixels().data() + r * grey.Stride() + 3 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
        }
    CJPEG narrow;
    ASSERT_TRUE(LoadJpeg(ReadImageFile("jpeg-w5.jpg"), narrow));
    ASSERT_EQ(narrow.Width(), 5);
    EXPECT_EQ(narrow.Stride(), 16);
    for (int r = 0; r < narrow.Height(); ++r)
        EXPECT_EQ(narrow.Pixels()[size_t(r) * 16 + 15], 0);
    EXPECT_EQ(ThroughBmp(narrow).GetStride(), 16);
}

class JpegAgainstImageMagick : public ::testing::TestWithParam<const char*> {};

TEST_P(JpegAgainstImageMagick, DecodesToItsPixels)
{
    const QString name = QString::fromLatin1(GetParam());
    CJPEG jpeg;
    ASSERT_TRUE(LoadJpeg(ReadImageFile(name), jpeg));
    const CDib image = ThroughBmp(jpeg);
    ASSERT_EQ(image.BitCount(), 24);
    // The same libjpeg decodes both; CMYK goes through one rounding of ours.
    EXPECT_LE(LargestChannelDifference(image.ToImage(), ReferencePixels(name, jpeg.Width(), jpeg.Height())), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegAgainstImageMagick,
                         ::testing::Values("jpeg-gray.jpg", "jpeg-w5.jpg", "jpeg-rgb.jpg", "jpeg-cmyk.jpg"));

TEST(JpegDecode, CmykAndYcckConvertToRgb)
{
    struct Case {
        J_COLOR_SPACE space;
        bool adobe;
        uint8_t stored[4];
        int red, green, blue;
    };
    // Under an Adobe marker ink is stored inverted (C' = 255 - C), so
    // (200, 100, 50, 255) is red 200, green 100, blue 50 with no black;
    // without one, the same colour is stored as plain ink amounts.
    const Case cases[] = {
        {JCS_CMYK, true, {200, 100, 50, 255}, 200, 100, 50},
        {JCS_YCCK, true, {200, 100, 50, 255}, 200, 100, 50},
        {JCS_CMYK, false, {55, 155, 205, 0}, 200, 100, 50},
        {JCS_CMYK, true, {255, 255, 255, 128}, 128, 128, 128}, // half black ink only
    };
    for (const Case& c : cases) {
        CJPEG jpeg;
        ASSERT_TRUE(LoadJpeg(EncodeFourComponents(c.space, c.adobe, 16, 8, c.stored), jpeg));
        const uint8_t* bgr = jpeg.Pixels().data() + 4 * jpeg.Stride() + 3 * 5;
        EXPECT_NEAR(bgr[2], c.red, 3) << c.space << c.adobe;
        EXPECT_NEAR(bgr[1], c.green, 3) << c.space << c.adobe;
        EXPECT_NEAR(bgr[0], c.blue, 3) << c.space << c.adobe;
    }
}

class PngAgainstImageMagick : public ::testing::TestWithParam<const char*> {};

TEST_P(PngAgainstImageMagick, DecodesToItsRgb)
{
    const QString name = QString::fromLatin1(GetParam());
    MemoryFile file(ReadImageFile(name));
    CPNG png;
    ASSERT_TRUE(png.Load(&file));
    const CDib image = ThroughBmp(png);
    ASSERT_EQ(image.BitCount(), 24);
    // 16-bit samples are scaled to 8 bits: within one level of ImageMagick's.
    const int tolerance = name.contains("16") ? 1 : 0;
    EXPECT_LE(LargestChannelDifference(image.ToImage(), ReferencePixels(name, int(png.Width()), int(png.Height()))),
              tolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, PngAgainstImageMagick,
                         ::testing::Values("png-palette.png", "png-gray1.png", "png-grayalpha.png", "png-rgba.png",
                                           "png-rgb16.png", "png-trns-palette.png", "png-trns-gray.png",
                                           "png-interlaced.png", "png-w3.png"));

// The monochrome load keeps a 1-bit grey image as bits and thresholds every
// other one at once: the same pixels as the 24-bit BMP made monochrome.
TEST(PngDecode, TheMonochromeBmpIsTheColourBmpMadeMonochrome)
{
    for (const char* name : {"png-gray1.png", "png-palette.png", "png-rgba.png", "png-interlaced.png", "png-w3.png"}) {
        SCOPED_TRACE(name);
        MemoryFile colourFile(ReadImageFile(name));
        CPNG colour;
        ASSERT_TRUE(colour.Load(&colourFile));
        MemoryFile expected;
        ASSERT_TRUE(ThroughBmp(colour).WriteMonochromeBmp(expected));
        MemoryFile monoFile(ReadImageFile(name));
        CPNG mono;
        ASSERT_TRUE(mono.Load(&monoFile, true));
        MemoryFile actual;
        ASSERT_TRUE(mono.WriteMonochromeBmp(actual));
        EXPECT_EQ(actual.data(), expected.data());
    }
}

TEST(PngDecode, TransparentPixelsKeepTheirStoredColour)
{
    MemoryFile file(ReadImageFile("png-rgba.png"));
    CPNG png;
    ASSERT_TRUE(png.Load(&file));
    // The left half is fully transparent over the base picture's colours.
    const QImage decoded = ThroughBmp(png).ToImage();
    const QImage base = ReferencePixels("base.png", 40, 20);
    EXPECT_EQ(LargestChannelDifference(decoded, base), 0);
    EXPECT_NE(decoded.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(PngDecode, ThreePixelRowsAreTenBytesThenTwelveInTheBmp)
{
    MemoryFile file(ReadImageFile("png-w3.png"));
    CPNG png;
    ASSERT_TRUE(png.Load(&file));
    EXPECT_EQ(png.RowLength(), 10u);
    EXPECT_EQ(png.Pixels().size(), 10u * png.Height());
    EXPECT_EQ(ThroughBmp(png).GetStride(), 12);
}

struct DamagedImage {
    const char* what;
    const char* source;
    void (*damage)(QByteArray&);
};

class DamagedImages : public ::testing::TestWithParam<DamagedImage> {};

TEST_P(DamagedImages, GiveFalseAndNoPixels)
{
    QByteArray bytes = ReadImageFile(GetParam().source);
    ASSERT_FALSE(bytes.isEmpty());
    GetParam().damage(bytes);
    if (QString(GetParam().source).endsWith(".png")) {
        MemoryFile file(bytes);
        CPNG png;
        EXPECT_FALSE(png.Load(&file)) << GetParam().what;
        EXPECT_TRUE(png.Pixels().empty());
        return;
    }
    CJPEG jpeg;
    EXPECT_FALSE(LoadJpeg(bytes, jpeg)) << GetParam().what;
    EXPECT_TRUE(jpeg.Pixels().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedImages,
    ::testing::Values(
        DamagedImage{"png cut in its header", "png-palette.png", [](QByteArray& b) { b.truncate(20); }},
        DamagedImage{"png cut in its data", "png-rgb16.png", [](QByteArray& b) { b.truncate(b.size() / 2); }},
        DamagedImage{"png without its end", "png-rgba.png", [](QByteArray& b) { b.chop(12); }},
        DamagedImage{"png with a damaged data checksum", "png-rgba.png", [](QByteArray& b) { b[b.indexOf("IDAT") + 10] ^= 0x55; }},
        DamagedImage{"png not a png", "png-rgba.png", [](QByteArray& b) { b[1] = 'Q'; }},
        DamagedImage{"png too many pixels", "png-w3.png", [](QByteArray& b) { SetPngSize(b, 30000, 30000); }},
        DamagedImage{"png too wide", "png-w3.png", [](QByteArray& b) { SetPngSize(b, 40000, 2); }},
        DamagedImage{"jpeg cut in its header", "jpeg-rgb.jpg", [](QByteArray& b) { b.truncate(40); }},
        DamagedImage{"jpeg cut in its data", "jpeg-rgb.jpg", [](QByteArray& b) { b.truncate(b.size() - 100); }},
        DamagedImage{"jpeg with garbage in its data", "jpeg-rgb.jpg",
                     [](QByteArray& b) {
                         for (qsizetype i = b.size() - 200; i < b.size() - 150; ++i)
                             b[i] = char(0xFF);
                     }},
        DamagedImage{"jpeg not a jpeg", "jpeg-rgb.jpg", [](QByteArray& b) { b[0] = 0; }}),
    [](const auto& info) {
        return TestNameOf(info.param.what);
    });
