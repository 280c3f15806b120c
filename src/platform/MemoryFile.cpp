/*
 * Serves reads and writes from one byte array and a position that may stand past its end. Seeking
 * there changes no data: a read then returns 0, and a write first fills the gap. Writes, seeks and
 * new lengths beyond kMaxSize throw before anything is changed.
 */
#include "platform/MemoryFile.h"

#include "platform/FileException.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// A memory image beyond this cannot be a font file and would not fit a QByteArray.
constexpr uint64_t kMaxSize = static_cast<uint64_t>(std::numeric_limits<qsizetype>::max() / 2);
}

// A step of 0 becomes 1024 because Reserve divides by it.
MemoryFile::MemoryFile(uint32_t growBytes) : m_growBytes(growBytes == 0 ? 1024 : growBytes) {}

MemoryFile::MemoryFile(const QByteArray& content) : m_data(content), m_growBytes(1024) {}

uint32_t MemoryFile::Read(void* buffer, uint32_t count)
{
    const uint64_t size = GetLength();
    if (m_position >= size || count == 0)
        return 0;
    const uint64_t available = size - m_position;
    // With 10 bytes, position 8 and count 5, two bytes are copied and 2 is returned.
    const auto done = static_cast<uint32_t>(std::min<uint64_t>(count, available));
    std::memcpy(buffer, m_data.constData() + m_position, done);
    m_position += done;
    return done;
}

void MemoryFile::Write(const void* buffer, uint32_t count)
{
    if (count == 0)
        return;
    const uint64_t end = m_position + count;
    if (end > kMaxSize)
        throw FileException(FileException::diskFull, QString());
    // With 4 bytes, position 10 and count 2, end is 12: GrowTo adds 8 zeros and the copy
    // overwrites the last two.
    if (end > GetLength())
        GrowTo(end);
    std::memcpy(m_data.data() + m_position, buffer, count);
    m_position = end;
}

uint64_t MemoryFile::Seek(int64_t offset, SeekPosition from)
{
    const int64_t base = from == begin ? 0 : from == current ? static_cast<int64_t>(m_position)
                                                             : static_cast<int64_t>(GetLength());
    const int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > kMaxSize)
        throw FileException(FileException::badSeek, QString());
    m_position = static_cast<uint64_t>(target);
    return m_position;
}

void MemoryFile::SetLength(uint64_t length)
{
    if (length > kMaxSize)
        throw FileException(FileException::diskFull, QString());
    if (length > GetLength())
        GrowTo(length);
    else
        m_data.truncate(static_cast<qsizetype>(length));
    // Cutting 100 bytes to 50 moves a position of 80 back to 50, so the next write leaves no gap.
    if (m_position > length)
        m_position = length;
}

// New bytes, also those of a gap left by seeking past the end, are zeros.
void MemoryFile::GrowTo(uint64_t size)
{
    Reserve(size);
    m_data.append(static_cast<qsizetype>(size - GetLength()), '\0');
}

void MemoryFile::Reserve(uint64_t size)
{
    if (size <= static_cast<uint64_t>(m_data.capacity()))
        return;
    // Rounds up to whole steps: 1500 bytes with a step of 1024 reserve 2048. Only the capacity
    // changes, not the length.
    const uint64_t steps = (size + m_growBytes - 1) / m_growBytes;
    m_data.reserve(static_cast<qsizetype>(std::min(steps * m_growBytes, kMaxSize)));
}
