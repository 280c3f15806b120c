// The kerning and proportional-metrics stores of the document.

#include "model/CharData.h"
#include "model/KerningStores.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Reduces a store to its glyph column in store order, so a single comparison checks both which
// glyphs are present and how they are sorted.
std::vector<uint16_t> GlyphsOf(const std::vector<GPOS_palt>& store)
{
    std::vector<uint16_t> glyphs;
    for (const GPOS_palt& e : store)
        glyphs.push_back(e.glyph);
    return glyphs;
}

TEST(PaltStore, SetInsertsInOrderOrOverwrites)
{
    CKivrelDoc doc;
    // The result is the index at which the entry ends up, not a success flag. Glyph 500 enters an
    // empty store at 0, 0xFFF0 follows at 1, 7 takes 0 and moves both up, and 600 then lands at 2,
    // between 500 and 0xFFF0.
    EXPECT_EQ(doc.SetPalt({500, -10, -20}), 0);
    EXPECT_EQ(doc.SetPalt({0xFFF0, 1, 2}), 1);   // beyond every glyph: appended
    EXPECT_EQ(doc.SetPalt({7, 3, 4}), 0);        // before every glyph
    EXPECT_EQ(doc.SetPalt({600, 5, 6}), 2);      // in between
    EXPECT_EQ(GlyphsOf(doc.m_palt), (std::vector<uint16_t>{7, 500, 600, 0xFFF0}));

    // Glyph 500 moved to index 1 when 7 was inserted before it. Setting it again overwrites that
    // slot, so the size stays at four.
    EXPECT_EQ(doc.SetPalt({500, 30, 40}), 1);
    EXPECT_EQ(doc.m_palt.size(), 4u);
    GPOS_palt entry;
    ASSERT_TRUE(doc.GetPalt(500, entry));
    EXPECT_EQ(entry, (GPOS_palt{500, 30, 40}));
    EXPECT_EQ(doc.FindPaltIndex(0xFFF0), 3);
    // 501 would belong between 500 and 600. The -1 shows that the search wants an exact match and
    // does not hand back an insertion position.
    EXPECT_EQ(doc.FindPaltIndex(501), -1);
}

TEST(PaltStore, MissingEntriesAreLeftAlone)
{
    CKivrelDoc doc;
    EXPECT_EQ(doc.FindPaltIndex(1), -1);
    // The nines are a marker: a failed GetPalt must leave the caller's entry as it was.
    GPOS_palt entry{9, 9, 9};
    EXPECT_FALSE(doc.GetPalt(1, entry));
    EXPECT_EQ(entry, (GPOS_palt{9, 9, 9}));
    // The value setters need an existing entry and must not create one, which is why both stores
    // are still empty at the end.
    EXPECT_FALSE(doc.SetPaltValues(1, 5, 5));
    EXPECT_FALSE(doc.SetPaltAdvance(1, 5));
    EXPECT_FALSE(doc.RemovePalt(1));
    EXPECT_FALSE(doc.SetVpalPlacement(1, 5));
    EXPECT_TRUE(doc.m_palt.empty());
    EXPECT_TRUE(doc.m_vpal.empty());
}

TEST(PaltStore, ZeroValuesStillCountAsAnEntryUntilRemoved)
{
    CKivrelDoc doc;
    doc.SetPalt({42, 0, 0});
    // Presence of the entry decides, not its values, so an adjustment of 0, 0 still counts. The
    // same glyph stays absent from the vertical store.
    EXPECT_TRUE(doc.HasPalt(42));
    EXPECT_FALSE(doc.HasVpal(42));
    EXPECT_TRUE(doc.RemovePalt(42));
    EXPECT_FALSE(doc.HasPalt(42));
}

TEST(VpalStore, ValueSettersChangeOnlyTheirFields)
{
    CKivrelDoc doc;
    doc.SetVpal({10, 1, 2});
    EXPECT_TRUE(doc.SetVpalPlacement(10, 7));
    EXPECT_TRUE(doc.SetVpalAdvance(10, 8));
    GPOS_vpal entry;
    ASSERT_TRUE(doc.GetVpal(10, entry));
    EXPECT_EQ(entry, (GPOS_vpal{10, 7, 8}));
    EXPECT_TRUE(doc.SetVpalValues(10, -1, -2));
    // The same glyph now sits in both stores. Changing its horizontal advance from 4 to 9 must
    // leave the vertical entry at -1, -2.
    doc.SetPalt({10, 3, 4});
    EXPECT_TRUE(doc.SetPaltAdvance(10, 9));
    ASSERT_TRUE(doc.GetVpal(10, entry));
    EXPECT_EQ(entry, (GPOS_vpal{10, -1, -2}));
    ASSERT_TRUE(doc.GetPalt(10, entry));
    EXPECT_EQ(entry, (GPOS_palt{10, 3, 9}));
}

