#pragma once
// Embedded bitmaps stored bit-aligned (rows following each other bit by bit)
// turned into byte-aligned rows.

#include <cstdint>
#include <span>
#include <vector>

// Fills `destination` with `rows` rows of (width + 7) / 8 bytes each, most
// significant bit first, from the bit-aligned image in `source`. Bits the
// source does not hold read as 0.
void UnpackBitmapRows(std::vector<uint8_t>& destination, std::span<const uint8_t> source, int width, int rows);
