#pragma once
// Little-endian reading and writing for the clipboard and metafile formats
// that other programs exchange with us. Reading is checked: every read says
// whether its bytes lie inside the data, so a short or lying block can never
// be read past its end.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const uint8_t> data) : m_data(data) {}

    size_t size() const { return m_data.size(); }
    // Whether `count` bytes from `offset` lie inside the data (no overflow).
    bool fits(uint64_t offset, uint64_t count) const
    {
        return offset <= m_data.size() && count <= m_data.size() - offset;
    }
    bool u16(uint64_t offset, uint16_t& value) const
    {
        if (!fits(offset, 2))
            return false;
        value = uint16_t(m_data[offset] | (m_data[offset + 1] << 8));
        return true;
    }
    bool s16(uint64_t offset, int16_t& value) const
    {
        uint16_t raw = 0;
        if (!u16(offset, raw))
            return false;
        value = int16_t(raw);
        return true;
    }
    bool u32(uint64_t offset, uint32_t& value) const
    {
        if (!fits(offset, 4))
            return false;
        value = uint32_t(m_data[offset]) | uint32_t(m_data[offset + 1]) << 8 | uint32_t(m_data[offset + 2]) << 16 |
                uint32_t(m_data[offset + 3]) << 24;
        return true;
    }
    bool s32(uint64_t offset, int32_t& value) const
    {
        uint32_t raw = 0;
        if (!u32(offset, raw))
            return false;
        value = int32_t(raw);
        return true;
    }

private:
    std::span<const uint8_t> m_data;
};

inline std::span<const uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

class LittleEndianWriter {
public:
    void u16(uint32_t value) { append(value, 2); }
    void u32(uint32_t value) { append(value, 4); }
    void s16(int32_t value) { append(uint16_t(value), 2); }
    void s32(int32_t value) { append(uint32_t(value), 4); }
    void u32At(qsizetype offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_data[offset + i] = char((value >> (8 * i)) & 0xFF);
    }
    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    QByteArray take() { return std::move(m_data); }

private:
    void append(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_data.append(char((value >> (8 * i)) & 0xFF));
    }
    QByteArray m_data;
};
