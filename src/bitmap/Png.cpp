#include "bitmap/Png.h"

#include "bitmap/ImageLimits.h"
#include "bitmap/RgbRowsBmp.h"
#include "platform/BinaryFile.h"
#include "platform/FileException.h"

#include <png.h>

namespace {

[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// A short read or a file error becomes a decoder error: nothing C++ may
// unwind through the decoder's frames.
void ReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<BinaryFile*>(png_get_io_ptr(png));
    bool complete = false;
    try {
        complete = length <= UINT32_MAX && file->Read(data, uint32_t(length)) == length;
    } catch (const FileException&) {
    }
    if (!complete)
        png_error(png, "read");
}

// Reduces every colour type to three 8-bit samples a pixel in blue, green,
// red order, alpha and tRNS dropped.
void SetTransformations(png_structp png, png_infop info)
{
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth == 16)
        png_set_scale_16(png);
    if (depth < 8)
        png_set_packing(png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_strip_alpha(png);
    png_set_interlace_handling(png);
}

struct Decoded {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<uint8_t>* pixels = nullptr;
    std::vector<png_bytep>* rows = nullptr;
};

// What the decode changes lives outside this frame, so that the jump back
// from an error finds it intact.
bool Decode(png_structp png, png_infop info, Decoded& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, ImageLimits::kMaxSide, ImageLimits::kMaxSide);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    if (!ImageLimits::Fits(out.width, out.height))
        return false;
    SetTransformations(png, info);
    png_read_update_info(png, info);
    const uint64_t rowLength = 3 * uint64_t(out.width) + (out.width & 1);
    if (png_get_rowbytes(png, info) != 3 * uint64_t(out.width) || png_get_bit_depth(png, info) != 8
        || png_get_channels(png, info) != 3)
        return false;
    out.pixels->assign(rowLength * out.height, 0xFF);
    out.rows->resize(out.height);
    for (png_uint_32 i = 0; i < out.height; ++i)
        (*out.rows)[i] = out.pixels->data() + (out.height - 1 - i) * rowLength;
    png_read_image(png, out.rows->data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool CPNG::IsPngFile(BinaryFile& file)
{
    try {
        file.SeekToBegin();
        png_byte signature[8];
        return file.Read(signature, 8) == 8 && png_sig_cmp(signature, 0, 8) == 0;
    } catch (const FileException&) {
        return false;
    }
}

bool CPNG::Load(BinaryFile* file)
{
    m_pixels = {};
    m_width = m_height = 0;
    if (!file || !IsPngFile(*file))
        return false;
    file->SeekToBegin();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, file, ReadCallback);
    std::vector<png_bytep> rows;
    Decoded out;
    out.pixels = &m_pixels;
    out.rows = &rows;
    bool decoded = false;
    try {
        decoded = Decode(png, info, out);
    } catch (const std::bad_alloc&) {
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        m_pixels = {};
        return false;
    }
    m_width = out.width;
    m_height = out.height;
    return true;
}

bool CPNG::WriteBmp(BinaryFile& file) const
{
    return WriteRgbRowsAsBmp(file, int(m_width), int(m_height), m_pixels.data(), RowLength());
}
