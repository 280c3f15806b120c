#include "formats/CffIndex.h"

namespace {

// The offsets of one INDEX, taken from their bytes in one pass; a descending
// offset or one below 1 throws.
template <size_t OffSize>
void DecodeOffsets(std::span<const uint8_t> raw, std::vector<uint32_t>& offsets)
{
    uint32_t previous = 1;
    const uint8_t* p = raw.data();
    for (uint32_t& offset : offsets) {
        uint32_t value = 0;
        for (size_t b = 0; b < OffSize; ++b)
            value = value << 8 | p[b];
        p += OffSize;
        if (value < previous)
            throw ByteReadError();
        offset = previous = value;
    }
}

} // namespace

CffIndexHeader ReadCffIndexHeader(ByteReader& reader)
{
    CffIndexHeader index;
    const uint16_t count = reader.u16();
    if (count == 0)
        return index;
    const uint8_t offSize = reader.u8();
    if (offSize < 1 || offSize > 4)
        throw ByteReadError();
    // One bounds check for the whole offset array: a CharStrings INDEX of a
    // large CJK font has 65,536 of them.
    const size_t n = size_t(count) + 1;
    const std::span<const uint8_t> raw = reader.bytes(n * offSize);
    index.offsets.resize(n);
    switch (offSize) {
    case 1: DecodeOffsets<1>(raw, index.offsets); break;
    case 2: DecodeOffsets<2>(raw, index.offsets); break;
    case 3: DecodeOffsets<3>(raw, index.offsets); break;
    default: DecodeOffsets<4>(raw, index.offsets); break;
    }
    index.dataStart = reader.pos();
    reader.skip(index.DataLength());
    return index;
}

std::span<const uint8_t> CffIndexObject(const ByteReader& reader, const CffIndexHeader& index, size_t i)
{
    if (i >= index.Count())
        throw ByteReadError();
    const uint32_t start = index.offsets[i] - 1;
    const uint32_t end = index.offsets[i + 1] - 1;
    return reader.sub(index.dataStart + start, end - start).data();
}
