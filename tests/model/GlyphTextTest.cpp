/*
 * Checks how text that mixes plain characters with escapes, such as @12; for a glyph id and
 * uni3042; for a code, becomes a list of glyph ids. The table-driven cases go through Parse, which
 * gives the parser a lookup into a real Noto Sans CJK face, so the expected ids are that font's
 * own. The other tests pass small made-up lookups to settle appending, vertical forms and a base
 * without a glyph. In these lookups 0xFFFF stands for no glyph.
 */
#include "model/GlyphText.h"

#include "common/FreeTypeOutline.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Glyphs = std::vector<uint16_t>;

// Glyph ids of face 0 of Noto Sans CJK, read with fontTools.
constexpr uint16_t kGlyphHiraganaA = 1461; // U+3042
// Ids follow ASCII order here, so the bare numbers in the cases can be derived: '6' is 17 + 6 =
// 23, and lower-case 'u' is 34 + (0x75 - 0x41) = 86.
constexpr uint16_t kGlyphLatinA = 34;
constexpr uint16_t kGlyphAt = 33;
constexpr uint16_t kGlyphDigitZero = 17;
constexpr uint16_t kGlyphSemicolon = 28;
constexpr uint16_t kGlyphKuzu = 34624;       // U+845B
constexpr uint16_t kGlyphKuzuE0100 = 62001;  // U+845B U+E0100
constexpr uint16_t kGlyphU20B9F = 59621;     // beyond the BMP
constexpr uint16_t kGlyphLatinU = 86;

class GlyphTextInNotoCjk : public ::testing::Test {
protected:
    // The face is loaded once for a whole suite and shared by its tests through s_Face; the
    // derived suite loads it again for itself.
    static void SetUpTestSuite() { s_Face = std::make_unique<FreeTypeOutlineFace>(FreeTypeOutlineFace::FromFile(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0)); }
    static void TearDownTestSuite() { s_Face.reset(); }

    Glyphs Parse(const QString& text)
    {
        EXPECT_TRUE(s_Face);
        Glyphs glyphs;
        ParseGlyphTextWithLookup(
            false, text, s_Face->NumGlyphs(),
            [](uint32_t code, uint32_t selector, bool vertical) {
                // Parse asks for horizontal text, so a vertical lookup is answered with no glyph.
                return vertical ? uint16_t(0xFFFF) : s_Face->GlyphOf(code, selector);
            },
            glyphs);
        return glyphs;
    }

    static std::unique_ptr<FreeTypeOutlineFace> s_Face;
};

std::unique_ptr<FreeTypeOutlineFace> GlyphTextInNotoCjk::s_Face;

struct GlyphTextCase {
    const char* name;
    const char16_t* text;
    Glyphs expected;
};

class GlyphTextCases : public GlyphTextInNotoCjk, public ::testing::WithParamInterface<GlyphTextCase> {};

TEST_P(GlyphTextCases, NamesTheseGlyphs)
{
    EXPECT_EQ(Parse(QString::fromUtf16(GetParam().text)), GetParam().expected);
}

// The face has 65,535 glyphs, so @65534; is the last valid id and @65535; falls back to its seven
// characters. A malformed escape is also read as characters, from its first one on: @1A; gives
// '@', '1', 'A', ';' as 33, 18, 34, 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphTextCases,
    ::testing::Values(
        GlyphTextCase{"id_uni_and_letter", u"@12;uni3042;A", {12, kGlyphHiraganaA, kGlyphLatinA}},
        GlyphTextCase{"glyph_zero_is_three_characters", u"@0;", {kGlyphAt, kGlyphDigitZero, kGlyphSemicolon}},
        GlyphTextCase{"id_at_num_glyphs_is_characters", u"@65535;", {kGlyphAt, 23, 22, 22, 20, 22, kGlyphSemicolon}},
        GlyphTextCase{"id_not_closed", u"@12", {kGlyphAt, 18, 19}},
        GlyphTextCase{"non_digit_in_id", u"@1A;", {kGlyphAt, 18, kGlyphLatinA, kGlyphSemicolon}},
        GlyphTextCase{"largest_id", u"@65534;", {65534}},
        GlyphTextCase{"uni_is_case_insensitive_and_skips_other_units", u"UnI30 42;", {kGlyphHiraganaA}},
        GlyphTextCase{"uni_without_semicolon", u"uni3042", {kGlyphLatinU, 79, 74, 20, 17, 21, 19}},
        GlyphTextCase{"uni_without_digits", u"uniz;", {kGlyphLatinU, 79, 74, 91, kGlyphSemicolon}},
        GlyphTextCase{"uni_needs_four_units", u"uni", {kGlyphLatinU, 79, 74}},
        GlyphTextCase{"variation_glyph_replaces_its_base", u"\u845B\U000E0100", {kGlyphKuzuE0100}},
        GlyphTextCase{"unknown_sequence_keeps_the_base", u"\u845B\U000E0102", {kGlyphKuzu}},
        GlyphTextCase{"selector_by_uni", u"uni845B;uniE0100;", {kGlyphKuzuE0100}},
        GlyphTextCase{"selector_without_base_adds_nothing", u"\U000E0100A", {kGlyphLatinA}},
        GlyphTextCase{"surrogate_pair", u"\U00020B9F", {kGlyphU20B9F}},
        GlyphTextCase{"character_without_glyph_adds_nothing", u"A\uFFFFA", {kGlyphLatinA, kGlyphLatinA}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlyphTextInNotoCjk, AppendsToTheList)
{
    Glyphs glyphs = {7};
    ParseGlyphTextWithLookup(
        false, QStringLiteral("A"), 100, [](uint32_t, uint32_t, bool) { return uint16_t(5); }, glyphs);
    EXPECT_EQ(glyphs, (Glyphs{7, 5}));
}

// 'B' falls back to its horizontal 3 after the vertical 2 of 'A'. Without the vertical flag 'A'
// gives 1, although it has a vertical form.
TEST(GlyphText, VerticalFormFirstThenHorizontal)
{
    // 'A' has a vertical form, 'B' has not.
    const std::map<std::pair<uint32_t, bool>, uint16_t> font = {{{'A', false}, 1}, {{'A', true}, 2}, {{'B', false}, 3}};
    const GlyphLookup lookup = [&font](uint32_t code, uint32_t, bool vertical) {
        const auto found = font.find({code, vertical});
        return found == font.end() ? uint16_t(0xFFFF) : found->second;
    };
    Glyphs vertical;
    ParseGlyphTextWithLookup(true, QStringLiteral("AB"), 10, lookup, vertical);
    EXPECT_EQ(vertical, (Glyphs{2, 3}));
    Glyphs horizontal;
    ParseGlyphTextWithLookup(false, QStringLiteral("AB"), 10, lookup, horizontal);
    EXPECT_EQ(horizontal, (Glyphs{1, 3}));
}

// The base alone finds no glyph, but with U+FE00 it finds 9. There is no base glyph to replace,
// and overwriting the last entry regardless would lose the 1 of 'A' and give {9}.
TEST(GlyphText, VariationOfBaseWithoutGlyphKeepsEarlierGlyphs)
{
    const GlyphLookup lookup = [](uint32_t code, uint32_t selector, bool) {
        if (code == 'A')
            return uint16_t(1);
        return selector ? uint16_t(9) : uint16_t(0xFFFF);
    };
    Glyphs glyphs;
    ParseGlyphTextWithLookup(false, QString::fromUtf16(u"A\u845B\uFE00"), 10, lookup, glyphs);
    EXPECT_EQ(glyphs, (Glyphs{1, 9}));
}

} // namespace
