// The name table: records and strings as stored, and the name strings the
// document derives from them.

#include "formats/NameStringReading.h"
#include "formats/NamesFromCff.h"
#include "formats/SfntImage.h"
#include "model/KivrelDoc.h"
#include "platform/StringHelpers.h"

#include <algorithm>

void CKivrelDoc::ReadNameTable(const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::name);
    if (!entry)
        return;
    ByteReader in = file.sub(entry->offset, entry->length);
    m_name.Read(in);
}

void CKivrelDoc::WriteNameTable(QByteArray& image) const
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::name);
    if (!entry)
        return;
    // The padding after the table is cleared too, but never into a table
    // that starts inside it.
    uint64_t end = (uint64_t(entry->offset) + entry->length + 3) & ~uint64_t(3);
    for (int i = 0; i < m_sfnt.numTables; ++i) {
        const uint64_t start = m_sfnt.entries[size_t(i)].offset;
        if (start >= uint64_t(entry->offset) + entry->length && start < end)
            end = start;
    }
    WriteBytesAt(image, entry->offset, m_name.Layout(size_t(end - entry->offset)));
}

bool CKivrelDoc::GetNameRecordStrings(uint16_t nameID, QString& japanese, QString& english, bool copyEnglish) const
{
    NameStringPair pair = ReadNameStringPair(m_name, nameID, copyEnglish);
    japanese = std::move(pair.japanese);
    english = std::move(pair.english);
    return !japanese.isEmpty();
}

namespace {

// The names the CFF gives stand for those the damage took, under keys the
// table no longer holds; the save names the records it could not keep and
// those it made.
void TakeNamesFromCff(NameTable& table, const CffTable& cff, uint16_t fsSelection, uint32_t fontRevision)
{
    for (sfnt_NameRecord& record : NameRecordsFromCff(cff, fsSelection, fontRevision)) {
        const bool held = std::any_of(table.records.begin(), table.records.end(), [&record](const sfnt_NameRecord& r) {
            return r.platformID == record.platformID && r.encodingID == record.encodingID
                && r.languageID == record.languageID && r.nameID == record.nameID;
        });
        if (!held)
            table.records.push_back(std::move(record));
    }
    table.count = uint16_t(table.records.size());
}

} // namespace

void CKivrelDoc::ReadNameStrings()
{
    if (NameTableLostEveryName(m_name))
        TakeNamesFromCff(m_name, m_CFF, m_OS2.fsSelection, m_head.fontRevision);
    auto pair = [this](uint16_t nameID, NameStringPair& strings, bool copyEnglish = true) {
        GetNameRecordStrings(nameID, strings.japanese, strings.english, copyEnglish);
    };
    auto first = [this](uint16_t nameID, QString& text) {
        QString english;
        GetNameRecordStrings(nameID, text, english, true);
    };

    pair(1, m_Names.family);
    NameStringPair subfamily;
    pair(2, subfamily);
    // The subfamily decides the style bits on save and must be a plain word.
    m_Names.subfamily = IsAsciiString(subfamily.japanese) ? subfamily.japanese : subfamily.english;
    pair(16, m_Names.typoFamily);
    pair(17, m_Names.typoSubfamily);
    pair(3, m_Names.uniqueId);
    pair(4, m_Names.fullName);
    first(6, m_Names.postScriptName);
    pair(0, m_Names.copyright);
    pair(7, m_Names.trademark);
    first(5, m_Names.version);
    pair(8, m_Names.manufacturer, false);
    pair(9, m_Names.designer, false);
    first(13, m_Names.licenseDescription);
}

