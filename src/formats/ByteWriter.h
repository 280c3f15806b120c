#pragma once
// Big-endian writing into a growable byte buffer. Writers append, or overwrite
// at an offset they laid out before (offsets patched after their targets are
// known); an overwrite outside the written bytes is a programming error and
// throws rather than writing past the buffer.

#include <QByteArray>

#include <cstdint>
#include <span>
#include <utility>
#include <stdexcept>

class ByteWriter {
public:
    ByteWriter() = default;

    const QByteArray& data() const { return m_data; }
    QByteArray take() { return std::exchange(m_data, QByteArray()); }
    size_t size() const { return static_cast<size_t>(m_data.size()); }
    // Room for `total` bytes in all, so that appending up to there copies
    // nothing already written.
    void reserve(size_t total) { m_data.reserve(static_cast<qsizetype>(total)); }

    void u8(uint32_t value) { append(value, 1); }
    void u16(uint32_t value) { append(value, 2); }
    void u24(uint32_t value) { append(value, 3); }
    void u32(uint32_t value) { append(value, 4); }
    void u64(uint64_t value) { append(value, 8); }
    void s16(int32_t value) { append(static_cast<uint16_t>(value), 2); }
    void s32(int32_t value) { append(static_cast<uint32_t>(value), 4); }
    void bytes(std::span<const uint8_t> data)
    {
        m_data.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    }
    void bytes(const QByteArray& data) { m_data.append(data); }
    void zeros(size_t count) { m_data.append(static_cast<qsizetype>(count), '\0'); }
    // Pads with zero bytes up to a multiple of alignment.
    void align(size_t alignment)
    {
        while (size() % alignment != 0)
            m_data.append('\0');
    }

    void u16At(size_t offset, uint32_t value) { overwrite(offset, value, 2); }
    void u32At(size_t offset, uint32_t value) { overwrite(offset, value, 4); }
    void bytesAt(size_t offset, const QByteArray& data)
    {
        if (offset > size() || static_cast<size_t>(data.size()) > size() - offset)
            throw std::out_of_range("overwrite outside the written bytes");
        m_data.replace(static_cast<qsizetype>(offset), data.size(), data);
    }

private:
    void append(uint64_t value, int width)
    {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            m_data.append(static_cast<char>((value >> shift) & 0xFF));
    }
    void overwrite(size_t offset, uint64_t value, int width)
    {
        if (offset > size() || static_cast<size_t>(width) > size() - offset)
            throw std::out_of_range("overwrite outside the written bytes");
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            m_data[static_cast<qsizetype>(offset + i)] = static_cast<char>(value & 0xFF);
    }

    QByteArray m_data;
};
