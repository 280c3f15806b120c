// Per-glyph metric accessors: glyphs beyond the long metrics, edits that
// change one glyph only, and the grown tables as fontTools reads them.

#include "formats/ByteWriter.h"
#include "model/FontFileTables.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// Reads and edits advances and bearings in tables where glyphs past the last long metric share its
// advance. The tests take a snapshot of all glyphs through the accessors, edit the document, patch
// the same glyph in the snapshot and compare, so a change that leaks to another glyph shows up.
// Synthetic tables have 100 long metrics for 200 glyphs; installed fonts add real data. For those,
// the edited tables are also written out and decoded by fontTools, which confirms that the counts
// in the headers still fit the arrays.
constexpr uint16_t kGlyphs = 200;
constexpr uint16_t kLongMetrics = 100;

// Every glyph's (advance, bearing), horizontal or vertical.
using MetricsOfAll = std::vector<std::pair<int, int>>;

// Goes through the accessors and not the raw arrays, so a shared advance is repeated for each
// glyph that uses it and snapshots stay comparable when the table grows.
MetricsOfAll HorizontalMetrics(const CKivrelDoc& doc, size_t numGlyphs)
{
    MetricsOfAll all;
    for (size_t g = 0; g < numGlyphs; ++g)
        all.emplace_back(doc.GetAdvanceWidth(uint16_t(g)), doc.GetLeftSideBearing(uint16_t(g)));
    return all;
}

// A count of 0 gives an empty list, which is how a font without vertical metrics is compared.
MetricsOfAll VerticalMetrics(const CKivrelDoc& doc, size_t numGlyphs)
{
    MetricsOfAll all;
    for (size_t g = 0; g < numGlyphs; ++g)
        all.emplace_back(doc.GetAdvanceHeight(uint16_t(g)), doc.GetTopSideBearing(uint16_t(g)));
    return all;
}

// 200 glyphs, 100 long metrics in hmtx and vmtx: glyph g has advance g + 1
// (and height g + 1001) up to 99, bearing -g everywhere.
void FillSharedLongMetrics(CKivrelDoc& doc)
{
    for (uint16_t g = 0; g < kLongMetrics; ++g) {
        doc.m_hmtx.hMetrics.push_back({uint16_t(g + 1), int16_t(-g)});
        doc.m_vmtx.vMetrics.push_back({uint16_t(g + 1001), int16_t(-g)});
    }
    // From glyph 100 on only bearings are stored, at index g - 100; the advance comes from glyph
    // 99, which is 100 across and 1100 down.
    for (uint16_t g = kLongMetrics; g < kGlyphs; ++g) {
        doc.m_hmtx.leftSideBearing.push_back(int16_t(-g));
        doc.m_vmtx.topSideBearing.push_back(int16_t(-g));
    }
    // The headers hold the number of long metrics apart from the arrays, so both have to be set to
    // the same count.
    doc.m_hhea.numberOfHMetrics = kLongMetrics;
    doc.m_vhea.numOfLongVerMetrics = kLongMetrics;
}

class SharedLongMetrics : public ::testing::Test {
protected:
    void SetUp() override { FillSharedLongMetrics(doc); }
    CKivrelDoc doc;
};

TEST_F(SharedLongMetrics, GlyphsBeyondTheLongMetricsReadTheLastAdvanceAndTheirOwnBearing)
{
    EXPECT_EQ(doc.GetAdvanceWidth(150), 100);
    EXPECT_EQ(doc.GetLeftSideBearing(150), -150);
    EXPECT_EQ(doc.GetAdvanceHeight(150), 1100);
    EXPECT_EQ(doc.GetTopSideBearing(150), -150);
    // Glyph 98 has an advance of its own, and 99 is the last glyph whose bearing sits inside a
    // long metric.
    EXPECT_EQ(doc.GetAdvanceWidth(98), 99);
    EXPECT_EQ(doc.GetLeftSideBearing(99), -99);
}

