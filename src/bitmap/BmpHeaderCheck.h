#pragma once
// Checks a bitmap info header, wherever it comes from (a BMP file or a packed
// image), before anything is allocated or read on its word: the header size,
// the bit count, the compression, the colour-table size and the dimensions
// against the image limits and against the bytes there are, in 64-bit
// arithmetic.

#include "bitmap/DibTypes.h"

#include <cstdint>
#include <optional>

struct BmpLayout {
    BITMAPINFOHEADER header; // normalised: 40 bytes, uncompressed, biSizeImage exact
    int colors = 0;          // entries of the colour table
    uint64_t tableOffset = 0; // from the start of the info header
    uint64_t bitsBytes = 0;   // stride x rows
};

// `data` holds `size` bytes from the start of the info header (at least the
// header itself and, with bit fields, their masks; more is fine). `available`
// is how many bytes the source holds from the header on, the bits included.
std::optional<BmpLayout> CheckBmpInfoHeader(const uint8_t* data, uint64_t size, uint64_t available);
