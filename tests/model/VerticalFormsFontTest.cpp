// Vertical forms and vertical origins of real fonts and generated fixtures,
// compared with fontTools.

#include "common/TestSupport.h"
#include "formats/CffCharset.h"
#include "formats/CffReader.h"
#include "formats/CmapLookup.h"
#include "formats/VerticalFormsBuiltIn.h"
#include "model/FontFileTables.h"
#include "model/GsubVerticalPairs.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// The font's tables, cmap and kind as the load sequence leaves them, with
// fontTools' vertical pairs in place of the GSUB reader's.
void OpenVerticalDoc(CKivrelDoc& doc, const QString& path, int face = 0)
{
    const auto font = LoadFontFile(path, face);
    // A failed ASSERT returns from this helper only, so the calling test carries on, already
    // marked as failed, with whatever the document holds by then; callers check the fields they
    // depend on, such as m_vrt2, before using them.
    ASSERT_TRUE(font) << path.toStdString();
    // The order matters: FindTable searches the directory that ReadFontTables leaves in the
    // document, and m_maxp, copied into m_FontFacts further down, is filled by the same call.
    ReadFontTables(doc, font->file, static_cast<uint32_t>(face));
    const sfnt_TableDirectoryEntry* cff = doc.FindTable(SfntTag::CFF);
    ASSERT_TRUE(cff && ReadCffTable(ByteReader(font->file), cff->offset, cff->length, doc.m_CFF)) << path.toStdString();
    doc.m_FontFacts.cffRosAdobeJapan1 = IsAdobeJapan1Cff(doc.m_CFF);
    // The vertical lookups measure glyphs against this count: with it left at zero, even the
    // built-in tables would yield nothing.
    doc.m_FontFacts.numGlyphs = doc.m_maxp.numGlyphs;
    doc.m_FontFacts.hasVorg = font->has("VORG");
    doc.m_FontFacts.hasGsub = font->has("GSUB");
    doc.ReadCmapTable(font->table("cmap"));
    doc.DetectCmapCodeKind();
    doc.DetectFontKind();
    const auto pairs = ReadVerticalPairsWithFontTools(path, face);
    ASSERT_TRUE(pairs) << path.toStdString();
    // For a font without GSUB both lists arrive empty, and that emptiness is what sends the
    // lookups of a Japanese font to the built-in tables; a single pair in a list puts its built-in
    // table out of use.
    doc.m_vert = pairs->vert;
    doc.m_vrt2 = pairs->vrt2;
}

// "default value", then "glyph value" per record.
const char* const kDumpVorg = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
vorg = font['VORG']
order = {n: i for i, n in enumerate(font.getGlyphOrder())}
print(vorg.defaultVertOriginY)
for name, value in vorg.VOriginRecords.items():
    print(order[name], value)
)";

TEST(VertOriginsOfFonts, EveryGlyphAsFontToolsReadsIt)
{
    const struct {
        QString path;
        int face;
        // Exact number of VORG records, so a script that printed only the default or stopped early
        // cannot pass as a font with few records.
        size_t records;
    } cases[] = {
        {FixturePath(QStringLiteral("aj1-small.otf")), 0, 6},
        {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0, 228},
    };
    for (const auto& c : cases) {
        const auto output = RunFontTools(QString::fromUtf8(kDumpVorg), {c.path, QString::number(c.face)});
        ASSERT_TRUE(output) << c.path.toStdString();
        std::istringstream lines(output->toStdString());
        int defaultY = 0;
        lines >> defaultY;
        std::map<uint16_t, int16_t> records;
        int glyph = 0;
        int value = 0;
        while (lines >> glyph >> value)
            records[static_cast<uint16_t>(glyph)] = static_cast<int16_t>(value);
        ASSERT_EQ(records.size(), c.records) << c.path.toStdString();

        CKivrelDoc doc;
        // Reading the tables is enough for the origin queries; no cmap, CFF or font kind is set up
        // here, unlike in OpenVerticalDoc.
        ReadFontTables(doc, ReadWholeFile(c.path), static_cast<uint32_t>(c.face));
        ASSERT_GT(doc.m_maxp.numGlyphs, 0);
        for (uint32_t g = 0; g < doc.m_maxp.numGlyphs; ++g) {
            const auto found = records.find(static_cast<uint16_t>(g));
            const bool has = found != records.end();
            ASSERT_EQ(doc.HasVertOriginY(static_cast<uint16_t>(g)), has) << g;
            ASSERT_EQ(doc.GetVertOriginY(static_cast<uint16_t>(g)), has ? found->second : defaultY) << g;
        }
    }
}