TEST(GlyphMetrics, SettingOneAdvanceChangesThatGlyphAlone)
{
    struct Case {
        uint16_t glyph;
        uint16_t longMetricsAfter; // the glyph and the next one get long metrics of their own
    };
    // Glyphs 0 and 98 already own their advance, so the count stays 100. Glyph 99 holds the shared
    // one, so glyph 100 needs a long metric keeping the old value: 101. For 150 the long metrics
    // run through 151, which holds the old 100 for the glyphs after it: 152. Glyph 199 has no next
    // glyph, so the count stops at 200.
    for (const Case c : {Case {0, 100}, Case {98, 100}, Case {99, 101}, Case {100, 102}, Case {150, 152},
             Case {198, 200}, Case {199, 200}}) {
        CKivrelDoc doc;
        FillSharedLongMetrics(doc);
        MetricsOfAll widths = HorizontalMetrics(doc, kGlyphs);
        MetricsOfAll heights = VerticalMetrics(doc, kGlyphs);
        doc.SetAdvanceWidth(c.glyph, 500);
        doc.SetAdvanceHeight(c.glyph, 600);
        widths[c.glyph].first = 500;
        heights[c.glyph].first = 600;
        EXPECT_EQ(HorizontalMetrics(doc, kGlyphs), widths) << c.glyph;
        EXPECT_EQ(VerticalMetrics(doc, kGlyphs), heights) << c.glyph;
        EXPECT_EQ(doc.m_hhea.numberOfHMetrics, c.longMetricsAfter) << c.glyph;
        EXPECT_EQ(doc.m_hmtx.hMetrics.size(), c.longMetricsAfter) << c.glyph;
        // A long metric takes four bytes and a lone bearing two, and together they must still
        // cover 200 glyphs: with 152 long metrics that is 608 + 96 = 704 bytes, against 600 before
        // the edit.
        EXPECT_EQ(doc.m_hmtx.ByteSize(), 4u * c.longMetricsAfter + 2u * (kGlyphs - c.longMetricsAfter));
        EXPECT_EQ(doc.m_vhea.numOfLongVerMetrics, c.longMetricsAfter) << c.glyph;
    }
}

TEST_F(SharedLongMetrics, AnUnchangedAdvanceKeepsTheTableAsItIs)
{
    // These are the values the two glyphs already read from the shared metric, so writing them
    // must not grow the tables.
    doc.SetAdvanceWidth(150, 100);
    doc.SetAdvanceHeight(199, 1100);
    EXPECT_EQ(doc.m_hhea.numberOfHMetrics, kLongMetrics);
    EXPECT_EQ(doc.m_vhea.numOfLongVerMetrics, kLongMetrics);
}

TEST_F(SharedLongMetrics, BearingsAreWrittenWhereTheyAreRead)
{
    doc.SetLeftSideBearing(20, 7);
    doc.SetLeftSideBearing(170, 8);
    doc.SetTopSideBearing(170, 9);
    EXPECT_EQ(doc.m_hmtx.hMetrics[20].lsb, 7);
    // Past the long metrics the index is the glyph less their count, 170 - 100 = 70.
    EXPECT_EQ(doc.m_hmtx.leftSideBearing[70], 8);
    EXPECT_EQ(doc.m_vmtx.topSideBearing[70], 9);
    EXPECT_EQ(doc.GetLeftSideBearing(170), 8);
}

TEST(GlyphMetricsWithoutTables, ReadZeroAndWriteNothing)
{
    // With no metric tables the setters must not create entries, and the getters answer 0 instead
    // of reaching into empty arrays.
    CKivrelDoc doc;
    doc.SetAdvanceWidth(0, 500);
    doc.SetLeftSideBearing(0, 5);
    doc.SetAdvanceHeight(0, 500);
    EXPECT_EQ(doc.GetAdvanceWidth(0), 0);
    EXPECT_EQ(doc.GetLeftSideBearing(0), 0);
    EXPECT_EQ(doc.GetAdvanceHeight(0), 0);
    EXPECT_TRUE(doc.m_hmtx.hMetrics.empty());
    EXPECT_TRUE(doc.m_vmtx.vMetrics.empty());
    EXPECT_EQ(doc.m_hhea.numberOfHMetrics, 0);
}

TEST(GlyphMetrics, AGlyphBeyondTheTableIsLeftAlone)
{
    CKivrelDoc doc;
    // Two long metrics and no further bearings cover glyphs 0 and 1 only. Setting glyph 5 must not
    // extend the table to reach it.
    doc.m_hmtx.hMetrics = {{500, 0}, {600, 0}};
    doc.SetAdvanceWidth(5, 900);
    EXPECT_EQ(doc.m_hmtx.hMetrics, (std::vector<sfnt_longHorMetric> {{500, 0}, {600, 0}}));
}

// Every glyph's metrics of a minimal font: "aw lsb" lines, then, when the
// font has vmtx, "ah tsb" lines after a line "V".
const char* const kDumpMetrics = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
print("\n".join("%d %d" % f['hmtx'][n] for n in order))
if 'vmtx' in f:
    print("V")
    print("\n".join("%d %d" % f['vmtx'][n] for n in order))
)";

