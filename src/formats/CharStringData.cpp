/*
 * Serves ranges of charstring bytes from memory or an open file, and streams them out with
 * replaced glyphs spliced in. The merge asks Get for one piece at a time and passes it to the
 * callback before fetching the next, because file reads share one window and overwrite the
 * previous piece.
 */
#include "formats/CharStringData.h"

#include "formats/ByteReader.h"

#include <algorithm>

std::span<uint8_t> CharStringWindow::Take(size_t length)
{
    // Growing frees the old buffer, so spans from earlier calls dangle afterwards.
    if (length > m_capacity) {
        // Not zero-filled: every byte handed out is read into first.
        m_bytes.reset(new uint8_t[length]);
        m_capacity = length;
    }
    return {m_bytes.get(), length};
}

std::span<const uint8_t> CharStringData::Get(uint64_t offset, size_t length, CharStringWindow& window) const
{
    // Subtracting from m_length, not adding offset and length, keeps a huge offset from wrapping
    // past the check.
    if (offset > m_length || length > m_length - offset)
        throw ByteReadError();
    if (!m_file)
        return m_memory.subspan(size_t(offset), length);
    const std::span<uint8_t> bytes = window.Take(length);
    // Another program may have cut the file short since it was opened.
    if (m_file->ReadAt(m_start + offset, bytes.data(), uint32_t(length)) != length)
        throw ByteReadError();
    return bytes;
}

void ForEachMergedCharStringPiece(const CharStringData& data, const std::vector<uint32_t>& offsets,
                                  const CharStringReplacements& replacements,
                                  const std::function<void(std::span<const uint8_t>)>& write)
{
    CharStringWindow window;
    auto copy = [&](uint64_t from, uint64_t to) {
        for (uint64_t at = from; at < to;) {
            const size_t length = size_t(std::min<uint64_t>(to - at, kCharStringWindowBytes));
            write(data.Get(at, length, window));
            at += length;
        }
    };
    if (replacements.empty()) {
        copy(0, data.Size());
        return;
    }
    // `glyph` is the first glyph not yet written, so replacements must come in ascending order.
    // With 5 glyphs and glyph 2 replaced, this copies 0 to 1, writes the replacement, then copies
    // 3 to 4.
    size_t glyph = 0;
    for (const auto& [replaced, bytes] : replacements) {
        if (replaced > glyph)
            copy(offsets[glyph] - 1, offsets[replaced] - 1);
        write({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())});
        glyph = size_t(replaced) + 1;
    }
    if (offsets.size() > glyph + 1)
        copy(offsets[glyph] - 1, offsets.back() - 1);
}
