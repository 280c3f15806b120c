// Name records rebuilt from the document's name strings before a save.

#include "common/TestSupport.h"
#include "formats/NameRecordsBuild.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace {

FontNameStrings SampleNames()
{
    FontNameStrings n;
    n.copyright = {QStringLiteral("著作権"), QStringLiteral("Copyright")};
    n.family = {QStringLiteral("キブレル明朝"), QStringLiteral("Kivrel Mincho")};
    n.subfamily = QStringLiteral("Regular");
    n.uniqueId = {QStringLiteral("キブレル明朝 1.0"), QStringLiteral("Kivrel Mincho 1.0")};
    n.fullName = {QStringLiteral("キブレル明朝 R"), QStringLiteral("Kivrel Mincho R")};
    n.version = QStringLiteral("Version 1.00");
    n.postScriptName = QStringLiteral("My Font(Bold)");
    n.licenseDescription = QStringLiteral("Licence text");
    return n;
}

class NameRecordsOnSave : public RecordedMessagesTest {
protected:
    void Prepare(int fontKind, const FontNameStrings& names)
    {
        doc.m_FontKind = fontKind;
        doc.m_Names = names;
        ASSERT_TRUE(doc.PrepareNamesForSave());
    }

    // The decoded string of a record, nullopt when there is none.
    std::optional<QString> Text(uint16_t platform, uint16_t language, uint16_t nameID) const
    {
        for (const sfnt_NameRecord& r : doc.m_name.records) {
            if (r.platformID != platform || r.languageID != language || r.nameID != nameID)
                continue;
            if (platform == 1)
                return QString::fromLatin1(r.string);
            QString text;
            for (qsizetype i = 0; i + 1 < r.string.size(); i += 2)
                text += QChar(char16_t((uint8_t(r.string[i]) << 8) | uint8_t(r.string[i + 1])));
            return text;
        }
        return std::nullopt;
    }

    CKivrelDoc doc;
};

TEST_F(NameRecordsOnSave, PostScriptNameIsCleanedAndBecomesTheEnglishFullName)
{
    Prepare(FontKind::Japanese, SampleNames());
    EXPECT_EQ(doc.m_Names.postScriptName, QStringLiteral("My-Font-Bold-"));
    EXPECT_EQ(doc.m_Names.fullName.english, QStringLiteral("My-Font-Bold-"));
    EXPECT_EQ(Text(3, 0x409, 4), QStringLiteral("My-Font-Bold-"));
    EXPECT_EQ(Text(3, 0x411, 4), QStringLiteral("キブレル明朝 R"));
    EXPECT_EQ(Text(1, 0xFFFF, 20), QStringLiteral("My-Font-Bold-"));
    EXPECT_EQ(CleanPostScriptName(QStringLiteral("a[b]c{d}e<f>g/h%i j")), QStringLiteral("a-b-c-d-e-f-g-h-i-j"));
}

TEST_F(NameRecordsOnSave, LatinFontsGetNoJapaneseRecords)
{
    Prepare(FontKind::Latin, SampleNames());
    EXPECT_LE(doc.m_name.records.size(), 24u);
    for (const sfnt_NameRecord& r : doc.m_name.records)
        EXPECT_TRUE(r.languageID == 0 || r.languageID == 0x409) << r.platformID << "/" << r.languageID;
    EXPECT_EQ(Text(1, 0, 4), QStringLiteral("Kivrel Mincho Regular"));
    EXPECT_EQ(Text(3, 0x409, 4), QStringLiteral("My-Font-Bold-"));
    EXPECT_EQ(Text(1, 0, 18), QStringLiteral("My-Font-Bold-"));
}

TEST_F(NameRecordsOnSave, TypographicFamilyIsTheMacFamilyAndItsOwnWindowsRecord)
{
    FontNameStrings names = SampleNames();
    names.typoFamily = {QStringLiteral("キブレル"), QStringLiteral("Kivrel")};
    Prepare(FontKind::Japanese, names);
    EXPECT_EQ(Text(1, 0, 1), QStringLiteral("Kivrel"));
    EXPECT_EQ(Text(3, 0x409, 1), QStringLiteral("Kivrel Mincho"));
    EXPECT_EQ(Text(3, 0x409, 16), QStringLiteral("Kivrel"));
    EXPECT_EQ(Text(3, 0x411, 16), QStringLiteral("キブレル"));
    EXPECT_EQ(Text(3, 0x409, 17), std::nullopt);
}

