#include "bitmap/ClipboardImage.h"

#include "bitmap/Dib.h"
#include "bitmap/ImageLimits.h"
#include "platform/MemoryFile.h"
#include "platform/StringTable.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSet>

namespace {

constexpr unsigned kClipboardUnrecognised = 61267;
const char kQtImageType[] = "application/x-qt-image";

// The reader's allocation limit raised for one read, and put back after it.
class AllocationLimitForRead {
public:
    // 0 lifts the limit for an image whose size was checked.
    explicit AllocationLimitForRead(int megabytes) : m_before(QImageReader::allocationLimit())
    {
        if (m_before != 0 && (megabytes == 0 || megabytes > m_before))
            QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimitForRead() { QImageReader::setAllocationLimit(m_before); }
    AllocationLimitForRead(const AllocationLimitForRead&) = delete;
    AllocationLimitForRead& operator=(const AllocationLimitForRead&) = delete;

private:
    int m_before;
};

// What the reader will allocate for the image, in whole megabytes: rows of
// the format it reads into (64 bits a pixel, the widest, when it cannot say).
int MegabytesToRead(QSize size, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 64 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 stride = (qint64(size.width()) * std::max(bits, 1) + 31) / 32 * 4;
    return int((stride * size.height() >> 20) + 1);
}

// A BMP picture, read by our own reader: the header and its sides are
// checked before anything is allocated, and a form it does not take is
// named as such.
QImage DecodeBmpBytes(const QByteArray& bytes, QString& error)
{
    MemoryFile file(bytes);
    CDib read;
    if (!read.ReadBmp(file, error, false))
        return {};
    read.CreateImagePalette();
    return read.ToImage();
}

bool IsBmpFile(const QByteArray& bytes)
{
    return bytes.startsWith("BM");
}

// The image types the reader reads, under each of their names (image/x-bmp
// is image/bmp), in lower case: a type's name is of either case.
const QSet<QString>& ReadableTypeNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> all;
        const QMimeDatabase types;
        for (const QByteArray& readable : QImageReader::supportedMimeTypes()) {
            all.insert(QString::fromLatin1(readable).toLower());
            for (const QString& alias : types.mimeTypeForName(QString::fromLatin1(readable)).aliases())
                all.insert(alias.toLower());
        }
        return all;
    }();
    return names;
}

// The picture read, or refused for its size; a picture not read says so.
QImage Checked(QImage picture, QString& error)
{
    if (!picture.isNull() && ImageLimits::Exceeds(picture.width(), picture.height())) {
        error = ImageLimits::TooLargeText();
        return {};
    }
    if (picture.isNull())
        error = LoadKvString(kClipboardUnrecognised);
    return picture;
}

} // namespace

QString ClipboardImageType(const QStringList& types)
{
    const auto canRead = [](const QString& type) {
        return type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive) && ReadableTypeNames().contains(type.toLower());
    };
    if (types.contains(QStringLiteral("image/png")) && canRead(QStringLiteral("image/png")))
        return QStringLiteral("image/png");
    for (const QString& type : types)
        if (canRead(type))
            return type;
    return types.contains(QLatin1String(kQtImageType)) ? QString::fromLatin1(kQtImageType) : QString();
}

QImage DecodeImageBytes(const QByteArray& bytes, QString& error)
{
    if (IsBmpFile(bytes))
        return DecodeBmpBytes(bytes, error);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && ImageLimits::Exceeds(size.width(), size.height())) {
        error = ImageLimits::TooLargeText();
        return {};
    }
    QImage picture;
    {
        // Sides checked already bound what the read takes; a reader that
        // cannot tell them reads under the limit the largest image taken needs.
        const AllocationLimitForRead limit(size.isValid() ? 0 : MegabytesToRead(QSize(int(ImageLimits::kMaxPixels), 1),
                                                                                reader.imageFormat()));
        picture = reader.read();
    }
    return Checked(std::move(picture), error);
}

QImage ReadClipboardImage(const ClipboardOffer& offer, QString& error)
{
    error.clear();
    if (offer.NotAnswering()) {
        error = ClipboardTypes::NotAnsweringText();
        return {};
    }
    const QString type = ClipboardImageType(offer.types);
    if (type.isEmpty() || !offer.data)
        return {};
    if (type != QLatin1String(kQtImageType)) {
        const QByteArray bytes = offer.Bytes(type.toLatin1().constData());
        if (offer.NotAnswering()) {
            error = ClipboardTypes::NotAnsweringText();
            return {};
        }
        return DecodeImageBytes(bytes, error);
    }
    // A picture this program copied is held as it is, already read.
    return Checked(qvariant_cast<QImage>(offer.data->imageData()), error);
}
