/*
 * Reads the table directory of a finished sfnt or WOFF image into extents and tests that they tile
 * the file. Both checks first prove that the directory lies inside the file, because the record
 * reads depend on it, and then pass the extents to CheckTiling. The WOFF check compares the
 * recorded sizes before that and unpacks the compressed tables after it, once their ranges are
 * known to lie in the file. The first fault met is the one returned.
 */
#include "formats/WrittenFontCheck.h"

#include "formats/ByteReader.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint64_t kSfntHeaderSize = 12;
constexpr uint64_t kSfntRecordSize = 16;
constexpr uint64_t kWoffHeaderSize = 44;
constexpr uint64_t kWoffRecordSize = 20;
constexpr uint32_t kWoffSignature = 0x774F4646; // "wOFF"
// No zlib stream unpacks to more than about 1,032 times its size.
constexpr uint64_t kDeflateRatio = 1032;

// Rounds up to a multiple of four: 13 becomes 16, and 16 stays 16.
uint64_t PaddedToFour(uint64_t value)
{
    return (value + 3) & ~uint64_t(3);
}

// Where one table's bytes lie in the file.
struct Extent {
    uint64_t offset = 0;
    uint64_t length = 0;
    // Both parts are read from 32-bit fields, so the 64-bit sum cannot wrap.
    uint64_t end() const { return offset + length; }
};

// The extents must follow the directory, each on a 4-byte boundary, in
// order without sharing a byte and with no more than padding between them
// and after the last one.
WrittenFontFault CheckTiling(std::vector<Extent> tables, uint64_t directoryEnd, uint64_t fileSize)
{
    // Directory order need not be file order. At equal offsets the shorter extent goes first, so
    // an empty table sharing its offset with a filled one does not count as an overlap.
    std::stable_sort(tables.begin(), tables.end(), [](const Extent& a, const Extent& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    for (const Extent& table : tables) {
        if (table.offset % 4 != 0)
            return WrittenFontFault::Unaligned;
        if (table.end() > fileSize)
            return WrittenFontFault::TableOutside;
    }
    // The end of the bytes accounted for so far. If the directory ends at 44 and a 13-byte table
    // follows, this becomes 57, and the next table, already known to be aligned, can start only at
    // 60.
    uint64_t covered = directoryEnd;
    for (const Extent& table : tables) {
        if (table.offset < covered)
            return WrittenFontFault::Overlap;
        if (table.offset > PaddedToFour(covered))
            return WrittenFontFault::LengthMismatch;
        covered = table.end();
    }
    if (fileSize > PaddedToFour(covered))
        return WrittenFontFault::LengthMismatch;
    return WrittenFontFault::None;
}

bool UnpacksToItsLength(std::span<const uint8_t> packed, uint32_t originalLength)
{
    // Tested before the buffer is allocated, so that a wrong recorded length cannot demand
    // gigabytes. Ten packed bytes may claim at most 10,384.
    if (uint64_t(originalLength) > uint64_t(packed.size()) * kDeflateRatio + 64)
        return false;
    std::vector<Bytef> unpacked(originalLength);
    uLongf length = originalLength;
    // A stream that is too long for the buffer fails in uncompress; one that ends early succeeds
    // but lowers length, which the second test catches.
    return uncompress(unpacked.data(), &length, packed.data(), uLong(packed.size())) == Z_OK
        && length == originalLength;
}

} // namespace

WrittenFontFault CheckWrittenSfnt(const QByteArray& image)
{
    const ByteReader file(image);
    if (file.size() < kSfntHeaderSize)
        return WrittenFontFault::Truncated;
    const uint16_t count = file.u16At(4);
    const uint64_t directoryEnd = kSfntHeaderSize + count * kSfntRecordSize;
    if (directoryEnd > file.size())
        return WrittenFontFault::Truncated;
    std::vector<Extent> tables;
    tables.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t record = kSfntHeaderSize + i * kSfntRecordSize;
        tables.push_back({file.u32At(record + 8), file.u32At(record + 12)});
    }
    return CheckTiling(std::move(tables), directoryEnd, file.size());
}

WrittenFontFault CheckWrittenWoff(const QByteArray& woff)
{
    const ByteReader file(woff);
    if (file.size() < kWoffHeaderSize || file.u32At(0) != kWoffSignature)
        return WrittenFontFault::Truncated;
    if (file.u32At(8) != file.size())
        return WrittenFontFault::LengthMismatch;
    const uint16_t count = file.u16At(12);
    const uint64_t directoryEnd = kWoffHeaderSize + count * kWoffRecordSize;
    if (directoryEnd > file.size())
        return WrittenFontFault::Truncated;
    std::vector<Extent> tables;
    // Rebuilds the size of the unpacked font: header, one record per table, and each table padded.
    // Tables of 10 and 20 bytes give 12 + 32 + 12 + 20 = 76.
    uint64_t sfntSize = kSfntHeaderSize + count * kSfntRecordSize;
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t record = kWoffHeaderSize + i * kWoffRecordSize;
        const uint32_t compLength = file.u32At(record + 8);
        const uint32_t origLength = file.u32At(record + 12);
        if (compLength > origLength)
            return WrittenFontFault::LengthMismatch;
        tables.push_back({file.u32At(record + 4), compLength});
        sfntSize += PaddedToFour(origLength);
    }
    if (sfntSize != file.u32At(16))
        return WrittenFontFault::LengthMismatch;
    // Passed as a copy, not moved: CheckTiling sorts its own vector, and the loop below needs
    // tables[i] to still belong to record i.
    if (const WrittenFontFault fault = CheckTiling(tables, directoryEnd, file.size()); fault != WrittenFontFault::None)
        return fault;
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t record = kWoffHeaderSize + i * kWoffRecordSize;
        const uint32_t origLength = file.u32At(record + 12);
        // Equal lengths mean the table is stored unpacked, and a larger compLength was refused
        // above, so only shorter tables go through zlib.
        if (tables[i].length < origLength
            && !UnpacksToItsLength(file.sub(tables[i].offset, tables[i].length).data(), origLength))
            return WrittenFontFault::LengthMismatch;
    }
    return WrittenFontFault::None;
}

QString WrittenFontFaultText(WrittenFontFault fault)
{
    switch (fault) {
    case WrittenFontFault::None:
        return QString();
    case WrittenFontFault::Truncated:
        return QStringLiteral("テーブルの一覧がファイルに収まっていません。");
    case WrittenFontFault::TableOutside:
        return QStringLiteral("テーブルがファイルの終わりを越えています。");
    case WrittenFontFault::Unaligned:
        return QStringLiteral("テーブルの開始位置が4バイト境界にありません。");
    case WrittenFontFault::Overlap:
        return QStringLiteral("テーブルどうしが重なっています。");
    case WrittenFontFault::LengthMismatch:
        return QStringLiteral("テーブルの長さが書き込んだデータと一致しません。");
    }
    return QString();
}
