// The document's questions about vertical glyphs, the quarter turn of
// pre-rotated outlines, the preview's scaled metrics and typed glyph text.

#include "common/TestSupport.h"
#include "model/FontFileTables.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Looks up glyphs at both ends and in the middle of the list, then glyphs below, between and above
// them. 0x8000 and 0xFFFE would turn negative in a signed 16-bit comparison and break the
// ascending order the records are kept in.
TEST(VertOriginIndex, FindsTheRecordOfTheGlyph)
{
    CKivrelDoc doc;
    doc.m_VORG.vertOriginYMetrics = {{3, 900}, {700, 860}, {0x8000, 850}, {0xFFFE, 840}};
    struct Case {
        uint16_t glyph;
        int index;
    };
    for (const Case c : {Case {3, 0}, Case {700, 1}, Case {0x8000, 2}, Case {0xFFFE, 3}, Case {0, -1}, Case {4, -1},
             Case {0xFFFF, -1}}) {
        EXPECT_EQ(doc.FindVertOriginIndex(c.glyph), c.index) << c.glyph;
    }
    doc.m_VORG.vertOriginYMetrics.clear();
    EXPECT_EQ(doc.FindVertOriginIndex(3), -1);
}

// The Adobe-Japan1 flag stays set while the font kind changes, so the kind alone must turn the
// answer to false. 15980 lies between two accepted CIDs yet is refused, so a single range from
// 15976 to 16192 would not do.
TEST(VerticalProportionalGlyph, OnlyTheKanaOfJapaneseFonts)
{
    CKivrelDoc doc;
    doc.m_FontKind = FontKind::Japanese;
    doc.m_FontFacts.cffRosAdobeJapan1 = true;
    EXPECT_TRUE(doc.IsVerticalProportionalGlyph(15976));
    EXPECT_TRUE(doc.IsVerticalProportionalGlyph(16192));
    EXPECT_FALSE(doc.IsVerticalProportionalGlyph(15980));
    EXPECT_FALSE(doc.IsVerticalProportionalGlyph(843));
    for (const int kind : {FontKind::Latin, FontKind::Kana, FontKind::Identity}) {
        doc.m_FontKind = kind;
        EXPECT_FALSE(doc.IsVerticalProportionalGlyph(15976)) << kind;
    }
}

// A point (x, y) goes to (y + descent, ascent - x): (250, 500) becomes (500 + 120, 880 - 250) =
// (620, 630). The third value of each point moves with it unchanged, and the corners of the em box
// land on corners again.
TEST(RotateOutlineToVertical, TurnsAQuarterClockwiseInsideTheEmBox)
{
    CKivrelDoc doc;
    doc.m_Ascent = 880;
    doc.m_Descent = 120;
    std::vector<CGlyphPoint> outline = {CGlyphPoint(0, -120, 0x0101), CGlyphPoint(1000, -120, 0x2001),
        CGlyphPoint(1000, 880, 0x0000), CGlyphPoint(250, 500, 0x0201)};
    doc.RotateOutlineToVertical(outline);
    EXPECT_EQ(outline, (std::vector<CGlyphPoint> {CGlyphPoint(0, 880, 0x0101), CGlyphPoint(0, -120, 0x2001),
                           CGlyphPoint(1000, -120, 0x0000), CGlyphPoint(620, 630, 0x0201)}));
}

// The document's own glyph: unitsPerEm and advance chosen per case, OS/2 win
// ascent 1160 and descent 288, typo ascender 880 and descender -120.
TEST(ScaledGlyphMetrics, OfTheDocumentsGlyphInTenThousandthsOfAnInch)
{
    struct Case {
        const char* what;
        uint16_t unitsPerEm;
        uint16_t advanceWidth;
        bool vertical;
        double points;
        int advance;
        std::array<int, 4> emCrossAscentDescent;
    };
    // 72 points are one inch, or 10000 units, so a win ascent of 1160 in an em of 1000 gives
    // 11600. The cross size is win ascent plus descent when horizontal (1448 gives 14480) and the
    // glyph's advance width when vertical (500 gives 5000). In the last case an advance of 1 in an
    // em of 20000 comes to 0.5 and rounds to 1.
    const Case cases[] = {
        {"horizontal", 1000, 1000, false, 72, 10000, {10000, 14480, 11600, 2880}},
        {"vertical", 1000, 500, true, 72, 10000, {10000, 5000, 11600, 2880}},
        {"half a point", 1000, 1000, false, 36, 5000, {5000, 7240, 5800, 1440}},
        {"halves round away from zero", 20000, 1, false, 72, 1, {10000, 724, 580, 144}},
    };
    for (const Case& c : cases) {
        CKivrelDoc doc;
        doc.m_head.unitsPerEm = c.unitsPerEm;
        // Glyph 1 is the one measured; glyph 0 has zero width, so reading the wrong metric would
        // show up in the result.
        doc.m_hmtx.hMetrics = {{0, 0}, {c.advanceWidth, 0}};
        doc.m_OS2.usWinAscent = 1160;
        doc.m_OS2.usWinDescent = 288;
        doc.m_OS2.sTypoAscender = 880;
        doc.m_OS2.sTypoDescender = -120;
        int em = 0, cross = 0, ascent = 0, descent = 0;
        const int advance = doc.GetScaledGlyphMetrics(QString(), c.vertical, 0, 0, 1, c.points, 100, em, cross,
            ascent, descent);
        EXPECT_EQ(advance, c.advance) << c.what;
        EXPECT_EQ((std::array<int, 4> {em, cross, ascent, descent}), c.emCrossAscentDescent) << c.what;
    }
}

