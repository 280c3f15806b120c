// Vertical forms of the document's glyphs, the built-in Adobe-Japan1 tables,
// the vertical-origin records and the 'aalt' alternates.

#include "formats/CidAttribute.h"
#include "formats/CmapLookup.h"
#include "formats/VerticalFormsBuiltIn.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Reads a built-in table directly, with none of the font kind, glyph count or GSUB conditions that
// the document's lookups apply. The first matching row wins; a CID without a row gives kNoGlyph.
uint16_t BuiltInRow(std::span<const CLMT_vert> table, uint16_t horizontal)
{
    for (const CLMT_vert& row : table) {
        if (row.horizontal == horizontal)
            return row.vertical;
    }
    return kNoGlyph;
}

TEST(BuiltInVerticalForms, RowCountsAndOrder)
{
    EXPECT_EQ(BuiltInVertForms().size(), 365u);
    EXPECT_EQ(BuiltInVrt2Forms().size(), 1449u);
    for (const auto table : {BuiltInVertForms(), BuiltInVrt2Forms()}) {
        // adjacent_find looks for the first neighbours that do not rise. With >= a repeated
        // horizontal CID counts as well as a wrong order, so reaching end() means strictly
        // ascending, with one row per CID.
        EXPECT_TRUE(std::adjacent_find(table.begin(), table.end(), [](const CLMT_vert& a, const CLMT_vert& b) {
                        return a.horizontal >= b.horizontal;
                    }) == table.end());
    }
}

TEST(BuiltInVerticalForms, SpotChecks)
{
    // The rows 736 to 739, 739 to 737, 737 to 738 and 738 to 736 form a ring: a CID can be
    // horizontal in one row and vertical in another, so applying a lookup twice gives a different
    // glyph.
    const struct {
        uint16_t horizontal;
        uint16_t vert;
        uint16_t vrt2;
    } cases[] = {
        {634, 7887, 7887},   {635, 7888, 7888},   {636, 8268, 8268},     {736, 739, 739},     {737, 738, 738},
        {738, 736, 736},     {739, 737, 737},     {7491, 7495, 7495},    {7499, 7491, 7491},  {7531, 7507, 7507},
        {8054, 8324, 8324},  {11873, 11957, 11957}, {11956, 12040, 12040}, {12867, 12868, 12868},
        {1, kNoGlyph, 8720}, {325, kNoGlyph, 9044}, {326, kNoGlyph, 9084}, {390, kNoGlyph, 9045},
        {422, kNoGlyph, 9276}, {629, kNoGlyph, 9353}, {632, kNoGlyph, 9081}, {8718, kNoGlyph, 9082},
        {9354, kNoGlyph, 12870}, {9778, kNoGlyph, 13294}, {12063, kNoGlyph, 13295}, {12087, kNoGlyph, 13319},
        {0, kNoGlyph, kNoGlyph}, {633, kNoGlyph, kNoGlyph}, {638, kNoGlyph, kNoGlyph}, {12868, kNoGlyph, kNoGlyph},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuiltInRow(BuiltInVertForms(), c.horizontal), c.vert) << c.horizontal;
        EXPECT_EQ(BuiltInRow(BuiltInVrt2Forms(), c.horizontal), c.vrt2) << c.horizontal;
    }
}

TEST(BuiltInVerticalForms, FewVerticalCidsServeSeveralHorizontalCids)
{
    std::map<uint16_t, int> uses;
    for (const CLMT_vert& row : BuiltInVertForms())
        ++uses[row.vertical];
    std::map<uint16_t, int> shared;
    for (const auto& [vertical, count] : uses) {
        if (count > 1)
            shared[vertical] = count;
    }
    // 7956 and 7957 serve 672..673, 7608..7609 and 12169..12170.
    EXPECT_EQ(shared, (std::map<uint16_t, int>{{7956, 3}, {7957, 3}, {12173, 2}, {12174, 2}}));
}

