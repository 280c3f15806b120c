#pragma once
// Writes decoded rows of blue, green, red bytes (bottom-up, `rowLength`
// bytes apart) as a 24-bit BMP file, the one form in which decoded JPEG and
// PNG images reach CDib::ReadBmp.

#include <cstddef>
#include <cstdint>

class BinaryFile;

bool WriteRgbRowsAsBmp(BinaryFile& file, int width, int height, const uint8_t* pixels, size_t rowLength);
