// GPOS rebuilt from the stores: the exact bytes of the small cases, the
// stores surviving a write and a new read in every layout, the overflow
// refusal, and the rebuilt table in a real font checked by ots-sanitize and
// shaped by HarfBuzz like the source.

#include "common/TestSupport.h"
#include "formats/ByteWriter.h"
#include "model/LayoutFixtures.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kOverflowMessage =
    QStringLiteral("カーニングやプロポーショナルメトリクスなどのGPOSデータが格納容量をオーバーしました。");

QByteArray Aj1Small()
{
    QByteArray file = ReadWholeFile(FixturePath("aj1-small.otf"));
    EXPECT_FALSE(file.isEmpty());
    return file;
}

void ClearStores(CKivrelDoc& doc)
{
    doc.m_palt.clear();
    doc.m_vpal.clear();
    doc.m_kern.clear();
    doc.m_vkrn.clear();
    doc.m_kernClasses.clear();
    doc.m_vkrnClasses.clear();
}

// The real subtable behind lookup m's subtable s of the planned table.
ByteReader PlannedSubtable(const CKivrelDoc& doc, size_t m, size_t s)
{
    const LayoutLists& lists = doc.m_GPOS.lists;
    const ByteReader table(doc.m_GPOSPlanned);
    // Offsets count from the start of their parent: the subtable's from its lookup, the lookup's
    // from the LookupList, the list's from the table.
    size_t position = size_t(lists.lookupListOffset) + lists.lookupOffsets[m] + lists.lookups[m].subtableOffsets[s];
    // A type 9 lookup holds an 8-byte Extension subtable, whose 32-bit offset at byte 4 counts
    // from that Extension subtable itself. Following it lets a test read the same subtable whether
    // or not the layout wraps it.
    if (lists.lookups[m].lookupType == 9)
        position += table.u32At(position + 4);
    return table.from(position);
}

// The words are written out by hand, so the offsets can be traced. The scripts take 2 + 5 x 6
// bytes of records and 5 x 14 of tables, 102 in all, which puts the features at 10 + 102 = 112.
// Those take 2 + 10 x 6 + 10 x 6 = 122, which puts the lookups at 234.
TEST(GposRebuild, EmptyJapaneseTableIsTheMinimalOne)
{
    CKivrelDoc doc;
    ReadFontTables(doc, Aj1Small());
    ClearStores(doc);
    doc.m_FontKind = FontKind::Japanese;
    ASSERT_TRUE(doc.RebuildGPOS());

    ByteWriter expected;
    for (uint32_t word : {1, 0, 10, 112, 234})
        expected.u16(word);
    expected.u16(5);
    const char* scripts[] = {"cyrl", "grek", "hani", "kana", "latn"};
    for (int k = 0; k < 5; ++k) {
        expected.bytes(QByteArray(scripts[k], 4));
        expected.u16(32 + 14 * k);
    }
    for (int k = 0; k < 5; ++k) {
        // A script has a default language system and no others, and names one palt record (k) and
        // one vpal record (k + 5).
        for (uint32_t word : {4u, 0u, 0u, 0xFFFFu, 2u, uint32_t(k), uint32_t(k + 5)})
            expected.u16(word);
    }
    expected.u16(10);
    for (int i = 0; i < 10; ++i) {
        expected.bytes(QByteArray(i < 5 ? "palt" : "vpal", 4));
        expected.u16(62 + 6 * i);
    }
    for (int i = 0; i < 10; ++i) {
        for (uint32_t word : {0, 1, i < 5 ? 0 : 1})
            expected.u16(word);
    }
    for (uint32_t word : {2, 6, 14, 9, 0, 1, 16, 9, 0, 1, 16})
        expected.u16(word);
    // The Extension subtables start 22 and 30 bytes into the LookupList. The real ones follow at
    // 38 and, 12 bytes on, at 50, hence 16 and 20.
    for (uint32_t extensionOffset : {16, 20}) {
        expected.u16(1);
        expected.u16(1);
        expected.u32(extensionOffset);
    }
    for (uint32_t word : {2, 8, 5, 0, 1, 0, 2, 8, 10, 0, 1, 0})
        expected.u16(word);

    ASSERT_EQ(expected.size(), 296u);
    EXPECT_EQ(doc.m_GPOSPlanned, expected.data());
    EXPECT_EQ(doc.FindTable(SfntTag::GPOS)->length, 296u);

    // Already a multiple of 4: nothing follows it in the image.
    QByteArray image(doc.FindTable(SfntTag::GPOS)->offset + 300, '\xAA');
    doc.WriteGPOSTable(image);
    EXPECT_EQ(image.mid(doc.FindTable(SfntTag::GPOS)->offset, 296), expected.data());
    EXPECT_EQ(image.right(4), QByteArray(4, '\xAA'));
}

