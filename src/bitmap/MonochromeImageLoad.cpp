/*
 * Turns image files and QImage pictures into 1-bit bitmaps. OpenImageAsBmp chooses a decoder by
 * the file's extension and returns a stream of BMP data: JPEG and PNG are rewritten into memory,
 * other files are handed on as opened. LoadImageAsMonochrome reads that stream, reduces it to one
 * bit where needed and brings its rows into bottom-up order. MonochromeFromImage does its own
 * thresholding and needs no file.
 */
#include "bitmap/MonochromeImageLoad.h"

#include "bitmap/ImageLimits.h"
#include "bitmap/Jpeg.h"
#include "bitmap/Png.h"
#include "platform/DiskFile.h"
#include "platform/FileErrors.h"
#include "platform/MemoryFile.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
            // When fdopen fails the descriptor is still ours to close; once it succeeds, fclose
            // closes both.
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
        // Writing left the position at the end, and the caller reads from the current one.
        memory->Seek(0, BinaryFile::begin);
        return memory;
    }
    auto file = std::make_unique<DiskFile>();
    FileException failure;
    if (!file->Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, &failure)) {
        // This failure is not put into `error`, so a null result can come with an empty text.
        ShowFileOpenError(failure);
        return nullptr;
    }
    if (extension != QLatin1String("png"))
        return file;
    if (!CPNG::IsPngFile(*file)) {
        error = QStringLiteral("無効なPNGファイルです。");
        return nullptr;
    }
    // Load has to start at the first byte again after the signature check.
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
        // The deeper image is let go before its 1-bit version is read in.
        read = CDib();
        if (!read.ReadBmp(*mono, error, false))
            return false;
    }
    // A negative height marks a BMP stored top row first. Rows and sign change together, as either
    // alone would leave the picture upside down.
    if (read.GetHeader()->biHeight < 0) {
        read.FlipVertical();
        read.GetHeader()->biHeight = read.Height();
    }
    if (darkIndexZero)
        MakeIndexZeroDark(read);
    // The caller's image is replaced only here, so a failed load leaves it untouched.
    image = std::move(read);
    return true;
}

bool MonochromeFromImage(const QImage& picture, CDib& image)
{
    const int width = picture.width();
    const int height = picture.height();
    CDib mono(width, height, 1);
    if (picture.isNull() || mono.IsEmpty())
        return false;
    // The colours a BMP of the picture would give, as the 1-bit write of any
    // other image takes them: entry 0 white, a dark pixel 1. Strips of rows
    // are converted one at a time, so a page scan takes a few megabytes on
    // its way, not two more copies of itself.
    mono.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
    mono.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
    mono.CreateImagePalette();
    // Zero bits are white under the table above, so the loop has to set only the dark pixels.
    std::memset(mono.GetBits(), 0, size_t(mono.GetBitsSize()));
    constexpr int kStripRows = 64;
    for (int top = 0; top < height; top += kStripRows) {
        // The last strip may be shorter: 150 rows are taken as 64, 64 and 22.
        const QImage strip = picture.copy(0, top, width, std::min(kStripRows, height - top)).convertToFormat(QImage::Format_RGB888);
        if (strip.isNull())
            return false;
        for (int y = 0; y < strip.height(); ++y) {
            const uchar* pixel = strip.constScanLine(y);
            const int row = height - 1 - (top + y); // bottom-up
            for (int x = 0; x < width; ++x, pixel += 3) {
                // The weights add up to 1, so lightness runs from 0 to 1. Pure green gives 0.59
                // and stays white, pure red gives 0.30 and turns dark.
                const double lightness = 0.59 * pixel[1] / 255 + 0.30 * pixel[0] / 255 + 0.11 * pixel[2] / 255;
                if (lightness < 0.5)
                    mono.SetBit(x, row, true);
            }
        }
    }
    // Has to follow the loop, which counts on index 1 being the dark one.
    MakeIndexZeroDark(mono);
    image = std::move(mono);
    return true;
}
