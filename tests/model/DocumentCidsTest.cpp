// What a glyph of the open font is to another face: the font's collection
// and each glyph's CID from the charset of the file it was read from, as
// fontTools lists the glyph order; nothing for a font not CID-keyed.

#include "model/DocumentCids.h"

#include "formats/CidAttribute.h"
#include "formats/CmapLookup.h"
#include "formats/VerticalFormsBuiltIn.h"
#include "model/KerningStores.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace {

TEST(DocumentCids, EachGlyphsCidIsReadFromTheCharset)
{
    const struct {
        const char* file;
        const char* ordering; // empty: not CID-keyed
        std::vector<std::pair<uint16_t, uint16_t>> glyphCids;
        size_t count;
    } cases[] = {
        {"aj1-small.otf", "Japan1", {{1, 1}, {843, 843}, {15982, 15982}}, 15983},
        {"aj1-subset.otf", "Japan1", {{1, 34}, {2, 634}, {3, 843}, {6, 1200}, {7, 7887}, {9, 13698}}, 11},
        {"aj1-upto999.otf", "Japan1", {{999, 999}, {1000, 1100}, {1100, 1200}}, 1225},
        {"kana.otf", "Japan1", {{1, 633}}, 214},
        {"identity.otf", "Identity", {{1, 1}}, 122},
        {"named-japanese.otf", "", {}, 0},
        {"latin-253.otf", "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(c.file)));
        const CharacterCollection collection = DocumentCollection(doc);
        EXPECT_EQ(collection.ordering, QString::fromLatin1(c.ordering));
        EXPECT_EQ(collection.registry, QString::fromLatin1(*c.ordering ? "Adobe" : ""));
        const std::vector<uint16_t> cids = DocumentGlyphCids(doc);
        ASSERT_EQ(cids.size(), c.count);
        for (const auto& [glyph, cid] : c.glyphCids)
            EXPECT_EQ(cids[glyph], cid) << "glyph " << glyph;
    }
}

} // namespace

// What the Adobe-Japan1 collection says of a glyph (its width class, a
// rotated form, a built-in vertical form) follows its CID. A font cut from
// another keeps its CIDs while its glyph numbers run 0, 1, 2…, so each of its
// glyphs must answer as the whole font's glyph of the same CID does.
TEST(DocumentCids, WhatTheCollectionSaysOfAGlyphFollowsItsCid)
{
    CKivrelDoc whole;
    whole.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(whole.LoadFontFile(FixturePath("aj1-small.otf")));
    ASSERT_TRUE(whole.GlyphsAreTheirCids());
    const auto cidOf = [](const CKivrelDoc& doc, uint16_t glyph) {
        return glyph == kNoGlyph ? uint32_t(kNoGlyph) : uint32_t(doc.CidOfGlyph(glyph));
    };
    for (const char* file : {"aj1-subset.otf", "aj1-subset-nolayout.otf", "aj1-upto999.otf"}) {
        SCOPED_TRACE(file);
        CKivrelDoc cut;
        cut.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(cut.LoadFontFile(FixturePath(file)));
        ASSERT_EQ(cut.m_FontKind, whole.m_FontKind);
        ASSERT_FALSE(cut.GlyphsAreNumberedByCid());
        for (uint16_t glyph = 0; glyph < cut.m_CharData.size(); ++glyph) {
            const uint16_t cid = cut.CidOfGlyph(glyph);
            SCOPED_TRACE(testing::Message() << "glyph " << glyph << ", CID " << cid);
            // As a glyph's window shows it.
            cut.RefreshCharMetrics(glyph, cut.GetAdvanceWidth(glyph));
            whole.RefreshCharMetrics(cid, whole.GetAdvanceWidth(cid));
            constexpr uint16_t kCollectionFlags = CharFlag::FixedWidth | CharFlag::PreRotated;
            EXPECT_EQ(cut.m_CharData[glyph].m_Flags & kCollectionFlags, whole.m_CharData[cid].m_Flags & kCollectionFlags);
            EXPECT_EQ(cut.CanHavePalt(glyph), whole.CanHavePalt(cid));
            EXPECT_EQ(cut.IsVerticalProportionalGlyph(glyph), whole.IsVerticalProportionalGlyph(cid));
            // A vertical form the cut kept is the whole font's form of the CID.
            const auto keptOrNone = [&](uint16_t wholeForm) {
                return wholeForm == kNoGlyph || cut.GlyphOfCid(wholeForm) == kNoGlyph ? uint32_t(kNoGlyph)
                                                                                       : uint32_t(wholeForm);
            };
            const uint16_t wholeVertical = whole.GetVertGlyph(cid);
            EXPECT_EQ(cidOf(cut, cut.GetVertGlyph(glyph)), keptOrNone(wholeVertical));
            // vpal is for a glyph with no vertical form: only where the cut
            // kept the form, or there is none, do the two fonts agree.
            if (keptOrNone(wholeVertical) == wholeVertical || wholeVertical == kNoGlyph)
                EXPECT_EQ(cut.CanHaveVpal(glyph), whole.CanHaveVpal(cid));
            EXPECT_EQ(cidOf(cut, cut.GetVrt2Glyph(glyph)), keptOrNone(whole.GetVrt2Glyph(cid)));
        }
    }
}