// The rotated table is the vertical table plus exactly the narrow-width CIDs
// of the first supplements, each onto a pre-rotated CID, no two onto the same one.
TEST(BuiltInVerticalForms, RotatedTableAddsTheNarrowWidthCids)
{
    // The comparator orders by the horizontal CID alone, so find(row) below matches whatever the
    // vertical CID is, and the two vertical CIDs can then be compared. With both fields in the
    // order, a differing row would be taken for an added one.
    std::set<CLMT_vert, bool (*)(const CLMT_vert&, const CLMT_vert&)> vert(
        [](const CLMT_vert& a, const CLMT_vert& b) { return a.horizontal < b.horizontal; });
    vert.insert(BuiltInVertForms().begin(), BuiltInVertForms().end());
    // The narrow-width CIDs up to Adobe-Japan1-4; later supplements add more
    // that the table does not cover.
    std::set<uint16_t> narrow;
    for (const CidRange& range : CCIDAttribute::NarrowWidthRanges()) {
        for (uint32_t cid = range.first; cid <= range.last && cid <= 12087; ++cid)
            narrow.insert(static_cast<uint16_t>(cid));
    }
    std::set<uint16_t> added;
    std::set<uint16_t> targets;
    for (const CLMT_vert& row : BuiltInVrt2Forms()) {
        const auto found = vert.find(row);
        if (found != vert.end()) {
            EXPECT_EQ(found->vertical, row.vertical) << row.horizontal;
            continue;
        }
        added.insert(row.horizontal);
        targets.insert(row.vertical);
        EXPECT_TRUE(CCIDAttribute::IsRotated(row.vertical)) << row.horizontal << " -> " << row.vertical;
    }
    EXPECT_EQ(added, narrow);
    // 1449 rotated rows less the 365 vertical ones leave 1084 added rows. A set drops repeats, so
    // two rows sharing a target would make it smaller.
    EXPECT_EQ(targets.size(), 1084u);
}

// A document of a given kind and glyph count, CID-keyed in Adobe-Japan1,
// with the GSUB pairs given.
struct VerticalDoc {
    explicit VerticalDoc(int kind, uint32_t numGlyphs, std::vector<CLMT_vert> vert = {},
                         std::vector<CLMT_vert> vrt2 = {})
    {
        doc.m_FontKind = kind;
        doc.m_FontFacts.cffRosAdobeJapan1 = true;
        doc.m_FontFacts.numGlyphs = numGlyphs;
        // Must be worked out before the two moves below, which take the contents of the
        // parameters. Passing no pairs gives a document without GSUB.
        doc.m_FontFacts.hasGsub = !vert.empty() || !vrt2.empty();
        doc.m_vert = std::move(vert);
        doc.m_vrt2 = std::move(vrt2);
    }
    CKivrelDoc doc;
};

TEST(VerticalFormsWithoutGsub, JapaneseFontUsesTheBuiltInTables)
{
    VerticalDoc big(FontKind::Japanese, 23060);
    const CKivrelDoc& doc = big.doc;
    EXPECT_EQ(doc.GetVertGlyph(634), 7887);
    EXPECT_EQ(doc.GetVrt2Glyph(634), 7887);
    EXPECT_EQ(doc.GetVrt2Glyph(34), 8753);
    EXPECT_EQ(doc.GetVertGlyph(34), kNoGlyph);
    EXPECT_TRUE(doc.HasVertGlyph(634));
    EXPECT_FALSE(doc.HasVertGlyph(34));
    EXPECT_EQ(doc.GetHorizontalFromVert(7887), 634);
    EXPECT_EQ(doc.GetHorizontalFromVert(7956), 672); // the first of two rows
    EXPECT_EQ(doc.GetHorizontalFromVert(8753), kNoGlyph); // rotated forms are not vertical forms
    EXPECT_TRUE(doc.IsVerticalFormGlyph(7887));
    EXPECT_FALSE(doc.IsVerticalFormGlyph(634));
    // Only GSUB pairs make a glyph a substitute.
    EXPECT_FALSE(doc.IsVertSubstitute(7887));
}

