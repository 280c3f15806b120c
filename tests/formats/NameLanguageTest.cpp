// Which language a name record gives its name in: English only where its
// text is, whatever platform or language marks it; on the Unicode platform,
// which names no language, by its tag or its text; and ideographs alone make
// a Japanese name only where Japanese writes every one of them.

#include "formats/NameRecordChoice.h"
#include "formats/NameStringEncoding.h"
#include "formats/NameStringReading.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint16_t kMaker = 8;

struct KeyedText {
    uint16_t platform, encoding, language;
    const char* text;
};

sfnt_NameRecord MakerRecord(const KeyedText& keyed)
{
    sfnt_NameRecord record;
    record.platformID = keyed.platform;
    record.encodingID = keyed.encoding;
    record.languageID = keyed.language;
    record.nameID = kMaker;
    record.string = EncodeNameString(keyed.platform, keyed.encoding, QString::fromUtf8(keyed.text)).value();
    return record;
}

// Tags 0x8000 ja, 0x8001 en-US, 0x8002 ko.
std::vector<sfnt_LangTagRecord> Tags()
{
    std::vector<sfnt_LangTagRecord> tags;
    for (const char* tag : {"ja", "en-US", "ko"}) {
        sfnt_LangTagRecord record;
        record.string = EncodeNameString(3, 1, QString::fromLatin1(tag)).value();
        tags.push_back(record);
    }
    return tags;
}

struct LanguageCase {
    const char* label;
    KeyedText record;
    bool english;  // ReadEnglishNameString gives its text
    bool japanese; // the Japanese name is its text
};

// The maker held in one record alone.
TEST(NameRecordLanguage, ARecordGivesTheEnglishNameOnlyWhereItsTextIsEnglish)
{
    const LanguageCase cases[] = {
        {"Unicode, Korean", {0, 3, 0, "키브렐 제작소"}, false, false},
        {"Unicode, Thai", {0, 4, 0, "ทดสอบ คิเวรล"}, false, false},
        {"Unicode, Cyrillic", {0, 3, 0, "Киврел"}, false, false},
        {"Unicode, Greek", {0, 3, 0, "Κίβρελ"}, false, false},
        {"Unicode, Arabic", {0, 3, 0, "كيفرل"}, false, false},
        {"Unicode, simplified Chinese", {0, 3, 0, "思源黑体"}, false, false},
        {"Unicode, Latin with accents and signs", {0, 3, 0, "Société Kivrel © 2026"}, true, false},
        {"Unicode, tag ja, Japanese", {0, 3, 0x8000, "キブレル製作所"}, false, true},
        {"Unicode, tag ja, Latin", {0, 3, 0x8000, "Shiken Taro"}, false, true},
        {"Unicode, tag en-US, Latin", {0, 3, 0x8001, "Kivrel Works"}, true, false},
        {"Unicode, tag en-US, Korean", {0, 3, 0x8001, "키브렐"}, false, false},
        {"Unicode, tag ko, Latin", {0, 3, 0x8002, "Kivrel Works"}, false, false},
        {"Unicode, a tag the table lacks, Latin", {0, 3, 0x8005, "Kivrel Works"}, true, false},
        {"Macintosh Japanese script marked English, Japanese", {1, 1, 0, "キブレル製作所"}, false, false},
        {"Macintosh Japanese script marked English, ASCII", {1, 1, 0, "Kivrel Works"}, true, false},
        {"Macintosh Roman English", {1, 0, 0, "Café Kivrel"}, true, false},
        {"Windows English, Cyrillic", {3, 1, 0x409, "Киврел"}, false, false},
        {"Windows English, Latin", {3, 1, 0x409, "Kivrel Works"}, true, false},
        {"Windows Japanese, Latin", {3, 1, 0x411, "Kivrel Works"}, false, true},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.label);
        NameTable table;
        table.format = 1;
        table.langTags = Tags();
        table.records = {MakerRecord(c.record)};
        const QString text = QString::fromUtf8(c.record.text);
        EXPECT_EQ(ReadEnglishNameString(table, kMaker), c.english ? text : QString());
        EXPECT_EQ(ReadNameStringPair(table, kMaker, false).japanese, c.japanese ? text : QString());
    }
}

// A Unicode record of Latin text still gives the English name where no
// Windows or Macintosh record gives one; a Korean one beside it does not.
TEST(NameRecordLanguage, AnEnglishUnicodeRecordIsFoundPastOneInAnotherScript)
{
    NameTable table;
    table.records = {MakerRecord({0, 3, 0, "Kivrel Works"}), MakerRecord({0, 4, 0, "키브렐 제작소"})};
    EXPECT_EQ(ReadEnglishNameString(table, kMaker), QStringLiteral("Kivrel Works"));
}

