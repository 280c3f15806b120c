#include "bitmap/BmpHeaderCheck.h"

#include "bitmap/Dib.h"
#include "bitmap/ImageLimits.h"

#include <cstring>

namespace {

uint32_t HeaderWord32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsKnownHeaderSize(uint32_t size)
{
    return size == 40 || size == 108 || size == 124;
}

// Bit fields are accepted only where they say what uncompressed bits mean
// anyway (5-5-5 for 16 bits, 8-8-8 for 32), so the bits read as plain ones.
bool HasDefaultMasks(const uint8_t* masks, int bitCount)
{
    const uint32_t red = HeaderWord32(masks), green = HeaderWord32(masks + 4), blue = HeaderWord32(masks + 8);
    if (bitCount == 16)
        return red == 0x7C00 && green == 0x03E0 && blue == 0x001F;
    if (bitCount == 32)
        return red == 0xFF0000 && green == 0x00FF00 && blue == 0x0000FF;
    return false;
}

} // namespace

std::optional<BmpLayout> CheckBmpInfoHeader(const uint8_t* data, uint64_t size, uint64_t available)
{
    if (size < 4 || size > available)
        return std::nullopt;
    const uint32_t headerSize = HeaderWord32(data);
    if (!IsKnownHeaderSize(headerSize) || headerSize > size)
        return std::nullopt;
    BmpLayout layout;
    std::memcpy(&layout.header, data, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER& h = layout.header;
    const int bits = h.biBitCount;
    if (h.biPlanes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return std::nullopt;
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    if (!ImageLimits::Fits(width, height))
        return std::nullopt;

    uint64_t masksAfterHeader = 0;
    if (h.biCompression == BI_BITFIELDS) {
        if (headerSize == 40)
            masksAfterHeader = 12;
        if (size < 52 || !HasDefaultMasks(data + 40, bits))
            return std::nullopt;
    } else if (h.biCompression != BI_RGB) {
        return std::nullopt;
    }
    // A colour table larger than the bit count can index is refused rather
    // than read: it would only be a way to make us allocate.
    const uint32_t maxColors = bits <= 8 ? (1u << bits) : 256u;
    if (h.biClrUsed > maxColors)
        return std::nullopt;
    layout.colors = CDib::ComputeColorCount(bits, h.biClrUsed);
    layout.tableOffset = headerSize + masksAfterHeader;
    layout.bitsBytes = uint64_t(CDib::StrideFor(width, bits)) * uint64_t(height);
    if (layout.tableOffset + uint64_t(layout.colors) * 4 + layout.bitsBytes > available)
        return std::nullopt;

    h.biSize = 40;
    h.biCompression = BI_RGB;
    h.biSizeImage = uint32_t(layout.bitsBytes);
    h.biClrImportant = 0;
    return layout;
}