TEST(GposRebuild, OneKernEntryGivesTheSmallestPairSubtable)
{
    CKivrelDoc doc;
    ReadFontTables(doc, Aj1Small());
    ClearStores(doc);
    doc.m_FontKind = FontKind::Japanese;
    doc.SetKernPairs(10, {{20, -50}});
    ASSERT_TRUE(doc.RebuildGPOS());
    ASSERT_EQ(doc.m_GPOS.lists.featureRecords[0].tag, MakeSfntTag("kern"));

    ByteReader subtable = PlannedSubtable(doc, 0, 0);
    std::vector<int> words;
    for (int i = 0; i < 12; ++i)
        words.push_back(subtable.s16());
    // Five header words and one pair set offset make 12 bytes, and the pair set (count, glyph 20,
    // -50) takes 6, so Coverage lies at 18 and lists glyph 10.
    EXPECT_EQ(words, (std::vector<int>{1, 18, 4, 0, 1, 12, 1, 20, -50, 1, 1, 10}));
}

TEST(GposRebuild, ClassSetsWriteTheirClassGrid)
{
    CKivrelDoc doc;
    ReadFontTables(doc, Aj1Small());
    ClearStores(doc);
    doc.m_FontKind = FontKind::Symbol;
    KerningClassPairValues same;
    same.coverage = {5, 6};
    // Classes 1 and 3 leave class 2 without glyphs, yet the grid still has a row and a column for
    // it, as its size comes from the highest class number: 4 x 4.
    same.firstClasses = {{5, 5, 1}, {6, 6, 3}};
    same.secondClasses = same.firstClasses;
    same.sameClasses = true;
    // The pair (3, 1) is given twice and the later value wins: -30 stands in the grid at 3 x 4 + 1
    // = 13, and -10 at 1 x 4 + 3 = 7.
    same.values = {{1, 3, -10}, {3, 1, -20}, {3, 1, -30}};
    doc.m_kernClasses = {same};
    ASSERT_TRUE(doc.RebuildGPOS());

    ByteReader subtable = PlannedSubtable(doc, 0, 1);
    std::vector<int> head;
    for (int i = 0; i < 8; ++i)
        head.push_back(subtable.u16());
    // Coverage after 16 + 2 x 4 x 4 bytes; one ClassDef for both.
    EXPECT_EQ(head, (std::vector<int>{2, 48, 4, 0, 56, 56, 4, 4}));
    std::vector<int> grid;
    for (int i = 0; i < 16; ++i)
        grid.push_back(subtable.s16());
    EXPECT_EQ(grid, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, -10, 0, 0, 0, 0, 0, -30, 0, 0}));
}

struct LayoutCase {
    const char* name;
    const char* font;
    int fontKind;
};

class GposRoundTrip : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GposRoundTrip, StoresSurviveWriteAndRead)
{
    const QByteArray file = ReadWholeFile(FixturePath(GetParam().font));
    ASSERT_FALSE(file.isEmpty());
    CKivrelDoc doc;
    ReadLayoutFont(doc, file);
    // The kind is set by hand, so one font file can go through several layouts.
    doc.m_FontKind = GetParam().fontKind;
    // A second class set with one ClassDef for both sides, so that every
    // layout carries more than one subtable per pair lookup.
    KerningClassPairValues same;
    same.coverage = {34, 55};
    same.firstClasses = {{34, 34, 1}, {55, 55, 2}};
    same.secondClasses = same.firstClasses;
    same.sameClasses = true;
    same.values = {{1, 2, -15}, {2, 1, 25}};
    doc.m_kernClasses.push_back(same);
    doc.m_vkrnClasses.push_back(same);
    // The stores are compared as they stand after the rebuild, because with a Latin kind it
    // empties palt, vpal and vkrn in the document.
    ASSERT_TRUE(doc.RebuildGPOS());