TEST(VerticalFormsWithoutGsub, RowsBeyondTheGlyphCountAreAbsent)
{
    // Glyph numbers end at numGlyphs - 1. With 7887 glyphs the form 7887 is just outside, yet the
    // way back still gives 634, because that lookup asks only whether the horizontal glyph exists.
    // One glyph more makes 7887 valid; with 634 glyphs, 634 itself is outside and both ways fail.
    const struct {
        uint32_t numGlyphs;
        uint16_t vertOf634;
        uint16_t horizontalOf7887;
    } cases[] = {{7887, kNoGlyph, 634}, {7888, 7887, 634}, {634, kNoGlyph, kNoGlyph}, {0, kNoGlyph, kNoGlyph}};
    for (const auto& c : cases) {
        VerticalDoc v(FontKind::Japanese, c.numGlyphs);
        EXPECT_EQ(v.doc.GetVertGlyph(634), c.vertOf634) << c.numGlyphs;
        EXPECT_EQ(v.doc.HasVertGlyph(634), c.vertOf634 != kNoGlyph) << c.numGlyphs;
        EXPECT_EQ(v.doc.GetVrt2Glyph(634), c.vertOf634) << c.numGlyphs;
        EXPECT_EQ(v.doc.GetHorizontalFromVert(7887), c.horizontalOf7887) << c.numGlyphs;
    }
    // The horizontal CID must exist as well: 736's vertical form is 739 and 738's is 736.
    VerticalDoc small(FontKind::Japanese, 737);
    EXPECT_EQ(small.doc.GetHorizontalFromVert(736), kNoGlyph);
    EXPECT_EQ(small.doc.GetVertGlyph(736), kNoGlyph);
}

TEST(VerticalFormsWithoutGsub, OtherFontKindsHaveNoVerticalForms)
{
    for (const int kind : {FontKind::Latin, FontKind::Symbol, FontKind::Kana, FontKind::Gaiji, FontKind::Identity}) {
        // The Adobe-Japan1 flag and the glyph count are the same as in the Japanese case above, so
        // the font kind alone turns the built-in tables off.
        VerticalDoc v(kind, 23060);
        EXPECT_EQ(v.doc.GetVertGlyph(634), kNoGlyph) << kind;
        EXPECT_EQ(v.doc.GetVrt2Glyph(1), kNoGlyph) << kind;
        EXPECT_EQ(v.doc.GetHorizontalFromVert(7887), kNoGlyph) << kind;
        EXPECT_FALSE(v.doc.HasVertGlyph(634)) << kind;
        EXPECT_FALSE(v.doc.IsVerticalFormGlyph(7887)) << kind;
    }
}

TEST(VerticalFormsFromGsub, PairsReplaceTheBuiltInTable)
{
    // One pair is enough to put the whole built-in 'vert' table out of use: 634 loses its form
    // 7887, and 7956 no longer leads back to 672.
    VerticalDoc v(FontKind::Japanese, 23060, {{100, 200}});
    const CKivrelDoc& doc = v.doc;
    EXPECT_EQ(doc.GetVertGlyph(100), 200);
    EXPECT_EQ(doc.GetVertGlyph(634), kNoGlyph);
    EXPECT_FALSE(doc.HasVertGlyph(634));
    EXPECT_TRUE(doc.HasVertGlyph(100));
    EXPECT_EQ(doc.GetHorizontalFromVert(200), 100);
    EXPECT_EQ(doc.GetHorizontalFromVert(7956), kNoGlyph);
    EXPECT_TRUE(doc.IsVertSubstitute(200));
    EXPECT_FALSE(doc.IsVertSubstitute(100));
    EXPECT_TRUE(doc.IsVerticalFormGlyph(200));
    // Each list stands for itself: without vrt2 pairs the rotated table still answers.
    EXPECT_EQ(doc.GetVrt2Glyph(1), 8720);
}

