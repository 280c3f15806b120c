#pragma once
// Bounds-checked big-endian access to a span of bytes.
// Every table reader works through a ByteReader over its table's bytes, so that
// no reader can step outside its data: a read past the end throws
// ByteReadError, which the catching code turns into the read-error message.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

class ByteReadError : public std::runtime_error {
public:
    ByteReadError() : std::runtime_error("read past the end of the data") {}
};

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : m_data(bytes) {}
    explicit ByteReader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()))
    {
    }

    size_t size() const { return m_data.size(); }
    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    std::span<const uint8_t> data() const { return m_data; }

    void seek(size_t pos)
    {
        if (pos > m_data.size())
            throw ByteReadError();
        m_pos = pos;
    }
    void skip(size_t count) { seek(checkedEnd(count)); }

    uint8_t u8() { return static_cast<uint8_t>(readUnsigned(1)); }
    uint16_t u16() { return static_cast<uint16_t>(readUnsigned(2)); }
    uint32_t u24() { return static_cast<uint32_t>(readUnsigned(3)); }
    uint32_t u32() { return static_cast<uint32_t>(readUnsigned(4)); }
    uint64_t u64() { return readUnsigned(8); }
    int8_t s8() { return static_cast<int8_t>(u8()); }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    int64_t s64() { return static_cast<int64_t>(u64()); }

    // The next count bytes, and moves past them.
    std::span<const uint8_t> bytes(size_t count)
    {
        const size_t end = checkedEnd(count);
        auto result = m_data.subspan(m_pos, count);
        m_pos = end;
        return result;
    }

    // A reader over [offset, offset + length) of this reader's data, checked in
    // 64-bit arithmetic so that a hostile offset cannot wrap around.
    ByteReader sub(uint64_t offset, uint64_t length) const
    {
        if (offset > m_data.size() || length > m_data.size() - offset)
            throw ByteReadError();
        return ByteReader(m_data.subspan(static_cast<size_t>(offset), static_cast<size_t>(length)));
    }
    // A reader from offset to the end of this reader's data.
    ByteReader from(uint64_t offset) const
    {
        if (offset > m_data.size())
            throw ByteReadError();
        return sub(offset, m_data.size() - offset);
    }

    // Reads without moving.
    uint16_t u16At(size_t offset) const { return ByteReader(m_data).sub(offset, 2).u16(); }
    uint32_t u32At(size_t offset) const { return ByteReader(m_data).sub(offset, 4).u32(); }

private:
    size_t checkedEnd(size_t count) const
    {
        if (count > m_data.size() - m_pos)
            throw ByteReadError();
        return m_pos + count;
    }
    uint64_t readUnsigned(size_t width)
    {
        const size_t end = checkedEnd(width);
        uint64_t value = 0;
        for (size_t i = m_pos; i < end; ++i)
            value = (value << 8) | m_data[i];
        m_pos = end;
        return value;
    }

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
};
