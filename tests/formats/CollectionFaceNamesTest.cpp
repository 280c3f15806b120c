// The name the collection face dialog lists for each face of a collection.

#include "common/TestSupport.h"
#include "formats/ByteWriter.h"
#include "formats/CollectionFaceNames.h"
#include "formats/NameTable.h"
#include "formats/SfntDirectory.h"

#include <QFile>

namespace {

// Builds a record as if it had already been read: the string is attached directly and the offset
// is not set. Encoding 1 suits both platforms used with it, Unicode for Windows and Japanese for
// Macintosh; Encoded below replaces it where a case needs another.
sfnt_NameRecord Record(uint16_t platform, uint16_t language, uint16_t nameID, const QByteArray& string)
{
    sfnt_NameRecord record;
    record.platformID = platform;
    record.encodingID = 1;
    record.languageID = language;
    record.nameID = nameID;
    record.string = string;
    record.length = uint16_t(string.size());
    return record;
}

// Splits each UTF-16 code unit into high and low byte, so surrogate pairs pass through as two
// units.
QByteArray Utf16BE(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xFF);
    }
    return bytes;
}

TEST(CollectionFaceName, TheFirstRuleThatFindsARecordNamesTheFace)
{
    const QByteArray macJapanese("\x83\x4c\x83\x75", 4); // キブ in Shift-JIS
    struct Case {
        const char* what;
        std::vector<sfnt_NameRecord> records;
        QString expected;
    };
    // Each case takes away the record that won the one before, so the next rule has to step in.
    // The last has only a family name (ID 1), which is not a full name, and falls back to the
    // question marks.
    const Case cases[] = {
        {"Windows Japanese first",
         {Record(3, 0x409, 4, Utf16BE("English")), Record(1, 11, 4, macJapanese), Record(3, 0x411, 4, Utf16BE("日本語"))},
         QStringLiteral("日本語")},
        {"then Mac Japanese", {Record(3, 0x409, 4, Utf16BE("English")), Record(1, 11, 4, macJapanese)},
         QStringLiteral("キブ")},
        {"then any Windows", {Record(1, 0, 4, "Mac"), Record(3, 0x409, 4, Utf16BE("English"))}, QStringLiteral("English")},
        {"then any Mac", {Record(1, 0, 4, "Mac"), Record(3, 0x411, 1, Utf16BE("Family"))}, QStringLiteral("Mac")},
        {"none", {Record(3, 0x411, 1, Utf16BE("Family"))}, QStringLiteral("????")},
    };
    for (const Case& c : cases) {
        NameTable names;
        names.records = c.records;
        EXPECT_EQ(CollectionFaceDisplayName(names), c.expected) << c.what;
    }
}

// Always a full-name record (ID 4), so the cases differ only in how the string is to be decoded.
sfnt_NameRecord Encoded(uint16_t platform, uint16_t encoding, uint16_t language, const QByteArray& string)
{
    sfnt_NameRecord record = Record(platform, language, 4, string);
    record.encodingID = encoding;
    return record;
}

// Each face is listed as its record reads in its own encoding, the text the
// font information then shows (NameStringsRead in the model's tests).
TEST(CollectionFaceName, EachFaceIsListedAsItsRecordReadsInItsOwnEncoding)
{
    // Some byte strings are split in two because a hex escape would otherwise swallow a following
    // letter such as e or A. The broken Unicode record ends in a single byte, half a code unit,
    // and must be passed over for the Shift-JIS one instead of being listed in part. A lone lead
    // byte as the only name leaves nothing to show.
    const struct {
        const char* what;
        std::vector<sfnt_NameRecord> records;
        QString expected;
    } cases[] = {
        {"Windows Shift-JIS", {Encoded(3, 2, 0x411, "\x82\xA0\x82\xA2\x82\xA4\x8F\x91\x91\xCC")},
         QStringLiteral("あいう書体")},
        {"Macintosh Roman", {Encoded(1, 0, 0, "Caf\x8E Mac Face")}, QStringLiteral("Café Mac Face")},
        {"Macintosh Roman upper edge", {Encoded(1, 0, 0, "Stra\xA7" "e \xAA \x80rger")},
         QStringLiteral("Straße ™ Ärger")},
        {"a surrogate pair", {Encoded(3, 1, 0x411, Utf16BE(QStringLiteral("𠮷野家 Face")))},
         QStringLiteral("𠮷野家 Face")},
        {"Latin in Windows English", {Encoded(3, 1, 0x409, Utf16BE(QStringLiteral("Straße Face ü")))},
         QStringLiteral("Straße Face ü")},
        {"a broken Unicode record beside a Shift-JIS one",
         {Encoded(3, 1, 0x411, Utf16BE(QStringLiteral("Full ")) + "\xD8"), Encoded(3, 2, 0x411, "\x82\xA0" "A")},
         QStringLiteral("あA")},
        {"the Unicode platform alone", {Encoded(0, 3, 0, Utf16BE(QStringLiteral("Uni Face")))}, QStringLiteral("Uni Face")},
        {"nothing readable", {Encoded(3, 2, 0x411, "\x82")}, QStringLiteral("????")},
    };
    for (const auto& c : cases) {
        NameTable names;
        names.records = c.records;
        EXPECT_EQ(CollectionFaceDisplayName(names), c.expected) << c.what;
    }
}