// The English field shows an English record where the font has one, of
// whatever platform or English language ID; where no record gives the name
// in English text, the Windows English record as the font gives it, else
// the Macintosh English one; another language's record only where the font
// has neither.
TEST(NameRecordLanguage, TheEnglishRecordAsReadComesBeforeAnotherLanguages)
{
    const struct {
        const char* label;
        std::vector<KeyedText> records; // in table order
        const char* english;
    } cases[] = {
        {"Windows English in Cyrillic, Japanese", {{3, 1, 0x409, "Шрифт"}, {3, 1, 0x411, "シュリフト"}}, "Шрифт"},
        {"Windows English in Korean, Japanese", {{3, 1, 0x409, "키브렐 제작소"}, {3, 1, 0x411, "キブレル製作所"}}, "키브렐 제작소"},
        {"Windows English in Japanese, Japanese", {{3, 1, 0x409, "キブレル"}, {3, 1, 0x411, "キブレル製作所"}}, "キブレル"},
        {"Windows English in Greek, Japanese, Chinese",
         {{3, 1, 0x409, "Κίβρελ"}, {3, 1, 0x411, "キブレル製作所"}, {3, 1, 0x804, "思源黑体"}},
         "Κίβρελ"},
        {"Windows English in Cyrillic, Macintosh Japanese", {{1, 1, 11, "キブレル製作所"}, {3, 1, 0x409, "Шрифт"}}, "Шрифт"},
        {"Windows English in Cyrillic, Macintosh English in Japanese script",
         {{1, 1, 0, "キブレル"}, {3, 1, 0x409, "Шрифт"}},
         "Шрифт"},
        {"Macintosh English in Japanese script, Japanese on both platforms",
         {{1, 1, 0, "キブレル"}, {1, 1, 11, "キブレル製作所"}, {3, 1, 0x411, "キブレル製作所"}},
         "キブレル"},
        {"Windows English in Cyrillic, Macintosh English in Latin", {{1, 0, 0, "Café Kivrel"}, {3, 1, 0x409, "Шрифт"}}, "Café Kivrel"},
        {"Japanese alone", {{1, 1, 11, "キブレル製作所"}, {3, 1, 0x411, "キブレル商会"}}, "キブレル製作所"},
        {"Korean and Japanese", {{3, 1, 0x411, "キブレル製作所"}, {3, 1, 0x412, "키브렐 제작소"}}, "키브렐 제작소"},
        // English records of every platform and English language ID come
        // before another language's.
        {"Unicode English, Windows Japanese", {{0, 3, 0, "Kivrel Works"}, {3, 1, 0x411, "キブレル製作所"}}, "Kivrel Works"},
        {"Unicode English, Japanese on both platforms",
         {{0, 3, 0, "Kivrel Works"}, {1, 1, 11, "キブレル製作所"}, {3, 1, 0x411, "キブレル商会"}},
         "Kivrel Works"},
        {"Unicode English, Korean", {{0, 3, 0, "Kivrel Works"}, {3, 1, 0x412, "키브렐 제작소"}}, "Kivrel Works"},
        {"British English, Canadian French", {{3, 1, 0x809, "Kivrel Works"}, {3, 1, 0xC0C, "Ateliers Kivrel"}}, "Kivrel Works"},
        {"Australian English, Canadian French", {{3, 1, 0xC09, "Kivrel Works"}, {3, 1, 0xC0C, "Ateliers Kivrel"}},
         "Kivrel Works"},
        {"Irish English, Japanese on both platforms",
         {{1, 1, 11, "キブレル製作所"}, {3, 1, 0x1809, "Kivrel Works"}, {3, 1, 0x411, "キブレル商会"}},
         "Kivrel Works"},
        {"British English in Cyrillic, French", {{3, 1, 0x809, "Шрифт"}, {3, 1, 0x40C, "Ateliers Kivrel"}}, "Шрифт"},
        // Among the English records: the United States' Windows one, the
        // Macintosh one, another English Windows one, the Unicode one.
        {"British and United States English", {{3, 1, 0x409, "Kivrel US"}, {3, 1, 0x809, "Kivrel UK"}}, "Kivrel US"},
        {"Macintosh and British English", {{1, 0, 0, "Kivrel Mac"}, {3, 1, 0x809, "Kivrel UK"}}, "Kivrel Mac"},
        {"British and Unicode English", {{0, 3, 0, "Kivrel Unicode"}, {3, 1, 0x809, "Kivrel UK"}}, "Kivrel UK"},
        {"Unicode English, Windows English in Cyrillic", {{0, 3, 0, "Kivrel Unicode"}, {3, 1, 0x409, "Шрифт"}},
         "Kivrel Unicode"},
        // A language tag that is not English is no English language ID.
        {"Tag 0x8009, Japanese", {{3, 1, 0x8009, "Kivrel Tag"}, {3, 1, 0x411, "キブレル製作所"}}, "キブレル製作所"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        NameTable table;
        for (const KeyedText& keyed : c.records)
            table.records.push_back(MakerRecord(keyed));
        EXPECT_EQ(ReadNameStringPair(table, kMaker, false).english, QString::fromUtf8(c.english));
    }
}

struct JapaneseTextCase {
    const char* text;
    bool japanese;
};

// Kana make a text Japanese; ideographs alone only where each is one that
// Japanese writes (JIS X 0208's kanji): simplified forms and traditional
// ones Japanese replaced (黑 for 黒) make a Chinese name.
TEST(NameRecordLanguage, IdeographsJapaneseDoesNotWriteMakeANameChinese)
{
    const JapaneseTextCase cases[] = {
        {"キブレル試験", true}, {"ｷﾌﾞﾚﾙ", true},      {"游明朝体", true},      {"黒体", true},
        {"佐々木明朝", true},   {"黑ゴシック", true}, {"思源黑体", false},     {"微軟正黑體", false},
        {"华文宋体", false},    {"方正书宋", false},  {"韓國 글꼴", false},    {"Kivrel Works", false},
    };
    for (const JapaneseTextCase& c : cases)
        EXPECT_EQ(IsJapaneseNameText(QString::fromUtf8(c.text)), c.japanese) << c.text;
}

} // namespace
