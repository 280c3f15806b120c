#include "exchange/WoffConverter.h"

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"
#include "formats/WoffHeader.h"
#include "formats/WrittenFontCheck.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <numeric>
#include <vector>

namespace {

constexpr unsigned kIdsOutOfMemory = 61235;
const char kBrokenWebFont[] = "作成した1文字フォントファイルが壊れています。";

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

// Appends the table, compressed when that is shorter, and its padding;
// false after the compression message.
bool AppendTable(const char* table, uint32_t length, WOFFTableDirectoryEntry& entry, QByteArray& woff)
{
    entry.offset = uint32_t(woff.size());
    uLongf compressedLength = compressBound(length);
    QByteArray compressed(qsizetype(compressedLength), '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedLength,
                  reinterpret_cast<const Bytef*>(table), length, 9) != Z_OK) {
        KvMessageBox(QStringLiteral("圧縮に失敗しました。"));
        return false;
    }
    if (compressedLength < length) {
        woff.append(compressed.constData(), qsizetype(compressedLength));
        entry.compLength = uint32_t(compressedLength);
    } else {
        woff.append(table, qsizetype(length));
        entry.compLength = length;
    }
    woff.append(qsizetype((4 - entry.compLength % 4) % 4), '\0');
    return true;
}

bool ConvertTables(const QByteArray& sfnt, QByteArray& woff)
{
    SfntDirectory directory;
    try {
        const ByteReader file(sfnt);
        ReadSfntOffsetTable(file, 0, directory);
        ReadSfntTableDirectory(file, 0, directory);
    } catch (const ByteReadError&) {
        KvMessageBox(QString::fromUtf8(kBrokenWebFont));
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
    for (const size_t i : dataOrder) {
        const sfnt_TableDirectoryEntry& table = directory.entries[i];
        if (uint64_t(table.offset) + table.length > uint64_t(sfnt.size())) {
            KvMessageBox(QString::fromUtf8(kBrokenWebFont));
            return false;
        }
        if (!AppendTable(sfnt.constData() + table.offset, table.length, entries[i], woff))
            return false;
    }
    header.length = uint32_t(woff.size());
    WriteWOFFHeader(woff, header, true);
    WriteWOFFTableDirectory(woff, entries, true);
    if (const WrittenFontFault fault = CheckWrittenWoff(woff); fault != WrittenFontFault::None) {
        KvMessageBox(QString::fromUtf8(kBrokenWebFont) + u'\n' + WrittenFontFaultText(fault), MB_ICONERROR);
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
        ErrorMessageBox(kIdsOutOfMemory);
    }
    if (!converted)
        woff.clear();
    return converted;
}
