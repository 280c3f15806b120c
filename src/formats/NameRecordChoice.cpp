#include "formats/NameRecordChoice.h"

#include "formats/NameStringEncoding.h"
#include "platform/Encodings.h"

#include <QList>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace {

bool IsProseNameId(uint16_t nameID)
{
    constexpr uint16_t kNotice = 0, kTrademark = 7, kDescription = 10, kLicence = 13, kSampleText = 19;
    return nameID == kNotice || nameID == kTrademark || nameID == kDescription || nameID == kLicence
        || nameID == kSampleText;
}

// C0 and C1 controls and DELETE, but a tab and, in prose, line breaks.
bool IsNameControl(QChar c, bool prose)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || (prose && (u == u'\n' || u == u'\r')))
        return false;
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

std::optional<QString> ReadNameRecordText(const sfnt_NameRecord& record)
{
    std::optional<QString> text = DecodeNameString(record.platformID, record.encodingID, record.string);
    if (!text)
        return std::nullopt;
    const bool prose = IsProseNameId(record.nameID);
    if (std::any_of(text->begin(), text->end(), [prose](QChar c) { return IsNameControl(c, prose); }))
        return std::nullopt;
    return text;
}

bool IsDecodableNameRecord(const sfnt_NameRecord& record)
{
    return ReadNameRecordText(record).has_value();
}

