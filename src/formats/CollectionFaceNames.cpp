#include "formats/CollectionFaceNames.h"

#include "formats/NameRecordChoice.h"
#include "formats/NameStringReading.h"
#include "formats/NameTable.h"
#include "formats/ReadBudget.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace {

constexpr uint16_t kFullNameId = 4;
// What the dialog's 511-byte name buffer holds in UTF-16.
constexpr qsizetype kMaxNameUnits = 255;

} // namespace

QString CollectionFaceDisplayName(const NameTable& names)
{
    QString name = ReadNameStringPair(names, kFullNameId, true).japanese;
    if (name.isEmpty())
        return QStringLiteral("????");
    qsizetype end = std::min(name.size(), kMaxNameUnits);
    // A surrogate pair is kept whole or left out whole.
    if (end < name.size() && name[end - 1].isHighSurrogate())
        --end;
    name.truncate(end);
    return name;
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
                    if (std::optional<QString> text = ReadNameRecordText(record))
                        names << *text;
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
