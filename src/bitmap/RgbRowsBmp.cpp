/*
 * Copies the decoded rows into a 24-bit CDib, which then writes them out as the file.
 */
#include "bitmap/RgbRowsBmp.h"

#include "bitmap/Dib.h"
#include "platform/BinaryFile.h"

#include <cstring>

bool WriteRgbRowsAsBmp(BinaryFile& file, int width, int height, const uint8_t* pixels, size_t rowLength)
{
    file.SeekToBegin();
    CDib dib(width, height, 24);
    if (dib.IsEmpty() || !pixels)
        return false;
    // At width 3 a 10-byte PNG row meets a 12-byte BMP row: 10 bytes copied, 2 zeroed.
    const size_t copy = std::min(rowLength, size_t(dib.GetStride()));
    for (int r = 0; r < height; ++r) {
        uint8_t* row = dib.GetBits() + size_t(r) * dib.GetStride();
        std::memcpy(row, pixels + size_t(r) * rowLength, copy);
        std::memset(row + copy, 0, size_t(dib.GetStride()) - copy);
    }
    return dib.WriteBmp(file);
}
