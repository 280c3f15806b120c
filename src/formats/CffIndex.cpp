#include "formats/CffIndex.h"

#include "formats/BigEndianRecords.h"

namespace {

uint32_t BigEndianOffset(const uint8_t* p, size_t offSize)
{
    uint32_t value = 0;
    for (size_t b = 0; b < offSize; ++b)
        value = value << 8 | p[b];
    return value;
}

template <size_t OffSize>
uint32_t BigEndianOffset(const uint8_t* p)
{
    return BigEndianOffset(p, OffSize);
}

// The offsets of one INDEX, taken from their bytes in one pass and handed to
// `keep`; a descending offset or one below 1 throws. Returns the last.
template <size_t OffSize, typename Keep>
uint32_t DecodeOffsets(std::span<const uint8_t> raw, size_t n, Keep keep)
{
    uint32_t previous = 1;
    auto take = [&](size_t i, uint32_t value) {
        if (value < previous)
            throw ByteReadError();
        keep(i, value);
        previous = value;
    };
    const uint8_t* p = raw.data();
    size_t i = 0;
    // Three-byte offsets, the usual size in a large font, are read as four
    // bytes at a time while a fourth byte remains in the array.
    if constexpr (OffSize == 3) {
        for (; i + 1 < n; ++i, p += OffSize)
            take(i, BigEndianU32(p) >> 8);
    }
    for (; i < n; ++i, p += OffSize)
        take(i, BigEndianOffset<OffSize>(p));
    return previous;
}

// The offset array of an INDEX as stored: n = count + 1 offsets of offSize
// bytes each; n is 0 for an empty INDEX, which stores none.
struct RawOffsets {
    size_t n = 0;
    uint8_t offSize = 0;
    std::span<const uint8_t> bytes;
};

// Leaves the reader at the first data byte.
RawOffsets ReadRawOffsets(ByteReader& reader)
{
    RawOffsets raw;
    const uint16_t count = reader.u16();
    if (count == 0)
        return raw;
    raw.offSize = reader.u8();
    if (raw.offSize < 1 || raw.offSize > 4)
        throw ByteReadError();
    // One bounds check for the whole offset array: a CharStrings INDEX of a
    // large CJK font has 65,536 of them.
    raw.n = size_t(count) + 1;
    raw.bytes = reader.bytes(raw.n * raw.offSize);
    return raw;
}

template <typename Keep>
uint32_t DecodeRawOffsets(const RawOffsets& raw, Keep keep)
{
    switch (raw.offSize) {
    case 1: return DecodeOffsets<1>(raw.bytes, raw.n, keep);
    case 2: return DecodeOffsets<2>(raw.bytes, raw.n, keep);
    case 3: return DecodeOffsets<3>(raw.bytes, raw.n, keep);
    default: return DecodeOffsets<4>(raw.bytes, raw.n, keep);
    }
}

} // namespace

CffIndexHeader ReadCffIndexHeader(ByteReader& reader)
{
    CffIndexHeader index;
    const RawOffsets raw = ReadRawOffsets(reader);
    if (raw.n == 0)
        return index;
    // Appended in order into reserved storage: a CharStrings INDEX of a large
    // CJK font would otherwise be zero-filled first and then written over.
    index.offsets.reserve(raw.n);
    DecodeRawOffsets(raw, [&index](size_t, uint32_t offset) { index.offsets.push_back(offset); });
    index.dataStart = reader.pos();
    reader.skip(index.DataLength());
    return index;
}

CffIndexExtent SkipCffIndex(ByteReader& reader)
{
    CffIndexExtent extent;
    const RawOffsets raw = ReadRawOffsets(reader);
    if (raw.n == 0)
        return extent;
    extent.count = raw.n - 1;
    extent.dataLength = DecodeRawOffsets(raw, [](size_t, uint32_t) {}) - 1;
    reader.skip(extent.dataLength);
    return extent;
}

std::span<const uint8_t> CffIndexObject(const ByteReader& reader, const CffIndexHeader& index, size_t i)
{
    if (i >= index.Count())
        throw ByteReadError();
    const uint32_t start = index.offsets[i] - 1;
    const uint32_t end = index.offsets[i + 1] - 1;
    return reader.sub(index.dataStart + start, end - start).data();
}

bool CffObjectPlace(uint32_t offset, uint32_t nextOffset, size_t dataSize, size_t& start, size_t& length)
{
    if (offset < 1 || nextOffset < offset || nextOffset - 1 > dataSize)
        return false;
    start = offset - 1;
    length = nextOffset - offset;
    return true;
}

bool CffIndexInPlace::Locate(size_t i, size_t& start, size_t& length) const
{
    if (i >= count)
        return false;
    const uint8_t* p = offsets.data() + i * offSize;
    return CffObjectPlace(BigEndianOffset(p, offSize), BigEndianOffset(p + offSize, offSize), data.size(), start,
                          length);
}

bool CffIndexInPlace::Object(size_t i, std::span<const uint8_t>& bytes) const
{
    size_t start = 0, length = 0;
    if (!Locate(i, start, length))
        return false;
    bytes = data.subspan(start, length);
    return true;
}

CffIndexInPlace ViewCffIndex(ByteReader reader)
{
    CffIndexInPlace index;
    const RawOffsets raw = ReadRawOffsets(reader);
    if (raw.n == 0)
        return index;
    index.offsets = raw.bytes;
    index.offSize = raw.offSize;
    index.count = raw.n - 1;
    const uint32_t last = BigEndianOffset(raw.bytes.last(raw.offSize).data(), raw.offSize);
    if (last < 1)
        throw ByteReadError();
    index.data = reader.bytes(last - 1);
    return index;
}
