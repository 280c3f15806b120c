/*
 * Overwrites a byte range of an in-memory image, enlarging the image first when the range ends
 * beyond it, so the replace itself never changes the size.
 */
#include "formats/SfntImage.h"

#include <stdexcept>

void WriteBytesAt(QByteArray& image, uint64_t offset, const QByteArray& bytes)
{
    // Returning here means empty input never grows the image, even at a far offset.
    if (bytes.isEmpty())
        return;
    const uint64_t end = offset + static_cast<uint64_t>(bytes.size());
    if (end > 0x100000000ULL) // sfnt offsets are 32-bit
        throw std::length_error("font image too large");
    if (end > static_cast<uint64_t>(image.size()))
        image.resize(static_cast<qsizetype>(end), '\0');
    image.replace(static_cast<qsizetype>(offset), bytes.size(), bytes);
}
