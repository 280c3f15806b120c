#pragma once
// A fixture font with one part of its GPOS or GSUB made unreadable: an
// offset that reaches past the table, as HarfBuzz and fontTools still open
// it. The part is found through the lists of the first feature of a tag.

#include "common/TestSupport.h"
#include "formats/LayoutLists.h"
#include "formats/SfntDirectory.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <initializer_list>
#include <optional>

enum class LayoutPart {
    Lookup,          // the LookupList's offset to the lookup
    Subtable,        // the lookup's offset to the subtable
    ExtensionTarget, // the Extension subtable's 32-bit offset
    Coverage,        // the real subtable's Coverage offset
    ClassDef1,       // a pair adjustment of format 2
    ClassDef2,
    FirstSet,        // the first pair set (GPOS) or alternate set (GSUB)
};

struct LayoutDamage {
    SfntTag table;
    const char* feature;
    int lookup;   // the feature's n-th lookup; -1: every lookup it names
    int subtable; // the lookup's n-th subtable
    LayoutPart part;
};

namespace damaged_layout {

inline uint16_t U16At(const QByteArray& bytes, size_t at)
{
    return uint16_t((uint8_t(bytes[qsizetype(at)]) << 8) | uint8_t(bytes[qsizetype(at + 1)]));
}

inline uint32_t TagOf(const char* text)
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8)
           | uint32_t(uint8_t(text[3]));
}

inline void PutU16(QByteArray& bytes, size_t at, uint16_t value)
{
    bytes[qsizetype(at)] = char(value >> 8);
    bytes[qsizetype(at + 1)] = char(value & 0xFF);
}

// Where, from the table's start, the field of `part` of one lookup lies:
// its width (2 or 4 bytes) and position; nothing when the table lacks it.
inline std::optional<std::pair<int, size_t>> PartField(const QByteArray& table, const LayoutLists& lists,
                                                         uint16_t lookup, const LayoutDamage& damage)
{
    if (lookup >= lists.lookups.size())
        return std::nullopt;
    const size_t lookupAt = size_t(lists.lookupListOffset) + lists.lookupOffsets[lookup];
    if (damage.part == LayoutPart::Lookup)
        return std::pair{2, size_t(lists.lookupListOffset) + 2 + 2 * size_t(lookup)};
    const auto& offsets = lists.lookups[lookup].subtableOffsets;
    if (size_t(damage.subtable) >= offsets.size())
        return std::nullopt;
    if (damage.part == LayoutPart::Subtable)
        return std::pair{2, lookupAt + 6 + 2 * size_t(damage.subtable)};
    size_t subtable = lookupAt + offsets[size_t(damage.subtable)];
    const uint16_t extension = damage.table == SfntTag::GPOS ? 9 : 7;
    if (lists.lookups[lookup].lookupType == extension) {
        if (damage.part == LayoutPart::ExtensionTarget)
            return std::pair{4, subtable + 4};
        subtable += (size_t(U16At(table, subtable + 4)) << 16) | U16At(table, subtable + 6);
    } else if (damage.part == LayoutPart::ExtensionTarget) {
        return std::nullopt;
    }
    switch (damage.part) {
    case LayoutPart::Coverage:
        return std::pair{2, subtable + 2};
    case LayoutPart::ClassDef1:
        return std::pair{2, subtable + 8};
    case LayoutPart::ClassDef2:
        return std::pair{2, subtable + 10};
    case LayoutPart::FirstSet:
        return std::pair{2, subtable + (damage.table == SfntTag::GPOS ? 10 : 6)};
    default:
        return std::nullopt;
    }
}

} // namespace damaged_layout

// The font's bytes with the part damaged; empty when the font lacks it or
// a 16-bit offset could not reach past its table.
inline QByteArray FontWithDamagedLayout(QByteArray font, const LayoutDamage& damage)
{
    using namespace damaged_layout;
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* entry = FindSfntTable(directory, damage.table);
    if (!entry)
        return {};
    QByteArray table = font.mid(qsizetype(entry->offset), qsizetype(entry->length));
    const LayoutLists lists = ReadTableLayoutLists(ByteReader(table), ReadBudget(size_t(table.size())));
    int feature = -1;
    for (size_t f = 0; f < lists.featureRecords.size() && feature < 0; ++f) {
        if (lists.featureRecords[f].tag == TagOf(damage.feature))
            feature = int(f);
    }
    if (feature < 0)
        return {};
    const std::vector<uint16_t>& lookups = lists.features[size_t(feature)].lookupListIndices;
    std::vector<uint16_t> chosen;
    if (damage.lookup < 0)
        chosen = lookups;
    else if (size_t(damage.lookup) < lookups.size())
        chosen.push_back(lookups[size_t(damage.lookup)]);
    if (chosen.empty())
        return {};
    for (uint16_t lookup : chosen) {
        const auto field = PartField(table, lists, lookup, damage);
        if (!field)
            return {};
        const auto [width, at] = *field;
        if (width == 4) {
            PutU16(table, at, 0x7FFF);
            PutU16(table, at + 2, 0xFFF0);
        } else {
            PutU16(table, at, 0xFFFF);
        }
    }
    // A 16-bit offset reaches past the table only from near enough its end.
    if (table.size() > 0x7FFF)
        return {};
    font.replace(qsizetype(entry->offset), table.size(), table);
    return font;
}

// The fixture with every part damaged, written to `target`.
inline bool WriteFontWithDamagedLayout(const char* fixture, std::initializer_list<LayoutDamage> damages,
                                       const QString& target)
{
    QByteArray font = ReadWholeFile(FixturePath(QString::fromLatin1(fixture)));
    for (const LayoutDamage& damage : damages) {
        if (font.isEmpty())
            return false;
        font = FontWithDamagedLayout(font, damage);
    }
    QFile file(target);
    return !font.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(font) == font.size();
}

// The bytes of a font's table; empty when it has none.
inline QByteArray LayoutTableOf(const QString& font, SfntTag tag)
{
    const QByteArray bytes = ReadWholeFile(font);
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(bytes), 0, directory);
    ReadSfntTableDirectory(ByteReader(bytes), 0, directory);
    const sfnt_TableDirectoryEntry* entry = FindSfntTable(directory, tag);
    return entry ? bytes.mid(qsizetype(entry->offset), qsizetype(entry->length)) : QByteArray();
}

// "ok" when ots-sanitize accepts the font, else what it says.
inline QString OtsVerdict(const QString& font)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/ots-sanitize"), {font});
    process.waitForFinished(120000);
    return process.exitCode() == 0 ? QStringLiteral("ok") : QString::fromUtf8(process.readAllStandardError());
}