    const QByteArray image = WithPlannedGpos(doc, file);
    CKivrelDoc again;
    ReadLayoutFont(again, image);
    EXPECT_EQ(again.m_palt, doc.m_palt);
    EXPECT_EQ(again.m_vpal, doc.m_vpal);
    EXPECT_EQ(again.m_kern, doc.m_kern);
    EXPECT_EQ(again.m_vkrn, doc.m_vkrn);
    // Each set knows where it lies in its own table.
    EXPECT_TRUE(SameClassKerning(again.m_kernClasses, doc.m_kernClasses));
    EXPECT_TRUE(SameClassKerning(again.m_vkrnClasses, doc.m_vkrnClasses));
    EXPECT_EQ(again.m_GPOS, doc.m_GPOS);
    EXPECT_FALSE(doc.m_kern.empty() && doc.m_palt.empty()); // something real went through
}

const LayoutCase kLayoutCases[] = {
    {"ExtensionLayout", "aj1-small.otf", FontKind::Japanese},
    {"ExtensionLayoutIdentity", "identity.otf", FontKind::Identity},
    {"DirectLayout", "aj1-small.otf", FontKind::Kana},
    {"DirectLayoutGaiji", "aj1-small.otf", FontKind::Gaiji},
    {"KernOnlyLayout", "aj1-small.otf", FontKind::Latin},
    {"KernOnlyLayoutLatinFont", "latin-253.otf", FontKind::Latin},
};

INSTANTIATE_TEST_SUITE_P(GposRebuild, GposRoundTrip, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GposRebuild, LatinFontKeepsOnlyKern)
{
    CKivrelDoc doc;
    ReadLayoutFont(doc, Aj1Small());
    ASSERT_FALSE(doc.m_palt.empty());
    doc.m_FontKind = FontKind::Latin;
    ASSERT_TRUE(doc.RebuildGPOS());
    EXPECT_TRUE(doc.m_palt.empty());
    EXPECT_TRUE(doc.m_vpal.empty());
    EXPECT_TRUE(doc.m_vkrn.empty());
    ASSERT_EQ(doc.m_GPOS.lists.featureRecords.size(), 5u);
    // There is one record per script. In tag order palt, vkrn and vpal come after kern, so kern in
    // the last place leaves none of them.
    EXPECT_EQ(doc.m_GPOS.lists.featureRecords[4].tag, MakeSfntTag("kern"));
    EXPECT_EQ(doc.m_GPOS.lists.lookups[0].lookupType, 2);

    // Without kerning there is no feature at all.
    doc.m_kern.clear();
    doc.m_kernClasses.clear();
    ASSERT_TRUE(doc.RebuildGPOS());
    EXPECT_TRUE(doc.m_GPOS.lists.featureRecords.empty());
    // The header takes 10 bytes and the ScriptList 2 + 5 x 6 + 5 x 10 = 82, as its scripts now
    // name no feature. The zero counts of an empty FeatureList and LookupList bring it to 96.
    EXPECT_EQ(doc.m_GPOSPlanned.size(), 10 + 82 + 2 + 2);
}

class GposOverflow : public RecordedMessagesTest {
protected:
    // A 'kern' pair subtable of about 60,000 bytes and 2,000 palt entries.
    void FillLargeStores()
    {
        ReadFontTables(doc, Aj1Small());
        ClearStores(doc);
        std::vector<GPOS_kern2> pairs;
        // A pair set takes 2 + 7,498 x 4 = 29,994 bytes. Two of them put Coverage at 14 + 59,988 =
        // 60,002, still within reach of the subtable's own 16-bit offsets; it is the palt values
        // on top that carry the whole table past 65,535.
        for (uint16_t second = 0; second < 7498; ++second)
            pairs.push_back({second, -10});
        doc.SetKernPairs(1, pairs);
        doc.SetKernPairs(2, pairs);
        for (uint16_t glyph = 0; glyph < 2000; ++glyph)
            doc.m_palt.push_back({glyph, -5, -10});
        lengthBefore = doc.FindTable(SfntTag::GPOS)->length;
    }
    CKivrelDoc doc;
    uint32_t lengthBefore = 0;
};

TEST_F(GposOverflow, StopsTheSaveOfASymbolFont)
{
    FillLargeStores();
    doc.m_FontKind = FontKind::Symbol;
    EXPECT_FALSE(doc.RebuildGPOSForSave());
    EXPECT_TRUE(ShownOnce(0, kOverflowMessage));
    EXPECT_TRUE(doc.m_GPOSPlanned.isEmpty());
    EXPECT_EQ(doc.FindTable(SfntTag::GPOS)->length, lengthBefore);
}

// Extension lookups reach their subtables by 32-bit offsets, so stores refused in the other layout
// fit here. The size check shows that they really go past 16 bits.
TEST_F(GposOverflow, JapaneseFontWithTheSameStoresSaves)
{
    FillLargeStores();
    doc.m_FontKind = FontKind::Japanese;
    EXPECT_TRUE(doc.RebuildGPOSForSave());
    EXPECT_TRUE(NothingShown());
    EXPECT_GT(doc.m_GPOSPlanned.size(), 0xFFFF);
}

