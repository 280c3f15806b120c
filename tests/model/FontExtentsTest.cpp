// The font-wide values computed before a save: hhea/vhea extents, the font
// box in head and the CFF Top DICT, head.macStyle and OS/2 xAvgCharWidth.

#include "model/CffTestFont.h"
#include "model/FontFileTables.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Checks what UpdateFontExtents and CalcAvgCharWidth produce, against hand-worked numbers on small
// made-up fonts and against fontTools on installed ones. GlyphBox rows feed MakeFont, which fills
// a document's glyph records and metrics; the test then calls UpdateFontExtents and reads hhea,
// vhea, head and the CFF Top DICT. For a real font, DecodeWholeFont has to decode the outlines
// first, because the bounds come from the glyph records. The width tests open the cmap beforehand
// and let a Python script print the value to match. Each test builds its own document, so nothing
// is carried over between them.
struct GlyphBox {
    int16_t xMin, yMin, xMax, yMax;
    uint16_t advanceWidth;
    int16_t lsb;
    uint16_t advanceHeight;
    int16_t tsb;
};

// A font of unitsPerEm 1000, ascent 880 and descent 120 with these glyphs;
// with vertical, it has a vhea table.
void MakeFont(CKivrelDoc& doc, const std::vector<GlyphBox>& glyphs, bool vertical, int fontKind)
{
    // BuildSfnt gives a font whose one table is vhea, 36 bytes being the length of that table;
    // reading it is what makes the document count as vertical. It comes before the assignments
    // below so that they have the last word.
    if (vertical)
        ReadFontTables(doc, BuildSfnt({{"vhea", QByteArray(36, '\0')}}));
    doc.m_FontKind = fontKind;
    doc.m_head.unitsPerEm = 1000;
    doc.m_Ascent = 880;
    doc.m_Descent = 120;
    doc.m_maxp.numGlyphs = uint16_t(glyphs.size());
    // The records must exist before the loop indexes m_CharData, whereas the hmtx and vmtx lists
    // grow by one entry per glyph and so have to start empty.
    doc.AllocateGlyphRecords(int(glyphs.size()));
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const GlyphBox& box = glyphs[g];
        CCharData& record = doc.m_CharData[g];
        record.m_xMin = box.xMin;
        record.m_yMin = box.yMin;
        record.m_xMax = box.xMax;
        record.m_yMax = box.yMax;
        doc.m_hmtx.hMetrics.push_back({box.advanceWidth, box.lsb});
        doc.m_vmtx.vMetrics.push_back({box.advanceHeight, box.tsb});
    }
}

// Widened to int and put in the order of FontBBox, so that one comparison covers the four edges.
std::array<int, 4> HeadBox(const CKivrelDoc& doc)
{
    return {doc.m_head.xMin, doc.m_head.yMin, doc.m_head.xMax, doc.m_head.yMax};
}

// The empty glyph has the largest advance, 3000, and the smallest bearing, -500, so the maximum
// advances and the minimum left and top bearings would show it if it were counted. The right side
// bearing is the advance less the left bearing and the box width: 700 - 10 - (610 - 10) = 90 for
// the second glyph.
TEST(FontExtents, ComeFromTheGlyphsWithBoundsOnly)
{
    CKivrelDoc doc;
    MakeFont(doc,
        {
            {0, 0, 0, 0, 3000, -500, 3000, -500},      // empty: left out whatever its metrics
            {10, -50, 610, 700, 700, 10, 1000, 180},   // rsb 90, extent 610; bottom 70, v-extent 930
            {-20, 100, 980, 800, 900, -20, 800, 80},   // rsb -80, extent 980; bottom 20, v-extent 780
        },
        true, FontKind::Japanese);
    doc.UpdateFontExtents();
    EXPECT_EQ(doc.m_hhea.advanceWidthMax, 900);
    EXPECT_EQ(doc.m_hhea.minLeftSideBearing, -20);
    EXPECT_EQ(doc.m_hhea.minRightSideBearing, -80);
    EXPECT_EQ(doc.m_hhea.xMaxExtent, 980);
    EXPECT_EQ(doc.m_vhea.advanceHeightMax, 1000);
    EXPECT_EQ(doc.m_vhea.minTopSideBearing, 80);
    EXPECT_EQ(doc.m_vhea.minBottomSideBearing, 20);
    EXPECT_EQ(doc.m_vhea.yMaxExtent, 930);
    // The right edge 1000 belongs to neither glyph, whose largest xMax is 980: a Japanese font's
    // box is stretched to the em width. The left edge stays at -20, which already lies outside 0.
    EXPECT_EQ(HeadBox(doc), (std::array<int, 4> {-20, -50, 1000, 800}));
    EXPECT_EQ(doc.m_CFF.topDict.FontBBox, (std::array<int32_t, 4> {-20, -50, 1000, 800}));
}