TEST_F(NameRecordsOnSave, RecordsAreSortedLaidOutAndWithoutLicence)
{
    for (int kind : {FontKind::Japanese, FontKind::Latin}) {
        Prepare(kind, SampleNames());
        const NameTable& t = doc.m_name;
        EXPECT_EQ(t.count, t.records.size());
        EXPECT_EQ(t.stringOffset, 6 + 12 * t.records.size());
        // Strings in record order, each string stored once: a record of the
        // same bytes as one before it (a version in every language) shares
        // that one's.
        uint32_t offset = 0;
        std::map<QByteArray, uint32_t> stored;
        for (size_t i = 0; i < t.records.size(); ++i) {
            const sfnt_NameRecord& r = t.records[i];
            EXPECT_NE(r.nameID, 13);
            EXPECT_GT(r.length, 0);
            const auto [at, first] = stored.emplace(r.string, offset);
            EXPECT_EQ(r.offset, at->second);
            if (first)
                offset += r.length;
            if (i > 0) {
                const sfnt_NameRecord& p = t.records[i - 1];
                EXPECT_LT(std::tie(p.platformID, p.encodingID, p.languageID, p.nameID),
                          std::tie(r.platformID, r.encodingID, r.languageID, r.nameID));
            }
        }
        EXPECT_EQ(NameTableLength(t), t.stringOffset + offset);
    }
}

