#include "model/SaveBaseFile.h"

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

using SaveBaseRange = std::pair<uint64_t, uint64_t>; // [first, second)

// The ranges of the file a save reads: the offset table at
// `directoryOffset`, the table directory and every table it names, each cut
// where the file ends, sorted and joined where they touch or overlap. What
// cannot be read of the directory is left to the reader of the image, which
// meets the file's end at the same place it would in the whole file.
std::vector<SaveBaseRange> SaveBaseRanges(const FontFileView& file, uint64_t directoryOffset)
{
    const uint64_t length = file.GetLength();
    std::vector<SaveBaseRange> ranges;
    // A range that starts where the file ends is kept, empty: an empty table
    // there lies within the file.
    auto keep = [&](uint64_t start, uint64_t size) {
        if (start <= length)
            ranges.emplace_back(start, start + std::min(size, length - start));
    };
    keep(directoryOffset, SfntDirectory::kOffsetTableSize);
    SfntDirectory directory;
    try {
        const ByteReader whole = file.Reader();
        ReadSfntOffsetTable(whole, directoryOffset, directory);
        keep(directoryOffset + SfntDirectory::kOffsetTableSize,
             uint64_t(directory.numTables) * SfntDirectory::kRecordSize);
        ReadSfntTableDirectory(whole, directoryOffset, directory);
        for (int i = 0; i < directory.numTables; ++i)
            keep(directory.entries[size_t(i)].offset, directory.entries[size_t(i)].length);
    } catch (const ByteReadError&) {
        // Cut short by the file's end: the ranges kept so far reach it.
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<SaveBaseRange> joined;
    for (const SaveBaseRange& range : ranges) {
        if (!joined.empty() && range.first <= joined.back().second)
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    return joined;
}

} // namespace

void SaveBaseFile::ReadRange(uint64_t offset, uint64_t length)
{
    const std::span<const uint8_t> bytes = m_file.BytesAsOpened(offset, length);
    if (bytes.size() != length)
        throw FileException(FileException::endOfFile, m_file.GetFilePath());
    std::copy(bytes.begin(), bytes.end(), m_bytes.get() + offset);
    m_bytesRead += length;
}

void SaveBaseFile::Read(const FontFileView& file, uint64_t directoryOffset, uint64_t holeStart, uint64_t holeLength)
{
    m_file.Share(file);
    const uint64_t length = m_file.GetLength();
    if (length > uint64_t(std::numeric_limits<qsizetype>::max()) || length > 0xFFFFFFFFu)
        throw FileException(FileException::invalidFile, m_file.GetFilePath());
    const std::vector<SaveBaseRange> ranges = SaveBaseRanges(m_file, directoryOffset);
    // The image ends where the last of them does: the whole file's length
    // where a table runs past its end, which its readers then find as they
    // would in the whole file.
    const uint64_t end = ranges.empty() ? 0 : ranges.back().second;
    // Zeroed memory the system hands out untouched: the pages of what is
    // never read (the bytes between the tables, the part left out) are never
    // made.
    m_bytes.reset(static_cast<char*>(std::calloc(size_t(end) + 1, 1)));
    if (!m_bytes)
        throw std::bad_alloc();
    m_bytesRead = 0;
    if (holeStart > end || holeLength > end - holeStart)
        holeLength = 0;
    m_holeStart = holeLength ? holeStart : 0;
    m_holeLength = holeLength;
    const uint64_t holeEnd = m_holeStart + m_holeLength;
    for (const auto& [first, last] : ranges) {
        ReadRange(first, std::max(first, std::min(last, m_holeStart)) - first);
        const uint64_t after = std::min(std::max(first, holeEnd), last);
        ReadRange(after, last - after);
    }
    m_image = QByteArray::fromRawData(m_bytes.get(), qsizetype(end));
}

void SaveBaseFile::FillHole()
{
    ReadRange(m_holeStart, m_holeLength);
    m_holeStart = 0;
    m_holeLength = 0;
}

CharStringData SaveBaseFile::CharStrings(uint64_t start, uint64_t length) const
{
    if (HasHole() && start == m_holeStart && length == m_holeLength)
        return CharStringData(m_file.BytesAsOpened(start, length));
    return CharStringData(ByteReader(m_image).sub(start, length).data());
}
