/*
 * Checks the undo history a document keeps for each glyph: a list of whole-record snapshots and
 * the position of the current one. The fixture starts the history of one glyph, and each edit
 * changes the record first and then calls SaveUndo, so a snapshot holds the state after an edit.
 * Undo and redo move the position and copy the snapshot there back into the record. They also
 * write the values the document stores outside the record, such as the advance width and the palt
 * and vpal entries, so the tests look at both places.
 */
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

namespace {

constexpr int kGlyph = 3;

// A document with a few glyphs whose shown glyph has started its history, as
// the glyph display does before the first edit.
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.AllocateGlyphRecords(5);
        // The advance width is kept twice, in the metrics table and in the glyph's record. Both
        // start at 1000 so that they agree before the first edit.
        doc.m_hmtx.hMetrics.assign(5, sfnt_longHorMetric{1000, 0});
        glyph().m_AdvanceWidth = 1000;
        glyph().m_Outline = {CGlyphPoint(100, 100, 0x0101), CGlyphPoint(900, 100, 0x0001),
                             CGlyphPoint(500, 800, 0x0201)};
        // Has to come last: the record as it stands here becomes snapshot 0, the furthest state
        // undo can go back to.
        doc.ResetUndoHistory(kGlyph);
    }

    CCharData& glyph() { return doc.m_CharData[kGlyph]; }
    const CCharDataUndoRedo& history() { return doc.m_CharDataUndoRedo[kGlyph]; }

    // What every editing operation does after changing the record.
    void FinishEdit()
    {
        glyph().m_bModified = 1;
        doc.SetModifiedFlag(true);
        // SaveUndo copies the record as it is now, so it must follow the change. Called before it,
        // the newest state would be missing from the history.
        doc.SaveUndo(kGlyph);
    }

    void MovePoint(int index, int dx)
    {
        glyph().m_Outline[index].x = static_cast<int16_t>(glyph().m_Outline[index].x + dx);
        FinishEdit();
    }

    CKivrelDoc doc;
};

TEST_F(UndoHistory, FreshHistoryOffersNeitherUndoNorRedo)
{
    EXPECT_TRUE(doc.HasUndoHistory(kGlyph));
    EXPECT_FALSE(doc.CanUndoGlyph(kGlyph));
    EXPECT_FALSE(doc.CanRedoGlyph(kGlyph));
    EXPECT_FALSE(doc.UndoGlyph(kGlyph));
    EXPECT_FALSE(doc.RedoGlyph(kGlyph));
    // Glyph 0 has a record but its history was never started, unlike that of kGlyph, which has a
    // snapshot but nothing to step to.
    EXPECT_FALSE(doc.HasUndoHistory(0));
}

TEST_F(UndoHistory, NewEditAfterUndoDropsTheRedoState)
{
    MovePoint(0, 10);
    MovePoint(0, 10);
    ASSERT_TRUE(doc.UndoGlyph(kGlyph));
    EXPECT_TRUE(doc.CanRedoGlyph(kGlyph));
    MovePoint(1, -5);

    // The two moves gave snapshots 0, 1 and 2, and undo went back to 1. The new edit drops the old
    // snapshot 2 and adds its own, so the count is 3 again.
    ASSERT_EQ(history().m_Snapshots.size(), 3u);
    EXPECT_EQ(history().m_Position, 2);
    EXPECT_EQ(history().m_Snapshots.back(), glyph());
    EXPECT_FALSE(doc.CanRedoGlyph(kGlyph));
    EXPECT_TRUE(doc.CanUndoGlyph(kGlyph));
}

TEST_F(UndoHistory, UndoAndRedoWalkTheRecordedStates)
{
    MovePoint(0, 10);
    MovePoint(0, 10);

    ASSERT_TRUE(doc.UndoGlyph(kGlyph));
    EXPECT_EQ(glyph().m_Outline[0].x, 110);
    ASSERT_TRUE(doc.UndoGlyph(kGlyph));
    EXPECT_EQ(glyph().m_Outline[0].x, 100);
    // Position 0 is the lower end: the call is refused and moves neither the position nor the
    // record.
    EXPECT_FALSE(doc.UndoGlyph(kGlyph));
    EXPECT_EQ(history().m_Position, 0);

    ASSERT_TRUE(doc.RedoGlyph(kGlyph));
    ASSERT_TRUE(doc.RedoGlyph(kGlyph));
    EXPECT_EQ(glyph().m_Outline[0].x, 120);
    EXPECT_FALSE(doc.RedoGlyph(kGlyph));
    EXPECT_EQ(history().m_Position, 2);
}

