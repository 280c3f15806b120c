#include "formats/CollectionFaceNames.h"

#include "formats/NameRecordChoice.h"
#include "formats/NameTable.h"
#include "formats/ReadBudget.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"

#include <functional>
#include <map>
#include <utility>

namespace {

constexpr qsizetype kMaxNameBytes = 511;
constexpr uint16_t kFullNameId = 4;
constexpr uint16_t kPlatformMac = 1;
constexpr uint16_t kPlatformWindows = 3;

using RecordTest = std::function<bool(const sfnt_NameRecord&)>;

const sfnt_NameRecord* FirstFullName(const NameTable& names, const RecordTest& test)
{
    for (const sfnt_NameRecord& record : names.records) {
        if (record.nameID == kFullNameId && test(record))
            return &record;
    }
    return nullptr;
}

const sfnt_NameRecord* PickFullName(const NameTable& names)
{
    const RecordTest rules[] = {
        [](const sfnt_NameRecord& r) { return r.platformID == kPlatformWindows && r.languageID == 0x0411; },
        [](const sfnt_NameRecord& r) { return r.platformID == kPlatformMac && r.languageID == 11; },
        [](const sfnt_NameRecord& r) { return r.platformID == kPlatformWindows; },
        [](const sfnt_NameRecord& r) { return r.platformID == kPlatformMac; },
    };
    for (const RecordTest& rule : rules) {
        if (const sfnt_NameRecord* record = FirstFullName(names, rule))
            return record;
    }
    return nullptr;
}

// Cuts Shift-JIS text to at most `limit` bytes without splitting a character.
QByteArray CutShiftJis(const QByteArray& text, qsizetype limit)
{
    qsizetype end = 0;
    while (end < text.size()) {
        const uint8_t lead = uint8_t(text[end]);
        const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const qsizetype next = end + (doubleByte ? 2 : 1);
        if (next > limit || next > text.size())
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

QString CollectionFaceDisplayName(const NameTable& names)
{
    const sfnt_NameRecord* record = PickFullName(names);
    if (!record)
        return QStringLiteral("????");
    const QByteArray narrow = record->platformID == kPlatformWindows ? Utf16BEToShiftJis(record->string) : record->string;
    const QByteArray cut = CutShiftJis(narrow, kMaxNameBytes);
    return Cp932::decode(cut).value_or(QString::fromLatin1(cut));
}

std::optional<QStringList> ReadCollectionFaceNames(const SfntCollection& collection, const ByteReader& file)
{
    const std::optional<std::vector<QStringList>> faces = ReadCollectionFaceFullNames(collection, file);
    if (!faces)
        return std::nullopt;
    QStringList names;
    for (const QStringList& face : *faces)
        names << face.front();
    return names;
}

std::optional<std::vector<QStringList>> ReadCollectionFaceFullNames(const SfntCollection& collection,
                                                                    const ByteReader& file)
{
    std::vector<QStringList> faces;
    // Faces may share one name table, or name overlapping ones: each table is
    // read once, and all the names read are spent from one budget for the
    // file, so that a small collection cannot list millions of names.
    std::map<std::pair<uint32_t, uint32_t>, QStringList> read;
    ReadBudget budget(file.size());
    try {
        for (uint32_t offset : collection.offsets) {
            SfntDirectory directory;
            ReadSfntOffsetTable(file, offset, directory);
            ReadSfntTableDirectory(file, offset, directory);
            if (!SfntTablesWithinFile(directory, file.size()))
                return std::nullopt;
            const sfnt_TableDirectoryEntry* entry = FindSfntTable(directory, SfntTag::name);
            const std::pair<uint32_t, uint32_t> where = entry ? std::pair{entry->offset, entry->length}
                                                              : std::pair{0u, 0u};
            auto known = read.find(where);
            if (known == read.end()) {
                NameTable table;
                if (entry) {
                    ByteReader in = file.sub(entry->offset, entry->length);
                    table.Read(in);
                }
                budget.spend(table.records.size());
                QStringList names {CollectionFaceDisplayName(table)};
                for (const sfnt_NameRecord& record : table.records) {
                    if (record.nameID != kFullNameId)
                        continue;
                    budget.spend(uint64_t(record.string.size()));
                    names << NameRecordText(record);
                }
                known = read.emplace(where, std::move(names)).first;
            }
            budget.spend(1);
            faces.push_back(known->second);
        }
    } catch (const ByteReadError&) {
        // A face whose directory or name table lies outside the file is as damaged.
        return std::nullopt;
    }
    return faces;
}
