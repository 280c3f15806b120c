#include "model/SaveBaseFile.h"

#include "formats/ByteReader.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

void ReadRange(const FontFileView& file, char* to, uint64_t offset, uint64_t length)
{
    const std::span<const uint8_t> bytes = file.BytesAsOpened(offset, length);
    if (bytes.size() != length)
        throw FileException(FileException::endOfFile, file.GetFilePath());
    std::copy(bytes.begin(), bytes.end(), to);
}

} // namespace

void SaveBaseFile::Read(const FontFileView& file, uint64_t holeStart, uint64_t holeLength)
{
    m_file.Share(file);
    const uint64_t length = m_file.GetLength();
    if (length > uint64_t(std::numeric_limits<qsizetype>::max()) || length > 0xFFFFFFFFu)
        throw FileException(FileException::invalidFile, m_file.GetFilePath());
    // Zeroed memory the system hands out untouched: the pages of the part
    // left out are never made.
    m_bytes.reset(static_cast<char*>(std::calloc(size_t(length) + 1, 1)));
    if (!m_bytes)
        throw std::bad_alloc();
    if (holeStart > length || holeLength > length - holeStart)
        holeLength = 0;
    m_holeStart = holeLength ? holeStart : 0;
    m_holeLength = holeLength;
    ReadRange(m_file, m_bytes.get(), 0, m_holeStart);
    const uint64_t after = m_holeStart + m_holeLength;
    ReadRange(m_file, m_bytes.get() + after, after, length - after);
    m_image = QByteArray::fromRawData(m_bytes.get(), qsizetype(length));
}

void SaveBaseFile::FillHole()
{
    ReadRange(m_file, m_bytes.get() + m_holeStart, m_holeStart, m_holeLength);
    m_holeStart = 0;
    m_holeLength = 0;
}

CharStringData SaveBaseFile::CharStrings(uint64_t start, uint64_t length) const
{
    if (HasHole() && start == m_holeStart && length == m_holeLength)
        return CharStringData(m_file.BytesAsOpened(start, length));
    return CharStringData(ByteReader(m_image).sub(start, length).data());
}