// The built-in forms answer a font cut with no layout features by CID: its
// 、 (CID 634) stands vertically as its glyph of CID 7887.
TEST(DocumentCids, TheBuiltInVerticalFormsGoThroughTheCharset)
{
    CKivrelDoc cut;
    cut.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(cut.LoadFontFile(FixturePath("aj1-subset-nolayout.otf")));
    const uint16_t comma = cut.GlyphOfCid(634);
    const uint16_t verticalComma = cut.GlyphOfCid(7887);
    ASSERT_NE(comma, kNoGlyph);
    ASSERT_NE(verticalComma, kNoGlyph);
    EXPECT_EQ(cut.GetVertGlyph(comma), verticalComma);
    EXPECT_EQ(cut.GetHorizontalFromVert(verticalComma), comma);
}

// What Adobe-Japan1 says of a CID (its width class, rotated and vertical
// forms, the proportional vertical kana, full width for palt and vpal)
// holds for the fonts of that collection alone. Every font here is a
// Japanese font to the editor (it maps あ and 一) without layout features,
// so that only Adobe-Japan1's tables could give its glyphs vertical forms;
// the fonts of the other keyings number other characters by the CIDs those
// tables name (34 rotated as 8753, 634 upright as 7887, 8720 and 8753
// pre-rotated, 16000 vertical proportional), and their glyphs are as wide
// as their characters, as an Identity-ordered font's are.
TEST(DocumentCids, AdobeJapan1sTablesAnswerForItsFontsAlone)
{
    const struct {
        const char* kind;
        const char* file;
        bool adobeJapan1;
    } cases[] = {
        {"Adobe-Japan1, glyph = CID", "aj1-nolayout.otf", true},
        {"Adobe-Japan1 cut", "aj1-subset-nolayout.otf", true},
        {"Identity cut of Noto Sans CJK JP", "noto-identity-cut.otf", false},
        {"Adobe-GB1, glyph = CID", "gb1-bycid.otf", false},
        {"Adobe-GB1 cut", "gb1-cut.otf", false},
        {"Adobe-Korea1 cut", "korea1-cut.otf", false},
        {"name-keyed", "named-japanese.otf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(c.file)));
        ASSERT_EQ(doc.m_FontKind, FontKind::Japanese);
        EXPECT_EQ(doc.UsesAdobeJapan1Tables(), c.adobeJapan1);
        // The collection's form of the glyph's CID, where the font has it.
        const auto formInTable = [&](std::span<const CLMT_vert> table, uint16_t cid) {
            const auto row = std::find_if(table.begin(), table.end(), [cid](const CLMT_vert& r) { return r.horizontal == cid; });
            return c.adobeJapan1 && row != table.end() ? doc.GlyphOfCid(row->vertical) : kNoGlyph;
        };
        int answered = 0;
        for (uint16_t glyph = 0; glyph < doc.m_CharData.size(); ++glyph) {
            const uint16_t cid = doc.CidOfGlyph(glyph);
            SCOPED_TRACE(testing::Message() << "glyph " << glyph << ", CID " << cid);
            doc.RefreshCharMetrics(glyph, doc.GetAdvanceWidth(glyph));
            const uint16_t flags = doc.m_CharData[glyph].m_Flags;
            const uint16_t vrt2 = doc.GetVrt2Glyph(glyph);
            EXPECT_EQ(doc.GetVertGlyph(glyph), formInTable(BuiltInVertForms(), cid));
            EXPECT_EQ(vrt2, formInTable(BuiltInVrt2Forms(), cid));
            EXPECT_EQ((flags & CharFlag::PreRotated) != 0, c.adobeJapan1 && CCIDAttribute::IsRotated(cid));
            EXPECT_EQ(doc.IsVerticalProportionalGlyph(glyph), c.adobeJapan1 && CCIDAttribute::IsVerticalProportional(cid));
            const bool hasGpos = doc.m_FontFacts.hasGpos;
            if (c.adobeJapan1) {
                EXPECT_EQ((flags & CharFlag::FixedWidth) != 0, !CCIDAttribute::IsProportional(cid));
                EXPECT_EQ(doc.CanHavePalt(glyph), hasGpos && CCIDAttribute::IsFullWidth(cid) && !doc.IsVerticalFormGlyph(glyph));
            } else if (const uint32_t code = doc.GlyphToUnicode(glyph); code != 0) {
                EXPECT_FALSE(doc.IsVerticalFormGlyph(glyph));
                const bool narrow = IsNarrowCode(code);
                EXPECT_EQ((flags & CharFlag::FixedWidth) != 0, !narrow) << std::hex << code;
                EXPECT_EQ(doc.CanHavePalt(glyph), hasGpos && !narrow) << std::hex << code;
                EXPECT_EQ(doc.CanHaveVpal(glyph), hasGpos && !narrow) << std::hex << code;
            }
            answered += vrt2 != kNoGlyph || (flags & CharFlag::PreRotated) != 0 || doc.IsVerticalProportionalGlyph(glyph);
        }
        // The Adobe-Japan1 fonts hold glyphs the tables speak of.
        EXPECT_EQ(answered > 0, c.adobeJapan1);
    }
}
