#include "exchange/WoffConverter.h"

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"
#include "formats/WoffHeader.h"
#include "formats/WrittenFontCheck.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

namespace {

constexpr unsigned kIdsWoffOutOfMemory = 61235;
const char kBrokenWoffFont[] = "作成した1文字フォントファイルが壊れています。";

WOFFHeader MakeHeader(const SfntDirectory& sfnt)
{
    WOFFHeader header;
    header.signature = MakeSfntTag("wOFF");
    header.flavor = sfnt.sfntVersion;
    header.numTables = sfnt.numTables;
    uint64_t total = SfntDirectory::kOffsetTableSize + uint64_t(sfnt.numTables) * SfntDirectory::kRecordSize;
    for (int i = 0; i < sfnt.numTables; ++i)
        total += (uint64_t(sfnt.entries[size_t(i)].length) + 3) & ~uint64_t(3);
    header.totalSfntSize = uint32_t(total);
    header.majorVersion = 1;
    return header;
}

// The compression of the tables: zlib streams, as every WOFF reader expects,
// written by libdeflate, which takes a fraction of zlib's time for output no
// larger than zlib's best. Level 9 is the last of its quick levels; the levels
// above it search far longer for a few bytes less.
constexpr int kWoffDeflateLevel = 9;

struct WoffCompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using WoffCompressor = std::unique_ptr<libdeflate_compressor, WoffCompressorFree>;

// The tables' data as it goes into the output: compressed straight from the
// font's bytes into the output buffer, sized once for the worst case.
class TableDataWriter {
public:
    TableDataWriter(QByteArray& woff, uint64_t capacity, libdeflate_compressor* compressor)
        : m_woff(woff), m_end(uint64_t(woff.size())), m_compressor(compressor)
    {
        // Qt leaves the bytes added by resize uninitialised: every byte up to
        // the final size is written below, and the rest is cut off.
        woff.resize(qsizetype(capacity));
    }

    // Writes the table, compressed when that is shorter, and its padding.
    void Append(const char* table, uint32_t length, WOFFTableDirectoryEntry& entry)
    {
        entry.offset = uint32_t(m_end);
        char* const target = m_woff.data() + m_end;
        // No room for output as long as the table means not shorter: libdeflate
        // then gives up (0) instead of finishing a stream that would not be used.
        const size_t compressedLength =
            length > 1 ? libdeflate_zlib_compress(m_compressor, table, length, target, length - 1) : 0;
        if (compressedLength > 0) {
            entry.compLength = uint32_t(compressedLength);
        } else {
            std::memcpy(target, table, length);
            entry.compLength = length;
        }
        m_end += entry.compLength;
        const uint32_t padding = (4 - entry.compLength % 4) % 4;
        std::memset(m_woff.data() + m_end, 0, padding);
        m_end += padding;
    }

    // Cuts the buffer to what was written.
    void Finish() { m_woff.resize(qsizetype(m_end)); }

    // The room one table may take: the table itself (a table that does not
    // get shorter is stored as it is) and the padding.
    static uint64_t Room(uint32_t length) { return uint64_t(length) + 3; }

private:
    QByteArray& m_woff;
    uint64_t m_end;
    libdeflate_compressor* m_compressor;
};

bool ConvertTables(const QByteArray& sfnt, QByteArray& woff)
{
    SfntDirectory directory;
    try {
        const ByteReader file(sfnt);
        ReadSfntOffsetTable(file, 0, directory);
        ReadSfntTableDirectory(file, 0, directory);
    } catch (const ByteReadError&) {
        KvMessageBox(QString::fromUtf8(kBrokenWoffFont));
        return false;
    }
    WOFFHeader header = MakeHeader(directory);
    std::vector<WOFFTableDirectoryEntry> entries;
    for (int i = 0; i < directory.numTables; ++i) {
        const sfnt_TableDirectoryEntry& table = directory.entries[size_t(i)];
        entries.push_back({table.tag, 0, 0, table.length, table.checkSum});
    }
    WriteWOFFHeader(woff, header, true);
    WriteWOFFTableDirectory(woff, entries, true);
    // The data goes in the order the tables lie in the font, so that a
    // decoder that lays them out in data order gives back the same bytes.
    std::vector<size_t> dataOrder(entries.size());
    std::iota(dataOrder.begin(), dataOrder.end(), size_t(0));
    std::stable_sort(dataOrder.begin(), dataOrder.end(), [&directory](size_t a, size_t b) {
        return directory.entries[a].offset < directory.entries[b].offset;
    });
    uint64_t capacity = uint64_t(woff.size());
    for (const size_t i : dataOrder) {
        const sfnt_TableDirectoryEntry& table = directory.entries[i];
        if (uint64_t(table.offset) + table.length > uint64_t(sfnt.size())) {
            KvMessageBox(QString::fromUtf8(kBrokenWoffFont));
            return false;
        }
        capacity += TableDataWriter::Room(table.length);
    }
    const WoffCompressor compressor(libdeflate_alloc_compressor(kWoffDeflateLevel));
    if (!compressor) {
        KvMessageBox(QStringLiteral("圧縮に失敗しました。"));
        return false;
    }
    TableDataWriter data(woff, capacity, compressor.get());
    for (const size_t i : dataOrder) {
        const sfnt_TableDirectoryEntry& table = directory.entries[i];
        data.Append(sfnt.constData() + table.offset, table.length, entries[i]);
    }
    data.Finish();
    header.length = uint32_t(woff.size());
    WriteWOFFHeader(woff, header, true);
    WriteWOFFTableDirectory(woff, entries, true);
    if (const WrittenFontFault fault = CheckWrittenWoff(woff); fault != WrittenFontFault::None) {
        KvMessageBox(QString::fromUtf8(kBrokenWoffFont) + u'\n' + WrittenFontFaultText(fault), MB_ICONERROR);
        return false;
    }
    return true;
}

} // namespace

bool ConvertToWOFF(const QByteArray& sfnt, QByteArray& woff)
{
    woff.clear();
    bool converted = false;
    try {
        converted = ConvertTables(sfnt, woff);
    } catch (const std::bad_alloc&) {
        ErrorMessageBox(kIdsWoffOutOfMemory);
    }
    if (!converted)
        woff.clear();
    return converted;
}
