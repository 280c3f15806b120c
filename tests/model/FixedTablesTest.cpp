// The fixed-layout tables: what each reads and derives, and that each writes
// back exactly the bytes it owns.

#include "formats/ByteWriter.h"
#include "model/SfntFixtures.h"

#include <gtest/gtest.h>

namespace {

// Each value takes two bytes, so a 32-bit field needs two entries, high half first: 0x0000, 0x5000
// is the maxp version 0.5.
QByteArray Words(std::initializer_list<uint32_t> values)
{
    ByteWriter out;
    for (uint32_t value : values)
        out.u16(value);
    return out.take();
}

// 0xEE stands for bytes a writer must leave alone. It differs from zero and from the values the
// tests write, so a write that runs too far shows up in the comparison.
QByteArray Filler(int count)
{
    return QByteArray(count, '\xEE');
}

// Offset and length come from the directory the document read, not from the file passed in, so
// this works on a written image only while its tables keep their places. A missing table gives an
// empty array.
QByteArray TableBytes(const CKivrelDoc& doc, const QByteArray& file, SfntTag tag)
{
    const sfnt_TableDirectoryEntry* entry = doc.FindTable(tag);
    return entry ? file.mid(entry->offset, entry->length) : QByteArray();
}

// hhea with the given ascender, descender and long-metric count.
QByteArray Hhea(int16_t ascender, int16_t descender, uint16_t numLong)
{
    ByteWriter out;
    out.u32(0x00010000);
    out.s16(ascender);
    out.s16(descender);
    // These 26 bytes cover the fields between the descender and the count, which puts the count at
    // offset 34, the last two of 36 bytes. vhea has its count in the same place, so the tests use
    // this helper for both.
    out.zeros(26);
    out.u16(numLong);
    return out.take();
}

// With 0x11 everywhere after the version, a 16-bit field reads as 0x1111 and a 32-bit one as
// 0x11111111. Only the low byte of the version is stored, so it must stay below 256.
QByteArray Os2(uint16_t version, int size)
{
    QByteArray table(size, '\x11');
    table[0] = 0;
    table[1] = char(version);
    return table;
}

TEST(MaxpTable, VersionHalfWritesSixBytesAndLeavesTheRest)
{
    const QByteArray file = BuildSfnt({{"maxp", Words({0x0000, 0x5000, 3}) + Filler(26)}});
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    EXPECT_EQ(doc.m_maxp.numGlyphs, 3);
    EXPECT_EQ(doc.m_maxp.maxPoints, 0);
    QByteArray image = file;
    // The two bytes differ, so a swapped byte order would fail the comparison.
    doc.m_maxp.numGlyphs = 0x0102;
    doc.WriteMaxpTable(image);
    EXPECT_EQ(TableBytes(doc, image, SfntTag::maxp), Words({0x0000, 0x5000, 0x0102}) + Filler(26));
}

TEST(MaxpTable, VersionOneReadsTheTrueTypeLimits)
{
    // Version 1.0, seven glyphs, then thirteen limits numbered 11 to 23 in table order. Checking
    // the first and the last shows that no field between them was skipped or read at the wrong
    // size.
    const QByteArray maxp = Words({1, 0, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
    CKivrelDoc doc;
    ReadFontTables(doc, BuildSfnt({{"maxp", maxp}}));
    EXPECT_EQ(doc.m_maxp.maxPoints, 11);
    EXPECT_EQ(doc.m_maxp.maxComponentDepth, 23);
}

TEST(MetricsTables, LongMetricsAndTrailingBearingsFollowTheCounts)
{
    struct Case {
        uint16_t numLong;
        size_t trailing;
    };
    // Long metrics and trailing bearings add up to the three glyphs in maxp: 3 + 0 needs 12 bytes,
    // 1 + 2 needs 4 + 4.
    for (const Case c : {Case {3, 0}, Case {1, 2}}) {
        ByteWriter hmtx;
        for (int i = 0; i < c.numLong; ++i) {
            hmtx.u16(500 + i);
            hmtx.s16(-i);
        }
        for (size_t i = 0; i < c.trailing; ++i)
            hmtx.s16(40 + int(i));
        const QByteArray file = BuildSfnt({{"hhea", Hhea(880, -120, c.numLong)}, {"hmtx", hmtx.data()},
            {"maxp", Words({0x0000, 0x5000, 3})}, {"vhea", Hhea(500, -500, c.numLong)}, {"vmtx", hmtx.data()}});
        CKivrelDoc doc;
        ReadFontTables(doc, file);
        ASSERT_EQ(doc.m_hmtx.hMetrics.size(), c.numLong);
        EXPECT_EQ(doc.m_hmtx.leftSideBearing.size(), c.trailing);
        EXPECT_EQ(doc.m_vmtx.vMetrics.size(), c.numLong);
        EXPECT_EQ(doc.m_vmtx.topSideBearing.size(), c.trailing);
        // The last long metric has i = numLong - 1, so its advance is 499 + numLong and its
        // bearing 1 - numLong: 502 and -2 for three metrics.
        EXPECT_EQ(doc.m_hmtx.hMetrics.back(), (sfnt_longHorMetric {uint16_t(499 + c.numLong), int16_t(1 - c.numLong)}));

        QByteArray image = file;
        doc.WriteHmtxTable(image);
        doc.WriteVmtxTable(image);
        EXPECT_EQ(image, file);
    }
}

TEST(MetricsTables, VmtxWithoutVheaIsNeitherReadNorWritten)
{
    const QByteArray vmtx = Words({1000, 88});
    const QByteArray file = BuildSfnt({{"maxp", Words({0x0000, 0x5000, 1})}, {"vmtx", vmtx}});
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    EXPECT_TRUE(doc.m_vmtx.vMetrics.empty());
    // With an empty list the writer would have nothing to write anyway; this entry makes the
    // missing vhea the reason the image stays unchanged.
    doc.m_vmtx.vMetrics.push_back({1, 1});
    QByteArray image = file;
    doc.WriteVmtxTable(image);
    EXPECT_EQ(image, file);
}

TEST(MetricsTables, AWriterNeverGrowsItsTableIntoTheNext)
{
    const QByteArray file = BuildSfnt({{"hhea", Hhea(880, -120, 1)}, {"hmtx", Words({500, 0})},
        {"maxp", Words({0x0000, 0x5000, 1})}});
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    // A second long metric needs 8 bytes where hmtx owns 4. The writer must throw before it
    // touches the image, which is compared afterwards.
    doc.m_hmtx.hMetrics.push_back({600, 0});
    QByteArray image = file;
    EXPECT_THROW(doc.WriteHmtxTable(image), std::length_error);
    EXPECT_EQ(image, file);
}

TEST(VorgTable, WithoutRecordsWritesItsEightByteHeader)
{
    const QByteArray file = BuildSfnt({{"VORG", Words({1, 0, 880, 0}) + Filler(8)}});
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    EXPECT_EQ(doc.m_VORG.defaultVertOriginY, 880);
    EXPECT_TRUE(doc.m_VORG.vertOriginYMetrics.empty());
    doc.m_VORG.defaultVertOriginY = 900;
    QByteArray image = file;
    doc.WriteVORGTable(image);
    EXPECT_EQ(TableBytes(doc, image, SfntTag::VORG), Words({1, 0, 900, 0}) + Filler(8));
}

TEST(HeadTable, FontRevisionGivesTheFormatVersion)
{
    ByteWriter head;
    head.u32(0x00010000);
    // 16.16 fixed point: 0x000E is 14 and 0x8000 / 65536 is 0.5.
    head.u32(0x000E8000); // 14.5
    head.zeros(46);
    CKivrelDoc doc;
    ReadFontTables(doc, BuildSfnt({{"head", head.data()}}));
    EXPECT_DOUBLE_EQ(doc.m_dFontRevision, 14.5);
}

TEST(Os2Table, VersionDecidesTheFieldsReadAndWritten)
{
    struct Case {
        uint16_t version;
        int tableSize;
        int written;
    };
    for (const Case c : {Case {0, 78, 78}, Case {1, 86, 86}, Case {2, 96, 96}, Case {5, 100, 100}}) {
        const QByteArray file = BuildSfnt({{"OS/2", Os2(c.version, c.tableSize)}});
        CKivrelDoc doc;
        // A stale value, so version 0, which lacks this field, must reset it to 0 rather than
        // leave it.
        doc.m_OS2.ulCodePageRange1 = 77;
        ReadFontTables(doc, file);
        EXPECT_EQ(doc.m_OS2.ulCodePageRange1, c.version >= 1 ? 0x11111111u : 0u) << c.version;
        EXPECT_EQ(doc.m_OS2.usMaxContext, c.version >= 2 ? 0x1111 : 0) << c.version;

        // Zero every field: the bytes written turn to zero, the rest stay.
        const uint16_t version = doc.m_OS2.version;
        doc.m_OS2 = Os2Table();
        // The version decides how much is written; left at zero, the later versions would lose
        // their extra fields from the output.
        doc.m_OS2.version = version;
        QByteArray image = file;
        doc.WriteOS2Table(image);
        QByteArray expected = Os2(c.version, c.tableSize);
        expected.replace(2, c.written - 2, QByteArray(c.written - 2, '\0'));
        EXPECT_EQ(TableBytes(doc, image, SfntTag::OS2), expected) << c.version;
    }
}

TEST(Os2Table, AscentAndDescentComeFromTheTypoValuesOrElseHhea)
{
    struct Case {
        bool hasOs2;
        int16_t typoDescender;
        uint16_t descent;
        uint16_t ascent;
    };
    // Either sign of the typo descender gives 250. The last case has no OS/2 table, so 880 and 120
    // come from hhea, which is present in each case.
    for (const Case c : {Case {true, -250, 250, 800}, Case {true, 250, 250, 800}, Case {false, 0, 120, 880}}) {
        ByteWriter os2;
        os2.u16(0);
        os2.zeros(30);
        os2.zeros(10); // panose
        // Brings the typo ascender to offset 68: 2 + 30 + 10 + 26.
        os2.zeros(16 + 4 + 6);
        os2.s16(800);
        os2.s16(c.typoDescender);
        os2.zeros(6);
        std::vector<FixtureTable> tables = {{"hhea", Hhea(880, -120, 0)}};
        if (c.hasOs2)
            tables.push_back({"OS/2", os2.data()});
        CKivrelDoc doc;
        ReadFontTables(doc, BuildSfnt(tables));
        EXPECT_EQ(doc.m_Ascent, c.ascent);
        EXPECT_EQ(doc.m_Descent, c.descent);
    }
}

TEST(Os2Table, MonospacedPanoseSetsTheFlagForGood)
{
    QByteArray os2 = Os2(0, 78);
    os2[32 + 3] = 9; // panose bProportion
    CKivrelDoc doc;
    ReadFontTables(doc, BuildSfnt({{"OS/2", os2}}));
    EXPECT_TRUE(doc.m_bMonospaced);
    os2[32 + 3] = 3;
    ReadFontTables(doc, BuildSfnt({{"OS/2", os2}}));
    EXPECT_TRUE(doc.m_bMonospaced);
    // The flag set by the first font wins over the 3 in the second one and puts 9 back into
    // panose.
    doc.UpdateOs2StyleFields();
    EXPECT_EQ(doc.m_OS2.panose[3], 9);
}

TEST(Os2StyleFields, FollowTheSubfamilyAndTheWeight)
{
    struct Case {
        const char* subfamily;
        uint16_t weightBefore;
        uint16_t fsSelection;
        uint16_t weightAfter;
        uint8_t panoseWeight;
    };
    // A bold subfamily raises the weight to 700; other names keep it. Lowercase "bold" counts as
    // regular because the match is case-sensitive. Weights 79 and 80 sit on either side of a
    // panose step.
    const Case cases[] = {
        {"Regular", 400, 0x0040, 400, 6},
        {"Italic", 300, 0x0001, 300, 5},
        {"Bold", 400, 0x0020, 700, 8},
        {"Bold Italic", 400, 0x0021, 700, 8},
        {"bold", 400, 0x0040, 400, 6},
        {"Regular", 950, 0x0040, 950, 11},
        {"Regular", 79, 0x0040, 79, 2},
        {"Regular", 80, 0x0040, 80, 3},
    };
    for (const Case& c : cases) {
        CKivrelDoc doc;
        // Starting with each bit set shows that the update clears bits as well as setting them.
        doc.m_OS2.fsSelection = 0xFFFF;
        doc.m_OS2.usWeightClass = c.weightBefore;
        doc.m_Names.subfamily = QString::fromLatin1(c.subfamily);
        doc.UpdateOs2StyleFields();
        EXPECT_EQ(doc.m_OS2.fsSelection, c.fsSelection) << c.subfamily;
        EXPECT_EQ(doc.m_OS2.usWeightClass, c.weightAfter) << c.subfamily;
        // Panose follows the updated weight: 400 gives 6 for Regular but 8 for Bold, which has
        // become 700.
        EXPECT_EQ(doc.m_OS2.panose[2], c.panoseWeight) << c.weightBefore;
    }
}

TEST(Os2StyleFields, GaijiFontsHaveAFixedAverageWidth)
{
    CKivrelDoc doc;
    doc.m_FontKind = 4;
    doc.m_OS2.xAvgCharWidth = 500;
    doc.UpdateOs2StyleFields();
    EXPECT_EQ(doc.m_OS2.xAvgCharWidth, 967);
}

TEST(PostTable, HeaderRoundTrips)
{
    ByteWriter post;
    // The angle is signed 16.16 kept as raw bits: 0xFFF4 is -12, plus 0.5 makes -11.5.
    for (uint32_t value : {0x00030000u, 0xFFF48000u})
        post.u32(value);
    post.s16(-75);
    post.s16(50);
    for (uint32_t value : {1u, 2u, 3u, 4u, 5u})
        post.u32(value);
    const QByteArray file = BuildSfnt({{"post", post.data()}});
    CKivrelDoc doc;
    ReadFontTables(doc, file);
    EXPECT_EQ(doc.m_post.italicAngle, 0xFFF48000u);
    EXPECT_EQ(doc.m_post.underlinePosition, -75);
    EXPECT_EQ(doc.m_post.maxMemType1, 5u);
    QByteArray image = file;
    // Blanking the 32 header bytes first means the image can match the file again only if the
    // writer restores them all.
    image.replace(doc.FindTable(SfntTag::post)->offset, 32, Filler(32));
    doc.WritePostTable(image);
    EXPECT_EQ(image, file);
}

} // namespace
