#include "bitmap/MonochromeImageLoad.h"

#include "bitmap/ImageLimits.h"
#include "bitmap/Jpeg.h"
#include "bitmap/Png.h"
#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/MemoryFile.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

std::unique_ptr<BinaryFile> OpenImageAsBmp(const QString& path, QString& error)
{
    return OpenImageAsBmp(path, error, false);
}

std::unique_ptr<BinaryFile> OpenImageAsBmp(const QString& path, QString& error, bool monochrome)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || extension == QLatin1String("jpe")) {
        const int fd = OpenRegularFile(path, O_RDONLY);
        FILE* stream = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
        if (!stream) {
            if (fd >= 0)
                ::close(fd);
            error = QStringLiteral("JPEGファイルのオープンに失敗しました。");
            return nullptr;
        }
        CJPEG jpeg;
        const bool loaded = jpeg.Load(stream);
        std::fclose(stream);
        auto memory = std::make_unique<MemoryFile>();
        if (!loaded || !jpeg.WriteBmp(*memory)) {
            error = jpeg.TooLarge() ? ImageLimits::TooLargeText() : QStringLiteral("JPEGファイルの読み込みに失敗しました。");
            return nullptr;
        }
        memory->Seek(0, BinaryFile::begin);
        return memory;
    }
    auto file = std::make_unique<DiskFile>();
    FileException failure;
    if (!file->Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, &failure)) {
        ShowFileOpenError(failure);
        return nullptr;
    }
    if (extension != QLatin1String("png"))
        return file;
    if (!CPNG::IsPngFile(*file)) {
        error = QStringLiteral("無効なPNGファイルです。");
        return nullptr;
    }
    file->Seek(0, BinaryFile::begin);
    CPNG png;
    auto memory = std::make_unique<MemoryFile>();
    // A monochrome image goes straight to bits: an 8192-pixel square PNG
    // then takes 8 MB on its way, not three copies of 200 MB.
    if (!png.Load(file.get(), monochrome) || !(monochrome ? png.WriteMonochromeBmp(*memory) : png.WriteBmp(*memory))) {
        error = png.TooLarge() ? ImageLimits::TooLargeText() : QStringLiteral("PNGファイルの読み込みに失敗しました。");
        return nullptr;
    }
    memory->Seek(0, BinaryFile::begin);
    return memory;
}

void MakeIndexZeroDark(CDib& image)
{
    if (image.BitCount() == 1 && !image.IsIndexZeroDark())
        image.SwapMonochromeIndices();
}

bool LoadImageAsMonochrome(const QString& path, CDib& image, QString& error, bool darkIndexZero)
{
    error.clear();
    std::unique_ptr<BinaryFile> source = OpenImageAsBmp(path, error, true);
    if (!source)
        return false;
    CDib read;
    if (!read.ReadBmp(*source, error, false))
        return false;
    if (read.BitCount() != 1) {
        auto mono = std::make_unique<MemoryFile>();
        if (!read.WriteMonochromeBmp(*mono))
            return false;
        mono->Seek(0, BinaryFile::begin);
        read = CDib();
        if (!read.ReadBmp(*mono, error, false))
            return false;
    }
    if (read.GetHeader()->biHeight < 0) {
        read.FlipVertical();
        read.GetHeader()->biHeight = read.Height();
    }
    if (darkIndexZero)
        MakeIndexZeroDark(read);
    image = std::move(read);
    return true;
}

bool MonochromeFromImage(const QImage& picture, CDib& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return false;
    MemoryFile source(bytes);
    CDib colour;
    QString error;
    if (!colour.ReadBmp(source, error, false))
        return false;
    MemoryFile mono;
    if (!colour.WriteMonochromeBmp(mono))
        return false;
    mono.Seek(0, BinaryFile::begin);
    if (!image.ReadBmp(mono, error, false))
        return false;
    MakeIndexZeroDark(image);
    return true;
}