QByteArray Utf16BE(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

const sfnt_NameRecord* Find(const NameTable& table, uint16_t platform, uint16_t language, uint16_t nameID)
{
    for (const sfnt_NameRecord& r : table.records) {
        if (r.platformID == platform && r.languageID == language && r.nameID == nameID)
            return &r;
    }
    return nullptr;
}

TEST_F(NameRecordsOnSave, EveryCharacterSurvivesOrItsMacintoshRecordIsLeftOut)
{
    FontNameStrings names = SampleNames();
    names.copyright = {QStringLiteral("著作権 ©"), QStringLiteral("© 2024 — été")};
    names.designer = {QString(), QStringLiteral("김민수\U0001F600")};
    Prepare(FontKind::Japanese, names);

    // Windows records hold every character, the supplementary one included.
    EXPECT_EQ(Text(3, 0x409, 0), QStringLiteral("© 2024 — été"));
    EXPECT_EQ(Text(3, 0x411, 0), QStringLiteral("著作権 ©"));
    EXPECT_EQ(Text(3, 0x409, 9), QStringLiteral("김민수\U0001F600"));
    // Macintosh Roman has ©, — and é; it has no Hangul: that record is left
    // out rather than written with a question mark or a look-alike. The
    // Macintosh Japanese © is its own byte, 0xFD.
    const sfnt_NameRecord* roman = Find(doc.m_name, 1, 0, 0);
    ASSERT_TRUE(roman);
    EXPECT_EQ(roman->string, QByteArray("\xA9 2024 \xD1 \x8Et\x8E"));
    EXPECT_FALSE(Find(doc.m_name, 1, 0, 9));
    const sfnt_NameRecord* macJapanese = Find(doc.m_name, 1, 11, 0);
    ASSERT_TRUE(macJapanese);
    EXPECT_EQ(macJapanese->string, QByteArray("\x92\x98\x8D\xEC\x8C\xA0 \xFD"));
    EXPECT_TRUE(Find(doc.m_name, 1, 11, 1));
    for (const sfnt_NameRecord& r : doc.m_name.records)
        EXPECT_FALSE(r.platformID == 1 && r.string.contains('?')) << r.nameID;
}

TEST_F(NameRecordsOnSave, RecordsTheEditorDoesNotWriteComeThroughUnchanged)
{
    struct Source {
        uint16_t platform, encoding, language, nameID;
        QString text;
        bool kept;
    } const sources[] = {
        {3, 1, 0x409, 10, QStringLiteral("Description"), true},
        {3, 1, 0x409, 11, QStringLiteral("https://vendor.example/"), true},
        {3, 1, 0x409, 13, QStringLiteral("Licence text"), true},
        {3, 1, 0x409, 14, QStringLiteral("https://licence.example/"), true},
        {3, 1, 0x412, 1, QStringLiteral("키브레르"), true},
        {0, 3, 0, 1, QStringLiteral("Unicode family"), true},
        {3, 1, 0x409, 1, QStringLiteral("Old family"), false}, // the editor's: from the names
        {1, 0, 0, 7, QStringLiteral("Old mark"), false},       // the editor's, now empty
    };
    for (const Source& s : sources) {
        sfnt_NameRecord record;
        std::tie(record.platformID, record.encodingID, record.languageID, record.nameID) =
            std::tie(s.platform, s.encoding, s.language, s.nameID);
        record.string = s.platform == 1 ? s.text.toLatin1() : Utf16BE(s.text);
        doc.m_name.records.push_back(record);
    }
    Prepare(FontKind::Japanese, SampleNames());

    for (const Source& s : sources) {
        SCOPED_TRACE(s.text.toStdString());
        const sfnt_NameRecord* record = Find(doc.m_name, s.platform, s.language, s.nameID);
        if (s.kept) {
            ASSERT_TRUE(record);
            EXPECT_EQ(record->string, s.platform == 1 ? s.text.toLatin1() : Utf16BE(s.text));
        } else {
            EXPECT_TRUE(!record || record->string != Utf16BE(s.text));
        }
    }
    EXPECT_EQ(Text(3, 0x409, 1), QStringLiteral("Kivrel Mincho"));
    EXPECT_FALSE(Text(1, 0, 7));
    EXPECT_TRUE(std::is_sorted(doc.m_name.records.begin(), doc.m_name.records.end(), [](const auto& a, const auto& b) {
        return std::tie(a.platformID, a.encodingID, a.languageID, a.nameID)
            < std::tie(b.platformID, b.encodingID, b.languageID, b.nameID);
    }));
}

// A source record as it stands in the font, and whether it comes through a
// save that follows the edit under test.
struct SourceName {
    uint16_t platform, encoding, language, nameID;
    const char* text;
    bool kept;
};

sfnt_NameRecord StoredNameRecord(const SourceName& s)
{
    sfnt_NameRecord record;
    std::tie(record.platformID, record.encodingID, record.languageID, record.nameID) =
        std::tie(s.platform, s.encoding, s.language, s.nameID);
    const QString text = QString::fromUtf8(s.text);
    if (s.platform == 1)
        record.string = text.toLatin1();
    else if (s.platform == 3 && s.encoding == 2)
        record.string = *Cp932::encode(text);
    else
        record.string = Utf16BE(text);
    return record;
}

// The font is read with `sources` beside the names it is read as, `edit`
// changes the names, and the save's records are checked against the table.
void ExpectKeptAfterEdit(CKivrelDoc& doc, int fontKind, const FontNameStrings& asRead,
                         const std::vector<SourceName>& sources, const std::function<void(FontNameStrings&)>& edit)
{
    doc.m_FontKind = fontKind;
    doc.m_Names = asRead;
    doc.RecordFieldsAsRead();
    doc.m_name.records.clear();
    for (const SourceName& s : sources)
        doc.m_name.records.push_back(StoredNameRecord(s));
    edit(doc.m_Names);
    ASSERT_TRUE(doc.PrepareNamesForSave());
    for (const SourceName& s : sources) {
        const sfnt_NameRecord stored = StoredNameRecord(s);
        const bool found = std::any_of(doc.m_name.records.begin(), doc.m_name.records.end(), [&stored](const sfnt_NameRecord& r) {
            return std::tie(r.platformID, r.encodingID, r.languageID, r.nameID, r.string)
                == std::tie(stored.platformID, stored.encodingID, stored.languageID, stored.nameID, stored.string);
        });
        EXPECT_EQ(found, s.kept) << s.platform << "/" << s.encoding << "/" << std::hex << s.language << std::dec << " ID "
                                 << s.nameID << ": " << s.text;
    }
}

// Strings past what 16-bit offsets address: the font's own records are
// written as read (the longest placed last, so that every one starts within
// reach), and names typed beside them that cannot all be placed stop the
// save with a message that says why, the table left as it was.
TEST_F(NameRecordsOnSave, NamesTypedPastWhatTheTableCanAddressStopTheSaveSayingWhy)
{
    doc.m_FontKind = FontKind::Japanese;
    doc.m_Names = SampleNames();
    doc.RecordFieldsAsRead();
    // 40,000, 30,000 and 30,000 bytes: in record order the last would start
    // past 64 KB.
    for (const auto& [nameID, length] : {std::pair{uint16_t(10), 20000}, {uint16_t(11), 15000}, {uint16_t(19), 15000}}) {
        sfnt_NameRecord record;
        std::tie(record.platformID, record.encodingID, record.languageID, record.nameID) =
            std::make_tuple(uint16_t(3), uint16_t(1), uint16_t(0x409), nameID);
        record.string = Utf16BE(QString(length, QChar(u'a' + nameID)));
        doc.m_name.records.push_back(record);
    }
    ASSERT_TRUE(doc.PrepareNamesForSave());
    EXPECT_TRUE(recorder().empty());
    const NameTable asSaved = doc.m_name;
    EXPECT_NO_THROW(asSaved.Layout(NameTableLength(asSaved)));
    EXPECT_EQ(std::count_if(asSaved.records.begin(), asSaved.records.end(),
                            [](const sfnt_NameRecord& r) { return r.string.size() >= 30000; }),
              3);

    doc.RecordFieldsAsRead();
    // Each typed name its own (equal ones would be stored once).
    char16_t letter = 0;
    for (NameStringPair* typed : {&doc.m_Names.copyright, &doc.m_Names.trademark, &doc.m_Names.manufacturer,
                                  &doc.m_Names.designer}) {
        *typed = {QString(255, QChar(char16_t(u'字' + letter))), QString(255, QChar(char16_t(u'e' + letter)))};
        ++letter;
    }
    EXPECT_FALSE(doc.PrepareNamesForSave());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("名前の文字列が名前テーブルに書ける大きさ（64KB）を超えるため、フォントを保存できません。"
                                            "変更した名前があれば短くしてください。")));
    EXPECT_EQ(doc.m_name.records, asSaved.records);
}

