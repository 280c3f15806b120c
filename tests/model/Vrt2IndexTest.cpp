// The rotated-form index answers, for every glyph of the font, what
// GetVrt2Glyph answers: the first usable pair wins, pairs naming glyphs beyond
// the font are passed over, and the built-in table serves a Japanese font
// without GSUB pairs.

#include "formats/CmapLookup.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

namespace {

TEST(Vrt2Index, EqualsTheScanForEveryGlyph)
{
    const struct {
        const char* name;
        int kind;
        uint32_t numGlyphs;
        std::vector<CLMT_vert> vrt2;
    } cases[] = {
        {"GSUB pairs", FontKind::Japanese, 40,
         {{5, 30}, {5, 31}, {6, 90}, {6, 32}, {39, 7}, {45, 8}, {7, 39}, {0, 1}}},
        {"built-in, whole Adobe-Japan1", FontKind::Japanese, 23060, {}},
        {"built-in, cut short", FontKind::Japanese, 9000, {}},
        {"no pairs, not Japanese", FontKind::Kana, 500, {}},
    };
    for (const auto& c : cases) {
        CKivrelDoc doc;
        doc.m_FontKind = c.kind;
        doc.m_FontFacts.cffRosAdobeJapan1 = true;
        doc.m_FontFacts.numGlyphs = c.numGlyphs;
        doc.m_FontFacts.hasGsub = !c.vrt2.empty();
        doc.m_vrt2 = c.vrt2;
        const std::vector<uint16_t> index = doc.MakeVrt2Index();
        ASSERT_EQ(index.size(), c.numGlyphs) << c.name;
        size_t answered = 0;
        for (uint32_t g = 0; g < c.numGlyphs; ++g) {
            EXPECT_EQ(index[g], doc.GetVrt2Glyph(uint16_t(g))) << c.name << " glyph " << g;
            answered += index[g] != kNoGlyph;
        }
        if (c.kind == FontKind::Japanese)
            EXPECT_GT(answered, 0u) << c.name;
    }
}

} // namespace
