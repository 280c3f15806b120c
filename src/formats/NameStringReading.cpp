#include "formats/NameStringReading.h"

#include "formats/NameRecordChoice.h"

#include <functional>
#include <optional>
#include <ranges>

namespace {

constexpr uint16_t kPlatformUnicode = 0;
constexpr uint16_t kPlatformMac = 1;
constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kJapaneseOnWindows = 0x0411;
constexpr uint16_t kEnglishOnWindows = 0x0409;
constexpr uint16_t kEnglishOnMac = 0;
constexpr uint16_t kJapaneseOnMac = 11;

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

// A record of the Unicode platform, which names no language: one in
// Japanese text gives the Japanese name, any other the English one.
RecordTest UnicodePlatform(bool japanese)
{
    return [japanese](const sfnt_NameRecord& r) {
        return r.platformID == kPlatformUnicode
            && (NameRecordLanguage(r) == EditedNameLanguage::Japanese) == japanese;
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
    QString english = FirstGiven(table, nameID, {Windows(kEnglishOnWindows), Mac(kEnglishOnMac)});
    if (english.isEmpty() && FirstGiven(table, nameID, {AnyLanguageOf(kPlatformMac), AnyLanguageOf(kPlatformWindows)}).isEmpty())
        english = FirstGiven(table, nameID, {UnicodePlatform(false)});
    return english;
}

NameStringPair ReadNameStringPair(const NameTable& table, uint16_t nameID, bool copyEnglish)
{
    NameStringPair pair;
    pair.japanese = FirstGiven(table, nameID, {Windows(kJapaneseOnWindows), Mac(kJapaneseOnMac), UnicodePlatform(true)});
    pair.english = ReadEnglishNameString(table, nameID);
    if (pair.english.isEmpty())
        pair.english = FirstGiven(table, nameID, {AnyLanguageOf(kPlatformMac), AnyLanguageOf(kPlatformWindows)});
    if (pair.japanese.isEmpty() && copyEnglish)
        pair.japanese = pair.english;
    return pair;
}