TEST(VerticalFormsFromGsub, FirstUsablePairWins)
{
    // The pairs apply to a Latin font too. For 11 the target 5000 is outside the 1000 glyphs and
    // the next pair gives 40; for 10 the first pair already gives 20. Going back, 21 gives 60, the
    // earlier of its two pairs.
    VerticalDoc v(FontKind::Latin, 1000, {{10, 20}, {10, 30}, {11, 5000}, {11, 40}, {0, 50}, {12, 0}, {60, 21}, {61, 21}},
                  {{10, 25}, {10, 26}});
    const CKivrelDoc& doc = v.doc;
    EXPECT_EQ(doc.GetVertGlyph(10), 20);
    EXPECT_EQ(doc.GetVrt2Glyph(10), 25);
    // A pair naming a glyph the font lacks is passed over.
    EXPECT_EQ(doc.GetVertGlyph(11), 40);
    EXPECT_EQ(doc.GetHorizontalFromVert(21), 60);
    // The way back searches the pairs themselves: 30 still leads to 10, although GetVertGlyph(10)
    // answers 20, so the two lookups are not inverses.
    EXPECT_EQ(doc.GetHorizontalFromVert(30), 10);
    // Glyph 0 as the horizontal glyph does not make a vertical form.
    EXPECT_EQ(doc.GetHorizontalFromVert(50), 0);
    EXPECT_FALSE(doc.IsVerticalFormGlyph(50));
    EXPECT_TRUE(doc.IsVertSubstitute(50));
    // A vertical glyph 0 is no vertical form.
    EXPECT_FALSE(doc.HasVertGlyph(12));
    EXPECT_TRUE(doc.HasVertGlyph(11));
    EXPECT_EQ(doc.GetVertGlyph(13), kNoGlyph);
}

TEST(VerticalFormsFromGsub, HasVertGlyphNeedsAGsubTable)
{
    VerticalDoc v(FontKind::Japanese, 1000, {{10, 20}});
    // Overrides what the constructor derived from the pairs. GetVertGlyph finds the pair without
    // the flag, while HasVertGlyph no longer accepts it; HasVertGlyph can still say yes without
    // GSUB, as for 634 from the built-in table.
    v.doc.m_FontFacts.hasGsub = false;
    EXPECT_FALSE(v.doc.HasVertGlyph(10));
    EXPECT_EQ(v.doc.GetVertGlyph(10), 20);
}

TEST(UnencodedVertGlyphs, VerticalFormsWithoutCodeSortedOnce)
{
    // Of the targets, 200 lies beyond the 130 glyphs, 119 gets a code below, and 121 is named
    // twice; what remains, sorted, is 118, 120, 121.
    VerticalDoc v(FontKind::Identity, 130, {{5, 121}, {6, 118}, {7, 119}, {8, 121}, {9, 120}, {3, 200}});
    CKivrelDoc& doc = v.doc;
    doc.m_pGlyphToUnicode.assign(130, 0);
    doc.m_pGlyphToUnicode[119] = 0xFE11;
    // Filled beforehand to show that the result replaces the vector's content instead of being
    // appended to it.
    std::vector<uint16_t> glyphs{1, 2, 3};
    doc.GetUnencodedVertGlyphs(glyphs);
    EXPECT_EQ(glyphs, (std::vector<uint16_t>{118, 120, 121}));

    VerticalDoc none(FontKind::Japanese, 23060);
    // The built-in forms are not listed, even for a Japanese font without GSUB pairs.
    none.doc.GetUnencodedVertGlyphs(glyphs);
    EXPECT_TRUE(glyphs.empty());
}

struct VertOriginCase {
    uint16_t glyph;
    int index;
    int16_t value;
};

