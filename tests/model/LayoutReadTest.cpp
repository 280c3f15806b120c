// Reading GPOS into the kerning and proportional-metrics stores and GSUB into
// the vertical-form lists: against fontTools on real fonts, and on small
// fonts compiled from feature text for the rules of which feature is read.

#include "common/TestSupport.h"
#include "formats/GposReader.h"
#include "formats/GsubReader.h"
#include "model/LayoutFixtures.h"
#include "model/SfntFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Turns a value into text, so that a failed comparison prints both sides. A key that is absent is
// no array and comes out as {}, which differs from the [] of an empty list, so a missing key does
// not pass for an empty one.
std::string Compact(const QJsonValue& value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

// Goes by the expected keys and ignores what else the document holds. This lets a feature case
// name just the lists it is about.
void ExpectSameLayout(const QJsonObject& actual, const QJsonObject& expected)
{
    for (const QString& key : expected.keys())
        EXPECT_EQ(Compact(actual.value(key)), Compact(expected.value(key))) << key.toStdString();
}

// Keeps the file's bytes next to the document, so that a test can read tables from them again
// after changing the document.
struct ReadFont {
    CKivrelDoc doc;
    QByteArray file;
};

// Returns void because the ASSERT inside needs a function without a result.
void Load(ReadFont& font, const QString& path, uint32_t face = 0)
{
    font.file = ReadWholeFile(path);
    ASSERT_FALSE(font.file.isEmpty()) << path.toStdString();
    ReadLayoutFont(font.doc, font.file, face);
}

// Counts pairs, not entries, because the fontTools side has one row per pair: an entry with three
// pairs counts as three.
size_t PairCount(const std::vector<GPOS_PairEntry>& store)
{
    size_t count = 0;
    for (const GPOS_PairEntry& entry : store)
        count += entry.pairs.size();
    return count;
}

TEST(LayoutRead, SmallJapaneseFontGivesWhatFontToolsGathers)
{
    ReadFont font;
    Load(font, FixturePath("aj1-small.otf"));
    const QJsonObject expected = FontToolsLayout(FixturePath("aj1-small.otf"));
    // Ten keys mean that fontTools found both GPOS and GSUB. With fewer, the comparison below
    // would silently cover less, since it loops over the expected keys.
    ASSERT_EQ(expected.keys().size(), 10);
    ExpectSameLayout(DocumentLayout(font.doc), expected);

    // The pair lookup behind an Extension lookup and the class set both arrived.
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(font.doc.GetKernPairs(856, pairs));
    EXPECT_EQ(pairs, (std::vector<GPOS_kern2>{{634, -120}}));
    ASSERT_EQ(font.doc.m_kernClasses.size(), 1u);
    EXPECT_FALSE(font.doc.m_kernClasses[0].sameClasses);
    EXPECT_EQ(font.doc.m_aaltAlternates.size(), 1u);
    EXPECT_EQ(font.doc.m_GPOS.majorVersion, 1);
    // GSUB's version is held as one 32-bit number with the major version in the upper half, so
    // this is 1.0; for GPOS the major version is a field of its own.
    EXPECT_EQ(font.doc.m_GSUB.version, 0x00010000u);
}

TEST(LayoutRead, NotoSansCjkCountsMatchFontTools)
{
    ReadFont font;
    Load(font, QString::fromLatin1(kNotoCjk));
    const QJsonObject expected = FontToolsLayout(QString::fromLatin1(kNotoCjk));
    const CKivrelDoc& doc = font.doc;
    // Counts are compared ahead of the contents, since a wrong count is far easier to read than
    // two long JSON texts that differ.
    EXPECT_EQ(PairCount(doc.m_kern), size_t(expected["kern"].toArray().size()));
    EXPECT_EQ(PairCount(doc.m_vkrn), size_t(expected["vkrn"].toArray().size()));
    EXPECT_EQ(doc.m_kernClasses.size(), size_t(expected["kernClasses"].toArray().size()));
    EXPECT_EQ(doc.m_vkrnClasses.size(), size_t(expected["vkrnClasses"].toArray().size()));
    EXPECT_EQ(doc.m_palt.size(), size_t(expected["palt"].toArray().size()));
    EXPECT_EQ(doc.m_vpal.size(), size_t(expected["vpal"].toArray().size()));
    // Two empty sides would agree as well, so these lower bounds make sure that the font really
    // supplied data.
    EXPECT_GT(PairCount(doc.m_kern), 100u);
    EXPECT_GT(doc.m_palt.size(), 100u);
    // And not just the counts.
    ExpectSameLayout(DocumentLayout(doc), expected);
}

TEST(LayoutRead, FontsWithoutLayoutTablesLeaveTheStoresEmpty)
{
    ReadFont font;
    // Put there before loading, so that the empty list below proves that reading a font without
    // layout tables clears old contents and does not merely add nothing.
    font.doc.m_vert.push_back({1, 2});
    Load(font, FixturePath("aj1-nolayout.otf"));
    EXPECT_TRUE(font.doc.m_palt.empty());
    EXPECT_TRUE(font.doc.m_kern.empty());
    EXPECT_TRUE(font.doc.m_vert.empty());
    EXPECT_TRUE(font.doc.m_GPOS.lists.scriptRecords.empty());
}

TEST(LayoutRead, GlyphsBeyondTheFontAreDropped)
{
    ReadFont font;
    font.file = ReadWholeFile(FixturePath("aj1-small.otf"));
    // Done in separate steps instead of through Load, because the glyph count has to be lowered
    // after the fixed tables are read and before GPOS and GSUB are.
    ReadFontTables(font.doc, font.file);
    font.doc.m_maxp.numGlyphs = 7888; // as if the font ended there
    font.doc.ReadGPOSTable(ByteReader(font.file));
    font.doc.ReadGSUBTable(ByteReader(font.file));
    const QJsonObject layout = DocumentLayout(font.doc);
    for (const QString& key : layout.keys()) {
        const QByteArray text = QJsonDocument(QJsonObject{{key, layout[key]}}).toJson(QJsonDocument::Compact);
        for (const QJsonValue& row : layout[key].toArray()) {
            // Numbers standing directly in a row are checked, so the bound is applied to
            // placements and advances as well as to glyph ids. Nested lists and class sets are not
            // numbers and are passed over.
            for (const QJsonValue& glyph : row.toArray()) {
                if (glyph.isDouble())
                    EXPECT_LT(glyph.toInt(), 7888) << text.constData();
            }
        }
    }
    EXPECT_TRUE(font.doc.m_vpal.empty()); // 7918..7939
    EXPECT_EQ(font.doc.m_palt.size(), 63u);
    // 7887 is the last glyph id below the lowered count, so the pair leading to it stays while the
    // next one, leading to 7888, is dropped. The vertical kerning pairs below show the same limit
    // for both the first and the second glyph.
    EXPECT_EQ(font.doc.m_vert.front(), (CLMT_vert{634, 7887}));
    EXPECT_NE(font.doc.m_vert[1].horizontal, 635); // (635, 7888) is gone
    EXPECT_EQ(PairCount(font.doc.m_vkrn), 2u); // (856, 7887) and (7887, 856)
}

// Tables cut short before their lists end: what the lists would give is
// not read, and the GPOS is kept as read for the save to write back.
TEST(LayoutRead, ListsCutShortLeaveTheStoresEmptyAndTheTableAsRead)
{
    ReadFont font;
    font.file = ReadWholeFile(FixturePath("aj1-small.otf"));
    ReadFontTables(font.doc, font.file);
    // The first reading is a complete one. The two ASSERTs after it make sure that there is
    // something in the stores, so that finding them empty later shows that the second reading
    // cleared them.
    font.doc.ReadGPOSTable(ByteReader(font.file));
    font.doc.ReadGSUBTable(ByteReader(font.file));
    ASSERT_FALSE(font.doc.m_palt.empty());
    ASSERT_FALSE(font.doc.m_vert.empty());
    // Just the lengths in the directory change; the file's bytes stay as they are. The second
    // reading therefore sees tables of 60 bytes.
    font.doc.m_sfnt.entries[size_t(font.doc.TableIndex(SfntTag::GPOS))].length = 60;
    font.doc.m_sfnt.entries[size_t(font.doc.TableIndex(SfntTag::GSUB))].length = 60;
    EXPECT_NO_THROW(font.doc.ReadGPOSTable(ByteReader(font.file)));
    EXPECT_NO_THROW(font.doc.ReadGSUBTable(ByteReader(font.file)));
    EXPECT_TRUE(font.doc.m_palt.empty());
    EXPECT_TRUE(font.doc.m_kern.empty());
    EXPECT_TRUE(font.doc.m_vert.empty());
    EXPECT_TRUE(font.doc.m_GPOS.lists.scriptRecords.empty());
    // The stores are empty, yet the table's 60 bytes are kept along with a mark that its lists
    // could not be read.
    EXPECT_TRUE(font.doc.m_GPOSSaved.listsDamaged);
    EXPECT_EQ(font.doc.m_GPOSSaved.table.size(), 60);
}

// Feature text of the cases below: glyph gN is glyph id N.
struct FeatureCase {
    const char* name;
    const char* features;
    QJsonObject expected; // the keys that must come out so
};

class FeatureChoice : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(FeatureChoice, ReadsTheRightFeatures)
{
    // Compiled with the default of 120 glyphs, so feature text can use g1 to g119.
    const QByteArray file = CompileFeatureFont(QString::fromUtf8(GetParam().features));
    ASSERT_FALSE(file.isEmpty());
    CKivrelDoc doc;
    ReadLayoutFont(doc, file);
    ExpectSameLayout(DocumentLayout(doc), GetParam().expected);
}

// Rows for the positioning keys must be written in sorted order, because DocumentLayout sorts
// them. Those for substitutions go in reading order.
QJsonArray Rows(std::initializer_list<std::initializer_list<int>> rows)
{
    QJsonArray array;
    for (auto row : rows) {
        QJsonArray values;
        for (int value : row)
            values.append(value);
        array.append(values);
    }
    return array;
}

// A class set whose first glyphs g1 and g2 are covered and form class 0.
QJsonObject ClassSetOfG1G2(const QJsonObject& second, const QJsonArray& values)
{
    // The map of first classes is empty because ClassMap leaves out class 0. That g1 and g2 belong
    // to the set shows in the coverage alone.
    return {{"coverage", QJsonArray{1, 2}}, {"first", QJsonObject{}}, {"second", second}, {"values", values}};
}

// A value in angle brackets lists X placement, Y placement, X advance and Y advance, so <-10 0 -20
// 0> on g5 gives the palt row {5, -10, -20}. Zeros are treated differently by the two pair forms:
// g7 g8 with <0 0 0 -40> still gives kern the row {7, 8, 0}, while a class pair without an advance
// in the wanted direction adds no value to its set. In the row {0, 1, -20}, 0 is the class of g1
// and g2, and 1 that of g3 and g4.
const FeatureCase kFeatureCases[] = {
    {"KanaWinsOverOtherScripts",
     "languagesystem DFLT dflt; languagesystem kana dflt; languagesystem latn dflt;\n"
     "feature palt { script DFLT; pos g5 <-10 0 -20 0>; script kana; pos g7 <-5 0 -5 0>; } palt;\n"
     "feature kern { script kana; pos g10 g20 -50; } kern;",
     {{"palt", Rows({{7, -5, -5}})}, {"kern", Rows({{10, 20, -50}})}}},
    // What kana lacks is read from the first script that holds it, where a
    // save writes it back.
    {"AFeatureKanaLacksIsReadFromTheFirstScriptHoldingIt",
     "languagesystem DFLT dflt; languagesystem kana dflt; languagesystem latn dflt;\n"
     "feature palt { script latn; pos g6 <-30 0 -40 0>; } palt;\n"
     "feature vkrn { script DFLT; pos g3 g4 <0 0 0 -20>; script latn; pos g8 g9 <0 0 0 -30>; } vkrn;\n"
     "feature kern { script kana; pos g10 g20 -50; } kern;",
     {{"palt", Rows({{6, -30, -40}})}, {"vkrn", Rows({{3, 4, -20}})}, {"kern", Rows({{10, 20, -50}})}}},
    {"WithoutKanaTheFirstScriptIsRead",
     "languagesystem DFLT dflt; languagesystem latn dflt;\n"
     "feature palt { script DFLT; pos g5 <-10 0 -20 0>; script latn; pos g6 <-30 0 -40 0>; } palt;\n"
     "feature vert { script DFLT; sub g7 by g8; script latn; sub g9 by g10; } vert;",
     {{"palt", Rows({{5, -10, -20}})}, {"vert", Rows({{7, 8}})}}},
    {"SingleAdjustmentOverARangeRepeatsTheValues",
     "languagesystem DFLT dflt;\nfeature palt { pos [g100 g101 g102] <-10 0 -20 0>; } palt;",
     {{"palt", Rows({{100, -10, -20}, {101, -10, -20}, {102, -10, -20}})}}},
    {"PairsWithValueZeroAreKeptAndRepeatedPairsBothStay",
     "languagesystem DFLT dflt;\n"
     "lookup A { pos g10 g20 -30; pos g10 g21 0; } A; lookup B { pos g10 g20 -40; } B;\n"
     "feature kern { lookup A; lookup B; } kern;",
     {{"kern", Rows({{10, 20, -40}, {10, 20, -30}, {10, 21, 0}})}}},
    // Each direction takes its own advance: a class pair that moves only
    // vertically gives 'kern' nothing.
    {"ClassPairWithOnlyAVerticalAdvanceGivesKernNoValue",
     "languagesystem DFLT dflt;\n@L = [g1 g2]; @R = [g3 g4];\n"
     "feature kern { pos @L @R <0 0 0 -50>; } kern;",
     {{"kernClasses", QJsonArray{ClassSetOfG1G2({{"3", 1}, {"4", 1}}, {})}}}},
    // The X-only class subtable gives 'vkrn' a set without values.
    {"ALookupBothDirectionsNameGivesEachItsOwnAdvance",
     "languagesystem DFLT dflt;\n@L = [g1 g2]; @R = [g3 g4];\n"
     "lookup Both { pos g5 g6 <0 0 -30 -70>; pos g7 g8 <0 0 0 -40>; subtable;\n"
     "  pos @L @R <0 0 -20 -60>; pos @L [g9] <0 0 -10 0>; } Both;\n"
     "feature kern { lookup Both; } kern; feature vkrn { lookup Both; } vkrn;",
     {{"kern", Rows({{5, 6, -30}, {7, 8, 0}})},
      {"vkrn", Rows({{5, 6, -70}, {7, 8, -40}})},
      {"kernClasses", QJsonArray{ClassSetOfG1G2({{"3", 1}, {"4", 1}}, Rows({{0, 1, -20}})),
                                 ClassSetOfG1G2({{"9", 1}}, Rows({{0, 1, -10}}))}},
      {"vkrnClasses", QJsonArray{ClassSetOfG1G2({{"3", 1}, {"4", 1}}, Rows({{0, 1, -60}})),
                                 ClassSetOfG1G2({{"9", 1}}, {})}}}},
    {"VerticalSubstitutionsKeepTheirSubtableOrder",
     "languagesystem DFLT dflt;\n"
     "lookup V { sub g50 by g52; sub g51 by g53; subtable; sub g5 by g9; sub g6 by g7; } V;\n"
     "feature vert { lookup V; } vert; feature vrt2 { lookup V; } vrt2;",
     {{"vert", Rows({{50, 52}, {51, 53}, {5, 9}, {6, 7}})}, {"vrt2", Rows({{50, 52}, {51, 53}, {5, 9}, {6, 7}})}}},
    {"AaltAlternatesComeAfterItsSingles",
     "languagesystem DFLT dflt;\n"
     "feature aalt { sub g3 from [g4 g5]; sub g6 by g7; } aalt;",
     {{"aaltSingles", Rows({{6, 7}})}, {"aaltAlternates", QJsonArray{QJsonArray{3, QJsonArray{4, 5}}}}}},
};

// The last argument names each instance after its case, so a failure shows up as
// FeatureChoice.ReadsTheRightFeatures/KanaWinsOverOtherScripts instead of under a number.
INSTANTIATE_TEST_SUITE_P(LayoutRead, FeatureChoice, ::testing::ValuesIn(kFeatureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutRead, AtMostTenAlternateSubtablesOfOneFeatureAreRead)
{
    QString features = QStringLiteral("languagesystem DFLT dflt;\n");
    QString references;
    // Makes twelve lookups with one alternate subtable each, two more than are read. Lookup A10
    // offers g30 and g50 for g10, which is the last entry expected below.
    for (int i = 1; i <= 12; ++i) {
        features += QStringLiteral("lookup A%1 { sub g%1 from [g%2 g%3]; } A%1;\n").arg(i).arg(i + 20).arg(i + 40);
        references += QStringLiteral("lookup A%1; ").arg(i);
    }
    // The single substitution comes after all the alternates. That it is missing from the result
    // shows that reading stops at the tenth alternate subtable, and does not go on while skipping
    // further alternates.
    features += QStringLiteral("lookup S { sub g90 by g91; } S;\nfeature salt { %1 lookup S; } salt;").arg(references);
    const QByteArray file = CompileFeatureFont(features);
    CKivrelDoc doc;
    ReadLayoutFont(doc, file);

    // Narrowed to the GSUB table, because the offsets in its lists count from the start of the
    // table, not of the file.
    const ByteReader gsub = ByteReader(file).sub(doc.FindTable(SfntTag::GSUB)->offset,
                                                 doc.FindTable(SfntTag::GSUB)->length);
    GsubFeatureData data;
    ReadBudget budget(gsub.size());
    // Calls the feature reader directly, since the document's lists checked elsewhere here cover
    // vert, vrt2 and aalt but not salt.
    ReadGsubFeatureLookups(gsub, doc.m_GSUB.lists, MakeSfntTag("salt"), 0, doc.m_maxp.numGlyphs, data, budget);
    ASSERT_EQ(data.alternates.size(), 10u);
    EXPECT_EQ(data.alternates[9], (CLMT_AlternateTrad{10, {30, 50}}));
    EXPECT_TRUE(data.singles.empty());
}

// Lists built by hand: what a feature reaches when indexes point nowhere.
TEST(LayoutRead, FeatureAndLookupIndexesBeyondTheListsAreSkipped)
{
    LayoutLists lists;
    lists.scriptRecords = {{MakeSfntTag("DFLT"), 0}, {MakeSfntTag("kana"), 0}};
    lists.scripts = {{0, {}}, {4, {}}};
    // The kana language system names features 7, 1 and 0. There are two feature records, so 7 is
    // skipped. Both others are kern, and the expected answer 1 shows that the language system's
    // order decides, not that of the records.
    lists.defaultLangSys = {{}, {0, 0xFFFF, {7, 1, 0}}};
    lists.featureRecords = {{MakeSfntTag("kern"), 0}, {MakeSfntTag("kern"), 0}};
    lists.features = {{0, {}}, {0, {5, 0, 1}}};
    lists.lookupListOffset = 100;
    lists.lookupOffsets = {10, 20};
    lists.lookups = {{2, 0, {4}}, {1, 0, {6, 8}}};

    // Kana is chosen although DFLT stands first.
    EXPECT_EQ(ChooseLayoutScript(lists), 1);
    // A script without a default language system reaches nothing.
    EXPECT_EQ(FindLayoutFeature(lists, 0, MakeSfntTag("kern")), -1);
    EXPECT_EQ(FindLayoutFeature(lists, 1, MakeSfntTag("kern")), 1);
    EXPECT_EQ(FindLayoutFeature(lists, 1, MakeSfntTag("palt")), -1);

    std::vector<std::pair<uint16_t, size_t>> visited;
    ForEachFeatureSubtable(lists, 1, [&](uint16_t type, size_t position) {
        visited.emplace_back(type, position);
        return true;
    });
    // Feature 1 names lookups 5, 0 and 1, and 5 is beyond the two that exist. A position is the
    // sum of three offsets: lookup 0 gives 100 + 10 + 4 = 114, and lookup 1 gives 100 + 20 + 6 =
    // 126 and 100 + 20 + 8 = 128.
    EXPECT_EQ(visited, (std::vector<std::pair<uint16_t, size_t>>{{2, 114}, {1, 126}, {1, 128}}));
}

} // namespace

namespace {

// A lookup listed twice by the feature, and a subtable listed twice by its
// lookup or by another lookup of the same type at the same place, are visited
// once; the same place under another lookup type is another subtable.
TEST(LayoutRead, RepeatedLookupsAndSubtablesOfAFeatureAreVisitedOnce)
{
    LayoutLists lists;
    lists.scriptRecords = {{MakeSfntTag("DFLT"), 0}};
    lists.scripts = {{4, {}}};
    lists.defaultLangSys = {{0, 0xFFFF, {0}}};
    lists.featureRecords = {{MakeSfntTag("palt"), 0}};
    lists.features = {{0, {0, 0, 1, 2, 0, 1}}};
    lists.lookupListOffset = 100;
    // All three lookups share one offset, so that equal subtable offsets in different lookups mean
    // the same place.
    lists.lookupOffsets = {10, 10, 10};
    lists.lookups = {{1, 0, {4, 4, 6}}, {1, 0, {6, 4}}, {2, 0, {4}}};

    std::vector<std::pair<uint16_t, size_t>> visited;
    ForEachFeatureSubtable(lists, 0, [&](uint16_t type, size_t position) {
        visited.emplace_back(type, position);
        return true;
    });
    // Subtable offsets count from 100 + 10 = 110. Lookup 0 gives 114, drops its second 4 and gives
    // 116. Lookup 1 has the same type and the same two places, so it adds nothing. Lookup 2
    // reaches 114 again, but as type 2, and is kept. Without this check a repeated subtable would
    // deliver its entries twice.
    EXPECT_EQ(visited, (std::vector<std::pair<uint16_t, size_t>>{{1, 114}, {1, 116}, {2, 114}}));
}

} // namespace
