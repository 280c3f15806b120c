// The name table: records and strings as stored, and the name strings the
// document derives from them.

#include "formats/NameRecordChoice.h"
#include "formats/SfntImage.h"
#include "model/KivrelDoc.h"
#include "platform/StringHelpers.h"

#include <algorithm>
#include <functional>

namespace {

constexpr uint16_t kPlatformMac = 1;
constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kWindowsJapanese = 0x0411;
constexpr uint16_t kWindowsEnglish = 0x0409;
constexpr uint16_t kMacEnglish = 0;
constexpr uint16_t kMacJapanese = 11;

using RecordTest = std::function<bool(const sfnt_NameRecord&)>;

// The last matching record whose bytes are well formed, else the last
// matching one. A record that cannot be decoded never hides a good one, so
// the name shown is the one a save keeps (NameRecordStandIns).
const sfnt_NameRecord* LastOf(const NameTable& table, uint16_t nameID, const RecordTest& test)
{
    const sfnt_NameRecord* last = nullptr;
    const sfnt_NameRecord* lastDecodable = nullptr;
    for (const sfnt_NameRecord& record : table.records) {
        if (record.nameID != nameID || !test(record))
            continue;
        last = &record;
        if (IsDecodableNameRecord(record))
            lastDecodable = &record;
    }
    return lastDecodable ? lastDecodable : last;
}

// The text of the matching record that gives the name; empty when none
// does. Records in the encoding the save writes come first, those in other
// encodings count only when they give nothing.
QString LastMatch(const NameTable& table, uint16_t nameID, const RecordTest& test)
{
    for (const bool written : {true, false}) {
        const sfnt_NameRecord* chosen = LastOf(table, nameID, [&test, written](const sfnt_NameRecord& r) {
            return test(r) && IsNameRecordInWrittenEncoding(r) == written;
        });
        const QString text = chosen ? NameRecordText(*chosen) : QString();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

RecordTest Windows(uint16_t language)
{
    return [language](const sfnt_NameRecord& r) { return r.platformID == kPlatformWindows && r.languageID == language; };
}

RecordTest Mac(uint16_t language)
{
    return [language](const sfnt_NameRecord& r) { return r.platformID == kPlatformMac && r.languageID == language; };
}

RecordTest AnyLanguageOf(uint16_t platform)
{
    return [platform](const sfnt_NameRecord& r) { return r.platformID == platform; };
}

} // namespace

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
    japanese = LastMatch(m_name, nameID, Windows(kWindowsJapanese));
    if (japanese.isEmpty())
        japanese = LastMatch(m_name, nameID, Mac(kMacJapanese));
    english = LastMatch(m_name, nameID, Windows(kWindowsEnglish));
    if (english.isEmpty())
        english = LastMatch(m_name, nameID, Mac(kMacEnglish));
    if (english.isEmpty())
        english = LastMatch(m_name, nameID, AnyLanguageOf(kPlatformMac));
    if (english.isEmpty())
        english = LastMatch(m_name, nameID, AnyLanguageOf(kPlatformWindows));
    if (japanese.isEmpty() && copyEnglish)
        japanese = english;
    return !japanese.isEmpty();
}

void CKivrelDoc::ReadNameStrings()
{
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
