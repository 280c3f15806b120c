// A picture another program put on the clipboard, as every paste reads it:
// refused for its size from its header, before anything is decoded, and a
// BMP taken under any of its type names by our own reader, which names the
// fault of one it does not take.

#include "bitmap/ClipboardImage.h"
#include "bitmap/DibMessages.h"
#include "bitmap/ImageLimits.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

QByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

QImage Checkerboard(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return picture;
}

void PutBigEndian16(QByteArray& bytes, qsizetype at, int value)
{
    qToBigEndian(quint16(value), bytes.data() + at);
}

void PutBigEndian32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

// A PNG of 8 x 8 pixels whose header claims the size: its few pixels cannot
// make a picture of that size.
QByteArray PngClaiming(QSize size)
{
    QByteArray bytes = Encoded(Checkerboard(8, 8), "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ... CRC.
    PutBigEndian32(bytes, 16, quint32(size.width()));
    PutBigEndian32(bytes, 20, quint32(size.height()));
    const auto* chunk = reinterpret_cast<const Bytef*>(bytes.constData() + 12);
    PutBigEndian32(bytes, 29, quint32(crc32(0, chunk, 17)));
    return bytes;
}

// A JPEG of 8 x 8 pixels whose frame header claims the size, without its
// quantisation tables: its header reads, its pixels never decode.
QByteArray JpegClaiming(QSize size)
{
    const QByteArray source = Encoded(Checkerboard(8, 8), "JPEG");
    QByteArray bytes = source.left(2);
    for (qsizetype at = 2; at + 4 <= source.size();) {
        const uchar marker = uchar(source[at + 1]);
        const int length = qFromBigEndian<quint16>(source.constData() + at + 2);
        QByteArray segment = source.mid(at, marker == 0xDA ? -1 : 2 + length);
        if (marker == 0xC0) {
            PutBigEndian16(segment, 5, size.height());
            PutBigEndian16(segment, 7, size.width());
        }
        if (marker != 0xDB)
            bytes += segment;
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return bytes;
}

// A 24-bit BMP of 8 x 8 pixels whose header claims the size.
QByteArray BmpClaiming(QSize size)
{
    QByteArray bytes = Encoded(Checkerboard(8, 8), "BMP");
    qToLittleEndian(qint32(size.width()), bytes.data() + 18);
    qToLittleEndian(qint32(size.height()), bytes.data() + 22);
    return bytes;
}

TEST(ClipboardPicture, AHeaderPastTheLimitsIsRefusedForItsSizeBeforeItsPixelsAreDecoded)
{
    const struct {
        const char* format;
        QByteArray (*claiming)(QSize);
    } formats[] = {{"PNG", PngClaiming}, {"JPEG", JpegClaiming}, {"BMP", BmpClaiming}};
    const QSize sizes[] = {{20000, 20000}, {int(ImageLimits::kMaxSide) + 1, 1}, {8193, 8192}};
    for (const auto& format : formats) {
        // At its true size the picture is no fault of its size.
        QString error;
        (void)DecodeImageBytes(format.claiming({8, 8}), error);
        EXPECT_NE(error, ImageLimits::TooLargeText()) << format.format;
        for (const QSize size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(QLatin1String(format.format)).arg(size.width()).arg(size.height()).toStdString());
            error.clear();
            EXPECT_TRUE(DecodeImageBytes(format.claiming(size), error).isNull());
            EXPECT_EQ(error, ImageLimits::TooLargeText()) << error.toStdString();
        }
    }
}

// Another program's copy of a picture under one type.
QImage Pasted(const char* type, const QByteArray& bytes, QString& error)
{
    QMimeData data;
    data.setData(QString::fromLatin1(type), bytes);
    return ReadClipboardImage(ClipboardOffer(&data), error);
}

TEST(ClipboardPicture, ABmpUnderAnyOfItsTypeNamesIsReadOrItsFaultNamed)
{
    const QImage picture = Checkerboard(5, 3);
    QByteArray runLength = Encoded(Checkerboard(8, 8).convertToFormat(QImage::Format_Indexed8), "BMP");
    qToLittleEndian(quint32(1), runLength.data() + 30); // BI_RLE8
    for (const char* type : {"image/bmp", "image/x-bmp", "image/x-MS-bmp", "image/x-ms-bmp"}) {
        SCOPED_TRACE(type);
        QString error;
        const QImage read = Pasted(type, Encoded(picture, "BMP"), error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
        EXPECT_TRUE(Pasted(type, runLength, error).isNull());
        EXPECT_EQ(error, InvalidBitmapFileText());
        EXPECT_TRUE(Pasted(type, BmpClaiming({20000, 20000}), error).isNull());
        EXPECT_EQ(error, ImageLimits::TooLargeText());
    }
}

} // namespace
