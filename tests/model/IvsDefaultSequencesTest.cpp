// The IVS index takes a default sequence's glyph from the cmap as the base's
// own glyph. Ordered format-12 groups are walked once; any other layout must
// still give what GetGlyphIndex gives for the base.

#include "formats/CmapLookup.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

namespace {

using Groups = std::vector<sfnt_cmap_Format12_Group>;

constexpr uint32_t kIvsFontGlyphs = 100;

// Selectors E0100 to E0102 over bases U+4E00 to U+4E20 and beyond: default ranges
// (some not mapped by the cmap, one onto a glyph beyond the font), and
// non-default mappings listed out of base order.
void FillIvsDoc(CKivrelDoc& doc, const Groups& groups)
{
    doc.m_FontFacts.numGlyphs = kIvsFontGlyphs;
    doc.m_cmap.slot12.present = true;
    doc.m_cmap.format12.groups = groups;
    doc.m_cmap.slot14.present = true;
    sfnt_cmap_Format14_VarSelectorRecords e0100;
    e0100.varSelector = 0xE0100;
    // The last range reaches past 24 bits: U+FFFFFF and 0x1000000.
    e0100.defaultUVS = {{0x4E01, 1}, {0x4E05, 0}, {0x4E10, 0}, {0xFFFFFF, 1}};
    e0100.nonDefaultUVS = {{0x4E00, 50}};
    sfnt_cmap_Format14_VarSelectorRecords e0101;
    e0101.varSelector = 0xE0101;
    e0101.defaultUVS = {{0x4E00, 0}, {0x4E20, 0}};
    e0101.nonDefaultUVS = {{0x4E10, 53}, {0x1000000, 57}, {0x4E01, 51}, {0x4E05, 52}, {0x4E20, 54}};
    sfnt_cmap_Format14_VarSelectorRecords e0102;
    e0102.varSelector = 0xE0102;
    e0102.nonDefaultUVS = {{0x4E02, 55}, {0x4E30, 56}};
    doc.m_cmap.format14.records = {e0100, e0101, e0102};
}

const Groups kOrdered = {{0x4E00, 0x4E02, 10}, {0x4E10, 0x4E10, 20}, {0x4E20, 0x4E21, 65534}};

TEST(IvsDefaultSequences, OrderedGroupsGiveEachBasesOwnGlyph)
{
    ASSERT_TRUE(Format12GroupsOrdered({0, 0, 0, 0, kOrdered}));
    CKivrelDoc doc;
    FillIvsDoc(doc, kOrdered);
    doc.BuildIVSIndex();
    auto entry = [](uint32_t base, std::vector<CIVSVariationSelectorInfo> selectors) {
        return CUnicodeIVS{base, std::move(selectors)};
    };
    // Per base: the sequences in subtable order, default before non-default
    // within a selector; U+4E30 and U+FFFFFF have one variant and are left out.
    const std::vector<CUnicodeIVS> expected = {
        entry(0x4E00, {{0xE0100, 50, 0}, {0xE0101, 10, 1}}),
        entry(0x4E01, {{0xE0100, 11, 1}, {0xE0101, 51, 0}}),
        entry(0x4E02, {{0xE0100, 12, 1}, {0xE0102, 55, 0}}),
        entry(0x4E05, {{0xE0100, kNoGlyph, 1}, {0xE0101, 52, 0}}),
        entry(0x4E10, {{0xE0100, 20, 1}, {0xE0101, 53, 0}}),
        entry(0x4E20, {{0xE0101, kNoGlyph, 1}, {0xE0101, 54, 0}}),
        entry(0x1000000, {{0xE0100, kNoGlyph, 1}, {0xE0101, 57, 0}}),
    };
    EXPECT_EQ(doc.m_UnicodeIVS, expected);
}

TEST(IvsDefaultSequences, AnyGroupLayoutMatchesTheLookup)
{
    const struct {
        const char* name;
        Groups groups;
        bool ordered;
    } cases[] = {
        {"ordered", kOrdered, true},
        {"reversed", {kOrdered[2], kOrdered[1], kOrdered[0]}, false},
        {"overlapping", {{0x4E00, 0x4E10, 30}, {0x4E05, 0x4E20, 40}}, false},
        {"touching", {{0x4E00, 0x4E05, 30}, {0x4E05, 0x4E20, 40}}, false},
        {"start after end", {{0x4E00, 0x4E02, 10}, {0x4E12, 0x4E10, 20}, {0x4E20, 0x4E21, 5}}, false},
        {"adjacent", {{0x4E00, 0x4E04, 60}, {0x4E05, 0x4E20, 70}}, true},
        {"empty", {}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format12GroupsOrdered({0, 0, 0, 0, c.groups}), c.ordered) << c.name;
        CKivrelDoc doc;
        FillIvsDoc(doc, c.groups);
        doc.BuildIVSIndex();
        EXPECT_EQ(doc.m_UnicodeIVS.size(), 7u) << c.name;
        for (const CUnicodeIVS& e : doc.m_UnicodeIVS) {
            for (const CIVSVariationSelectorInfo& variant : e.selectors) {
                if (variant.isDefault)
                    EXPECT_EQ(variant.glyph, doc.GetGlyphIndex(e.base, 0, CodeKind::Unicode, 0))
                        << c.name << " U+" << std::hex << e.base;
            }
        }
    }
}

} // namespace
