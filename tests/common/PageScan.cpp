/*
 * Makes test images of a scanned page in memory, as PNG, JPEG or 1-bit BMP, from one rule,
 * PageScanIsBlack, asked for each pixel. The PNG and JPEG go row by row through libpng and
 * libjpeg, while the BMP is put together byte by byte. Both libraries report errors by a jump back
 * into the calling function, which then returns an empty array; WritePageScan takes an empty array
 * as failure.
 */
#include "PageScan.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

// One row of the scan with `channels` bytes a pixel.
void ScanRow(std::vector<uint8_t>& row, int y, int width, int height, int channels)
{
    // The row must already hold width * channels bytes. All channels get the same value, so the
    // colour kinds show black and white too.
    for (int x = 0; x < width; ++x) {
        const uint8_t value = PageScanIsBlack(x, y, width, height) ? 0 : 255;
        for (int c = 0; c < channels; ++c)
            row[size_t(x) * channels + c] = value;
    }
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

QByteArray Png(int width, int height, bool colour)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order matters: a null png leaves info null, so png_jmpbuf is not reached with it.
    // libpng's own error handler jumps back here, and the destroy call accepts null structures.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendToBytes, nullptr);
    png_set_compression_level(png, 1);
    const int channels = colour ? 3 : 1;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * channels);
    for (int y = 0; y < height; ++y) {
        ScanRow(row, y, width, height, channels);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The manager must stay the first member: error_exit gets only a pointer to it and casts that to
// the whole struct to find the jump buffer.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

QByteArray Jpeg(int width, int height)
{
    jpeg_compress_struct jpeg{};
    JpegFailure failure{};
    jpeg.err = jpeg_std_error(&failure.manager);
    // libjpeg's default handler ends the process, and a replacement must not return, hence the
    // jump.
    failure.manager.error_exit = [](j_common_ptr info) { std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->back, 1); };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(failure.back)) {
        jpeg_destroy_compress(&jpeg);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&jpeg);
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = JDIMENSION(width);
    jpeg.image_height = JDIMENSION(height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before this call, and the quality after
    // it, or the defaults would overwrite it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 75, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        ScanRow(row, y, width, height, 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // The array copies the bytes, so the buffer that jpeg_mem_dest allocated can be freed
    // afterwards.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

void PutLittle(QByteArray& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

// A bottom-up 1-bit BMP, entry 0 black.
QByteArray MonoBmp(int width, int height)
{
    // BMP rows are padded to whole 4-byte units: 32 pixels take 63 / 32 * 4 = 4 bytes, 33 take 64
    // / 32 * 4 = 8.
    const uint32_t stride = (uint32_t(width) + 31) / 32 * 4;
    const uint32_t bits = stride * uint32_t(height);
    QByteArray bytes;
    // The pixels start at byte 62: 14 of file header, 40 of info header and 8 for two palette
    // entries.
    bytes.reserve(qsizetype(62 + bits));
    bytes.append("BM");
    PutLittle(bytes, 62 + bits, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 62, 4);
    for (const uint32_t field : {40u, uint32_t(width), uint32_t(height)})
        PutLittle(bytes, field, 4);
    PutLittle(bytes, 1, 2);
    PutLittle(bytes, 1, 2);
    for (const uint32_t field : {0u, bits, 2835u, 2835u, 2u, 2u})
        PutLittle(bytes, field, 4);
    PutLittle(bytes, 0x00000000, 4);
    PutLittle(bytes, 0x00FFFFFF, 4);
    QByteArray row(qsizetype(stride), '\0');
    for (int r = 0; r < height; ++r) {
        const int y = height - 1 - r;
        // White bits are only ever added below, so those of the previous row must go first.
        row.fill('\0');
        for (int x = 0; x < width; ++x)
            if (!PageScanIsBlack(x, y, width, height))
                row[x / 8] = char(uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        bytes.append(row);
    }
    return bytes;
}

} // namespace

QByteArray MakePageScan(PageScanKind kind, int width, int height)
{
    switch (kind) {
    case PageScanKind::ColourPng: return Png(width, height, true);
    case PageScanKind::GreyPng: return Png(width, height, false);
    case PageScanKind::ColourJpeg: return Jpeg(width, height);
    case PageScanKind::MonoBmp: return MonoBmp(width, height);
    }
    return {};
}

bool WritePageScan(const QString& path, PageScanKind kind, int width, int height)
{
    const QByteArray bytes = MakePageScan(kind, width, height);
    QFile file(path);
    // The checks run from left to right, so a failed image leaves an existing file untouched
    // instead of emptying it on opening.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
