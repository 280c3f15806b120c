#pragma once
// CPNG decodes a PNG file into 24-bit rows (blue, green, red), bottom-up, each
// row 3 x width bytes rounded up to an even number, and hands them on as a
// 24-bit BMP file. Every colour type is reduced to that form: palettes and
// grey are expanded, 16-bit samples scaled to 8 bits, transparency (alpha or
// tRNS) dropped so that a transparent pixel keeps its stored colour. A file
// whose rows would still not be 3 bytes a pixel, or that is larger than the
// image limits, is refused. Any error of the decoder gives false.

#include <cstdint>
#include <vector>

class BinaryFile;

class CPNG {
public:
    virtual ~CPNG() = default;

    static bool IsPngFile(BinaryFile& file);
    // With `monochrome`, a 1-bit grey image is kept as its bits (an eighth of
    // a byte a pixel instead of three bytes), to be written only by
    // WriteMonochromeBmp.
    bool Load(BinaryFile* file, bool monochrome = false);
    // The 24-bit BMP; false after a monochrome load kept bits.
    bool WriteBmp(BinaryFile& file) const;
    // The 1-bit BMP the bitmap window traces: index 0 white, 1 black, a
    // pixel black when its lightness (0.30 red, 0.59 green, 0.11 blue) is
    // below one half.
    bool WriteMonochromeBmp(BinaryFile& file) const;

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint32_t RowLength() const { return 3 * m_width + (m_width & 1); }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    // The last Load failed because the image is larger than the image limits.
    bool TooLarge() const { return m_bTooLarge; }

private:
    bool m_bTooLarge = false;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<uint8_t> m_pixels;
    bool m_bits = false;
};
