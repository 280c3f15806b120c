#pragma once
// The CharStrings data of a font being saved, wherever it lies: in memory,
// or still in the base file, read a window at a time so that the tens of
// megabytes of a large font never need a buffer of their own. Fresh memory
// is what a save of such a font pays for most, not the copying.

#include "formats/CffBuilder.h"
#include "platform/DiskFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// How much of the data a window holds at most, unless one glyph needs more.
inline constexpr size_t kCharStringWindowBytes = 256 * 1024;

// A buffer the data is read into, kept from one window to the next; grown
// when asked for more, never zero-filled.
class CharStringWindow {
public:
    std::span<uint8_t> Take(size_t length);

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_capacity = 0;
};

class CharStringData {
public:
    CharStringData() = default;
    // The data held in memory.
    explicit CharStringData(std::span<const uint8_t> bytes) : m_memory(bytes), m_length(bytes.size()) {}
    // The data at [start, start + length) of an open file, which must stay
    // open while this is used.
    CharStringData(const DiskFile& file, uint64_t start, uint64_t length)
        : m_file(&file), m_start(start), m_length(length)
    {
    }

    uint64_t Size() const { return m_length; }
    bool InFile() const { return m_file != nullptr; }

    // The bytes [offset, offset + length) of the data: a view of the memory,
    // or read into `window` (any number of threads, each with its own
    // window). Throws ByteReadError for a range beyond the data or a file
    // that ends before it, FileException when the file cannot be read.
    std::span<const uint8_t> Get(uint64_t offset, size_t length, CharStringWindow& window) const;

private:
    std::span<const uint8_t> m_memory;
    const DiskFile* m_file = nullptr;
    uint64_t m_start = 0;
    uint64_t m_length = 0;
};

// Hands the data with the replacements merged in (as MergedCharStringOffsets
// describes it) to `write` in order: each run of other glyphs, at most a
// window at a time, and each replacement's bytes. `offsets` describe `data`;
// with no replacements, all of `data` as it is.
void ForEachMergedCharStringPiece(const CharStringData& data, const std::vector<uint32_t>& offsets,
                                  const CharStringReplacements& replacements,
                                  const std::function<void(std::span<const uint8_t>)>& write);
