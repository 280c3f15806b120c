#pragma once
// CJPEG decodes a JPEG file into 24-bit rows (blue, green, red), bottom-up,
// each row padded with zero bytes to a multiple of 4, and hands them on as a
// 24-bit BMP file so that every image is read afterwards by CDib::ReadBmp.
// Grey files give equal byte triples; CMYK and YCCK files are converted to
// RGB (values stored inverted under an Adobe marker, as Adobe's programs
// write them). Any error of the decoder gives false and leaves no pixels.

#include <cstdint>
#include <cstdio>
#include <vector>

class BinaryFile;

class CJPEG {
public:
    virtual ~CJPEG() = default;

    bool Load(FILE* stream);
    bool WriteBmp(BinaryFile& file) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return (3 * m_width + 3) / 4 * 4; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    // The last Load failed because the image is larger than the image limits.
    bool TooLarge() const { return m_bTooLarge; }

private:
    bool m_bTooLarge = false;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};
