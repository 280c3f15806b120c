#pragma once
// Little-endian bytes of the preview's layout files and clipboard records.
// The reader answers a short read with false instead of throwing, because a
// record that ends early is an ordinary outcome the caller reports by code.

#include <QByteArray>

#include <cstdint>

class PreviewRecordReader {
public:
    explicit PreviewRecordReader(const QByteArray& data) : m_data(data) {}

    bool u8(uint8_t& value);
    bool u16(uint16_t& value);
    bool u32(uint32_t& value);
    bool atEnd() const { return m_pos >= m_data.size(); }

private:
    bool take(int width, uint32_t& value);

    QByteArray m_data;
    qsizetype m_pos = 0;
};

class PreviewRecordWriter {
public:
    void u8(uint32_t value) { put(value, 1); }
    void u16(uint32_t value) { put(value, 2); }
    void u32(uint32_t value) { put(value, 4); }
    const QByteArray& data() const { return m_data; }

private:
    void put(uint32_t value, int width);

    QByteArray m_data;
};
