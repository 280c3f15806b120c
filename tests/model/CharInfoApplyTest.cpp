// The character-information values reaching a glyph: only what changed since
// the values were filled or last applied, one undo step, the proportional
// stores, and a left-bearing change refused before it could wrap coordinates
// or where the outline is not known.

#include "model/KivrelDoc.h"
#include "platform/Settings.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Glyph 1: ink from x 50 to 950 (ink width 900), advance 1000, so both side
// bearings are 50.
class CharInfoApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.m_FontKind = 3;
        doc.m_head.unitsPerEm = 1000;
        doc.m_maxp.numGlyphs = 3;
        doc.AllocateGlyphRecords(3);
        for (int g = 0; g < 3; ++g)
            doc.m_hmtx.hMetrics.push_back({1000, 0});
        CCharData& record = doc.m_CharData[1];
        record.m_Outline = {{50, 0, 0}, {950, 0, 0}, {950, 800, 0}, {50, 800, 0}};
        record.m_AdvanceWidth = 1000;
        record.m_bOutlineLoaded = 1;
        doc.m_CharInfoKept = doc.MakeCharInfoFill(1).values;
    }
    std::vector<int> Xs() const
    {
        std::vector<int> xs;
        for (const CGlyphPoint& p : doc.m_CharData[1].m_Outline)
            xs.push_back(p.x);
        return xs;
    }
    CKivrelDoc doc;
};

TEST_F(CharInfoApply, FillGivesBothBearingsFromTheInk)
{
    const CharInfoFill fill = doc.MakeCharInfoFill(1);
    EXPECT_EQ(fill.values.advance, 1000);
    EXPECT_EQ(fill.values.leftSideBearing, 50);
    EXPECT_EQ(fill.rightSideBearing, 50);
    EXPECT_EQ(fill.values.palt, 0);
    // No vertical-origin record: the top line follows the bottom line.
    EXPECT_TRUE(fill.topLineLock);
}

TEST_F(CharInfoApply, LeftBearingMovesEveryPointAndOneUndoRestoresBoth)
{
    CharInfoValues v = doc.m_CharInfoKept;
    v.leftSideBearing = 80;
    v.advance = 1030; // set by side bearings: 80 + 900 + 50
    const CharInfoApplyResult result = doc.ApplyCharInfoValues(1, v);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.refusal.isEmpty());
    EXPECT_EQ(Xs(), (std::vector<int> {80, 980, 980, 80}));
    EXPECT_EQ(doc.GetAdvanceWidth(1), 1030);
    EXPECT_EQ(doc.m_CharData[1].m_bModified, 1);
    EXPECT_TRUE(doc.IsModified());

    ASSERT_TRUE(doc.UndoGlyph(1));
    EXPECT_EQ(Xs(), (std::vector<int> {50, 950, 950, 50}));
    EXPECT_EQ(doc.GetAdvanceWidth(1), 1000);
    EXPECT_FALSE(doc.CanUndoGlyph(1));
}

TEST_F(CharInfoApply, AdvanceAloneLeavesTheOutline)
{
    CharInfoValues v = doc.m_CharInfoKept;
    v.advance = 1100;
    EXPECT_TRUE(doc.ApplyCharInfoValues(1, v).changed);
    EXPECT_EQ(Xs(), (std::vector<int> {50, 950, 950, 50}));
    EXPECT_EQ(doc.GetAdvanceWidth(1), 1100);
    EXPECT_EQ(doc.MakeCharInfoFill(1).rightSideBearing, 150);
}

TEST_F(CharInfoApply, ApplyingAgainAppliesOnlyNewDifferences)
{
    CharInfoValues v = doc.m_CharInfoKept;
    v.leftSideBearing = 60;
    v.advance = 1010;
    doc.ApplyCharInfoValues(1, v);
    // The same values again (Apply then OK): the outline is not moved twice.
    EXPECT_FALSE(doc.ApplyCharInfoValues(1, v).changed);
    EXPECT_EQ(Xs(), (std::vector<int> {60, 960, 960, 60}));
    ASSERT_TRUE(doc.UndoGlyph(1));
    EXPECT_FALSE(doc.CanUndoGlyph(1));
}