// The lines of the save's messages that name a record, as
// "名前ID 1（3, 1, 0x0412）：text".
QStringList NamedRecordLines(const MessageRecorder& recorder)
{
    QStringList lines;
    for (const MessageRequest& message : recorder.messages()) {
        for (const QString& line : message.text.split(u'\n')) {
            if (line.startsWith(QStringLiteral("名前ID ")))
                lines << line;
        }
    }
    return lines;
}

QString NamedRecordLine(const SourceName& s)
{
    return QStringLiteral("名前ID %1（%2, %3, 0x%4）：%5")
        .arg(s.nameID)
        .arg(s.platform)
        .arg(s.encoding)
        .arg(QString::number(s.language, 16).toUpper().rightJustified(4, u'0'))
        .arg(QString::fromUtf8(s.text));
}

TEST_F(NameRecordsOnSave, AChangedNameLeavesNoRecordOfTheOldOneInAnyPlatformOrLanguage)
{
    FontNameStrings read = SampleNames();
    read.designer = {QString(), QStringLiteral("김민수")};
    const std::vector<SourceName> sources = {
        {3, 1, 0x412, 1, "Kivrel Mincho", false},        // a copy of the old English family
        {3, 1, 0x804, 1, "凯布雷尔明朝", false},          // the old family in Chinese
        {0, 3, 0, 1, "キブレル明朝", false},              // the old Japanese family, Unicode platform
        {1, 2, 19, 1, "Kivrel Mincho", false},           // a Macintosh script the editor does not write
        {3, 1, 0x409, 21, "Kivrel Mincho", false},       // the WWS family repeating it
        {3, 1, 0x40C, 1, "Nova Mincho", true},           // already the new family
        {3, 2, 0x411, 1, "ノヴァ明朝", true},             // the new family in Shift-JIS
        {3, 2, 0x411, 4, "キブレル明朝 R", false},        // the old full name in Shift-JIS
        {3, 1, 0x412, 4, "Kivrel Mincho R", false},      // the old full name
        {3, 1, 0x804, 4, "凯布雷尔明朝 R", false},        // the old full name in Chinese
        {3, 1, 0x412, 3, "키브렐 명조 1.0", true},        // the unique identifier was left alone
        {3, 1, 0x412, 2, "Regular", true},               // and so was the subfamily
        {3, 1, 0x409, 10, "Kivrel Mincho", true},        // a description is no name
        {3, 1, 0x409, 13, "Licence text", true},         // the licence stays
        {3, 1, 0x411, 13, "ライセンス", true},
        {1, 0, 0, 9, "Kim Minsu", false},  // Roman cannot spell the designer it stood for, who changed
        {3, 1, 0x412, 9, "김민수", false},                // the old designer
        {3, 1, 0x804, 9, "金敏洙", true},                 // a designer's translation names no font
    };
    ExpectKeptAfterEdit(doc, FontKind::Japanese, read, sources, [](FontNameStrings& n) {
        n.family = {QStringLiteral("ノヴァ明朝"), QStringLiteral("Nova Mincho")};
        n.fullName = {QStringLiteral("ノヴァ明朝 R"), QStringLiteral("Nova Mincho R")};
        n.designer.english = QStringLiteral("박지성");
    });
    EXPECT_EQ(Text(3, 0x409, 1), QStringLiteral("Nova Mincho"));
    EXPECT_EQ(Text(3, 0x411, 1), QStringLiteral("ノヴァ明朝"));
    EXPECT_EQ(doc.m_Names.licenseDescription, QStringLiteral("Licence text"));
    // Every record dropped is named, once, under the stale names' heading,
    // and no record kept is.
    QStringList expected;
    for (const SourceName& s : sources) {
        if (!s.kept)
            expected << NamedRecordLine(s);
    }
    EXPECT_EQ(NamedRecordLines(recorder()), expected);
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("次の名前レコードは、変更前の名前を表すため保存しません。")))
        << recorder().last().text.toStdString();
}