// The document's metric tables written into a font of their own and read by fontTools.
std::pair<MetricsOfAll, MetricsOfAll> MetricsThroughFontTools(const CKivrelDoc& doc)
{
    const auto bytes = [](const auto& table) {
        ByteWriter out;
        table.Write(out);
        return out.take();
    };
    // fontTools needs the count in hhea and the glyph count in maxp to split hmtx into long
    // metrics and lone bearings, so the three go together.
    std::vector<FixtureTable> tables = {{"hhea", bytes(doc.m_hhea)}, {"hmtx", bytes(doc.m_hmtx)},
        {"maxp", bytes(doc.m_maxp)}};
    if (!doc.m_vmtx.vMetrics.empty()) {
        tables.push_back({"vhea", bytes(doc.m_vhea)});
        tables.push_back({"vmtx", bytes(doc.m_vmtx)});
    }
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(BuildSfnt(tables));
    // Python opens the file by name in another process, so buffered bytes must be written out
    // first. The file object stays in scope until the output is read, because it deletes the file
    // when destroyed.
    file.flush();

    std::pair<MetricsOfAll, MetricsOfAll> result;
    std::istringstream lines(RunPython(QString::fromUtf8(kDumpMetrics), {file.fileName()}).toStdString());
    // Points at the half being filled: horizontal first, vertical once the line "V" is met.
    // Without that line the second half stays empty.
    MetricsOfAll* current = &result.first;
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "V") {
            current = &result.second;
            continue;
        }
        int advance = 0, bearing = 0;
        std::istringstream(line) >> advance >> bearing;
        current->emplace_back(advance, bearing);
    }
    return result;
}

struct RealFontCase {
    const char* path;
    int face;
};

class MetricsOfRealFonts : public ::testing::TestWithParam<RealFontCase> {};

// Fonts whose long metrics stop before their last glyph: the width (and
// height) of the last glyph, and of the glyph that holds the shared metric,
// change those glyphs only, and the grown tables read back the same.
TEST_P(MetricsOfRealFonts, EditingASharedAdvanceChangesOneGlyph)
{
    CKivrelDoc doc;
    ReadFontTables(doc, ReadWholeFile(QString::fromUtf8(GetParam().path)), uint32_t(GetParam().face));
    const size_t numGlyphs = doc.m_maxp.numGlyphs;
    const bool vertical = !doc.m_vmtx.vMetrics.empty();
    // The case only means something when some glyphs share an advance, so a font with a long
    // metric for every glyph fails here.
    ASSERT_LT(doc.m_hhea.numberOfHMetrics, numGlyphs);
    const uint16_t last = uint16_t(numGlyphs - 1);
    // Taken before any edit, because editing the last glyph raises the count. With 100 long
    // metrics of 200 glyphs this is 99; afterwards count - 1 would name glyph 199 again.
    const uint16_t sharedHolder = uint16_t(doc.m_hhea.numberOfHMetrics - 1);

    MetricsOfAll widths = HorizontalMetrics(doc, numGlyphs);
    MetricsOfAll heights = VerticalMetrics(doc, vertical ? numGlyphs : 0);
    for (const uint16_t glyph : {last, sharedHolder}) {
        // Width and height grow by different amounts, so a value written to the wrong direction
        // cannot pass unnoticed.
        widths[glyph].first += 7;
        doc.SetAdvanceWidth(glyph, uint16_t(widths[glyph].first));
        if (vertical) {
            heights[glyph].first += 9;
            doc.SetAdvanceHeight(glyph, uint16_t(heights[glyph].first));
        }
    }
    EXPECT_EQ(HorizontalMetrics(doc, numGlyphs), widths);
    EXPECT_EQ(VerticalMetrics(doc, vertical ? numGlyphs : 0), heights);

    // fontTools decodes the tables on its own, so a header count that no longer fits its array
    // would show here even if the document's accessors agree with each other.
    const auto [fontToolsWidths, fontToolsHeights] = MetricsThroughFontTools(doc);
    EXPECT_EQ(fontToolsWidths, widths);
    EXPECT_EQ(fontToolsHeights, heights);
}

INSTANTIATE_TEST_SUITE_P(Fonts, MetricsOfRealFonts,
    ::testing::Values(RealFontCase {"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", 0}, // vmtx: 1 long metric
        RealFontCase {"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf", 0},         // 1 long metric
        RealFontCase {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}));

} // namespace
