#include "bitmap/Png.h"

#include "bitmap/Dib.h"
#include "bitmap/ImageLimits.h"
#include "bitmap/RgbRowsBmp.h"
#include "platform/BinaryFile.h"
#include "platform/FileException.h"

#include <png.h>

#include <algorithm>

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
    // Asked to keep a 1-bit grey image as bits; set when it was kept so.
    bool keepBits = false;
    bool bits = false;
    std::vector<uint8_t>* pixels = nullptr;
    std::vector<png_bytep>* rows = nullptr;
};

// Reads the whole image into rows of rowLength bytes, bottom-up.
void ReadRowsBottomUp(png_structp png, Decoded& out, uint64_t rowLength)
{
    out.pixels->assign(rowLength * out.height, 0xFF);
    out.rows->resize(out.height);
    for (png_uint_32 i = 0; i < out.height; ++i)
        (*out.rows)[i] = out.pixels->data() + (out.height - 1 - i) * rowLength;
    png_read_image(png, out.rows->data());
    png_read_end(png, nullptr);
}

// A 1-bit grey image without transparency read as it is stored: a bit a
// pixel, 1 white, rows bottom-up of (width + 7) / 8 bytes.
bool DecodeBits(png_structp png, png_infop info, Decoded& out)
{
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const uint64_t rowLength = (uint64_t(out.width) + 7) / 8;
    if (png_get_rowbytes(png, info) != rowLength)
        return false;
    ReadRowsBottomUp(png, out, rowLength);
    out.bits = true;
    return true;
}

// What the decode changes lives outside this frame, so that the jump back
// from an error finds it intact.
bool Decode(png_structp png, png_infop info, Decoded& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Every side a PNG header may give is read (nothing is allocated for the
    // rows yet), so that the image limits below refuse it by its size.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    if (!ImageLimits::Fits(out.width, out.height))
        return false;
    if (out.keepBits && png_get_bit_depth(png, info) == 1 && png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY
        && !png_get_valid(png, info, PNG_INFO_tRNS))
        return DecodeBits(png, info, out);
    SetTransformations(png, info);
    png_read_update_info(png, info);
    const uint64_t rowLength = 3 * uint64_t(out.width) + (out.width & 1);
    if (png_get_rowbytes(png, info) != 3 * uint64_t(out.width) || png_get_bit_depth(png, info) != 8
        || png_get_channels(png, info) != 3)
        return false;
    ReadRowsBottomUp(png, out, rowLength);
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

bool CPNG::Load(BinaryFile* file, bool monochrome)
{
    m_pixels = {};
    m_width = m_height = 0;
    m_bits = false;
    m_bTooLarge = false;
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
    out.keepBits = monochrome;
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
        m_bTooLarge = ImageLimits::Exceeds(out.width, out.height);
        return false;
    }
    m_width = out.width;
    m_height = out.height;
    m_bits = out.bits;
    return true;
}

bool CPNG::WriteBmp(BinaryFile& file) const
{
    if (m_bits)
        return false;
    return WriteRgbRowsAsBmp(file, int(m_width), int(m_height), m_pixels.data(), RowLength());
}

bool CPNG::WriteMonochromeBmp(BinaryFile& file) const
{
    file.SeekToBegin();
    CDib mono(int(m_width), int(m_height), 1);
    if (mono.IsEmpty() || m_pixels.empty())
        return false;
    // Index 0 white, 1 black, as every monochrome conversion writes it.
    mono.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
    mono.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
    mono.CreateImagePalette();
    const size_t bitsRow = (size_t(m_width) + 7) / 8;
    for (uint32_t r = 0; r < m_height; ++r) {
        uint8_t* out = mono.GetBits() + size_t(r) * size_t(mono.GetStride());
        std::fill(out, out + mono.GetStride(), uint8_t(0));
        if (m_bits) {
            // Stored 1 is white; here 1 is black.
            const uint8_t* in = m_pixels.data() + size_t(r) * bitsRow;
            for (size_t b = 0; b < bitsRow; ++b)
                out[b] = uint8_t(~in[b]);
            if (m_width % 8)
                out[bitsRow - 1] &= uint8_t(0xFF00 >> (m_width % 8));
            continue;
        }
        const uint8_t* in = m_pixels.data() + size_t(r) * RowLength();
        for (uint32_t x = 0; x < m_width; ++x) {
            const uint8_t blue = in[3 * x], green = in[3 * x + 1], red = in[3 * x + 2];
            const double lightness = 0.59 * green / 255 + 0.30 * red / 255 + 0.11 * blue / 255;
            if (lightness < 0.5)
                out[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return mono.WriteBmp(file);
}