TEST(CollectionFaceName, ALongNameIsCutAt511BytesOnACharacterBoundary)
{
    NameTable names;
    names.records = {Record(3, 0x411, 4, Utf16BE(QString(300, QChar(0x3042))))};
    EXPECT_EQ(CollectionFaceDisplayName(names), QString(255, QChar(0x3042)));
    // A surrogate pair that would be cut in two is left out whole.
    names.records = {Record(3, 0x411, 4, Utf16BE(QString(254, QChar(0x3042)) + QStringLiteral("𠮷")))};
    // 254 characters take 508 bytes and the pair needs 4 more, 512 in all. Half of it would fit
    // within 511, but the name must not end in a lone surrogate.
    EXPECT_EQ(CollectionFaceDisplayName(names), QString(254, QChar(0x3042)));
}

// Reads the collection header first, because the face offsets it fills in are what the name reader
// follows. The result holds one list of names per face.
std::optional<std::vector<QStringList>> FullNamesOfFaces(const QByteArray& bytes)
{
    const ByteReader reader(bytes);
    SfntCollection collection;
    ReadSfntCollectionHeader(reader, collection);
    return ReadCollectionFaceFullNames(collection, reader);
}

// 2,000 faces share one font whose name table lists 5,000 full names: the
// table is read once and the faces share its names.
TEST(CollectionFaceName, FacesSharingANameTableReadItOnce)
{
    QFile file(FixturePath(QStringLiteral("names-2000-faces.ttc")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Built separately for each face, this would be 2,000 * 5,001, over ten million strings.
    const auto faces = FullNamesOfFaces(bytes);
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 2000u);
    ASSERT_EQ(faces->back().size(), 5001);
    EXPECT_EQ(faces->back().back(), QStringLiteral("Kivrel Full Name"));
    const ByteReader reader(bytes);
    // The helper above keeps its collection to itself, so the header is read again for the second
    // reader, which gives one display name per face instead of a list.
    SfntCollection collection;
    ReadSfntCollectionHeader(reader, collection);
    const auto names = ReadCollectionFaceNames(collection, reader);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->size(), 2000);
}

// The installed font list names a face as its full-name records read in
// their own encodings: a Macintosh Roman name with an accent, a Windows one
// in Shift-JIS.
TEST(CollectionFaceName, EachFullNameIsReadInItsOwnEncoding)
{
    // The fifth and sixth numbers are the string's length and its offset within the string
    // storage. The first string is 8 bytes long, so the second starts at 8.
    const std::vector<sfnt_NameRecord> records = {
        {1, 0, 0, 4, 8, 0, QByteArray("Caf\x8E Mac")},
        {3, 2, 0x411, 4, 4, 8, QByteArray("\x82\xA0\x82\xA2")},
    };
    // The collection header is 12 bytes plus one 4-byte face offset, which puts the face at 16.
    // Its own header of 12 bytes and one 16-byte table entry put the name table at 44.
    constexpr uint32_t kFaceAt = 16, kNameAt = kFaceAt + 12 + 16;
    ByteWriter out;
    for (uint32_t field : {0x74746366u, 0x00010000u, 1u, kFaceAt}) // 'ttcf', one face
        out.u32(field);
    out.u32(0x4F54544F); // 'OTTO'
    for (uint32_t field : {1, 16, 0, 0})
        out.u16(field);
    // A 6-byte header, two 12-byte records and 8 + 4 bytes of text: 42 bytes.
    const uint32_t nameLength = uint32_t(6 + 12 * records.size() + 12);
    for (uint32_t field : {0x6E616D65u, 0u, kNameAt, nameLength}) // 'name'
        out.u32(field);
    // Format, number of records, and where the strings start within the table, here at 30.
    for (uint32_t field : {0u, uint32_t(records.size()), uint32_t(6 + 12 * records.size())})
        out.u16(field);
    for (const sfnt_NameRecord& r : records)
        for (uint32_t field : {r.platformID, r.encodingID, r.languageID, r.nameID, r.length, r.offset})
            out.u16(field);
    // Written in record order without gaps, or the offsets stored in the records would point at
    // the wrong text.
    for (const sfnt_NameRecord& r : records)
        out.bytes(r.string);
    const auto faces = FullNamesOfFaces(out.take());
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->size(), 1u);
    EXPECT_TRUE(faces->front().contains(QStringLiteral("Café Mac"))) << faces->front().join(u'|').toStdString();
    EXPECT_TRUE(faces->front().contains(QStringLiteral("あい"))) << faces->front().join(u'|').toStdString();
}

// Records may share their strings, but a table that copies out far more text
// than it holds is damaged.
TEST(CollectionFaceName, NameRecordsThatExpandBeyondTheirTableAreADamagedTable)
{
    // All records point at offset 0 with the same length, so one stored string is shared by all of
    // them. The values must fit 16 bits, since u16 keeps just the low two bytes.
    auto table = [](int records, int length) {
        QByteArray bytes;
        auto u16 = [&bytes](int v) {
            bytes += char(v >> 8);
            bytes += char(v & 0xFF);
        };
        u16(0);
        u16(records);
        u16(6 + 12 * records);
        for (int i = 0; i < records; ++i)
            for (int field : {3, 1, 0x409, 4, length, 0})
                u16(field);
        return bytes + QByteArray(length, 'a');
    };
    NameTable names;
    // 10 records of 1,000 bytes copy out 10,000 bytes from a table of 1,126, which is still
    // accepted.
    const QByteArray shared = table(10, 1000);
    ByteReader fits(shared);
    EXPECT_NO_THROW(names.Read(fits));
    EXPECT_EQ(names.records.size(), 10u);
    // 5,000 records of 65,000 bytes would copy out 325 million bytes from a table of about
    // 125,000.
    const QByteArray expanding = table(5000, 65000);
    ByteReader expands(expanding);
    EXPECT_THROW(names.Read(expands), ByteReadError);
}

} // namespace
