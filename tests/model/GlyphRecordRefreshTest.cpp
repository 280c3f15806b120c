// A glyph record's metric copies, flags and vertical origin refreshed from
// the font, its bounding box, and point deletion through the document.

#include "formats/CidAttribute.h"
#include "geometry/PointDeletion.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

namespace {

// Refreshes glyph records from font tables and checks the copied advance, flags, vertical origin
// and proportional metrics, then bounding boxes and point deletion. The fixture fills the tables
// by hand for a font whose glyph ids are CIDs, so a test picks a glyph for the class its CID
// belongs to. Tests give the glyph an outline where the origin depends on it, change the font's
// facts if needed, refresh, and read the record. Refreshing adds to a record's flags without
// clearing them, so each new combination needs fresh records.
constexpr int kNumGlyphs = 16000;
constexpr int16_t kTopSideBearing = 50;

// An Adobe-Japan1 font (glyph id = CID): ascent 880, every top side bearing
// 50, VORG records for CIDs 1001 (900) and 15976 (860).
class RecordRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.m_FontKind = FontKind::Japanese;
        doc.m_FontFacts.cffRosAdobeJapan1 = true;
        doc.m_Ascent = 880;
        doc.AllocateGlyphRecords(kNumGlyphs);
        doc.m_hmtx.hMetrics.assign(kNumGlyphs, {1000, 0});
        doc.m_vmtx.vMetrics.assign(kNumGlyphs, {1000, kTopSideBearing});
        doc.m_VORG.vertOriginYMetrics = {{1001, 900}, {15976, 860}};
        doc.m_VORG.numVertOriginYMetrics = 2;
    }

    // Sets the record's m_yMax along with the points, so the stored top and the outline agree
    // before a refresh.
    void GiveOutline(uint16_t glyph, int16_t yMax)
    {
        CCharData& record = doc.m_CharData[glyph];
        record.m_Outline = {CGlyphPoint(0, 0, 0x0101), CGlyphPoint(500, yMax, 0x0001), CGlyphPoint(0, yMax, 0x0201)};
        record.m_yMax = yMax;
    }

    CKivrelDoc doc;
};

TEST_F(RecordRefresh, FlagsAndVerticalOriginOfJapaneseGlyphs)
{
    struct Case {
        const char* what;
        uint16_t glyph;
        bool outline;
        uint16_t flags;
        int16_t vertOrigin;
        uint8_t ownVertOrigin;
    };
    // An own origin comes from a VORG record first: 15976 has an outline too, but takes 860 and
    // not 50 + 800. Without a record, a vertical proportional glyph adds its bearing to the
    // outline's top, 50 + 800 = 850, or to the ascent when it has no outline, 50 + 880 = 930.
    // Other glyphs take the ascent, 880, even with an outline.
    const Case cases[] = {
        {"full width", 1000, true, CharFlag::FixedWidth, 880, 0},
        {"proportional", 100, true, 0, 880, 0},
        {"pre-rotated", 8800, true, CharFlag::FixedWidth | CharFlag::PreRotated, 880, 0},
        {"VORG record", 1001, true, CharFlag::FixedWidth, 900, 1},
        {"vertical proportional with VORG record", 15976, true, CharFlag::FixedWidth, 860, 1},
        {"vertical proportional from its outline", 15977, true, CharFlag::FixedWidth, kTopSideBearing + 800, 1},
        {"vertical proportional without outline", 15978, false, CharFlag::FixedWidth, kTopSideBearing + 880, 1},
    };
    for (const Case& c : cases) {
        if (c.outline)
            GiveOutline(c.glyph, 800);
        // The record's advance is the one passed in, 640, and not the 1000 held in hmtx.
        doc.RefreshCharMetrics(c.glyph, 640);
        const CCharData& record = doc.m_CharData[c.glyph];
        EXPECT_EQ(record.m_AdvanceWidth, 640) << c.what;
        EXPECT_EQ(record.m_Flags, c.flags) << c.what;
        EXPECT_EQ(record.m_VertOriginY, c.vertOrigin) << c.what;
        EXPECT_EQ(record.m_bOwnVertOrigin, c.ownVertOrigin) << c.what;
    }
}