// The templates' 'vert' and 'vrt2' pairs come from Adobe's Unicode CMaps
// (where the vertical CMap differs from the horizontal one) and the narrow to
// pre-rotated ranges: wherever a template and a built-in table both name a
// horizontal CID they must agree, and they share most of their rows.
TEST(BuiltInVerticalForms, AgreeWithTheTemplateFontsPairs)
{
    const QString system = QStringLiteral(KIVREL_APP_DIR "/System/");
    for (const char* name : {"JapPr6N_2.bin", "Jap14P_3.bin", "Jap13P_3.bin"}) {
        const auto pairs = ReadVerticalPairsWithFontTools(system + QString::fromLatin1(name));
        ASSERT_TRUE(pairs) << name;
        const struct {
            const std::vector<CLMT_vert>& font;
            std::span<const CLMT_vert> builtIn;
            // Smallest number of rows the two tables must have in common. Agreement is checked
            // only on shared rows, so without this floor two tables with no CID in common would
            // pass.
            size_t leastShared;
        } tables[] = {{pairs->vert, BuiltInVertForms(), 180}, {pairs->vrt2, BuiltInVrt2Forms(), 800}};
        for (const auto& t : tables) {
            const std::map<uint16_t, uint16_t> font = FirstPairMap(t.font);
            size_t shared = 0;
            for (const CLMT_vert& row : t.builtIn) {
                const auto found = font.find(row.horizontal);
                if (found == font.end())
                    continue;
                ++shared;
                EXPECT_EQ(found->second, row.vertical) << name << " CID " << row.horizontal;
            }
            EXPECT_GE(shared, t.leastShared) << name;
        }
    }
}

TEST(VerticalLookups, JapaneseFontWithoutGsubUsesTheBuiltInTables)
{
    CKivrelDoc doc;
    OpenVerticalDoc(doc, FixturePath(QStringLiteral("aj1-nolayout.otf")));
    ASSERT_EQ(doc.m_FontKind, FontKind::Japanese);
    // An empty list shows that the forms below come from the built-in tables and not from pairs in
    // the font.
    ASSERT_TRUE(doc.m_vert.empty());
    ASSERT_EQ(doc.m_FontFacts.numGlyphs, 9354u);
    const struct {
        uint32_t code;
        uint16_t horizontal;
        uint16_t vertical;
    } cases[] = {
        {0x3001, 634, 7887},     // 、
        {0x3002, 635, 7888},     // 。
        {0x0041, 34, 8753},      // A: pre-rotated
        {0x3041, 842, 7918},     // ぁ
        {0x3042, 843, kNoGlyph}, // あ has none
        {0x4E00, 1200, kNoGlyph},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doc.GetGlyphIndex(c.code, 0, CodeKind::Unicode, 0), c.horizontal) << std::hex << c.code;
        // With the last argument 1 the code goes first to its horizontal glyph and then to that
        // glyph's 'vrt2' form: 0x0041 gives CID 34, and 34 gives 8753, a row the built-in 'vert'
        // table lacks. Without such a form the answer is kNoGlyph, not the horizontal glyph.
        EXPECT_EQ(doc.GetGlyphIndex(c.code, 0, CodeKind::Unicode, 1), c.vertical) << std::hex << c.code;
    }
    // A vertical form beyond the font's 9354 glyphs counts as absent.
    EXPECT_EQ(doc.GetVertGlyph(639), kNoGlyph);
    // Glyphs run from 0 to 9353, so 9354 is the first one outside, although the built-in rotated
    // table has a row for it (to 12870).
    EXPECT_EQ(doc.GetVrt2Glyph(9354), kNoGlyph);
    EXPECT_TRUE(doc.IsVerticalFormGlyph(7887));
    EXPECT_FALSE(doc.IsVertSubstitute(7887));
}

// Every code of fontTools' preferred cmap, looked up with the vertical flag,
// gives the first 'vrt2' substitute of its glyph, or none.
TEST(VerticalLookups, EveryUnicodeCodeWithTheVerticalFlag)
{
    // getBestCmap yields glyph names, so the script turns each into its position in the glyph
    // order, the number the document uses. Codes are printed in decimal, as the stream extraction
    // below expects.
    const char* const bestCmap = R"(
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
order = {n: i for i, n in enumerate(font.getGlyphOrder())}
print("\n".join("%d %d" % (c, order[n]) for c, n in sorted(font['cmap'].getBestCmap().items())))
)";
    const struct {
        QString path;
        size_t leastVertical;
    } cases[] = {
        {FixturePath(QStringLiteral("kana.otf")), 20},
        {FixturePath(QStringLiteral("identity.otf")), 4},
        {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 200},
    };
    for (const auto& c : cases) {
        CKivrelDoc doc;
        OpenVerticalDoc(doc, c.path);
        ASSERT_FALSE(doc.m_vrt2.empty()) << c.path.toStdString();
        const std::map<uint16_t, uint16_t> rotated = FirstPairMap(doc.m_vrt2);
        const auto output = RunFontTools(QString::fromUtf8(bestCmap), {c.path, QStringLiteral("0")});
        ASSERT_TRUE(output);
        std::istringstream lines(output->toStdString());
        uint32_t code = 0;
        int glyph = 0;
        size_t vertical = 0;
        int mismatches = 0;
        while (lines >> code >> glyph) {
            const auto found = rotated.find(static_cast<uint16_t>(glyph));
            const uint16_t want = found != rotated.end() ? found->second : kNoGlyph;
            vertical += want != kNoGlyph;
            const uint16_t got = doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 1);
            // Every mismatch is counted, since && reaches the increment whenever the values
            // differ, but only the first five are printed; a broken lookup in a large font would
            // otherwise flood the log.
            if (got != want && ++mismatches <= 5)
                ADD_FAILURE() << c.path.toStdString() << ": " << std::hex << code << " gives " << got << ", want " << want;
        }
        EXPECT_EQ(mismatches, 0) << c.path.toStdString();
        // Guards against a run where want is kNoGlyph for nearly every code, which a lookup that
        // never finds anything would also satisfy.
        EXPECT_GE(vertical, c.leastVertical) << c.path.toStdString();
    }
}

} // namespace
