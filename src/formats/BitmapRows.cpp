/*
 * Copies an image bit by bit from tightly packed rows into rows that each start on a byte
 * boundary.
 */
#include "formats/BitmapRows.h"

void UnpackBitmapRows(std::vector<uint8_t>& destination, std::span<const uint8_t> source, int width, int rows)
{
    destination.clear();
    if (width <= 0 || rows <= 0)
        return;
    const size_t stride = (static_cast<size_t>(width) + 7) / 8;
    destination.assign(stride * static_cast<size_t>(rows), 0);
    for (size_t row = 0; row < static_cast<size_t>(rows); ++row) {
        for (size_t column = 0; column < static_cast<size_t>(width); ++column) {
            // With width 10, row 1 starts at source bit 10 (byte 1, mask 0x20) and lands in
            // destination byte 2, mask 0x80.
            const size_t bit = row * static_cast<size_t>(width) + column;
            if (bit / 8 >= source.size())
                return;
            if (source[bit / 8] & (0x80 >> (bit % 8)))
                destination[row * stride + column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
        }
    }
}
