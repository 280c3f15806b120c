// The container: file kinds, the directory, and files whose tables do not
// lie inside them.

#include "common/TestSupport.h"
#include "formats/ByteWriter.h"
#include "model/SfntFixtures.h"

#include <functional>
#include <optional>

namespace {

QByteArray Head()
{
    QByteArray head(54, '\0');
    head[18] = 0x03; // unitsPerEm 1000
    head[19] = char(0xE8);
    return head;
}

// With the default width each value fills 16 bits, so a 32-bit field takes two values: the maxp
// version below is passed as 0x0000, 0x5000.
QByteArray ContainerWords(std::initializer_list<uint32_t> values, int width = 2)
{
    ByteWriter out;
    for (uint32_t value : values)
        width == 2 ? out.u16(value) : out.u32(value);
    return out.take();
}

// Sets one field of a directory record: 0 tag, 4 checkSum, 8 offset, 12 length.
void PatchRecord(QByteArray& file, int record, int field, uint32_t value)
{
    // The directory starts after the 12-byte offset table and each record takes 16 bytes, so the
    // length of record 0 is at byte 24. The value is stored high byte first, and the record's
    // checkSum is left as it was.
    const qsizetype at = 12 + 16 * record + field;
    for (int i = 0; i < 4; ++i)
        file[at + i] = char(value >> (24 - 8 * i));
}

void ReadContainer(CKivrelDoc& doc, const QByteArray& file)
{
    // The kind comes first because it sets the collection flag tested next. Reading ends with the
    // directory, so a test can look at the records of a file whose tables would not parse.
    const ByteReader reader(file);
    doc.DetectSfntFileKind(reader);
    if (doc.m_ttc.isCollection)
        doc.ReadCollectionHeader(reader);
    doc.ReadOffsetTable(reader);
    doc.ReadTableDirectory(reader);
}

TEST(SfntFileKind, SignaturesDecideTheKind)
{
    struct Case {
        QByteArray start;
        bool cffSfnt;
        bool trueTypeSfnt;
        bool collection;
    };
    // The TrueType version tag needs its explicit length of 4, since it begins with a zero byte
    // and would otherwise be taken as an empty string. The two-byte start must give no kind,
    // without an exception.
    const Case cases[] = {
        {"OTTO", true, false, false},
        {"ttcf", true, true, true},
        {"true", false, true, false},
        {QByteArray("\0\1\0\0", 4), false, true, false},
        {"wOFF", false, false, false},
        {"OT", false, false, false},
    };
    for (const Case& c : cases) {
        CKivrelDoc doc;
        // Set beforehand so that detection has to clear a stale flag, as it must for every start
        // but ttcf.
        doc.m_ttc.isCollection = true;
        doc.DetectSfntFileKind(ByteReader(c.start));
        EXPECT_EQ(doc.m_ttc.isSfnt, c.cffSfnt) << c.start.toHex().toStdString();
        EXPECT_EQ(doc.m_ttc.isCollection, c.collection && c.cffSfnt);
        doc.DetectTrueTypeFileKind(ByteReader(c.start));
        EXPECT_EQ(doc.m_ttc.isSfnt, c.trueTypeSfnt) << c.start.toHex().toStdString();
        EXPECT_EQ(doc.m_ttc.isCollection, c.collection);
    }
}

TEST(SfntFileKind, OpenTypeCffFilesOnDisk)
{
    EXPECT_TRUE(IsOpenTypeCffFile(QString::fromLatin1(kNotoCjk)));
    EXPECT_TRUE(IsOpenTypeCffFile(QString::fromLatin1(kUrwRoman)));
    // A TrueType font and a missing file both give false, so this line also holds on a machine
    // without that font.
    EXPECT_FALSE(IsOpenTypeCffFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")));
    EXPECT_FALSE(IsOpenTypeCffFile(QStringLiteral("/nonexistent/font.otf")));
}

TEST(SfntDirectoryRead, LaterDuplicateWinsAndUnknownTagsHaveNoIndex)
{
    // The records are GDEF 0, head 1 and head 2, so the lookup of head must give 2. GDEF keeps its
    // entry in the directory, but no slot of tableIndex points to it.
    const QByteArray file = BuildSfnt({{"GDEF", QByteArray(8, '\1')}, {"head", Head()}, {"head", Head()}});
    CKivrelDoc doc;
    ReadContainer(doc, file);
    EXPECT_EQ(doc.m_sfnt.numTables, 3);
    EXPECT_EQ(doc.TableIndex(SfntTag::head), 2);
    EXPECT_EQ(doc.m_sfnt.entries[0].tag, MakeSfntTag("GDEF"));
    for (int known = 0; known < kSfntKnownTagCount; ++known) {
        if (known != int(SfntTag::head))
            EXPECT_EQ(doc.m_sfnt.tableIndex[size_t(known)], -1);
    }
}

TEST(SfntDirectoryRead, MoreThanFortyTablesReadsTheFirstForty)
{
    std::vector<FixtureTable> tables;
    // head is table 44 and the directory keeps 0 to 39, so head must not be found.
    for (int i = 0; i < 45; ++i)
        tables.push_back({i == 44 ? "head" : "zzzz", i == 44 ? Head() : QByteArray(4, '\0')});
    CKivrelDoc doc;
    ReadContainer(doc, BuildSfnt(tables));
    EXPECT_EQ(doc.m_sfnt.numTables, 40);
    EXPECT_EQ(doc.TableIndex(SfntTag::head), -1);
}

TEST(SfntDirectoryWrite, EveryRecordIsWrittenInTagOrder)
{
    // Written in file order GDEF, head, BASE: the rewritten directory sorts
    // them and keeps the table the program does not know.
    const QByteArray file = BuildSfnt({{"head", Head()}, {"GDEF", QByteArray(8, '\1')}, {"BASE", QByteArray(8, '\2')}});
    CKivrelDoc doc;
    ReadContainer(doc, file);
    QByteArray image = file;
    doc.WriteTableDirectory(image, true);
    // Three records of 16 bytes make 48. Each pass reads the 4-byte tag and skips the checksum,
    // offset and length to reach the next record.
    ByteReader directory = ByteReader(image).sub(12, 48);
    std::vector<uint32_t> tags;
    for (int i = 0; i < 3; ++i) {
        tags.push_back(directory.u32());
        directory.skip(12);
    }
    EXPECT_EQ(tags, (std::vector<uint32_t> {MakeSfntTag("BASE"), MakeSfntTag("GDEF"), MakeSfntTag("head")}));
    CKivrelDoc reread;
    ReadContainer(reread, image);
    // Sorting must move each record whole, or a tag would end up with another table's offset and
    // length. GDEF is left out because it has no index to be found by.
    for (SfntTag tag : {SfntTag::head, SfntTag::BASE})
        EXPECT_EQ(*reread.FindTable(tag), *doc.FindTable(tag));
}

TEST(SfntChecksum, PaddingAfterATableDoesNotCount)
{
    QByteArray file = BuildSfnt({{"zzzz", QByteArray("\1\2\3\4\5", 5)}, {"head", Head()}});
    CKivrelDoc doc;
    ReadContainer(doc, file);
    const uint32_t clean = doc.CalcStoredTableChecksum(ByteReader(file), 0);
    // The table is 5 bytes long, so offset + 5 is the first byte after it. Counted in, it would
    // add 0x007F0000 to the sum.
    file[doc.m_sfnt.entries[0].offset + 5] = '\x7F';
    EXPECT_EQ(doc.CalcStoredTableChecksum(ByteReader(file), 0), clean);
    // The sum runs over big-endian 32-bit words, with the last one filled up with zeros: 01 02 03
    // 04, then 05 00 00 00.
    EXPECT_EQ(clean, 0x01020304u + 0x05000000u);
}

// A font that must fail to load. face is the collection member asked for. boundsHold is false when
// a record points outside the file, true when the records fit but a table's content is too short
// for what it declares, and empty when the directory itself cannot be reached.
struct BrokenFile {
    const char* name;
    std::function<QByteArray()> build;
    uint32_t face;
    // What CheckTableBounds says, for files whose directory can be read.
    std::optional<bool> boundsHold;
};

// VORG counts 5 records of 4 bytes but holds 2. The collection with one font is asked for face 1,
// while only face 0 exists. In the last case 0x40000000 offsets of 4 bytes need 2^32 bytes, a
// product that becomes 0 in 32 bits.
const BrokenFile kBrokenFiles[] = {
    {"TableBeyondTheEnd",
        [] {
            QByteArray file = BuildSfnt({{"head", Head()}});
            PatchRecord(file, 0, 12, 54 + 100);
            return file;
        },
        0, false},
    {"OffsetPlusLengthWraps32Bits",
        [] {
            // 0xFFFFFFF0 + 0x20 is 0x100000010, which cut to 32 bits is 0x10, a place inside the
            // file. The bounds check must not be misled by that small sum.
            QByteArray file = BuildSfnt({{"head", Head()}});
            PatchRecord(file, 0, 8, 0xFFFFFFF0u);
            PatchRecord(file, 0, 12, 0x20);
            return file;
        },
        0, false},
    {"HeadShorterThanItsFields", [] { return BuildSfnt({{"head", Head().left(20)}}); }, 0, true},
    {"HmtxShorterThanItsCounts",
        [] {
            // Ten metrics of 4 bytes need 40 bytes, and hmtx has 8. Each table lies within the
            // file, so the bounds hold and only the reading of hmtx can fail.
            QByteArray hhea(36, '\0');
            hhea[35] = 10; // numberOfHMetrics
            return BuildSfnt({{"hhea", hhea}, {"hmtx", QByteArray(8, '\0')}, {"maxp", ContainerWords({0x0000, 0x5000, 10})}});
        },
        0, true},
    {"VorgCountBeyondItsRecords", [] { return BuildSfnt({{"VORG", ContainerWords({1, 0, 880, 5, 1, 900, 2, 900})}}); }, 0, true},
    // A record's string outside the table is left out (the rest stands);
    // records counted past the table leave nothing to read.
    {"NameRecordsOutsideTheTable", [] { return BuildSfnt({{"name", ContainerWords({0, 2, 30, 3, 1, 0x409, 1, 4, 0})}}); }, 0, true},
    {"DirectoryCutShort",
        [] {
            // Nine records would need 12 + 144 = 156 bytes, but the file is cut to 44, room for
            // two.
            QByteArray file = BuildSfnt({{"head", Head()}});
            file[5] = 9; // numTables
            return file.left(12 + 16 * 2);
        },
        0, std::nullopt},
    {"CollectionFaceBeyondItsFonts",
        [] { return ContainerWords({MakeSfntTag("ttcf"), 0x00010000, 1, 16}, 4) + BuildSfnt({{"head", Head()}}); }, 1,
        std::nullopt},
    {"CollectionCountBeyondTheFile", [] { return ContainerWords({MakeSfntTag("ttcf"), 0x00010000, 0x40000000, 16}, 4); }, 0,
        std::nullopt},
};

class BrokenFonts : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenFonts, AreRefusedWithTheReadError)
{
    const QByteArray file = GetParam().build();
    CKivrelDoc doc;
    EXPECT_THROW(ReadFontTables(doc, file, GetParam().face), ByteReadError);
    // A second document is used because the first one stopped partway through its load. Cases
    // without a bounds answer skip this, as ReadContainer could not get through their directory.
    if (GetParam().boundsHold) {
        CKivrelDoc container;
        ReadContainer(container, file);
        EXPECT_EQ(container.CheckTableBounds(ByteReader(file)), *GetParam().boundsHold);
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFonts, ::testing::ValuesIn(kBrokenFiles),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

TEST(BrokenFontFixtures, TablesOutsideTheFileFailTheBoundsCheck)
{
    for (const char* name : {"beyond-eof.otf", "offset-wrap.otf"}) {
        const QByteArray file = ReadWholeFile(FixturePath(QString::fromLatin1(name)));
        // FAIL leaves the test at once, so a fixture that is absent shows up as such and not as a
        // wrong bounds result.
        if (file.isEmpty())
            FAIL() << "fixture not generated yet: " << name;
        CKivrelDoc container;
        ReadContainer(container, file);
        EXPECT_FALSE(container.CheckTableBounds(ByteReader(file))) << name;
        CKivrelDoc doc;
        EXPECT_THROW(ReadFontTables(doc, file), ByteReadError) << name;
    }
}

} // namespace
