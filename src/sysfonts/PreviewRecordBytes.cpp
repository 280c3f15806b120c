/*
 * Packs integers into bytes and unpacks them again, with every read going through take and every
 * write through put.
 */
#include "sysfonts/PreviewRecordBytes.h"

bool PreviewRecordReader::take(int width, uint32_t& value)
{
    // Checked before anything changes, so a failed read leaves value and position as they were.
    if (m_data.size() - m_pos < width)
        return false;
    value = 0;
    // Starts at the last, highest byte: 34 12 gives 0x12, then 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(m_data[m_pos + i]);
    m_pos += width;
    return true;
}

bool PreviewRecordReader::u8(uint8_t& value)
{
    uint32_t v = 0;
    if (!take(1, v))
        return false;
    value = static_cast<uint8_t>(v);
    return true;
}

bool PreviewRecordReader::u16(uint16_t& value)
{
    uint32_t v = 0;
    if (!take(2, v))
        return false;
    value = static_cast<uint16_t>(v);
    return true;
}

bool PreviewRecordReader::u32(uint32_t& value)
{
    return take(4, value);
}

void PreviewRecordWriter::put(uint32_t value, int width)
{
    for (int i = 0; i < width; ++i, value >>= 8)
        m_data.append(static_cast<char>(value & 0xFF));
}