TEST_F(NameRecordsOnSave, AFamilyChangedInOneLanguageKeepsTheOtherLanguagesOwnNames)
{
    FontNameStrings read = SampleNames();
    const std::vector<SourceName> sources = {
        {3, 1, 0x804, 1, "凯布雷尔明朝", true},      // the family in Chinese
        {3, 1, 0x412, 1, "Kivrel Mincho", true},     // a copy of the English family, unchanged
        {3, 1, 0x804, 4, "凯布雷尔明朝 R", true},    // the full name was not changed
        {3, 1, 0x412, 4, "키브렐 명조 R", true},
        {3, 1, 0x8000, 1, "凯布雷尔明朝", true},     // a language-tag record
        {0, 3, 0, 4, "キブレル明朝 R", true},         // the Japanese full name, which stays
        {3, 2, 0x411, 1, "キブレル明朝", false},      // a copy of the old Japanese family
        {3, 1, 0x412, 21, "キブレル明朝", false},
    };
    ExpectKeptAfterEdit(doc, FontKind::Japanese, read, sources,
                        [](FontNameStrings& n) { n.family.japanese = QStringLiteral("ノヴァ明朝"); });
    QStringList expected;
    for (const SourceName& s : sources) {
        if (!s.kept)
            expected << NamedRecordLine(s);
    }
    EXPECT_EQ(NamedRecordLines(recorder()), expected);

    // The English family changed as well: the font is renamed, and the
    // translations of its old family go, named, while its full names stay.
    recorder().clear();
    ExpectKeptAfterEdit(doc, FontKind::Japanese, read,
                        {{3, 1, 0x804, 1, "凯布雷尔明朝", false},
                         {3, 1, 0x8000, 1, "凯布雷尔明朝", false},
                         {3, 1, 0x804, 4, "凯布雷尔明朝 R", true}},
                        [](FontNameStrings& n) {
                            n.family = {QStringLiteral("ノヴァ明朝"), QStringLiteral("Nova Mincho")};
                        });
    EXPECT_EQ(NamedRecordLines(recorder()),
              (QStringList{QStringLiteral("名前ID 1（3, 1, 0x0804）：凯布雷尔明朝"),
                           QStringLiteral("名前ID 1（3, 1, 0x8000）：凯布雷尔明朝")}));
}