TEST(PaltStore, FindsTheFirstOfDuplicateEntries)
{
    CKivrelDoc doc;
    // Assigned directly, because SetPalt would overwrite glyph 5 instead of adding a second one.
    // Both the search and the setter must then settle on index 1, leaving {5, 2, 2} at index 2
    // untouched.
    doc.m_palt = {{1, 0, 0}, {5, 1, 1}, {5, 2, 2}, {9, 0, 0}};
    EXPECT_EQ(doc.FindPaltIndex(5), 1);
    EXPECT_EQ(doc.SetPalt({5, 3, 3}), 1);
    EXPECT_EQ(doc.m_palt[2], (GPOS_palt{5, 2, 2}));
}

TEST(KernStore, PairsAreSetReplacedAndRemovedPerFirstGlyph)
{
    CKivrelDoc doc;
    const std::vector<GPOS_kern2> pairs{{5, 10}, {7, -20}};
    // The first glyphs are set in the order 30, 3, 20 and must be stored as 3, 20, 30, which puts
    // 30 at index 2.
    doc.SetKernPairs(30, pairs);
    doc.SetKernPairs(3, {{4, 1}});
    // An empty pair list still makes an entry of its own; it goes away through RemoveKernPairs,
    // further down.
    doc.SetKernPairs(20, {});
    ASSERT_EQ(doc.m_kern.size(), 3u);
    EXPECT_EQ(doc.m_kern[0].first, 3);
    EXPECT_EQ(doc.m_kern[1].first, 20);
    EXPECT_TRUE(doc.m_kern[1].pairs.empty());
    EXPECT_EQ(doc.FindKernIndex(30), 2);

    // The {99, 99} pair shows what the getter does to its output: a miss keeps it, a hit replaces
    // the whole vector instead of appending.
    std::vector<GPOS_kern2> out{{99, 99}};
    EXPECT_FALSE(doc.GetKernPairs(31, out));
    EXPECT_EQ(out, (std::vector<GPOS_kern2>{{99, 99}}));
    ASSERT_TRUE(doc.GetKernPairs(30, out));
    EXPECT_EQ(out, pairs);

    // The new list replaces the old one as a whole, so the pairs with 5 and 7 are gone, and a pair
    // of value 0 is kept.
    doc.SetKernPairs(30, {{6, 0}});
    ASSERT_TRUE(doc.GetKernPairs(30, out));
    EXPECT_EQ(out, (std::vector<GPOS_kern2>{{6, 0}}));
    EXPECT_EQ(doc.m_kern.size(), 3u);

    EXPECT_TRUE(doc.RemoveKernPairs(20));
    EXPECT_FALSE(doc.RemoveKernPairs(20));
    EXPECT_EQ(doc.FindKernIndex(20), -1);
    EXPECT_EQ(doc.m_kern.size(), 2u);
    EXPECT_TRUE(doc.m_vkrn.empty());
}

TEST(KernStore, VerticalPairsAreAStoreOfTheirOwn)
{
    CKivrelDoc doc;
    doc.SetVkrnPairs(8, {{9, -50}});
    std::vector<GPOS_vkrn2> out;
    EXPECT_TRUE(doc.GetVkrnPairs(8, out));
    // Glyph 8 has vertical pairs alone, so the horizontal getter has to miss it.
    EXPECT_FALSE(doc.GetKernPairs(8, out));
    EXPECT_EQ(doc.FindVkrnIndex(8), 0);
    EXPECT_TRUE(doc.RemoveVkrnPairs(8));
}

TEST(FlatPairs, SortedAndGroupedByFirstGlyph)
{
    // The order is by first glyph, then by second: {3, 5} comes before {3, 7}. 0xFFFF must come
    // last, which a signed 16-bit comparison would get wrong.
    std::vector<KernFlatData> flat{{4, 5, 0}, {3, 7, -20}, {0xFFFF, 1, 1}, {3, 5, 10}};
    SortKernFlatData(flat);
    EXPECT_EQ(flat, (std::vector<KernFlatData>{{3, 5, 10}, {3, 7, -20}, {4, 5, 0}, {0xFFFF, 1, 1}}));

    // The entry for glyph 1 is left over on purpose: it must be missing afterwards, since building
    // replaces the store. An empty flat list therefore empties it too.
    std::vector<GPOS_kern> store{{1, {{2, 3}}}};
    BuildPairStoreFromFlat(flat, store);
    const std::vector<GPOS_kern> expected{{3, {{5, 10}, {7, -20}}}, {4, {{5, 0}}}, {0xFFFF, {{1, 1}}}};
    EXPECT_EQ(store, expected);

    BuildPairStoreFromFlat({}, store);
    EXPECT_TRUE(store.empty());
}

TEST(FlatPairs, DuplicatePairsBothStay)
{
    std::vector<GPOS_kern> store;
    BuildPairStoreFromFlat({{3, 5, 10}, {3, 5, 20}}, store);
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].pairs.size(), 2u);
}