bool IsBlankNameText(const QString& text)
{
    // all_of is true for no characters, so an empty text counts as blank.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool IsBlankNameRecord(const sfnt_NameRecord& record)
{
    if (record.string.isEmpty())
        return false;
    // Decoded without the control check of ReadNameRecordText, which would refuse a line break
    // outside prose and make a blank family look unreadable.
    const std::optional<QString> text = DecodeNameString(record.platformID, record.encodingID, record.string);
    return text && IsBlankNameText(*text);
}

namespace {

bool IsHangul(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF);
}

bool IsKana(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool IsIdeograph(char32_t c)
{
    // The first range lets 々, 〆 and 〇 count with the ideographs.
    return (c >= 0x3005 && c <= 0x3007) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Whether the ideograph is one of JIS X 0208's, the kanji every Japanese
// code page holds: code page 932 stores them below its extension rows,
// which (as the later JIS additions) also hold traditional forms Japanese
// replaced, 黑 beside 黒 among them.
bool IsKanjiJapaneseWrites(char32_t c)
{
    constexpr uint16_t kFirstExtensionCode = 0xED40;
    uint16_t code = 0;
    // Only a two-byte code counts: 黒 is 0x8D95, below 0xED40, and passes.
    return UnicodeCharToShiftJis(c, code) == 2 && code < kFirstExtensionCode;
}

} // namespace

bool IsJapaneseNameText(const QString& text)
{
    bool kana = false, kanji = false, otherIdeograph = false;
    // Whole code points are needed: taken as UTF-16 units, an ideograph from U+20000 on would be
    // two surrogates that match no range.
    for (const char32_t c : text.toUcs4()) {
        if (IsHangul(c))
            return false;
        kana = kana || IsKana(c);
        if (IsIdeograph(c))
            (IsKanjiJapaneseWrites(c) ? kanji : otherIdeograph) = true;
    }
    // 黒体 sets kanji alone and is Japanese; 黑体 also sets otherIdeograph and is not. Kana settles it
    // whatever ideographs stand beside it.
    return kana || (kanji && !otherIdeograph);
}

bool IsEnglishNameText(const QString& text)
{
    // An empty text has no letter of another script, so it passes as English.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Latin && script != QChar::Script_Common && script != QChar::Script_Inherited)
            return false;
    }
    return true;
}

namespace {

// The language a record's tag names; nullopt when the record has no tag the
// table can read.
std::optional<EditedNameLanguage> LanguageOfTag(const sfnt_NameRecord& record,
                                                const std::vector<sfnt_LangTagRecord>& langTags)
{
    if (record.languageID < NameTable::kFirstLangTagLanguage)
        return std::nullopt;
    // Language ID 0x8001 gives index 1. An index past the tags held gives nullopt, and the caller
    // turns to the text.
    const size_t index = record.languageID - NameTable::kFirstLangTagLanguage;
    if (index >= langTags.size() || langTags[index].string.isEmpty())
        return std::nullopt;
    // Tags are decoded as Windows Unicode strings (platform 3, encoding 1), whatever the record's
    // own platform and encoding.
    const std::optional<QString> tag = DecodeNameString(3, 1, langTags[index].string);
    if (!tag)
        return std::nullopt;
    // The part before the first hyphen decides, in lower case, so "ja-JP" and "JA" both mean
    // Japanese.
    const QString primary = tag->section(u'-', 0, 0).toLower();
    if (primary == u"ja")
        return EditedNameLanguage::Japanese;
    return primary == u"en" ? EditedNameLanguage::English : EditedNameLanguage::Other;
}

// English where the text is, another language where it is not.
EditedNameLanguage EnglishIfTextIs(const sfnt_NameRecord& record)
{
    // A record that cannot be read is Other, as it has no text to show that it is English.
    const std::optional<QString> text = ReadNameRecordText(record);
    return text && IsEnglishNameText(*text) ? EditedNameLanguage::English : EditedNameLanguage::Other;
}

} // namespace

EditedNameLanguage NameRecordLanguage(const sfnt_NameRecord& record, const std::vector<sfnt_LangTagRecord>& langTags)
{
    constexpr uint16_t kUnicode = 0, kMacintosh = 1, kWindows = 3;
    const uint16_t language = record.languageID;
    if ((record.platformID == kWindows && language == 0x411) || (record.platformID == kMacintosh && language == 11))
        return EditedNameLanguage::Japanese;
    if ((record.platformID == kWindows && language == 0x409) || (record.platformID == kMacintosh && language == 0))
        return EnglishIfTextIs(record);
    if (record.platformID != kUnicode)
        return EditedNameLanguage::Other;
    // A tag that was read settles the language even when it gives Other; the test for Japanese
    // text below is for records without one.
    if (const std::optional<EditedNameLanguage> tagged = LanguageOfTag(record, langTags))
        return *tagged == EditedNameLanguage::English ? EnglishIfTextIs(record) : *tagged;
    const std::optional<QString> text = ReadNameRecordText(record);
    if (text && IsJapaneseNameText(*text))
        return EditedNameLanguage::Japanese;
    return EnglishIfTextIs(record);
}

bool IsNameRecordInWrittenEncoding(const sfnt_NameRecord& record)
{
    constexpr uint16_t kMacintosh = 1, kWindows = 3, kMacJapaneseLanguage = 11;
    constexpr uint16_t kMacRoman = 0, kMacJapanese = 1, kWindowsUnicode = 1;
    switch (record.platformID) {
    case kWindows:
        return record.encodingID == kWindowsUnicode;
    case kMacintosh:
        return record.encodingID == (record.languageID == kMacJapaneseLanguage ? kMacJapanese : kMacRoman);
    default:
        // The Unicode platform comes here too and passes with whatever encoding it has.
        return true;
    }
}

std::vector<size_t> NameRecordStandIns(const std::vector<sfnt_NameRecord>& records)
{
    using Key = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t>;
    struct Candidates {
        size_t last = 0;
        std::optional<size_t> lastDecodable;
        std::optional<size_t> lastNamed;
    };
    std::map<Key, Candidates> byKey;
    // Every record must be seen before any is answered, since a later one with the same key can
    // replace the choice.
    for (size_t i = 0; i < records.size(); ++i) {
        const sfnt_NameRecord& r = records[i];
        Candidates& candidates = byKey[Key(r.platformID, r.encodingID, r.languageID, r.nameID)];
        candidates.last = i;
        const std::optional<QString> text = ReadNameRecordText(r);
        if (!text)
            continue;
        candidates.lastDecodable = i;
        if (!IsBlankNameText(*text))
            candidates.lastNamed = i;
    }
    std::vector<size_t> standIns(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const sfnt_NameRecord& r = records[i];
        const Candidates& candidates = byKey[Key(r.platformID, r.encodingID, r.languageID, r.nameID)];
        // With a name at 4, a blank text at 5 and an unreadable record at 6 under one key, last is
        // 6, lastDecodable 5 and lastNamed 4, so all three get 4.
        standIns[i] = candidates.lastNamed.value_or(candidates.lastDecodable.value_or(candidates.last));
    }
    return standIns;
}
