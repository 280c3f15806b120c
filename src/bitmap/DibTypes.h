#pragma once
// The in-memory layout of a device-independent bitmap's header and colour
// table, as BMP files and packed clipboard images store them (little-endian).

#include <cstdint>
#include <vector>

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;
inline constexpr uint32_t BI_RLE4 = 2;
inline constexpr uint32_t BI_BITFIELDS = 3;

// A device-dependent copy of an image: rows padded to 16 bits, as the paint
// tools draw into it. Row i is row i of the image (memory order).
struct DeviceBitmap {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int widthBytes = 0;
    std::vector<uint8_t> bits;
};