TEST(FlatPairs, GposDataSortsByGlyphUnsigned)
{
    // Read as signed 16-bit numbers, 0x8000 would be -32768 and sort first.
    std::vector<GPOS_data> data{{0x8000, 1}, {2, 2}, {0x7FFF, 3}};
    SortGposData(data);
    EXPECT_EQ(data[0].glyph, 2);
    EXPECT_EQ(data[1].glyph, 0x7FFF);
    EXPECT_EQ(data[2].glyph, 0x8000);
}

TEST(NarrowCodes, TableHoldsItsRangesAndCodes)
{
    const auto& ranges = NarrowCodeRanges();
    EXPECT_EQ(ranges.size(), 153u);
    // Both ends of a range are included, hence the + 1. The total catches a shifted bound that
    // leaves the number of ranges unchanged.
    const int codes = std::accumulate(ranges.begin(), ranges.end(), 0,
                                      [](int sum, const CodeRange& r) { return sum + r.last - r.first + 1; });
    EXPECT_EQ(codes, 13563);
    // Ranges must ascend with at least one code between neighbours. After the range ending at
    // 0x7E, the next may start at 0x80 but not at 0x7F, where the two would have to be one range.
    for (size_t i = 1; i < ranges.size(); ++i)
        EXPECT_GT(ranges[i].first, ranges[i - 1].last + 1) << i;

    // Several cases sit on both sides of a range's edge, such as 0x1F and 0x20. 0x10020 ends in
    // 0x0020, which is narrow, so cutting the code to 16 bits would give the wrong answer.
    const struct {
        uint32_t code;
        bool narrow;
    } cases[] = {{0x1F, false}, {0x20, true}, {0x7E, true}, {0x7F, false}, {0x3042, false},
                 {0x2191, false}, {0x2194, true}, {0xFF61, true}, {0xFF01, false}, {0xFFFD, true},
                 {0xFFFE, false}, {0x10020, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNarrowCode(c.code), c.narrow) << std::hex << c.code;
}

// Who may carry proportional metrics, by font kind (a Japanese font keyed in
// Adobe-Japan1).
class ProportionalRules : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a changed font kind or flag does not carry
    // over.
    void SetUp() override
    {
        doc.m_FontFacts.hasGpos = true;
        doc.m_FontFacts.cffRosAdobeJapan1 = true;
        doc.m_FontFacts.numGlyphs = 20000;
        doc.AllocateGlyphRecords(20000);
    }
    CKivrelDoc doc;
};

TEST_F(ProportionalRules, NothingWithoutAGposTable)
{
    doc.m_FontFacts.hasGpos = false;
    for (const int kind : {0, 1, 2, 3, 4, 5}) {
        doc.m_FontKind = kind;
        EXPECT_FALSE(doc.CanHavePalt(1000)) << kind;
        EXPECT_FALSE(doc.CanHaveVpal(1000)) << kind;
    }
}

TEST_F(ProportionalRules, ByFontKind)
{
    // Glyph 5 gets the flag and glyph 6 does not. In the Kana and Identity rows that difference
    // decides palt, while vpal is allowed for both.
    doc.m_CharData[5].m_Flags |= CharFlag::FixedWidth;
    const struct {
        int kind;
        uint16_t glyph;
        bool palt;
        bool vpal;
    } cases[] = {
        {FontKind::Japanese, 1000, true, true},   // full-width kanji CID
        {FontKind::Japanese, 100, false, false},  // proportional Latin CID
        {FontKind::Japanese, 9000, false, false}, // pre-rotated CID
        {FontKind::Latin, 1000, false, false},
        {FontKind::Symbol, 1000, false, false},
        {FontKind::Gaiji, 100, true, true},
        {FontKind::Kana, 5, true, true},
        {FontKind::Kana, 6, false, true},         // not fixed width
        {FontKind::Kana, 30000, false, true},     // beyond the glyph records
        {FontKind::Identity, 5, true, true},      // no code, no vertical form of U+3042
        {FontKind::Identity, 6, false, true},
    };
    for (const auto& c : cases) {
        doc.m_FontKind = c.kind;
        EXPECT_EQ(doc.CanHavePalt(c.glyph), c.palt) << c.kind << " " << c.glyph;
        EXPECT_EQ(doc.CanHaveVpal(c.glyph), c.vpal) << c.kind << " " << c.glyph;
    }
}

TEST_F(ProportionalRules, IdentityFontsRefuseVerticalMetricsForNarrowCodes)
{
    doc.m_FontKind = FontKind::Identity;
    // With codes assigned, the Identity answer follows the code: 0x41 refuses vertical metrics and
    // 0x3042 allows them.
    doc.m_pGlyphToUnicode.assign(20000, 0);
    doc.m_pGlyphToUnicode[1] = 0x41;     // narrow
    doc.m_pGlyphToUnicode[2] = 0x3042;   // full-width
    doc.m_pGlyphToUnicode[3] = 0x20B9F;  // beyond the BMP
    EXPECT_FALSE(doc.CanHaveVpal(1));
    EXPECT_TRUE(doc.CanHaveVpal(2));
    EXPECT_TRUE(doc.CanHaveVpal(3));
}

} // namespace
