// The editing state of a glyph record (tools, selection, transform centre,
// pending cut) is made on its first change: reading and resetting a record
// that was never edited leaves it without, copies own their state, and a
// record without state equals one holding the initial values. Loading and
// saving a whole font makes no state at all.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <QTemporaryDir>

namespace {

size_t RecordsWithEditState(const CKivrelDoc& doc)
{
    size_t made = 0;
    for (const CCharData& record : doc.m_CharData)
        made += record.m_Edit.Made() ? 1 : 0;
    return made;
}

TEST(GlyphEditState, ARecordNeverEditedReadsTheInitialValuesWithoutMakingState)
{
    const CCharData record;
    EXPECT_EQ(record.m_Edit->m_bStartNewContour, 1);
    EXPECT_EQ(record.m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_EQ(record.m_Edit->m_PrevTool, GlyphTool::Select);
    EXPECT_EQ(record.m_Edit->m_bToolChosenAgain, 0);
    EXPECT_EQ(record.m_Edit->m_bVariantFromMenu | record.m_Edit->m_RectVariant | record.m_Edit->m_EllipseVariant, 0);
    EXPECT_EQ(record.m_Edit->m_bSelection, 0);
    EXPECT_EQ(record.m_Edit->m_rcSelection, GlyphRect());
    EXPECT_EQ(record.m_Edit->m_TransformCenterX | record.m_Edit->m_TransformCenterY, 0);
    EXPECT_TRUE(record.m_Edit->m_CutPiece.empty());
    EXPECT_TRUE(record.m_Edit->m_CutRemainder.empty());
    EXPECT_FALSE(record.m_Edit.Made());
}

TEST(GlyphEditState, ResettingARecordNeverEditedMakesNoState)
{
    CCharData record;
    record.m_Edit.Set(&CharEditState::m_bSelection, 0);
    record.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    record.m_Edit.Set(&CharEditState::m_CutPiece, {});
    record.m_Edit.Set(&CharEditState::m_CutRemainder, {});
    EXPECT_FALSE(record.m_Edit.Made());

    // Another value makes it; a later reset keeps it and the value sticks.
    record.m_Edit.Set(&CharEditState::m_bStartNewContour, 0);
    ASSERT_TRUE(record.m_Edit.Made());
    record.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    EXPECT_EQ(record.m_Edit->m_bStartNewContour, 0);
    EXPECT_TRUE(record.m_Edit.Made());
}

TEST(GlyphEditState, CopiesOwnTheirStateAsUndoKeepsThem)
{
    CCharData record;
    record.m_Edit.Write().m_Tool = GlyphTool::Pen;
    record.m_Edit.Write().m_CutPiece = {CGlyphPoint(1, 2, PointFlag::OnCurveContourStart)};

    CCharData kept = record; // as undo keeps it
    EXPECT_EQ(kept, record);
    record.m_Edit.Write().m_Tool = GlyphTool::Lasso;
    record.m_Edit.Write().m_CutPiece.Edit()[0].x = 50;
    EXPECT_EQ(kept.m_Edit->m_Tool, GlyphTool::Pen);
    EXPECT_EQ(kept.m_Edit->m_CutPiece[0].x, 1);
    EXPECT_NE(kept, record);

    record = kept; // as undo puts it back
    EXPECT_EQ(record.m_Edit->m_Tool, GlyphTool::Pen);
    EXPECT_EQ(record.m_Edit->m_CutPiece[0].x, 1);

    // A record without state put back over an edited one takes it away.
    record = CCharData();
    EXPECT_FALSE(record.m_Edit.Made());
    EXPECT_EQ(record.m_Edit->m_Tool, GlyphTool::Select);
}

TEST(GlyphEditState, NoStateEqualsTheInitialValues)
{
    CCharData made;
    made.m_Edit.Write();
    ASSERT_TRUE(made.m_Edit.Made());
    EXPECT_EQ(made, CCharData());
    EXPECT_EQ(CCharData(), made);

    made.m_Edit.Write().m_rcSelection.top = 1;
    EXPECT_NE(made, CCharData());
}

class GlyphEditStateInDocument : public RecordedMessagesTest {};

TEST_F(GlyphEditStateInDocument, LoadingAndSavingEveryGlyphMakesNoState)
{
    CKivrelDoc doc;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("aj1-small.otf")));
    FontFileView file;
    doc.LoadAllGlyphs(file);
    file.Close();
    EXPECT_EQ(RecordsWithEditState(doc), 0u);

    // A changed glyph makes the save encode it and work the extents out again.
    CCharData& changed = doc.m_CharData[doc.GetGlyphIndex(0x41, 0, CodeKind::Unicode, 0)];
    ASSERT_FALSE(changed.m_Outline.empty());
    for (CGlyphPoint& point : changed.m_Outline)
        point.x = int16_t(point.x + 7);
    changed.m_bModified = 1;
    doc.SetModifiedFlag(true);
    QTemporaryDir dir;
    ASSERT_TRUE(doc.WriteFontFile(dir.filePath(QStringLiteral("saved.otf"))));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(RecordsWithEditState(doc), 0u);
}

} // namespace