TEST(FontExtents, WithoutVheaTheVerticalValuesStay)
{
    CKivrelDoc doc;
    MakeFont(doc, {{10, -50, 610, 700, 700, 10, 1000, 180}}, false, FontKind::Japanese);
    // Values the glyph cannot give: its own would be 1000 and 180 + 750 = 930, so a write to vhea
    // would be seen.
    doc.m_vhea.advanceHeightMax = 1234;
    doc.m_vhea.yMaxExtent = 77;
    doc.UpdateFontExtents();
    EXPECT_EQ(doc.m_vhea.advanceHeightMax, 1234);
    EXPECT_EQ(doc.m_vhea.yMaxExtent, 77);
}

// The glyph bounds run from 50 to 950 across. Japanese, Kana, Gaiji and Identity widen that to 0
// and 1000, while Latin and Symbol keep it. The vertical edges stay at the glyphs' -100 and 800
// for all six kinds and are not stretched to the ascent and descent.
TEST(FontExtents, FullWidthFontKindsKeepTheWholeEmInTheirBox)
{
    struct Case {
        int fontKind;
        std::array<int, 4> box;
    };
    const Case cases[] = {
        {FontKind::Japanese, {0, -100, 1000, 800}},
        {FontKind::Kana, {0, -100, 1000, 800}},
        {FontKind::Gaiji, {0, -100, 1000, 800}},
        {FontKind::Identity, {0, -100, 1000, 800}},
        {FontKind::Latin, {50, -100, 950, 800}},
        {FontKind::Symbol, {50, -100, 950, 800}},
    };
    for (const Case& c : cases) {
        CKivrelDoc doc;
        MakeFont(doc, {{50, -100, 950, 800, 1000, 50, 1000, 80}, {50, 0, 950, 700, 1000, 50, 1000, 180}}, false,
            c.fontKind);
        doc.UpdateFontExtents();
        EXPECT_EQ(HeadBox(doc), c.box) << c.fontKind;
    }
}

// With no bounds to collect, the box runs from minus the descent to the ascent, one em wide for
// Japanese and half an em for Latin. The largest advance becomes 0 although the glyph's own is
// 1000, because a glyph without outline is left out here too.
TEST(FontExtents, AFontWithoutOutlinesGetsTheEmBox)
{
    struct Case {
        int fontKind;
        int width;
    };
    for (const Case c : {Case {FontKind::Japanese, 1000}, Case {FontKind::Latin, 500}}) {
        CKivrelDoc doc;
        MakeFont(doc, {{0, 0, 0, 0, 1000, 0, 1000, 0}}, true, c.fontKind);
        // A leftover value, to show that the minimum is reset to 0 and not merely left alone.
        doc.m_hhea.minLeftSideBearing = 5;
        doc.UpdateFontExtents();
        EXPECT_EQ(HeadBox(doc), (std::array<int, 4> {0, -120, c.width, 880})) << c.fontKind;
        EXPECT_EQ(doc.m_hhea.xMaxExtent, c.width);
        EXPECT_EQ(doc.m_hhea.advanceWidthMax, 0);
        EXPECT_EQ(doc.m_hhea.minLeftSideBearing, 0);
        EXPECT_EQ(doc.m_hhea.minRightSideBearing, 0);
        EXPECT_EQ(doc.m_vhea.yMaxExtent, 1000);
        EXPECT_EQ(doc.m_vhea.minTopSideBearing, 0);
    }
}

// Bit 0 is bold and bit 1 italic, so Bold Italic gives 1 + 2 = 3. The match is case-sensitive,
// which is why the lower-case name gives 0.
TEST(FontExtents, MacStyleFollowsTheExactSubfamilyName)
{
    struct Case {
        const char* subfamily;
        uint16_t macStyle;
    };
    for (const Case c : {Case {"Italic", 2}, Case {"Bold", 1}, Case {"Bold Italic", 3}, Case {"bold", 0},
             Case {"Regular", 0}, Case {"", 0}}) {
        CKivrelDoc doc;
        // All bits are set beforehand, so a field that was added to instead of replaced would fail
        // the comparison.
        doc.m_head.macStyle = 0xFFFF;
        doc.m_Names.subfamily = QString::fromLatin1(c.subfamily);
        doc.UpdateFontExtents();
        EXPECT_EQ(doc.m_head.macStyle, c.macStyle) << c.subfamily;
    }
}

// A document with every glyph of a CFF font decoded, as before a save.
void DecodeWholeFont(CKivrelDoc& doc, const QString& path)
{
    // The order matters: ReadFontTables supplies numGlyphs, ReadCFFTable what the charstrings
    // depend on, and the records have to be allocated before ReadCharString fills them. Both CFF
    // readers return 1 on success.
    const QByteArray file = ReadWholeFile(path);
    ReadFontTables(doc, file);
    const std::optional<CffTestFont> cff = LoadCffTestFont(path);
    ASSERT_TRUE(cff);
    ASSERT_EQ(doc.ReadCFFTable(cff->file(), cff->cffOffset, cff->cffLength), 1);
    doc.AllocateGlyphRecords(doc.m_maxp.numGlyphs);
    for (int g = 0; g < doc.m_maxp.numGlyphs; ++g)
        ASSERT_EQ(doc.ReadCharString(cff->file(), uint16_t(g), doc.m_CharData[g]), 1) << g;
}