// Records whose text holds a control character name nothing the editor can
// judge: a rename keeps them as read, and the save names them once, as kept.
TEST_F(NameRecordsOnSave, RecordsThatDoNotReadAsTextComeThroughARenameAsRead)
{
    doc.m_FontKind = FontKind::Japanese;
    doc.m_Names = SampleNames();
    doc.RecordFieldsAsRead();
    sfnt_NameRecord korean;
    std::tie(korean.platformID, korean.encodingID, korean.languageID, korean.nameID) = std::tuple(3, 1, 0x412, 1);
    korean.string = Utf16BE(QStringLiteral("키브렐\u0007"));
    sfnt_NameRecord big5;
    std::tie(big5.platformID, big5.encodingID, big5.languageID, big5.nameID) = std::tuple(3, 4, 0x404, 4);
    big5.string = QByteArray("Ming\x80 R");
    doc.m_name.records = {korean, big5};
    doc.m_Names.family = {QStringLiteral("ノヴァ明朝"), QStringLiteral("Nova Mincho")};
    doc.m_Names.fullName = {QStringLiteral("ノヴァ明朝 R"), QStringLiteral("Nova Mincho R")};
    ASSERT_TRUE(doc.PrepareNamesForSave());

    for (const sfnt_NameRecord& kept : {korean, big5}) {
        const sfnt_NameRecord* saved = Find(doc.m_name, kept.platformID, kept.languageID, kept.nameID);
        ASSERT_TRUE(saved) << kept.nameID;
        EXPECT_EQ(saved->string, kept.string);
    }
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("次の名前レコードは、その文字コードでは読み込めないため、")))
        << recorder().last().text.toStdString();
    EXPECT_EQ(NamedRecordLines(recorder()),
              (QStringList{QStringLiteral("名前ID 1（3, 1, 0x0412）：（読み込めないデータ）"),
                           QStringLiteral("名前ID 4（3, 4, 0x0404）：（読み込めないデータ）")}));
}