TEST(VertOriginStore, FindGetAndHas)
{
    CKivrelDoc doc;
    doc.m_VORG.defaultVertOriginY = 880;
    // In ascending glyph order, as VORG records are kept. 40000 needs the full unsigned 16 bits,
    // and -5 shows that an origin is signed. The misses lie before the first record (0), between
    // two (15, 301) and after the last (0xFFFF).
    doc.m_VORG.vertOriginYMetrics = {{10, 900}, {20, 850}, {300, -5}, {40000, 700}};
    const VertOriginCase cases[] = {{10, 0, 900},  {20, 1, 850},    {300, 2, -5},   {40000, 3, 700},
                                    {0, -1, 880},  {15, -1, 880},   {301, -1, 880}, {0xFFFF, -1, 880}};
    for (const auto& c : cases) {
        EXPECT_EQ(doc.FindVertOriginIndex(c.glyph), c.index) << c.glyph;
        EXPECT_EQ(doc.HasVertOriginY(c.glyph), c.index >= 0) << c.glyph;
        EXPECT_EQ(doc.GetVertOriginY(c.glyph), c.value) << c.glyph;
    }
    CKivrelDoc empty;
    empty.m_VORG.defaultVertOriginY = -12;
    EXPECT_EQ(empty.FindVertOriginIndex(0), -1);
    EXPECT_EQ(empty.GetVertOriginY(0), -12);
}

TEST(VertOriginStore, SetChangesExistingRecordsOnly)
{
    CKivrelDoc doc;
    doc.m_VORG.defaultVertOriginY = 880;
    doc.m_VORG.vertOriginYMetrics = {{10, 900}, {20, 850}};
    doc.SetVertOriginY(20, 811);
    // Glyph 15 has no record: the call adds none and leaves the default alone, so a new origin
    // needs its record in place first.
    doc.SetVertOriginY(15, 100);
    EXPECT_EQ(doc.m_VORG.vertOriginYMetrics,
              (std::vector<sfnt_vorg_vertOriginYMetrics>{{10, 900}, {20, 811}}));
    EXPECT_EQ(doc.GetVertOriginY(15), 880);
    EXPECT_EQ(doc.m_VORG.defaultVertOriginY, 880);
}

TEST(AlternateGlyphs, SinglesFirstThenSetsDuplicatesKept)
{
    CKivrelDoc doc;
    doc.AllocateGlyphRecords(300);
    // Glyph 50 gets 100 twice from the singles, then 200 and 201 from its set; the empty set of 60
    // adds nothing to its 70.
    doc.m_aaltSingles = {{50, 100}, {60, 70}, {50, 100}};
    doc.m_aaltAlternates = {{50, {200, 201}}, {60, {}}, {61, {62, 63}}};
    // Already there before the call, so it shows that attaching appends: 61 ends with 5, 62, 63.
    doc.m_CharData[61].m_Alternates = {5};
    doc.AttachAlternateGlyphs();
    EXPECT_EQ(doc.m_CharData[50].m_Alternates, (std::vector<uint16_t>{100, 100, 200, 201}));
    EXPECT_EQ(doc.m_CharData[60].m_Alternates, (std::vector<uint16_t>{70}));
    EXPECT_EQ(doc.m_CharData[61].m_Alternates, (std::vector<uint16_t>{5, 62, 63}));
    EXPECT_TRUE(doc.m_CharData[100].m_Alternates.empty());
}

TEST(AlternateGlyphs, GlyphsBeyondTheFontAreDropped)
{
    CKivrelDoc doc;
    doc.AllocateGlyphRecords(100);
    // Records exist for glyphs 0 to 99. A pair is dropped if either side lies outside, so of the
    // two targets of glyph 5, 100 goes and 99 stays.
    doc.m_aaltSingles = {{100, 5}, {5, 100}, {5, 99}, {0xFFFF, 1}};
    // A set is dropped whole when its own glyph is missing (150); otherwise only the members
    // outside the font go, and the rest keep their order.
    doc.m_aaltAlternates = {{150, {1, 2}}, {6, {1, 100, 2, 0xFFFF}}};
    doc.AttachAlternateGlyphs();
    EXPECT_EQ(doc.m_CharData[5].m_Alternates, (std::vector<uint16_t>{99}));
    EXPECT_EQ(doc.m_CharData[6].m_Alternates, (std::vector<uint16_t>{1, 2}));
    for (int g = 0; g < 100; ++g) {
        if (g != 5 && g != 6)
            EXPECT_TRUE(doc.m_CharData[g].m_Alternates.empty()) << g;
    }
}

} // namespace
