// The reverse maps from glyph id to character code.

#include "common/CmapBuilder.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

namespace {

using namespace CmapBuilder;

// Turns cmap tables built in memory into the document's reverse lookups and checks what comes out.
// The helper sets the font kind and glyph count and parses the table; a test then builds the map
// holding one preferred code per glyph, the list holding every glyph and code pair, or both. Code
// lookups, variation selectors, labels and message texts are answered from what was built, so
// parsing and any variation entries come before the build call.
void OpenWithCmap(CKivrelDoc& doc, const QByteArray& cmap, uint32_t numGlyphs = 20)
{
    doc.m_FontKind = FontKind::Japanese;
    doc.m_FontFacts.numGlyphs = numGlyphs;
    doc.ReadCmapTable(cmap);
}

TEST(GlyphUnicodeMap, PreferredCodeOfAGlyphWithSeveralCodes)
{
    CKivrelDoc doc;
    // U+00E9 has no Shift-JIS form and yields to U+3042; of U+4E00 and U+4E01
    // (both with Shift-JIS forms) the first stays; U+0020 always wins.
    OpenWithCmap(doc, Unicode({{0x20, 3}, {0x41, 1}, {0xA0, 3}, {0xE9, 2}, {0x3042, 2}, {0x4E00, 4}, {0x4E01, 4}}));
    doc.BuildGlyphUnicodeMap();
    // One slot per glyph, so ids 0 to 19 are inside the map and 20 is the first id past its end.
    ASSERT_EQ(doc.m_pGlyphToUnicode.size(), 20u);
    EXPECT_EQ(doc.GlyphToUnicode(1), 0x41u);
    EXPECT_EQ(doc.GlyphToUnicode(2), 0x3042u);
    EXPECT_EQ(doc.GlyphToUnicode(3), 0x20u);
    EXPECT_EQ(doc.GlyphToUnicode(4), 0x4E00u);
    // Zero stands for "no code": glyph 5 has a slot that nothing maps to, and the two ids after it
    // lie outside the map and must read the same way.
    EXPECT_EQ(doc.GlyphToUnicode(5), 0u);
    EXPECT_EQ(doc.GlyphToUnicode(20), 0u);
    EXPECT_EQ(doc.GlyphToUnicode(0xFFFFFFFF), 0u);
}

TEST(GlyphUnicodeMap, GlyphsBeyondTheFontAreSkipped)
{
    CKivrelDoc doc;
    // Glyph 25 does not exist in a font of 20 glyphs, so the pair for 0x42 must be dropped by both
    // builders, or it would index past the end of the map.
    OpenWithCmap(doc, Unicode({{0x41, 1}, {0x42, 25}}));
    doc.BuildGlyphUnicodeMap();
    EXPECT_EQ(doc.GlyphToUnicode(1), 0x41u);
    doc.BuildGlyphCodeList();
    ASSERT_EQ(doc.m_aGlyphCode.size(), 1u);
}

TEST(GlyphUnicodeMap, NoUsableSubtableLeavesNoMap)
{
    CKivrelDoc doc;
    // The only subtable is platform 1, encoding 0. It does map 0x41 to glyph 1, yet it is not
    // used, and the map stays empty instead of becoming 20 zeros.
    OpenWithCmap(doc, Table({{1, 0, 0}}, {Format6(0x41, {1})}));
    doc.BuildGlyphUnicodeMap();
    EXPECT_TRUE(doc.m_pGlyphToUnicode.empty());
    EXPECT_EQ(doc.GlyphToUnicode(1), 0u);
    doc.BuildGlyphCodeList();
    EXPECT_TRUE(doc.m_aGlyphCode.empty());
}

TEST(GlyphUnicodeMap, ShiftJisSubtablesGiveUnicodeCodes)
{
    CKivrelDoc doc;
    // Platform 3, encoding 2 holds Shift-JIS codes, which have to be converted before they are
    // stored: the single byte 0xB1 becomes half-width U+FF71 and the double byte 0x82A0 becomes
    // U+3042.
    OpenWithCmap(doc, Table({{3, 2, 0}}, {Format2({{0x41, 1}, {0xB1, 2}, {0x82A0, 3}})}));
    doc.BuildGlyphUnicodeMap();
    EXPECT_EQ(doc.GlyphToUnicode(1), 0x41u);
    EXPECT_EQ(doc.GlyphToUnicode(2), 0xFF71u);
    EXPECT_EQ(doc.GlyphToUnicode(3), 0x3042u);
}

TEST(GlyphUnicodeMap, Format12CodesBeyondTheBmp)
{
    CKivrelDoc doc;
    OpenWithCmap(doc, Table({{3, 10, 0}}, {Format12({{0x20B9F, 0x20B9F, 7}})}));
    doc.BuildGlyphUnicodeMap();
    EXPECT_EQ(doc.GlyphToUnicode(7), 0x20B9Fu);
    QString text;
    doc.GetGlyphUnicodeString(7, text);
    // The code needs a surrogate pair: 0x20B9F less 0x10000 is 0x10B9F, whose upper bits 0x42 give
    // D842 and whose lower ten bits 0x39F give DF9F.
    EXPECT_EQ(text, QString::fromUtf16(u"\xD842\xDF9F"));
    // The string still holds the pair from glyph 7, so an empty result shows that the call clears
    // it for a glyph without a code.
    doc.GetGlyphUnicodeString(8, text);
    EXPECT_TRUE(text.isEmpty());
    doc.GetGlyphUnicodeString(0, text);
    EXPECT_TRUE(text.isEmpty());
}

TEST(GlyphUnicodeMap, VariationRecordsNameTheSequenceOfEachVariant)
{
    CKivrelDoc doc;
    OpenWithCmap(doc, Unicode({{0x82A6, 10}, {0x8FBB, 12}}));
    doc.AddIVSEntry(0x82A6, 0xE0100, 10, 1);
    doc.AddIVSEntry(0x82A6, 0xE0101, 11, 0);
    doc.AddIVSEntry(0x8FBB, 0xE0100, 11, 0); // a later variation overwrites
    doc.BuildGlyphUnicodeMap();
    ASSERT_EQ(doc.m_aGlyphVariation.size(), 20u);
    uint32_t code = 0;
    uint32_t selector = 0;
    doc.GetGlyphUnicodeAndSelector(10, code, selector);
    EXPECT_EQ(code, 0x82A6u);
    EXPECT_EQ(selector, 0xE0100u);
    // The cmap does not reach glyph 11, so its code as well as its selector come from the second
    // of its two variation entries.
    doc.GetGlyphUnicodeAndSelector(11, code, selector);
    EXPECT_EQ(code, 0x8FBBu);
    EXPECT_EQ(selector, 0xE0100u);
    // Glyph 12 shares its base code with a variation entry, but that entry names glyph 11, so the
    // plain glyph reports no selector.
    doc.GetGlyphUnicodeAndSelector(12, code, selector);
    EXPECT_EQ(code, 0x8FBBu);
    EXPECT_EQ(selector, 0u);
}

TEST(GlyphUnicodeMap, WithoutVariationsTheSelectorIsZero)
{
    CKivrelDoc doc;
    OpenWithCmap(doc, Unicode({{0x3042, 2}}));
    doc.BuildGlyphUnicodeMap();
    EXPECT_TRUE(doc.m_aGlyphVariation.empty());
    // Both start at 1 so that the zero selector must have been written by the call.
    uint32_t code = 1;
    uint32_t selector = 1;
    doc.GetGlyphUnicodeAndSelector(2, code, selector);
    EXPECT_EQ(code, 0x3042u);
    EXPECT_EQ(selector, 0u);
}

// Messages name a glyph by CID and character; a long list names ten and
// counts the rest.
TEST(GlyphLabels, NameTheCidAndCharacterAndCountPastTen)
{
    CKivrelDoc doc;
    OpenWithCmap(doc, Table({{3, 10, 0}}, {Format12({{0x3042, 0x3042, 1}, {0x20B9F, 0x20B9F, 2}})}));
    doc.BuildGlyphUnicodeMap();
    // The last case has twelve glyphs: ten are named and the remaining two are only counted.
    // Glyphs without a code, such as 0 and 3, show the CID alone.
    const struct {
        std::vector<uint16_t> glyphs;
        QString list;
    } cases[] = {
        {{1}, QStringLiteral("CID=1(あ)")},
        {{0, 1}, QStringLiteral("CID=0、CID=1(あ)")},
        {{2}, QStringLiteral("CID=2(𠮟)")},
        {{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         QStringLiteral("CID=1(あ)、CID=3、CID=4、CID=5、CID=6、CID=7、CID=8、CID=9、CID=10、CID=11 ほか2文字")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.GlyphList(c.glyphs), c.list);
}

// A character that leaves no mark where a message shows it (every space of
// Unicode, line and paragraph separators, controls, format characters,
// fillers drawn empty) is named by its code beside the CID, and a message
// naming glyphs among characters names such a glyph, or one no code maps
// to, by that label; a character that shows is named by itself.
TEST(GlyphLabels, BlankCharactersAreNamedByCidAndCode)
{
    const std::vector<uint32_t> blank{0x09,   0x20,   0xA0,   0xAD,   0x115F, 0x1160, 0x1680, 0x2000, 0x2001,
                                      0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                      0x200B, 0x200D, 0x2028, 0x2029, 0x202F, 0x205F, 0x2060, 0x2800, 0x3000,
                                      0x3164, 0xFEFF, 0xFFA0, 0xE0020};
    const std::vector<uint32_t> shown{0x21, 0x41, 0xB7, 0x2212, 0x3042, 0x30FB, 0xFF01, 0x20B9F};
    // Ids are handed out from 1, blank codes first and shown codes after them, so the checking
    // loops can find each glyph again by counting in the same order.
    std::vector<Group> groups;
    uint32_t glyph = 1;
    for (const auto* codes : {&blank, &shown})
        for (uint32_t code : *codes)
            groups.push_back({code, code, glyph++});
    // Format 12 wants its groups in ascending order of start code, and the two lists interleave.
    // Sorting moves whole groups, so each code keeps its glyph id.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.start < b.start; });
    CKivrelDoc doc;
    // Here glyph is one past the last id used, 40 after 39 codes. Counting 41 glyphs makes 40 a
    // valid glyph that no code maps to, which the last check needs.
    OpenWithCmap(doc, Table({{3, 10, 0}}, {Format12(groups)}), glyph + 1);
    doc.BuildGlyphUnicodeMap();
    glyph = 1;
    for (uint32_t code : blank) {
        // The code is padded to four digits but never cut: 0x09 gives U+0009 and 0xE0020 keeps its
        // five digits.
        const QString label =
            QStringLiteral("CID=%1(U+%2)").arg(glyph).arg(QString::number(code, 16).toUpper().rightJustified(4, u'0'));
        EXPECT_EQ(doc.GlyphLabel(uint16_t(glyph)), label);
        EXPECT_EQ(doc.GlyphMessageText(uint16_t(glyph)), doc.GlyphLabel(uint16_t(glyph)));
        ++glyph;
    }
    for (uint32_t code : shown) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        EXPECT_EQ(doc.GlyphMessageText(uint16_t(glyph)), character);
        EXPECT_EQ(doc.GlyphLabel(uint16_t(glyph)), QStringLiteral("CID=%1(%2)").arg(glyph).arg(character));
        ++glyph;
    }
    EXPECT_EQ(doc.GlyphMessageText(uint16_t(glyph)), QStringLiteral("CID=%1").arg(glyph));
}

TEST(GlyphCodeList, EveryCodeOfAGlyphInOrderOfGlyphs)
{
    CKivrelDoc doc;
    OpenWithCmap(doc, Unicode({{0x20, 3}, {0x41, 5}, {0xA0, 3}, {0x3000, 3}}));
    doc.BuildGlyphCodeList();
    ASSERT_EQ(doc.m_aGlyphCode.size(), 4u);
    EXPECT_EQ(doc.m_aGlyphCode.back(), (CID_UNICODE{5, 0x41}));

    // The value already in the vector must survive, since codes are appended. The result is the
    // size of the vector afterwards, 1 + 3 = 4, and not the number added.
    std::vector<uint32_t> codes{0x99};
    EXPECT_EQ(doc.GetGlyphCodes(3, codes), 4);
    // The order of codes within one glyph is left open, so the part behind the first value is
    // sorted before comparing.
    std::sort(codes.begin() + 1, codes.end());
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x99, 0x20, 0xA0, 0x3000}));
    EXPECT_EQ(doc.GetGlyphCodes(4, codes), 4);
    // Glyph 4 lies between listed glyphs and 6 lies after the last one, 5; neither adds anything.
    EXPECT_EQ(doc.GetGlyphCodes(6, codes), 4);

    CKivrelDoc empty;
    std::vector<uint32_t> none;
    EXPECT_EQ(empty.GetGlyphCodes(0, none), 0);
}

} // namespace