// The extents from fontTools' charstrings, with the bounds of every outline
// point (control points included) and the glyphs without outline left out.
const char* const kExtentsOfFont = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import ControlBoundsPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
aw, lsb, rsb, ext, box = [], [], [], [], []
for name in f.getGlyphOrder():
    pen = ControlBoundsPen(gs)
    gs[name].draw(pen)
    if pen.bounds is None or pen.bounds == (0, 0, 0, 0):
        continue
    xMin, yMin, xMax, yMax = pen.bounds
    a, l = f['hmtx'][name]
    aw.append(a); lsb.append(l); rsb.append(a - l - (xMax - xMin)); ext.append(l + xMax - xMin)
    box.append(pen.bounds)
print(max(aw), min(lsb), min(rsb), max(ext), min(b[0] for b in box), min(b[1] for b in box),
      max(b[2] for b in box), max(b[3] for b in box))
)";

TEST(FontExtents, OfAWholeLatinFontMatchFontTools)
{
    const QString path = QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf");
    CKivrelDoc doc;
    DecodeWholeFont(doc, path);
    // Latin keeps the box of the glyphs; a full-width kind could widen it to the em, which the
    // script knows nothing of.
    doc.m_FontKind = FontKind::Latin;
    doc.UpdateFontExtents();
    // The same eight numbers in the same order as the script's print, joined by single spaces,
    // since the comparison is on text.
    const QString ours = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                             .arg(doc.m_hhea.advanceWidthMax)
                             .arg(doc.m_hhea.minLeftSideBearing)
                             .arg(doc.m_hhea.minRightSideBearing)
                             .arg(doc.m_hhea.xMaxExtent)
                             .arg(doc.m_head.xMin)
                             .arg(doc.m_head.yMin)
                             .arg(doc.m_head.xMax)
                             .arg(doc.m_head.yMax);
    EXPECT_EQ(ours, RunPython(QString::fromUtf8(kExtentsOfFont), {path}));
}

// xAvgCharWidth by the rules of OS/2 versions 0-2 (weighted space and a-z
// when all are mapped) and later (mean over all glyphs), from fontTools.
const char* const kAverageWidth = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
version = int(sys.argv[2])
weights = [64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2]
cmap = f.getBestCmap()
widths = [f['hmtx'][n][0] for n in f.getGlyphOrder()]
letters = [chr(ord('a') + i) for i in range(26)]
if version <= 2 and all(ord(c) in cmap for c in letters):
    total = 166 * (f['hmtx'][cmap[32]][0] if 32 in cmap else 0)
    total += sum(w * f['hmtx'][cmap[ord(c)]][0] for w, c in zip(weights, letters))
    print(total // 1000)
else:
    print(sum(widths) // len(widths))
)";

// Two fonts run a second time with a version from the other side of the limit at 2, so both rules
// meet the same widths. The script's letter weights and the 166 for the space add up to 1000,
// hence its division by 1000.
TEST(AverageCharWidth, FollowsTheOs2VersionInRealFonts)
{
    struct Case {
        const char* path;
        int version; // -1: as the font has it
    };
    const Case cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", -1},                  // version 1: weighted
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 3},                   // mean despite a-z
        {"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf", -1},       // version 3
        {"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Bold.otf", 2},
        {"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", -1},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        CKivrelDoc doc;
        ReadFontTables(doc, ReadWholeFile(path));
        const std::optional<FontFileTables> font = LoadFontFile(path);
        ASSERT_TRUE(font);
        // The weighted rule depends on whether a to z are mapped, so the cmap has to be open
        // before the calculation.
        OpenCmap(doc, *font);
        if (c.version >= 0)
            doc.m_OS2.version = uint16_t(c.version);
        // The script is given the document's version, which may have been replaced above, and not
        // the one in the file.
        const QString expected = RunPython(QString::fromUtf8(kAverageWidth), {path, QString::number(doc.m_OS2.version)});
        EXPECT_EQ(QString::number(doc.CalcAvgCharWidth()), expected) << c.path << " " << c.version;

        doc.m_FontKind = FontKind::Latin;
        doc.UpdateOs2StyleFields();
        EXPECT_EQ(QString::number(doc.m_OS2.xAvgCharWidth), expected) << c.path;
    }
}

// One version from each side of the limit. A mean over all glyphs would divide by a count of zero,
// so this case needs an answer of its own.
TEST(AverageCharWidth, IsZeroForAFontWithoutGlyphs)
{
    for (const uint16_t version : {0, 4}) {
        CKivrelDoc doc;
        doc.m_OS2.version = version;
        EXPECT_EQ(doc.CalcAvgCharWidth(), 0) << version;
    }
}

} // namespace