TEST_F(RecordRefresh, FlagsAreOnlyEverAdded)
{
    // CID 100 is proportional and earns no flag by itself, so both flags found afterwards are the
    // ones set here.
    doc.m_CharData[100].m_Flags = CharFlag::HasVerticalForm | CharFlag::FixedWidth;
    doc.RefreshCharMetrics(100, 500);
    EXPECT_EQ(doc.m_CharData[100].m_Flags, CharFlag::HasVerticalForm | CharFlag::FixedWidth);
}

TEST_F(RecordRefresh, FixedWidthByFontKind)
{
    struct Case {
        int fontKind;
        bool monospaced;
        uint32_t code; // the glyph's Unicode code, for identity-ordered fonts
        uint16_t flags;
    };
    const Case cases[] = {
        {FontKind::Latin, false, 0, 0},
        {FontKind::Symbol, false, 0, 0},
        {FontKind::Latin, true, 0, CharFlag::FixedWidth},
        {FontKind::Japanese, true, 0, CharFlag::FixedWidth}, // monospaced: no pre-rotated flag either
        {FontKind::Kana, false, 0, CharFlag::FixedWidth},
        {FontKind::Gaiji, false, 0, CharFlag::FixedWidth},
        {FontKind::Identity, false, 0x4E00, CharFlag::FixedWidth},
        {FontKind::Identity, false, 'A', 0}, // a narrow code
    };
    constexpr uint16_t kGlyph = 8800; // a pre-rotated CID
    for (const Case& c : cases) {
        // Fresh records for every case: flags are only added, so FixedWidth from one case would
        // otherwise remain in the next, and the last one, which expects none, would fail.
        SetUp();
        doc.m_FontKind = c.fontKind;
        doc.m_bMonospaced = c.monospaced;
        // Fills the reverse map directly in place of building it from a cmap. All other glyphs
        // have code 0, and the identity cases differ only in this glyph's code.
        doc.m_pGlyphToUnicode.assign(kNumGlyphs, 0);
        doc.m_pGlyphToUnicode[kGlyph] = c.code;
        doc.RefreshCharFlags(kGlyph);
        EXPECT_EQ(doc.m_CharData[kGlyph].m_Flags, c.flags) << c.fontKind << " " << c.code;
    }
}

TEST_F(RecordRefresh, IdentityFontsTakeTheVerticalOriginFromTheOutline)
{
    doc.m_FontKind = FontKind::Identity;
    GiveOutline(1001, 700);
    doc.RefreshCharMetrics(1001, 1000);
    // Glyph 1001 has a VORG record of 900, but this kind of font does not use it: the origin is
    // the bearing plus the outline's top, 50 + 700 = 750.
    EXPECT_EQ(doc.m_CharData[1001].m_VertOriginY, kTopSideBearing + 700);
    // Without a vertical form of U+3042 no glyph has a vertical origin of its own.
    EXPECT_EQ(doc.m_CharData[1001].m_bOwnVertOrigin, 0);
}

TEST_F(RecordRefresh, ProportionalMetricsAreCopiedWhenTheStoresHaveThem)
{
    // Each entry is a glyph, its placement and its advance. Only glyph 100 is in the stores.
    doc.SetPalt({100, -20, -40});
    doc.SetVpal({100, 30, -60});
    // Glyph 101 starts with values left from before, to show what a refresh does when the stores
    // have nothing for it.
    CCharData& without = doc.m_CharData[101];
    without.m_PaltPlacement = 7;
    without.m_bHasPalt = 1;

    doc.RefreshCharMetrics(100, 1000);
    doc.RefreshCharMetrics(101, 1000);
    const CCharData& with = doc.m_CharData[100];
    EXPECT_EQ(with.m_bHasPalt, 1);
    EXPECT_EQ(with.m_PaltPlacement, -20);
    EXPECT_EQ(with.m_PaltAdvance, -40);
    EXPECT_EQ(with.m_bHasVpal, 1);
    EXPECT_EQ(with.m_VpalPlacement, 30);
    EXPECT_EQ(with.m_VpalAdvance, -60);
    EXPECT_EQ(without.m_bHasPalt, 0);
    // Only the flag is cleared and the old placement stays, so code reading a record has to look
    // at the flag before the number.
    EXPECT_EQ(without.m_PaltPlacement, 7);
}

