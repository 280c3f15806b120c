#include "formats/NameStringReading.h"

#include "formats/NameRecordChoice.h"

#include <functional>
#include <optional>
#include <ranges>

namespace {

constexpr uint16_t kPlatformUnicode = 0;
constexpr uint16_t kPlatformMac = 1;
constexpr uint16_t kPlatformWindows = 3;

using RecordTest = std::function<bool(const sfnt_NameRecord&)>;

// The text of the last matching record that reads, by its own encoding, as
// a name (not blank); records in the encoding the save writes first.
QString LastReadableMatch(const NameTable& table, uint16_t nameID, const RecordTest& test)
{
    for (const bool written : {true, false}) {
        for (const sfnt_NameRecord& record : std::views::reverse(table.records)) {
            if (record.nameID != nameID || !test(record) || IsNameRecordInWrittenEncoding(record) != written)
                continue;
            std::optional<QString> read = ReadNameRecordText(record);
            if (read && !IsBlankNameText(*read))
                return *std::move(read);
        }
    }
    return {};
}

// A record of the platform in the language (NameRecordLanguage): by its
// language ID, and on the Unicode platform, which names none, by its tag
// or its text.
RecordTest InLanguage(uint16_t platform, EditedNameLanguage language, const NameTable& table)
{
    return [platform, language, &table](const sfnt_NameRecord& r) {
        return r.platformID == platform && NameRecordLanguage(r, table.langTags) == language;
    };
}

// A record of the platform under the language ID, whatever its text.
RecordTest WithLanguageId(uint16_t platform, uint16_t languageID)
{
    return [platform, languageID](const sfnt_NameRecord& r) { return r.platformID == platform && r.languageID == languageID; };
}

RecordTest AnyLanguageOf(uint16_t platform)
{
    return [platform](const sfnt_NameRecord& r) { return r.platformID == platform; };
}

// A Windows record under an English language ID other than the United
// States' (0x0809 British, 0x0C09 Australian, ...: primary language 0x09),
// where its text is English, or whatever its text.
RecordTest InWindowsEnglishVariant(bool englishText)
{
    constexpr uint16_t kWindowsEnglish = 0x409, kPrimaryLanguageMask = 0x3FF, kEnglishPrimary = 0x09;
    constexpr uint16_t kFirstLangTag = 0x8000;
    return [englishText](const sfnt_NameRecord& r) {
        if (r.platformID != kPlatformWindows || r.languageID == kWindowsEnglish || r.languageID >= kFirstLangTag
            || (r.languageID & kPrimaryLanguageMask) != kEnglishPrimary)
            return false;
        if (!englishText)
            return true;
        const std::optional<QString> text = ReadNameRecordText(r);
        return text && IsEnglishNameText(*text);
    };
}

// The text of the first rule that gives one.
QString FirstGiven(const NameTable& table, uint16_t nameID, std::initializer_list<RecordTest> rules)
{
    for (const RecordTest& rule : rules) {
        QString text = LastReadableMatch(table, nameID, rule);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

QString ReadEnglishNameString(const NameTable& table, uint16_t nameID)
{
    constexpr EditedNameLanguage kEnglish = EditedNameLanguage::English;
    QString english = FirstGiven(table, nameID, {InLanguage(kPlatformWindows, kEnglish, table), InLanguage(kPlatformMac, kEnglish, table)});
    if (english.isEmpty() && FirstGiven(table, nameID, {AnyLanguageOf(kPlatformMac), AnyLanguageOf(kPlatformWindows)}).isEmpty())
        english = FirstGiven(table, nameID, {InLanguage(kPlatformUnicode, kEnglish, table)});
    return english;
}

NameStringPair ReadNameStringPair(const NameTable& table, uint16_t nameID, bool copyEnglish)
{
    constexpr EditedNameLanguage kJapanese = EditedNameLanguage::Japanese;
    NameStringPair pair;
    pair.japanese = FirstGiven(table, nameID, {InLanguage(kPlatformWindows, kJapanese, table),
                                               InLanguage(kPlatformMac, kJapanese, table),
                                               InLanguage(kPlatformUnicode, kJapanese, table)});
    // English records of every platform and every English language ID come
    // before another language's: the United States' Windows record, the
    // Macintosh English one, another English Windows one, one of the Unicode
    // platform in English. Where no record's text is English, the English
    // records as the font gives them (the full name in Cyrillic, say).
    constexpr EditedNameLanguage kEnglish = EditedNameLanguage::English;
    constexpr uint16_t kWindowsEnglish = 0x409, kMacEnglish = 0;
    pair.english = FirstGiven(table, nameID, {InLanguage(kPlatformWindows, kEnglish, table),
                                              InLanguage(kPlatformMac, kEnglish, table), InWindowsEnglishVariant(true),
                                              InLanguage(kPlatformUnicode, kEnglish, table),
                                              WithLanguageId(kPlatformWindows, kWindowsEnglish),
                                              WithLanguageId(kPlatformMac, kMacEnglish), InWindowsEnglishVariant(false),
                                              AnyLanguageOf(kPlatformMac), AnyLanguageOf(kPlatformWindows)});
    if (pair.japanese.isEmpty() && copyEnglish)
        pair.japanese = pair.english;
    return pair;
}
