// The name table: the strings the document derives from its records, and the
// table written back from them.

#include "formats/ByteWriter.h"
#include "model/SfntFixtures.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace {

// One name record as a test states it. NameTableBytes packs a list of these into the bytes of a
// name table, and ReadNames carries those bytes through a font into a document. `encoding` stands
// last so that it can be left out, unlike its place in the table, where it follows the platform.
struct Record {
    uint16_t platform;
    uint16_t language;
    uint16_t nameID;
    QByteArray string;
    uint16_t encoding = 0;
};

// Walks UTF-16 code units, not characters, and puts the high byte of each first: あ (U+3042) gives
// 30 42, and a character outside the BMP gives its two surrogates in turn.
QByteArray NameUtf16BE(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

// Platform 3 with encoding 1 is Windows with Unicode BMP text. Cases that need another Windows
// encoding spell the Record out instead.
Record Win(uint16_t language, uint16_t nameID, const QString& text)
{
    return {3, language, nameID, NameUtf16BE(text), 1};
}

// Encoding stays at its default of 0, the Roman script, so bytes above 0x7F are Mac Roman. They go
// into the table as given.
Record Mac(uint16_t language, uint16_t nameID, const QByteArray& bytes)
{
    return {1, language, nameID, bytes};
}

// Language 11 and encoding 1 are the Macintosh codes for Japanese and its script, so the bytes
// have to be Shift-JIS.
Record MacJapanese(uint16_t nameID, const QByteArray& bytes)
{
    return {1, 11, nameID, bytes, 1};
}

// Packs a format 0 table: a 6-byte header, 12 bytes per record, then the strings end to end in
// record order, neither sorted nor shared. Two records with strings of 4 and 6 bytes put the
// storage at 30, give the offsets 0 and 4, and make 40 bytes in all.
QByteArray NameTableBytes(const std::vector<Record>& records)
{
    ByteWriter out;
    out.u16(0);
    out.u16(uint32_t(records.size()));
    out.u16(uint32_t(6 + 12 * records.size()));
    uint32_t offset = 0;
    for (const Record& record : records) {
        // This is the order of the fields in the table, not that of Record's members. The offset
        // counts from the start of the storage, not of the table.
        for (uint32_t field : {uint32_t(record.platform), uint32_t(record.encoding), uint32_t(record.language),
                 uint32_t(record.nameID), uint32_t(record.string.size()), offset})
            out.u16(field);
        offset += uint32_t(record.string.size());
    }
    // The strings have to follow in the same order as the records above, since the offsets were
    // summed in that order.
    for (const Record& record : records)
        out.bytes(record.string);
    return out.take();
}

// Runs both steps the names depend on: the tables are read from a font built around the records,
// then ReadNameStrings derives m_Names from them. The order matters, as the second step works on
// what the first one read.
void ReadNames(CKivrelDoc& doc, const std::vector<Record>& records)
{
    ReadFontTables(doc, BuildSfnt({{"name", NameTableBytes(records)}}));
    doc.ReadNameStrings();
}

const QString kFamily = QStringLiteral("Sample Sans");

// Language 0x409 is US English. Family and full name fill the Japanese side from the English one
// when no Japanese record exists, while maker and designer leave it empty. Later tests rely on
// this difference.
TEST(NameStrings, EnglishOnlyFontCopiesEnglishButForMakerAndDesigner)
{
    CKivrelDoc doc;
    ReadNames(doc, {Win(0x409, 1, kFamily), Win(0x409, 4, QStringLiteral("Sample Sans Bold")),
                       Win(0x409, 8, QStringLiteral("Maker")), Win(0x409, 9, QStringLiteral("Designer")),
                       Win(0x409, 2, QStringLiteral("Bold")), Win(0x409, 6, QStringLiteral("SampleSans-Bold"))});
    EXPECT_EQ(doc.m_Names.family, (NameStringPair {kFamily, kFamily}));
    EXPECT_EQ(doc.m_Names.fullName.japanese, QStringLiteral("Sample Sans Bold"));
    EXPECT_EQ(doc.m_Names.manufacturer, (NameStringPair {QString(), QStringLiteral("Maker")}));
    EXPECT_EQ(doc.m_Names.designer, (NameStringPair {QString(), QStringLiteral("Designer")}));
    EXPECT_EQ(doc.m_Names.subfamily, QStringLiteral("Bold"));
    EXPECT_EQ(doc.m_Names.postScriptName, QStringLiteral("SampleSans-Bold"));
}

// Language 0x411 is Japanese. The Japanese record comes last here, so the English word is not kept
// merely by its position.
TEST(NameStrings, KanjiSubfamilyGivesWayToTheEnglishWord)
{
    CKivrelDoc doc;
    ReadNames(doc, {Win(0x409, 2, QStringLiteral("Regular")), Win(0x411, 2, QStringLiteral("標準"))});
    EXPECT_EQ(doc.m_Names.subfamily, QStringLiteral("Regular"));
    // Runs after the names are read, with "Regular" as the subfamily. The result is bit 6 of
    // fsSelection, REGULAR, with no other bit set.
    doc.UpdateOs2StyleFields();
    EXPECT_EQ(doc.m_OS2.fsSelection, 0x0040);
}

// Byte 0x8E is é in Mac Roman, while the second record's bytes are Shift-JIS. Decoding both in one
// code page would spoil one of the two names.
TEST(NameStrings, MacintoshNamesAreDecodedByTheirScript)
{
    const QString japanese = QStringLiteral("見本明朝");
    CKivrelDoc doc;
    ReadNames(doc, {Mac(0, 1, "Caf\x8E Mincho"), MacJapanese(1, *Cp932::encode(japanese))});
    EXPECT_EQ(doc.m_Names.family, (NameStringPair {japanese, QStringLiteral("Café Mincho")}));
}

// The preferred encoding wins even from the earlier position, which sets this rule above the one
// that the later record wins. An empty string does not count as a name, so the Shift-JIS record
// takes over from an empty Unicode one.
TEST(NameStrings, ARecordInTheEncodingTheSaveWritesComesBeforeOthersOfItsLanguage)
{
    const QString unicode = QStringLiteral("キブレル試験小");
    const QByteArray shiftJis("\x82\xA0\x82\xA2"); // あい, 芠芢 if read as UTF-16
    struct Case {
        const char* label;
        std::vector<Record> records;
        NameStringPair family;
    };
    const QString ai = QStringLiteral("あい");
    // With no English record, the English names come from any Windows one.
    const Case cases[] = {
        {"Shift-JIS after Unicode", {Win(0x411, 1, unicode), {3, 0x411, 1, shiftJis, 2}}, {unicode, unicode}},
        {"Shift-JIS alone", {{3, 0x411, 1, shiftJis, 2}}, {ai, ai}},
        {"Shift-JIS after an empty Unicode one", {Win(0x411, 1, QString()), {3, 0x411, 1, shiftJis, 2}}, {ai, ai}},
        {"full repertoire after the Unicode BMP",
         {Win(0x409, 1, kFamily), {3, 0x409, 1, NameUtf16BE(QStringLiteral("Other")), 10}}, {kFamily, kFamily}},
        {"Macintosh Japanese script after Roman in English",
         {Mac(0, 1, "Roman"), {1, 0, 1, *Cp932::encode(unicode), 1}}, {QStringLiteral("Roman"), QStringLiteral("Roman")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new document for each case keeps names read in one case from filling in for those of
        // the next.
        CKivrelDoc doc;
        ReadNames(doc, c.records);
        EXPECT_EQ(doc.m_Names.family.japanese, c.family.japanese);
        EXPECT_EQ(doc.m_Names.family.english, c.family.english);
    }
}

// Both Japanese records share platform, encoding, language and name ID, so position alone decides.
// The English record between them shows that they need not be neighbours.
TEST(NameStrings, TheLaterOfTwoMatchingRecordsWins)
{
    CKivrelDoc doc;
    ReadNames(doc, {Win(0x411, 1, QStringLiteral("前")), Win(0x409, 1, kFamily), Win(0x411, 1, QStringLiteral("後"))});
    EXPECT_EQ(doc.m_Names.family.japanese, QStringLiteral("後"));
}

TEST(NameStrings, ARecordThatCannotBeDecodedNeverHidesAWellFormedOne)
{
    const QString early = QStringLiteral("前"), late = QStringLiteral("後");
    // One whole code unit, 30 42, and half of another. The lengths are passed explicitly because a
    // literal with a 00 byte, as in the next two, would otherwise end there.
    const QByteArray oddLength("\x30\x42\x30", 3);
    // D800 has to be followed by a low surrogate, and 3042 is not one.
    const QByteArray loneHigh("\xD8\x00\x30\x42", 4);
    const QByteArray loneLow("\xDC\x00", 2);
    // 0x83 is a lead byte in code page 932 and needs a trail byte after it.
    const QByteArray cutShort("\x83", 1);
    struct Case {
        const char* label;
        std::vector<Record> records;
        QString japanese;
    };
    // The Windows Shift-JIS case has lengths that would mislead a UTF-16 check: the good string is
    // 7 bytes, an odd number, and the bad one, FF FF, is an even 2. Literals such as "\x82\xA0"
    // "A" are split because A is a hex digit and would otherwise join the escape before it.
    const Case cases[] = {
        {"odd length after", {Win(0x411, 1, early), {3, 0x411, 1, oddLength, 1}}, early},
        {"lone high surrogate after", {Win(0x411, 1, early), {3, 0x411, 1, loneHigh, 1}}, early},
        {"lone low surrogate after", {Win(0x411, 1, early), {3, 0x411, 1, loneLow, 1}}, early},
        {"later well-formed one", {{3, 0x411, 1, oddLength, 1}, Win(0x411, 1, late)}, late},
        {"Shift-JIS cut short after", {MacJapanese(1, *Cp932::encode(early)), MacJapanese(1, cutShort)}, early},
        // A Windows record in Shift-JIS is judged by Shift-JIS, not UTF-16.
        {"Windows Shift-JIS, then bytes code page 932 cannot read",
         {{3, 0x411, 1, QByteArray("\x82\xA0\x82\xA2\x82\xA4\x41"), 2}, {3, 0x411, 1, QByteArray("\xFF\xFF"), 2}},
         QStringLiteral("あいうA")},
        // A record in the encoding the save writes that its bytes break
        // gives way to a well-formed one in another encoding.
        {"odd-length Unicode beside Shift-JIS",
         {{3, 0x411, 1, NameUtf16BE(QStringLiteral("キブ")) + 'A', 1}, {3, 0x411, 1, QByteArray("\x82\xA0" "A"), 2}},
         QStringLiteral("あA")},
        {"lone surrogate in Unicode beside Shift-JIS",
         {{3, 0x411, 1, NameUtf16BE(QStringLiteral("Full ")) + loneHigh.left(2), 1}, {3, 0x411, 1, QByteArray("\x82\xA0" "A"), 2}},
         QStringLiteral("あA")},
        // A record that cannot be read gives no name: a save would write
        // what was never read. The English name then stands in.
        {"only an odd-length one", {{3, 0x411, 1, oddLength, 1}}, QString()},
        {"only a broken Japanese one beside English", {{3, 0x411, 1, oddLength, 1}, Win(0x409, 1, kFamily)}, kFamily},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CKivrelDoc doc;
        ReadNames(doc, c.records);
        EXPECT_EQ(doc.m_Names.family.japanese, c.japanese);
    }
}

// An English record of any platform, the Unicode one's included, comes
// before another language's; without one the English name is the
// Macintosh record's, else a Windows record's, of any language.
TEST(NameStrings, EnglishFallsBackThroughTheUnicodePlatformToMacintoshAndAnyWindowsLanguage)
{
    struct Case {
        std::vector<Record> records;
        QString english;
    };
    // Macintosh language 2 is German, as is Windows 0x407, so the second case shows the Macintosh
    // record preferred when neither is English. In the last, 0x804 with encoding 3 is Simplified
    // Chinese in its GB code page: CB CE CC E5 is 宋体 there, but would be two Hangul syllables as
    // UTF-16.
    const Case cases[] = {
        {{Mac(0, 1, "Mac English"), Win(0x407, 1, QStringLiteral("Deutsch"))}, QStringLiteral("Mac English")},
        {{Mac(2, 1, "Mac other"), Win(0x407, 1, QStringLiteral("Deutsch"))}, QStringLiteral("Mac other")},
        {{Win(0x407, 1, QStringLiteral("Deutsch"))}, QStringLiteral("Deutsch")},
        {{{0, 0, 1, NameUtf16BE(QStringLiteral("Unicode only")), 3}}, QStringLiteral("Unicode only")},
        {{Win(0x407, 1, QStringLiteral("Deutsch")), {0, 0, 1, NameUtf16BE(QStringLiteral("Unicode")), 3}},
         QStringLiteral("Unicode")},
        // Chinese and Korean records are read in their own code pages.
        {{{3, 0x804, 1, QByteArray("\xCB\xCE\xCC\xE5"), 3}}, QStringLiteral("宋体")},
    };
    for (const Case& c : cases) {
        CKivrelDoc doc;
        ReadNames(doc, c.records);
        EXPECT_EQ(doc.m_Names.family.english, c.english);
    }
}

// The Unicode platform names no language: a record there in kana or kanji
// is a Japanese name, never an English one, whatever its encoding; other
// text is no Japanese name, and only Latin text an English one.
TEST(NameStrings, AUnicodePlatformRecordIsInJapaneseWhenItsTextIs)
{
    // Platform 0 with language 0. Encoding 3 is the BMP and 4 the full repertoire; both hold
    // UTF-16BE, so one helper serves for either.
    auto unicode = [](uint16_t nameID, const QString& text, uint16_t encoding = 3) {
        return Record{0, 0, nameID, NameUtf16BE(text), encoding};
    };
    const QString maker = QStringLiteral("キブレル製作所");
    struct Case {
        const char* label;
        std::vector<Record> records;
        NameStringPair manufacturer;
    };
    // The maker is used because its Japanese side is not filled from the English one, so an empty
    // side stays visible. With family names a Latin record would show up on both sides. A Windows
    // record marked as Japanese beats the Unicode one although it comes later, and Hangul among
    // kanji keeps the text out of both sides.
    const Case cases[] = {
        {"kana, BMP encoding", {unicode(8, maker)}, {maker, QString()}},
        {"kanji alone, full repertoire", {unicode(8, QStringLiteral("試験"), 4)}, {QStringLiteral("試験"), QString()}},
        {"half-width kana", {unicode(8, QStringLiteral("ｷﾌﾞﾚﾙ"))}, {QStringLiteral("ｷﾌﾞﾚﾙ"), QString()}},
        {"beside an English record", {unicode(8, maker), Win(0x409, 8, QStringLiteral("Maker"))},
         {maker, QStringLiteral("Maker")}},
        {"a Windows Japanese record first",
         {unicode(8, maker), Win(0x411, 8, QStringLiteral("製作所")), Win(0x409, 8, QStringLiteral("Maker"))},
         {QStringLiteral("製作所"), QStringLiteral("Maker")}},
        {"Latin text", {unicode(8, QStringLiteral("Kivrel Works"))}, {QString(), QStringLiteral("Kivrel Works")}},
        {"Hangul among kanji", {unicode(8, QStringLiteral("韓國 글꼴"))}, {QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CKivrelDoc doc;
        ReadNames(doc, c.records);
        EXPECT_EQ((QStringList{doc.m_Names.manufacturer.japanese, doc.m_Names.manufacturer.english}),
                  (QStringList{c.manufacturer.japanese, c.manufacturer.english}));
    }
}

// WriteNameTable has to clear the padding after the table, but only as far as the next table's
// start. The first half checks the clearing and the second the limit.
TEST(NameTableWrite, PaddingIsZeroButNeverReachesTheNextTable)
{
    // 6 + 12 + 5 = 23 bytes: one byte of padding follows.
    const QByteArray name = NameTableBytes({Mac(0, 1, "Abcde")});
    ASSERT_EQ(name.size(), 23);
    // The following table is filled with a nonzero byte, so a zero written too far would show in
    // the comparison.
    QByteArray file = BuildSfnt({{"name", name}, {"post", QByteArray(32, '\x33')}});
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    const uint32_t offset = doc.FindTable(SfntTag::name)->offset;

    QByteArray image = file;
    // Overwrites the 23 bytes of the table and its one byte of padding. The replacement has the
    // same length, so nothing after it moves, and equality with `file` then proves that all 24
    // bytes were restored.
    image.replace(offset, 24, QByteArray(24, '\x55'));
    doc.WriteNameTable(image);
    EXPECT_EQ(image, file);

    // A table placed right after the unpadded end keeps its first byte.
    const int post = doc.TableIndex(SfntTag::post);
    // Only the document's directory entry moves, not the bytes in the image. The post table now
    // starts at the very byte that was padding before, and the 0x77 put there has to survive the
    // write.
    doc.m_sfnt.entries[size_t(post)].offset = offset + 23;
    image[offset + 23] = '\x77';
    doc.WriteNameTable(image);
    EXPECT_EQ(image[offset + 23], '\x77');
}

TEST(NameTableWrite, RecordsBeyondTheTableLengthAreRefused)
{
    const QByteArray file = BuildSfnt({{"name", NameTableBytes({Mac(0, 1, "Abcd")})}});
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    // The table is 6 + 12 + 4 = 22 bytes with its storage at 18, so a 4-byte string at offset 100
    // would end at 122.
    doc.m_name.records[0].offset = 100;
    QByteArray image = file;
    EXPECT_THROW(doc.WriteNameTable(image), std::length_error);
    // The image is unchanged after the throw, so the refusal has to come before any byte is
    // written.
    EXPECT_EQ(image, file);
}

// A format 1 table: one record under the language tag "ko", the record's
// string and then the tag's in the storage; `tagCount` tags counted.
QByteArray LangTagNameTable(uint16_t tagOffset, uint16_t tagCount = 1)
{
    // The family takes 6 bytes and the tag 4, so 6 is the tag offset that fits and the storage is
    // 10 bytes long.
    const QByteArray family = NameUtf16BE(QStringLiteral("키브렐")), tag = NameUtf16BE(QStringLiteral("ko"));
    ByteWriter out;
    for (uint32_t field : {1u, 1u, uint32_t(6 + 12 + 2 + 4)})
        out.u16(field);
    // Language IDs from 0x8000 up index the language tags, so 0x8000 refers to the first one.
    for (uint32_t field : {3u, 1u, 0x8000u, 1u, uint32_t(family.size()), 0u})
        out.u16(field);
    // Written as given, while a single tag record always follows. A count above 1 thus claims
    // records that the table does not hold.
    out.u16(tagCount);
    out.u16(uint32_t(tag.size()));
    out.u16(tagOffset);
    out.bytes(family);
    out.bytes(tag);
    return out.take();
}

TEST(NameTableRead, LanguageTagsAreReadAndWrittenBack)
{
    const QByteArray bytes = LangTagNameTable(6);
    NameTable table;
    ByteReader in(bytes);
    table.Read(in);
    ASSERT_EQ(table.langTags.size(), 1u);
    EXPECT_EQ(table.langTags[0].string, NameUtf16BE(QStringLiteral("ko")));
    EXPECT_FALSE(table.HasDamagedLangTags());
    ASSERT_EQ(table.records.size(), 1u);
    EXPECT_EQ(table.records[0].languageID, 0x8000);
    // Layout is given the original length and has to reproduce the table byte for byte, tag
    // records and their strings included.
    EXPECT_EQ(table.Layout(size_t(bytes.size())), bytes);
}

// A tag whose string runs past the table, or a tag count beyond the tag
// records the table holds before its strings (and beyond its end): only the
// tags are damaged, the records stand.
TEST(NameTableRead, ADamagedLanguageTagLeavesTheRecordsStanding)
{
    // An offset of 7 puts the end of the 4-byte tag at 11, one past the 10 bytes of storage. With
    // a count of 2, the second tag record would lie at byte 24, where the strings begin, so one
    // tag is inside and one past. A count of 0xFFFF leaves 65535 - 1 = 0xFFFE past.
    const struct {
        uint16_t tagOffset;
        uint16_t tagCount;
        size_t tagsInside;
        bool firstDamaged;
        uint16_t pastTable;
    } cases[] = {
        {7, 1, 1, true, 0},
        {0xFFFF, 1, 1, true, 0},
        {6, 2, 1, false, 1},
        {6, 0xFFFF, 1, false, 0xFFFE},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = LangTagNameTable(c.tagOffset, c.tagCount);
        NameTable table;
        ByteReader in(bytes);
        ASSERT_NO_THROW(table.Read(in)) << c.tagOffset << " " << c.tagCount;
        ASSERT_EQ(table.records.size(), 1u);
        EXPECT_EQ(table.records[0].string, NameUtf16BE(QStringLiteral("키브렐")));
        // Stops the test here if the count is wrong, since the checks below index the first tag.
        ASSERT_EQ(table.langTags.size(), c.tagsInside);
        EXPECT_EQ(table.langTags[0].damaged, c.firstDamaged);
        EXPECT_EQ(table.langTags[0].string, c.firstDamaged ? QByteArray() : NameUtf16BE(QStringLiteral("ko")));
        EXPECT_EQ(table.langTagsPastTable, c.pastTable);
        EXPECT_TRUE(table.HasDamagedLangTags());
    }
}

// A record whose string runs past the table (its offset, its length, or the
// storage said to start past the table): that record is set aside with its
// fields, and every other record stands. A string that ends at the table's
// end is inside it.
TEST(NameTableRead, ARecordPastTheTableIsSetAsideAndTheOthersStand)
{
    // The pairs of language and name ID differ from one another, so the checks below can tell the
    // records apart by them. The strings take 12, 8 and 16 bytes.
    const std::vector<Record> records = {Win(0x409, 1, QStringLiteral("Kivrel")), Win(0x411, 1, QStringLiteral("キブレル")),
                                         Win(0x409, 4, QStringLiteral("Kivrel R"))};
    const QByteArray whole = NameTableBytes(records);
    const size_t storage = 6 + 12 * records.size();
    // Byte positions of a record's length and offset fields.
    auto lengthAt = [](size_t record) { return qsizetype(6 + 12 * record + 8); };
    // Takes the bytes by value, so each case damages its own copy and `whole` stays intact.
    auto set = [](QByteArray bytes, qsizetype at, uint16_t value) {
        bytes[at] = char(value >> 8);
        bytes[at + 1] = char(value & 0xFF);
        return bytes;
    };
    // The last string ends exactly at the table's end: 78 bytes less 42 before the storage less 16
    // of its own gives offset 20. Moving it to 21, or lengthening it to 18 bytes, is then enough
    // to overrun the 36 bytes of storage.
    const uint16_t lastOffset = uint16_t(whole.size() - storage - records[2].string.size());
    const struct {
        const char* damage;
        QByteArray bytes;
        std::vector<size_t> past;
    } cases[] = {
        {"offset", set(whole, lengthAt(1) + 2, 0xFF00), {1}},
        {"offset by one", set(whole, lengthAt(2) + 2, uint16_t(lastOffset + 1)), {2}},
        {"length", set(whole, lengthAt(2), uint16_t(records[2].string.size() + 2)), {2}},
        {"storage", set(whole, 4, uint16_t(whole.size() + 16)), {0, 1, 2}},
        {"ends at the end", whole, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        NameTable table;
        ByteReader in(c.bytes);
        ASSERT_NO_THROW(table.Read(in));
        std::vector<std::pair<uint16_t, uint16_t>> pastLanguages, keptLanguages;
        for (const sfnt_NameRecord& record : table.recordsPastTable) {
            // A record set aside keeps its language and name ID but holds no string, as there were
            // no complete bytes to take.
            EXPECT_TRUE(record.string.isEmpty());
            pastLanguages.emplace_back(record.languageID, record.nameID);
        }
        std::vector<std::pair<uint16_t, uint16_t>> expectedPast, expectedKept;
        // Splits the records as written into the two lists expected, by index, and checks the
        // string of each one that should be kept.
        for (size_t i = 0; i < records.size(); ++i) {
            const std::pair<uint16_t, uint16_t> key{records[i].language, records[i].nameID};
            if (std::find(c.past.begin(), c.past.end(), i) != c.past.end()) {
                expectedPast.push_back(key);
                continue;
            }
            expectedKept.push_back(key);
            const auto kept = std::find_if(table.records.begin(), table.records.end(), [&](const sfnt_NameRecord& r) {
                return r.languageID == records[i].language && r.nameID == records[i].nameID;
            });
            // Has to stop the test on a missing record, because the next line dereferences `kept`.
            ASSERT_NE(kept, table.records.end());
            EXPECT_EQ(kept->string, records[i].string);
        }
        for (const sfnt_NameRecord& record : table.records)
            keptLanguages.emplace_back(record.languageID, record.nameID);
        // Comparing whole vectors checks the order too: both lists keep the order the records had
        // in the table.
        EXPECT_EQ(pastLanguages, expectedPast);
        EXPECT_EQ(keptLanguages, expectedKept);
        // After reading, the count covers the kept records, not the 3 the header states: 2 when
        // one is set aside, 0 when the storage starts past the table.
        EXPECT_EQ(table.count, table.records.size());
    }
}

} // namespace