TEST(GlyphBBox, SkipsThePointsLeftOutOfTheBox)
{
    constexpr uint16_t kOut = PointFlag::OutsideBBox;
    struct Case {
        const char* what;
        std::vector<CGlyphPoint> outline;
        bool counted;
        std::array<int, 4> box; // xMin, yMin, xMax, yMax
    };
    // In the mixed case (-500, 5000) is skipped while the unflagged (300, -40) counts, which gives
    // 10, -40, 300, 600. The last case sits on the limits of int16_t, so a point there must still
    // count even when it equals the value a search for the minimum or maximum would start from.
    const Case cases[] = {
        {"empty", {}, false, {0, 0, 0, 0}},
        {"only left-out points", {CGlyphPoint(10, 20, 0x0101 | kOut), CGlyphPoint(-5, 900, 0x0201 | kOut)}, false,
         {0, 0, 0, 0}},
        {"mixed",
         {CGlyphPoint(10, 20, 0x0101), CGlyphPoint(-500, 5000, 0x0000 | kOut), CGlyphPoint(300, -40, 0x0000),
          CGlyphPoint(200, 600, 0x0201)},
         true, {10, -40, 300, 600}},
        {"one point at the extremes", {CGlyphPoint(-32768, 32767, 0x0301)}, true, {-32768, 32767, -32768, 32767}},
    };
    for (const Case& c : cases) {
        CKivrelDoc doc;
        doc.AllocateGlyphRecords(1);
        doc.m_CharData[0].m_Outline = c.outline;
        // Starting at 1 shows that all four values are set to zero when no point counts, and not
        // just left alone.
        int16_t xMin = 1, yMin = 1, xMax = 1, yMax = 1;
        EXPECT_EQ(doc.GetGlyphBBox(0, xMin, yMin, xMax, yMax), c.counted) << c.what;
        EXPECT_EQ((std::array<int, 4> {xMin, yMin, xMax, yMax}), c.box) << c.what;
    }
}

TEST(GlyphBBox, OfAGlyphThatDoesNotExistIsEmpty)
{
    // This document has no glyph records at all, so the index must be checked before a record is
    // touched.
    CKivrelDoc doc;
    int16_t xMin = 1, yMin = 1, xMax = 1, yMax = 1;
    EXPECT_FALSE(doc.GetGlyphBBox(3, xMin, yMin, xMax, yMax));
    EXPECT_EQ((std::array<int, 4> {xMin, yMin, xMax, yMax}), (std::array<int, 4> {0, 0, 0, 0}));
}

TEST(DeleteSelectedPoint, TheDocumentDeletesAsTheOutlineEditDoes)
{
    // Between two curves whose outer handles lie on their end points: one line remains.
    std::vector<CGlyphPoint> outline = {CGlyphPoint(0, 0, 0x0101), CGlyphPoint(100, 0, 0x0001),
        CGlyphPoint(100, 0, 0x0000), CGlyphPoint(200, 50, 0x0000), CGlyphPoint(200, 100, 0x0001),
        CGlyphPoint(200, 150, 0x0000), CGlyphPoint(100, 200, 0x0000), CGlyphPoint(100, 200, 0x0001),
        CGlyphPoint(0, 200, 0x0201)};
    // Index 4 is (200, 100), the joint of the two curves. The merged curve would keep the outer
    // handles (100, 0) and (100, 200), which equal its ends, so it is straight and the handles go
    // as well: indices 2 to 6 vanish and nine points become four.
    CKivrelDoc::DeleteSelectedPoint(outline, 4);
    EXPECT_EQ(outline, (std::vector<CGlyphPoint> {CGlyphPoint(0, 0, 0x0101), CGlyphPoint(100, 0, 0x0001),
                           CGlyphPoint(100, 200, 0x0001), CGlyphPoint(0, 200, 0x0201)}));
}

} // namespace