TEST_F(CharInfoApply, ShiftBeyondTheCoordinateRangeIsRefusedWithTheRangeThatFits)
{
    CharInfoValues v = doc.m_CharInfoKept;
    const CharInfoValues kept = v;
    struct Case {
        int bearing;
        bool refused;
    };
    // Points run from 50 to 950: the bearing may move from 50 by -20050..+19050.
    for (Case c : {Case {19100, false}, Case {19101, true}, Case {-20000, false}, Case {-20001, true},
                   Case {60050, true}}) {
        doc.m_CharInfoKept = kept;
        doc.m_CharData[1].m_Outline = {{50, 0, 0}, {950, 0, 0}, {950, 800, 0}, {50, 800, 0}};
        doc.ResetUndoHistory(1);
        v.leftSideBearing = c.bearing;
        const CharInfoApplyResult result = doc.ApplyCharInfoValues(1, v);
        SCOPED_TRACE(c.bearing);
        EXPECT_EQ(!result.refusal.isEmpty(), c.refused);
        if (c.refused) {
            EXPECT_EQ(result.refusal, QStringLiteral("レフトサイドベアリングは-20000～19100の範囲で設定してください。"));
            EXPECT_FALSE(result.changed);
            EXPECT_EQ(Xs(), (std::vector<int> {50, 950, 950, 50}));
            EXPECT_FALSE(doc.CanUndoGlyph(1));
            EXPECT_EQ(doc.m_CharInfoKept, kept);
        }
    }
}

TEST_F(CharInfoApply, PaltOnSetsTheEntryAndOffRemovesItAndZeroesTheRecord)
{
    CharInfoValues v = doc.m_CharInfoKept;
    v.palt = 1;
    v.paltPlacement = -40;
    v.paltAdvance = -80;
    doc.ApplyCharInfoValues(1, v);
    GPOS_palt entry;
    ASSERT_TRUE(doc.GetPalt(1, entry));
    EXPECT_EQ(entry.placement, -40);
    EXPECT_EQ(entry.advance, -80);
    EXPECT_EQ(doc.m_CharData[1].m_bHasPalt, 1);

    v.paltAdvance = -90; // still on, one value changed
    doc.ApplyCharInfoValues(1, v);
    ASSERT_TRUE(doc.GetPalt(1, entry));
    EXPECT_EQ(entry.advance, -90);

    v.palt = 0;
    doc.ApplyCharInfoValues(1, v);
    EXPECT_FALSE(doc.HasPalt(1));
    const CCharData& record = doc.m_CharData[1];
    EXPECT_EQ(record.m_bHasPalt, 0);
    EXPECT_EQ(record.m_PaltPlacement, 0);
    EXPECT_EQ(record.m_PaltAdvance, 0);
}

TEST_F(CharInfoApply, SideBearingSwitchAloneIsStoredWithoutAnEdit)
{
    CharInfoValues v = doc.m_CharInfoKept;
    v.setWidthBySideBearing = 1;
    EXPECT_FALSE(doc.ApplyCharInfoValues(1, v).changed);
    EXPECT_FALSE(doc.IsModified());
    uint32_t stored = 0;
    ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("bSetWidthBySideBearing"), stored);
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(doc.MakeCharInfoFill(1).values.setWidthBySideBearing, 1);
}

// う of deep-subrs.otf cannot be decoded: it is filled with the bearings its
// file gives, and a moved left bearing is refused by name, with nothing
// applied, while a width alone is set.
TEST(CharInfoOfAnUndecodedGlyph, BearingsAreTheFilesAndOnlyTheWidthMoves)
{
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("deep-subrs.otf")));
    const uint16_t glyph = 3;
    ASSERT_FALSE(doc.LoadGlyph(glyph));
    MessageRecorder::instance().clear();
    // As a view showing it does: its vertical origin is the ascent.
    doc.RefreshCharMetrics(glyph, doc.GetAdvanceWidth(glyph));
    doc.m_CharData[glyph].m_bMetricsRefreshed = 1;
    const CharInfoFill fill = doc.MakeCharInfoFill(glyph);
    EXPECT_TRUE(fill.outlineUnknown);
    EXPECT_EQ(fill.values.leftSideBearing, -60);
    EXPECT_EQ(fill.values.topLine - fill.yMax, -20);
    doc.m_CharInfoKept = fill.values;

    CharInfoValues v = fill.values;
    v.leftSideBearing = 50;
    v.advance = 1110;
    const CharInfoApplyResult refused = doc.ApplyCharInfoValues(glyph, v);
    EXPECT_EQ(refused.refusal, QStringLiteral("次の文字のデータは読み込めないため、輪郭を動かせません。"
                                              "サイドベアリングはファイルにあるまま残ります。\nCID=3(う)"));
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(doc.GetAdvanceWidth(glyph), 1000);
    EXPECT_FALSE(doc.IsModified());

    v.leftSideBearing = fill.values.leftSideBearing;
    const CharInfoApplyResult applied = doc.ApplyCharInfoValues(glyph, v);
    EXPECT_TRUE(applied.refusal.isEmpty());
    EXPECT_TRUE(applied.changed);
    EXPECT_EQ(doc.GetAdvanceWidth(glyph), 1110);
    EXPECT_EQ(doc.GetLeftSideBearing(glyph), -60);
    EXPECT_TRUE(doc.m_CharData[glyph].HoldsUndecodedCharString());
    EXPECT_TRUE(NothingShown());
}

} // namespace
