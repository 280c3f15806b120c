#include "formats/CffIndex.h"

uint32_t ReadCFFOffset(ByteReader& reader, uint8_t offSize)
{
    switch (offSize) {
    case 1: return reader.u8();
    case 2: return reader.u16();
    case 3: return reader.u24();
    case 4: return reader.u32();
    default: throw ByteReadError();
    }
}

CffIndexHeader ReadCffIndexHeader(ByteReader& reader)
{
    CffIndexHeader index;
    const uint16_t count = reader.u16();
    if (count == 0)
        return index;
    const uint8_t offSize = reader.u8();
    index.offsets.resize(size_t(count) + 1);
    uint32_t previous = 1;
    for (uint32_t& offset : index.offsets) {
        offset = ReadCFFOffset(reader, offSize);
        if (offset < previous)
            throw ByteReadError();
        previous = offset;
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