TEST_F(UndoHistory, UndoBackToTheLoadedStateStillCountsAsModified)
{
    MovePoint(2, 1);
    // Both marks are cleared, the document's and the glyph's. The undo that follows leaves a state
    // other than the one saved, so it has to set both again.
    doc.SetModifiedFlag(false); // as after a save
    glyph().m_bModified = 0;

    ASSERT_TRUE(doc.UndoGlyph(kGlyph));
    EXPECT_EQ(glyph().m_bModified, 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(UndoHistory, UndoRestoresTheEditingStateOfTheSnapshot)
{
    glyph().m_Edit.Write().m_Tool = GlyphTool::Lasso;
    glyph().m_Edit.Write().m_bSelection = 1;
    glyph().m_Edit.Write().m_rcSelection = GlyphRect{100, 100, 900, 100};
    glyph().m_Edit.Write().m_TransformCenterX = 500;
    glyph().m_Outline[0].flags |= PointFlag::Selected;
    FinishEdit();
    // Copied after FinishEdit, so it equals the snapshot just taken, modified mark included.
    const CCharData recorded = glyph();

    glyph().m_Edit.Write().m_Tool = GlyphTool::Pen;
    glyph().m_Edit.Write().m_rcSelection = GlyphRect{};
    glyph().m_Edit.Set(&CharEditState::m_bSelection, 0);
    glyph().m_Edit.Set(&CharEditState::m_TransformCenterX, 0);
    glyph().m_Edit.Write().m_RectVariant = 7;
    glyph().m_Edit.Write().m_bStartNewContour = 0;
    glyph().m_Outline.push_back(CGlyphPoint(300, 300, 0x0101));
    FinishEdit();

    ASSERT_TRUE(doc.UndoGlyph(kGlyph));
    EXPECT_EQ(glyph(), recorded);
    EXPECT_EQ(glyph().m_Edit->m_Tool, GlyphTool::Lasso);
    EXPECT_EQ(glyph().m_Edit->m_rcSelection, (GlyphRect{100, 100, 900, 100}));
}

TEST_F(UndoHistory, UndoWritesTheAdvanceBackAndDropsAPendingCut)
{
    glyph().m_AdvanceWidth = 600;
    doc.SetAdvanceWidth(kGlyph, 600);
    FinishEdit();
    // The cut is set without FinishEdit, so no snapshot holds it, and undo must not leave its
    // pieces behind beside the restored outline.
    glyph().m_Edit.Write().m_CutPiece = {CGlyphPoint(1, 1, 0x0301)};
    glyph().m_Edit.Write().m_CutRemainder = glyph().m_Outline;

    ASSERT_TRUE(doc.UndoGlyph(kGlyph));
    EXPECT_EQ(doc.GetAdvanceWidth(kGlyph), 1000);
    EXPECT_TRUE(glyph().m_Edit->m_CutPiece.empty());
    EXPECT_TRUE(glyph().m_Edit->m_CutRemainder.empty());
    // Undo restores only the horizontal metrics, and only of this glyph.
    EXPECT_EQ(doc.GetAdvanceWidth(kGlyph - 1), 1000);

    ASSERT_TRUE(doc.RedoGlyph(kGlyph));
    EXPECT_EQ(doc.GetAdvanceWidth(kGlyph), 600);
}

TEST_F(UndoHistory, SaveUndoStartsAHistoryThatWasNeverStarted)
{
    // The change comes before any snapshot, so the state before it is not recorded. The history
    // starts with the changed record, and there is nothing to undo.
    doc.m_CharData[1].m_Outline = {CGlyphPoint(0, 0, 0x0301)};
    EXPECT_EQ(doc.SaveUndo(1), 0);
    ASSERT_EQ(doc.m_CharDataUndoRedo[1].m_Snapshots.size(), 1u);
    EXPECT_EQ(doc.m_CharDataUndoRedo[1].m_Snapshots[0], doc.m_CharData[1]);
    EXPECT_FALSE(doc.CanUndoGlyph(1));
}

TEST_F(UndoHistory, GlyphsOutsideTheFontAreRefused)
{
    // The document has five records, so 5 is the first index past them. The others are a negative
    // index and the largest int.
    for (int bad : {-1, 5, 0x7FFFFFFF}) {
        doc.ResetUndoHistory(bad);
        EXPECT_FALSE(doc.HasUndoHistory(bad));
        EXPECT_EQ(doc.SaveUndo(bad), -1);
        EXPECT_FALSE(doc.CanUndoGlyph(bad));
        EXPECT_FALSE(doc.UndoGlyph(bad));
        EXPECT_FALSE(doc.RedoGlyph(bad));
    }
    // Without any records even glyph 0 is out of range.
    CKivrelDoc empty;
    EXPECT_EQ(empty.SaveUndo(0), -1);
}

TEST_F(UndoHistory, AllocatingGlyphRecordsStartsEveryGlyphAfresh)
{
    MovePoint(0, 10);
    // Leaves only glyphs 0 and 1, so glyph() and history(), which use index 3, must not be called
    // from here on.
    doc.AllocateGlyphRecords(2);
    ASSERT_EQ(doc.m_CharData.size(), 2u);
    ASSERT_EQ(doc.m_CharDataUndoRedo.size(), 2u);
    EXPECT_EQ(doc.m_CharData[1], CCharData{});
    EXPECT_EQ(doc.m_CharData[1].m_Edit->m_bStartNewContour, 1);
    EXPECT_FALSE(doc.HasUndoHistory(1));

    // A negative count is taken as no glyphs at all.
    doc.AllocateGlyphRecords(-4);
    EXPECT_TRUE(doc.m_CharData.empty());
    EXPECT_FALSE(doc.HasUndoHistory(0));
}

} // namespace

namespace {

TEST_F(UndoHistory, UndoAndRedoWriteTheProportionalMetricsBackToTheStores)
{
    // The glyph starts with palt and vpal entries, copied into its record.
    doc.SetPalt({kGlyph, -20, -40});
    doc.SetVpal({kGlyph, 10, -30});
    glyph().m_bHasPalt = 1;
    glyph().m_PaltPlacement = -20;
    glyph().m_PaltAdvance = -40;
    glyph().m_bHasVpal = 1;
    glyph().m_VpalPlacement = 10;
    glyph().m_VpalAdvance = -30;
    // Starts the history again, so that snapshot 0 contains the entries set above. The one from
    // SetUp was taken before they existed.
    doc.ResetUndoHistory(kGlyph);

    // An edit takes both entries away.
    doc.RemovePalt(kGlyph);
    doc.RemoveVpal(kGlyph);
    // The record has its own flags for the two entries, and they are cleared along with the
    // stores. Undo and redo go by the record, so a flag left set would bring the entry back on
    // redo.
    glyph().m_bHasPalt = 0;
    glyph().m_bHasVpal = 0;
    FinishEdit();

    ASSERT_TRUE(doc.UndoGlyph(kGlyph));
    GPOS_palt palt;
    ASSERT_TRUE(doc.GetPalt(kGlyph, palt));
    EXPECT_EQ(palt, (GPOS_palt{kGlyph, -20, -40}));
    GPOS_vpal vpal;
    ASSERT_TRUE(doc.GetVpal(kGlyph, vpal));
    EXPECT_EQ(vpal, (GPOS_vpal{kGlyph, 10, -30}));

    // The redone record has no entries, so redo must remove them from the stores instead of only
    // writing values.
    ASSERT_TRUE(doc.RedoGlyph(kGlyph));
    EXPECT_FALSE(doc.HasPalt(kGlyph));
    EXPECT_FALSE(doc.HasVpal(kGlyph));
}

} // namespace