TEST_F(NameRecordsOnSave, NamesLeftAloneKeepTheirRecordsWhenOthersChange)
{
    FontNameStrings read = SampleNames();
    read.designer = {QString(), QStringLiteral("김민수")};
    FontNameStrings latinRead = read;
    latinRead.family.japanese = QStringLiteral("キブレル明朝");
    const struct {
        int fontKind;
        const FontNameStrings& read;
        std::vector<SourceName> sources;
        std::function<void(FontNameStrings&)> edit;
    } cases[] = {
        {FontKind::Japanese, read,
         {{3, 1, 0x412, 1, "Kivrel Mincho", true}, {1, 0, 0, 9, "Kim Minsu", true}, {3, 1, 0x409, 13, "Licence text", true}},
         [](FontNameStrings& n) { n.copyright.english = QStringLiteral("Copyright 2025"); }},
        // A Latin font's Japanese names become copies of its English ones
        // whenever its names are edited: no rename of its Japanese records.
        {FontKind::Latin, latinRead,
         {{3, 1, 0x411, 1, "キブレル明朝", true}, {3, 1, 0x411, 4, "キブレル明朝 R", true}},
         [](FontNameStrings& n) {
             n.copyright.english = QStringLiteral("Copyright 2025");
             for (NameStringPair* pair : {&n.copyright, &n.family, &n.fullName, &n.uniqueId})
                 pair->japanese = pair->english;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fontKind);
        ExpectKeptAfterEdit(doc, c.fontKind, c.read, c.sources, c.edit);
    }
}

TEST_F(NameRecordsOnSave, OverlongNamesRefuseTheSaveAndChangeNothing)
{
    FontNameStrings names = SampleNames();
    names.family.japanese = QString(256, QChar(u'あ'));
    doc.m_Names = names;
    const NameTable before = doc.m_name;
    EXPECT_FALSE(doc.PrepareNamesForSave());
    EXPECT_EQ(recorder().messages().size(), 1u);
    recorder().clear();
    EXPECT_EQ(doc.m_Names.postScriptName, names.postScriptName);
    EXPECT_EQ(doc.m_Names.fullName, names.fullName);
    EXPECT_EQ(doc.m_Names.licenseDescription, names.licenseDescription);
    EXPECT_EQ(doc.m_name.records, before.records);

    // A long licence is dropped on save, never a reason to refuse it.
    names.family.japanese = QString(255, QChar(u'あ'));
    names.licenseDescription = QString(5000, QChar(u'x'));
    doc.m_Names = names;
    EXPECT_TRUE(doc.PrepareNamesForSave());
    EXPECT_TRUE(NothingShown());
}

// A table of four readable language tags that counts `counted` of them, with
// a record under each readable tag and the records `extra`.
NameTable CountedLangTagTable(uint16_t counted, const std::vector<sfnt_NameRecord>& extra)
{
    NameTable table;
    table.format = 1;
    for (const char* tag : {"zh-Hant", "ko", "es", "fr"}) {
        sfnt_LangTagRecord record;
        record.string = Utf16BE(QString::fromLatin1(tag));
        record.length = uint16_t(record.string.size());
        table.langTags.push_back(record);
        sfnt_NameRecord name;
        std::tie(name.platformID, name.encodingID, name.languageID, name.nameID) =
            std::tuple(3, 1, 0x8000 + table.langTags.size() - 1, 4);
        name.string = Utf16BE(QStringLiteral("Kivrel ") + QString::fromLatin1(tag));
        table.records.push_back(name);
    }
    table.langTagsPastTable = uint16_t(counted - 4);
    table.records.insert(table.records.end(), extra.begin(), extra.end());
    table.count = uint16_t(table.records.size());
    return table;
}

sfnt_NameRecord RecordIn(uint16_t platform, uint16_t language, uint16_t nameID)
{
    sfnt_NameRecord record;
    std::tie(record.platformID, record.encodingID, record.languageID, record.nameID) =
        std::tuple(platform, platform == 1 ? 0 : 1, language, nameID);
    record.string = platform == 1 ? QByteArray("Kivrel") : Utf16BE(QStringLiteral("Kivrel"));
    return record;
}

// Of the language IDs from 0x8000 on, only those of a tag the table counts,
// and that a saved table has room for, name a tag: the editor's own
// Macintosh PostScript-name record (language 0xFFFF) and a font's records
// under an index past the count, or past any table's room, add no tag,
// whatever the font's kind and count. A record under a tag the table counts
// but does not hold gets its tag, empty.
TEST(LangTagsOnSave, OnlyARecordUnderACountedTagAddsTags)
{
    const struct {
        uint16_t counted;
        std::vector<sfnt_NameRecord> extra;
        size_t tags;
    } cases[] = {
        {4, {}, 4},
        {1000, {}, 4},
        {17000, {}, 4},
        {65535, {}, 4},
        {1000, {RecordIn(0, 0xFFFF, 4), RecordIn(1, 0xFFFF, 20), RecordIn(3, 0x8000 + 1000, 10)}, 4},
        {17000, {RecordIn(3, 0xFFFF, 10), RecordIn(3, 0x8000 + 17000, 10)}, 4},
        {65535, {RecordIn(0, 0xFFFF, 4), RecordIn(3, 0xC000, 10)}, 4},
        {1000, {RecordIn(3, 0x8006, 10)}, 7},
        {65535, {RecordIn(3, 0x8006, 10), RecordIn(1, 0xFFFF, 4)}, 7},
        {1000, {RecordIn(3, 0x8000 + 999, 10)}, 1000},
    };
    for (int kind : {FontKind::Japanese, FontKind::Latin, FontKind::Symbol, FontKind::Kana, FontKind::Gaiji,
                     FontKind::Identity}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << c.counted << " counted, "
                                            << c.extra.size() << " more records");
            const NameTable source = CountedLangTagTable(c.counted, c.extra);
            std::optional<NameTable> saved;
            ASSERT_NO_THROW(saved = BuildNameRecordsKeeping(SampleNames(), kind, source, nullptr));
            ASSERT_EQ(saved->langTags.size(), c.tags);
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(saved->langTags[i].string, source.langTags[i].string);
            for (size_t i = 4; i < c.tags; ++i)
                EXPECT_EQ(saved->langTags[i].length, 0);
            // Every record the source had is kept, under its own language.
            for (const sfnt_NameRecord& record : source.records)
                EXPECT_NE(Find(*saved, record.platformID, record.languageID, record.nameID), nullptr)
                    << record.languageID;
        }
    }
}

} // namespace
