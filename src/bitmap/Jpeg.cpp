/*
 * Decodes a JPEG stream with libjpeg into bottom-up rows of blue, green and red bytes and hands
 * them on as a BMP. Load drops the previous result and lends its pixel vector to Decode, which
 * fills it one scanline at a time through PutPixel. Errors and warnings of the library leave
 * Decode by a long jump, a failed allocation by an exception, and either way Load ends without
 * pixels. WriteBmp relies on the size and rows of a successful Load.
 */
#include "bitmap/Jpeg.h"

#include "bitmap/ImageLimits.h"
#include "bitmap/RgbRowsBmp.h"

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

namespace {

// The library knows only `manager`. As the first member it shares its address with the whole
// struct, which lets LeaveDecode cast back and find `jump`.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void LeaveDecode(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
}

// Warnings (a file that ends early, corrupt data) end the decode as well:
// the decoder would otherwise fill the missing part with grey and succeed.
void OnMessage(j_common_ptr cinfo, int level)
{
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are ignored.
    if (level < 0)
        LeaveDecode(cinfo);
}

void Silent(j_common_ptr) {}

void PutPixel(uint8_t* out, const JSAMPLE* in, int components, bool invertedCmyk)
{
    if (components == 1) {
        out[0] = out[1] = out[2] = in[0];
        return;
    }
    if (components == 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        return;
    }
    // CMYK: ink amounts, stored inverted under an Adobe marker.
    auto level = [&](int ink) {
        const int c = invertedCmyk ? in[ink] : 255 - in[ink];
        const int k = invertedCmyk ? in[3] : 255 - in[3];
        // Both factors are light let through, 0 to 255, and 127 rounds the quotient: 200 and 128
        // give 25727 / 255 = 100.
        return uint8_t((c * k + 127) / 255);
    };
    out[0] = level(2);
    out[1] = level(1);
    out[2] = level(0);
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t>* pixels = nullptr;
};

// Everything the decode changes lives outside this frame, so that a jump
// back from the error exit finds it intact.
bool Decode(FILE* stream, Decoded& out)
{
    jpeg_decompress_struct cinfo;
    ErrorExit error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = LeaveDecode;
    error.manager.emit_message = OnMessage;
    error.manager.output_message = Silent;
    // Must be set before the first library call that can fail, since LeaveDecode jumps here.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, stream);
    jpeg_read_header(&cinfo, TRUE);
    // libjpeg turns YCCK into CMYK but neither into RGB, so PutPixel does that last step.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    if (!ImageLimits::Fits(cinfo.image_width, cinfo.image_height)) {
        // The sides say why the file is refused.
        out.width = int(cinfo.image_width);
        out.height = int(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    if (components != 1 && components != 3 && components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    // Width 5 needs 15 bytes and gets 16. This must agree with Stride(), which WriteBmp passes on.
    const size_t stride = (3 * size_t(out.width) + 3) / 4 * 4;
    out.pixels->assign(stride * size_t(out.height), 0);
    JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * JDIMENSION(components), 1);
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const int n = int(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, line, 1);
        uint8_t* row = out.pixels->data() + size_t(out.height - 1 - n) * stride;
        for (int x = 0; x < out.width; ++x)
            PutPixel(row + 3 * x, line[0] + x * components, components, inverted);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool CJPEG::Load(FILE* stream)
{
    m_pixels.clear();
    m_width = m_height = 0;
    m_bTooLarge = false;
    if (!stream)
        return false;
    Decoded out;
    out.pixels = &m_pixels;
    bool decoded = false;
    try {
        decoded = Decode(stream, out);
    } catch (const std::bad_alloc&) {
    }
    if (!decoded) {
        m_pixels = {};
        // The sides are still 0 when the decode ended before Decode set them.
        m_bTooLarge = ImageLimits::Exceeds(out.width, out.height);
        return false;
    }
    m_width = out.width;
    m_height = out.height;
    return true;
}

bool CJPEG::WriteBmp(BinaryFile& file) const
{
    return WriteRgbRowsAsBmp(file, m_width, m_height, m_pixels.data(), size_t(Stride()));
}