TEST_F(GposOverflow, ClassGridBeyondSixteenBitsIsRefusedInEveryLayout)
{
    ReadFontTables(doc, Aj1Small());
    ClearStores(doc);
    KerningClassPairValues set;
    // One glyph on each side is enough, as the grid is sized by the highest class number and not
    // by the glyphs or values given. Coverage lies behind the grid at a 16-bit offset from the
    // subtable's start, so an Extension lookup does not help: its 32-bit offset reaches only that
    // start.
    set.firstClasses = {{1, 1, 200}};
    set.secondClasses = {{2, 2, 200}}; // 201 x 201 classes: 80,818 bytes of class values
    doc.m_kernClasses = {set};
    for (int kind : {FontKind::Japanese, FontKind::Kana, FontKind::Latin}) {
        doc.m_FontKind = kind;
        EXPECT_FALSE(doc.RebuildGPOS()) << kind;
    }
}

// With no GPOS to replace, the rebuild reports success and plans nothing, so it does not stop a
// save, and the write leaves the image as it is.
TEST(GposRebuild, FontWithoutGposIsLeftAlone)
{
    CKivrelDoc doc;
    ReadFontTables(doc, ReadWholeFile(FixturePath("aj1-nolayout.otf")));
    doc.m_FontKind = FontKind::Japanese;
    EXPECT_TRUE(doc.RebuildGPOS());
    EXPECT_TRUE(doc.m_GPOSPlanned.isEmpty());
    QByteArray image(100, 'x');
    doc.WriteGPOSTable(image);
    EXPECT_EQ(image, QByteArray(100, 'x'));
}

// ---- The rebuilt table inside the font, checked by other programs ----

const char kReplaceGpos[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
font = TTFont(sys.argv[1])
table = DefaultTable('GPOS')
table.data = open(sys.argv[2], 'rb').read()
font['GPOS'] = table
font.save(sys.argv[3])
)";

class RebuiltGposInFont : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RebuiltGposInFont, PassesSanitizerAndShapesLikeTheSource)
{
    const QString source = FixturePath(GetParam().font);
    CKivrelDoc doc;
    ReadLayoutFont(doc, ReadWholeFile(source));
    doc.m_FontKind = GetParam().fontKind;
    ASSERT_TRUE(doc.RebuildGPOS());

    QTemporaryDir folder;
    const QString tablePath = folder.filePath(QStringLiteral("GPOS.bin"));
    const QString copy = folder.filePath(QStringLiteral("rebuilt.otf"));
    QFile table(tablePath);
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(doc.m_GPOSPlanned);
    // Closed before Python runs, as bytes still buffered would be missing from the file it reads.
    table.close();
    RunPython(QString::fromUtf8(kReplaceGpos), {source, tablePath, copy});

    EXPECT_TRUE(Sanitizes(copy));

    // The first shaping names no feature. The second asks for palt because HarfBuzz leaves it off
    // by default, and the third runs top to bottom to bring in vertical kerning and metrics.
    const QStringList shapings[] = {
        {QStringLiteral("AVA")},
        {QStringLiteral("--features=palt"), QStringLiteral("「あ」、")},
        {QStringLiteral("--direction=ttb"), QStringLiteral("--features=vkrn,vpal"), QStringLiteral("、く。あ")},
    };
    for (const QStringList& arguments : shapings) {
        const ProgramRun expected = RunProgram(QStringLiteral("hb-shape"), QStringList{source} + arguments);
        const ProgramRun actual = RunProgram(QStringLiteral("hb-shape"), QStringList{copy} + arguments);
        // A failed run on the source stops here, so two failed runs with equal output cannot pass
        // as a match.
        ASSERT_EQ(expected.exitCode, 0) << expected.output.toStdString();
        EXPECT_EQ(actual.output, expected.output) << arguments.join(' ').toStdString();
    }
}

// There is no kern-only case: that layout drops palt, vpal and vkrn, which the shapings ask for,
// so the copy could differ from the source.
const LayoutCase kShapedCases[] = {
    {"Extension", "aj1-small.otf", FontKind::Japanese},
    {"Direct", "aj1-small.otf", FontKind::Kana},
};

INSTANTIATE_TEST_SUITE_P(GposRebuild, RebuiltGposInFont, ::testing::ValuesIn(kShapedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
