/*
 * Checks the document's index of variation sequences, which AddIVSEntry fills and GetIVSSelectors
 * and IsDefaultVariation read. The index holds one entry per base character in ascending order,
 * and each entry keeps its variants in the order they were added. The tests build it by direct
 * calls on an empty document, so no font is loaded.
 */
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<uint32_t> SelectorsOf(const std::vector<CIVSVariationSelectorInfo>& variants)
{
    std::vector<uint32_t> selectors;
    for (const CIVSVariationSelectorInfo& variant : variants)
        selectors.push_back(variant.selector);
    return selectors;
}

TEST(IvsIndex, KeepsBasesSortedAndVariantsInCallOrder)
{
    CKivrelDoc doc;
    doc.AddIVSEntry(0x8FBB, 0xE0100, 100, 1);
    doc.AddIVSEntry(0x5026, 0xE0100, 200, 0);
    doc.AddIVSEntry(0x8FBB, 0xE0101, 101, 0);

    ASSERT_EQ(doc.m_UnicodeIVS.size(), 2u);
    EXPECT_EQ(doc.m_UnicodeIVS[0].base, 0x5026u);
    EXPECT_EQ(doc.m_UnicodeIVS[1].base, 0x8FBBu);
    EXPECT_EQ(SelectorsOf(doc.m_UnicodeIVS[1].selectors), (std::vector<uint32_t>{0xE0100, 0xE0101}));

    std::vector<CIVSVariationSelectorInfo> variants;
    ASSERT_TRUE(doc.GetIVSSelectors(0x8FBB, variants));
    // Each variant reads as selector, glyph and default flag, in the order the last three
    // arguments were passed.
    const std::vector<CIVSVariationSelectorInfo> expected{{0xE0100, 100, 1}, {0xE0101, 101, 0}};
    EXPECT_EQ(variants, expected);
}

TEST(IvsIndex, VariantsAreNotReorderedBySelectorAndDuplicatesStay)
{
    CKivrelDoc doc;
    doc.AddIVSEntry(0x845B, 0xE0101, 1, 0);
    doc.AddIVSEntry(0x845B, 0xE0100, 2, 1);
    doc.AddIVSEntry(0x845B, 0xE0101, 3, 1);

    std::vector<CIVSVariationSelectorInfo> variants;
    ASSERT_TRUE(doc.GetIVSSelectors(0x845B, variants));
    EXPECT_EQ(SelectorsOf(variants), (std::vector<uint32_t>{0xE0101, 0xE0100, 0xE0101}));
    // The first of the duplicated selectors decides.
    EXPECT_EQ(doc.IsDefaultVariation(0x845B, 0xE0101), 0);
}

TEST(IvsIndex, GlyphIsZeroExtendedFrom16Bits)
{
    CKivrelDoc doc;
    doc.AddIVSEntry(0x4E08, 0xFE00, 0xFFFF, 0);
    // A glyph widened as a signed 16-bit value would come out as 0xFFFFFFFF here.
    EXPECT_EQ(doc.m_UnicodeIVS[0].selectors[0].glyph, 0x0000FFFFu);
}

TEST(IvsIndex, MissLeavesCallersArrayUnchanged)
{
    // A recognisable entry put in beforehand shows that a miss neither clears the array nor
    // appends to it.
    const std::vector<CIVSVariationSelectorInfo> before{{0xFE00, 7, 1}};
    std::vector<CIVSVariationSelectorInfo> variants = before;

    CKivrelDoc empty;
    EXPECT_FALSE(empty.GetIVSSelectors(0x8FBB, variants));
    EXPECT_EQ(variants, before);

    CKivrelDoc doc;
    doc.AddIVSEntry(0x5026, 0xE0100, 1, 0);
    doc.AddIVSEntry(0x8FBB, 0xE0100, 2, 0);
    // The bases probe each place a search can miss: below the first entry, just under it, between
    // the two, just past the last, and the largest value.
    for (uint32_t base : {0u, 0x5025u, 0x6000u, 0x8FBCu, 0xFFFFFFFFu})
        EXPECT_FALSE(doc.GetIVSSelectors(base, variants)) << base;
    EXPECT_EQ(variants, before);
}

TEST(IvsIndex, IsDefaultVariationReadsTheFlagOfTheMatchingSelector)
{
    CKivrelDoc doc;
    doc.AddIVSEntry(0x8FBB, 0xE0100, 100, 1);
    doc.AddIVSEntry(0x8FBB, 0xE0101, 101, 0);

    EXPECT_EQ(doc.IsDefaultVariation(0x8FBB, 0xE0100), 1);
    EXPECT_EQ(doc.IsDefaultVariation(0x8FBB, 0xE0101), 0);
    // The answer 0 has two meanings: a sequence marked as non-default, or one the index does not
    // hold. Callers who must tell them apart need GetIVSSelectors.
    EXPECT_EQ(doc.IsDefaultVariation(0x8FBB, 0xE0102), 0);
    EXPECT_EQ(doc.IsDefaultVariation(0x5026, 0xE0100), 0);
    EXPECT_EQ(CKivrelDoc().IsDefaultVariation(0x8FBB, 0xE0100), 0);
}

TEST(IvsIndex, StaysStrictlyAscendingWhateverTheOrderOfCalls)
{
    CKivrelDoc doc;
    std::mt19937 random(14);
    // The range has 129 bases for 500 calls, so many calls must hit a base that is already there
    // and add to its entry. The fixed seed makes the run repeatable.
    std::uniform_int_distribution<uint32_t> bases(0x3400, 0x3480);
    size_t calls = 0;
    for (; calls < 500; ++calls)
        doc.AddIVSEntry(bases(random), 0xE0100, static_cast<uint16_t>(calls), 0);
    // The largest and smallest 32-bit values come last, so they must be inserted at the two ends
    // of a filled index.
    doc.AddIVSEntry(0xFFFFFFFFu, 0xFE00, 1, 0);
    doc.AddIVSEntry(0, 0xFE00, 2, 0);
    calls += 2;

    size_t variants = 0;
    for (size_t i = 0; i < doc.m_UnicodeIVS.size(); ++i) {
        if (i > 0)
            EXPECT_LT(doc.m_UnicodeIVS[i - 1].base, doc.m_UnicodeIVS[i].base);
        variants += doc.m_UnicodeIVS[i].selectors.size();
    }
    // Every call must leave one variant, 502 in all; a lost or merged duplicate would lower the
    // sum.
    EXPECT_EQ(variants, calls);
    EXPECT_EQ(doc.m_UnicodeIVS.front().base, 0u);
    EXPECT_EQ(doc.m_UnicodeIVS.back().base, 0xFFFFFFFFu);
}

} // namespace