TEST(ScaledGlyphMetrics, AFontWithoutEmHasNoScale)
{
    CKivrelDoc doc;
    doc.m_hmtx.hMetrics = {{1000, 0}};
    // The outputs start at 1 so that the zeros checked below must have been written by the call.
    int em = 1, cross = 1, ascent = 1, descent = 1;
    EXPECT_EQ(doc.GetScaledGlyphMetrics(QString(), false, 0, 0, 0, 72, 100, em, cross, ascent, descent), 0);
    EXPECT_EQ((std::array<int, 4> {em, cross, ascent, descent}), (std::array<int, 4> {0, 0, 0, 0}));
}

TEST(ScaledGlyphMetrics, OfAnInstalledFontsCharacter)
{
    CKivrelDoc doc;
    int em = 0, cross = 0, ascent = 0, descent = 0;
    // DejaVu Sans: 'A' advances 1401 of 2048 units.
    EXPECT_EQ(doc.GetScaledGlyphMetrics(QStringLiteral("DejaVu Sans"), false, 0, 'A', 0, 72, 100, em, cross, ascent,
                  descent),
        6841);
    // The em depends only on the point size, while ascent and descent come from the installed
    // font, so those are merely checked to be positive. The advance above is 1401 * 10000 / 2048 =
    // 6840.8, rounded to 6841.
    EXPECT_EQ(em, 10000);
    EXPECT_GT(ascent, 0);
    EXPECT_GT(descent, 0);
}

// Loads the font's tables and then its cmap into a document made anew for each test. Parse needs
// both: character codes are looked up through the cmap, and the glyph count limits which numbers
// are accepted. A failed assertion in SetUp keeps the test body from running.
class GlyphTextOfAj1Small : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<FontFileTables> font = LoadFontFile(FixturePath(QStringLiteral("aj1-small.otf")));
        ASSERT_TRUE(font);
        ReadFontTables(doc, font->file);
        OpenCmap(doc, *font);
    }
    std::vector<uint16_t> Parse(bool vertical, const char16_t* text)
    {
        std::vector<uint16_t> glyphs;
        doc.ParseGlyphText(vertical, QString::fromUtf16(text), glyphs);
        return glyphs;
    }
    CKivrelDoc doc;
};

// Adobe-Japan1 CIDs: '0' 17, ';' 28, '@' 33, 'A' 34, U+3042 843.
TEST_F(GlyphTextOfAj1Small, NamesGlyphsByIdCodeAndCharacter)
{
    // The three notations can follow one another without separators: a glyph number between @ and
    // a semicolon, a uni code closed by a semicolon, and a plain character.
    EXPECT_EQ(Parse(false, u"@12;uni3042;A"), (std::vector<uint16_t> {12, 843, 34}));
    // A number that is not accepted makes the text fall back to its characters, so "@0;" yields
    // the glyphs of '@', '0' and ';'. The font has 15983 glyphs, numbered from 0, so 15983 is one
    // too many and is spelled out digit by digit, while 15982 is still taken as a glyph.
    EXPECT_EQ(Parse(false, u"@0;"), (std::vector<uint16_t> {33, 17, 28}));
    EXPECT_EQ(Parse(false, u"@15983;"), (std::vector<uint16_t> {33, 18, 22, 26, 25, 20, 28}));
    EXPECT_EQ(Parse(false, u"@15982;"), (std::vector<uint16_t> {15982}));
    // Without a vertical form the horizontal glyph is taken.
    EXPECT_EQ(Parse(true, u"A"), (std::vector<uint16_t> {34}));
}

} // namespace
