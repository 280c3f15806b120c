// The retouch tool bar and the point popup menu of the editing view, run on
// a glyph record of the document through a stand-in view.

#include "RetouchViewStub.h"

#include "common/TestSupport.h"
#include "geometry/ContourRegion.h"
#include "geometry/ContourWalk.h"
#include "model/KivrelDoc.h"
#include "platform/CmdTarget.h"

#include <memory>

namespace {

using Outline = std::vector<CGlyphPoint>;

constexpr uint16_t kOn = PointFlag::OnCurve;
constexpr uint16_t kStart = PointFlag::ContourStart | PointFlag::OnCurve;
constexpr uint16_t kEnd = PointFlag::ContourEnd;
constexpr uint16_t kSel = PointFlag::Selected;

// A square contour, counter-clockwise with y up, optionally clockwise.
Outline Square(int left, int bottom, int size, uint16_t extra = 0, bool clockwise = false)
{
    const int r = left + size, t = bottom + size;
    Outline square = clockwise ? Outline{{left, bottom, kStart}, {left, t, kOn}, {r, t, kOn}, {r, bottom, kOn | kEnd}}
                               : Outline{{left, bottom, kStart}, {r, bottom, kOn}, {r, t, kOn}, {left, t, kOn | kEnd}};
    for (CGlyphPoint& p : square)
        p.flags |= extra;
    return square;
}

Outline Join(std::initializer_list<Outline> parts)
{
    Outline joined;
    for (const Outline& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

class RetouchCommands : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_doc = std::make_unique<CKivrelDoc>();
        m_doc->AllocateGlyphRecords(3);
    }
    CCharData& Record() { return m_doc->m_CharData[1]; }
    void SetOutline(Outline outline)
    {
        Record().m_Outline = std::move(outline);
        m_doc->ResetUndoHistory(1);
    }
    // An edit was recorded: the glyph and the document are modified and the
    // history gained a step.
    bool Recorded() const
    {
        return m_doc->m_CharData[1].m_bModified && m_doc->IsModified() && m_doc->CanUndoGlyph(1);
    }

    std::unique_ptr<CKivrelDoc> m_doc;
    RetouchViewStub m_view{1};
};

TEST_F(RetouchCommands, ReversingAContourKeepsItsStartAndMovesTheEndFlag)
{
    // P0 C1 C2 P1 C3 C4, the last curve closing the contour.
    SetOutline({{0, 0, kStart}, {10, 50, 0}, {40, 60, 0}, {50, 0, kOn}, {40, -40, 0}, {10, -40, kEnd}});
    m_doc->m_nPopupPoint = 3;
    ASSERT_TRUE(m_doc->CanReversePopupContour(m_view));
    m_doc->OnReversePopupContour(m_view);
    const Outline expected{{0, 0, kStart}, {10, -40, 0}, {40, -40, 0}, {50, 0, kOn}, {40, 60, 0}, {10, 50, kEnd}};
    EXPECT_EQ(Record().m_Outline, expected);
    EXPECT_TRUE(Recorded());
    EXPECT_EQ(m_view.refreshes, 1);
}

TEST_F(RetouchCommands, AContourStillBeingDrawnCannotBeReversed)
{
    SetOutline(Join({Square(0, 0, 100), {{200, 0, kStart}, {300, 0, kOn}}}));
    m_doc->m_nPopupPoint = 5;
    EXPECT_FALSE(m_doc->CanReversePopupContour(m_view));
    m_doc->OnReversePopupContour(m_view);
    EXPECT_FALSE(Recorded());
}

TEST_F(RetouchCommands, DeletingTheContourBeingDrawnLetsTheNextClickStartANewOne)
{
    SetOutline(Join({Square(0, 0, 100), {{200, 0, kStart}, {300, 0, kOn}, {300, 100, kOn}}}));
    Record().m_Edit.Write().m_bStartNewContour = 0;
    m_doc->m_nPopupPoint = 5;
    m_doc->OnDeletePopupContour(m_view);
    EXPECT_EQ(Record().m_Outline, Square(0, 0, 100));
    EXPECT_EQ(Record().m_Edit->m_bStartNewContour, 1);
    EXPECT_TRUE(Recorded());

    // A finished contour leaves the drawing state alone.
    SetOutline(Join({Square(0, 0, 100), Square(200, 0, 100)}));
    Record().m_Edit.Write().m_bStartNewContour = 0;
    m_doc->m_nPopupPoint = 1;
    m_doc->OnDeletePopupContour(m_view);
    EXPECT_EQ(Record().m_Outline, Square(200, 0, 100));
    EXPECT_EQ(Record().m_Edit->m_bStartNewContour, 0);
}

TEST_F(RetouchCommands, APopupPointBeyondTheOutlineDoesNothing)
{
    SetOutline(Square(0, 0, 100));
    for (int point : {4, 99, -1}) {
        m_doc->m_nPopupPoint = point;
        m_doc->OnDeletePopupContour(m_view);
        m_doc->OnSelectPopupContour(m_view);
        m_doc->OnReversePopupContour(m_view);
        m_doc->OnAddPopupExtremumPoints(m_view, {ExtremumSide::Top, ExtremumSide::Left});
        EXPECT_FALSE(m_doc->CanReversePopupContour(m_view));
    }
    EXPECT_EQ(Record().m_Outline, Square(0, 0, 100));
    EXPECT_FALSE(Recorded());
}

TEST_F(RetouchCommands, SelectingThePopupContourKeepsOtherSelectedPoints)
{
    Outline outline = Join({Square(0, 0, 100), Square(200, 0, 100)});
    outline[0].flags |= kSel;
    SetOutline(outline);
    m_doc->m_nPopupPoint = 6;
    m_doc->OnSelectPopupContour(m_view);
    for (size_t i = 0; i < Record().m_Outline.size(); ++i)
        EXPECT_EQ(Record().m_Outline[i].HasFlag(kSel), i == 0 || i >= 4) << i;
    EXPECT_EQ(m_view.selectionUpdates, 1);
    EXPECT_FALSE(Recorded()); // selecting is no edit
}

TEST_F(RetouchCommands, MirroringChangesOnlyTheWhollySelectedContourAndKeepsItsWinding)
{
    Outline partly = Square(300, 0, 100);
    partly[1].flags |= kSel;
    SetOutline(Join({Square(0, 0, 100, kSel), partly}));
    Record().m_Edit.Write().m_bSelection = 1;
    Record().m_Edit.Write().m_TransformCenterX = 150;
    ASSERT_TRUE(m_doc->CanMirror(m_view));
    m_doc->OnMirror(m_view, true);
    const Outline& result = Record().m_Outline;
    ASSERT_EQ(result.size(), 8u);
    const ContourRange first{0, 3};
    EXPECT_EQ(GetContourOrientation(result, 0, 3), GetContourOrientation(Square(0, 0, 100), 0, 3));
    EXPECT_EQ(CreateContourRegion(result, 0, 3).Box().left, 200);
    EXPECT_EQ(CreateContourRegion(result, 0, 3).Box().right, 300);
    EXPECT_EQ(result[0], CGlyphPoint(300, 0, kStart | kSel)); // the start stays first
    EXPECT_TRUE(std::equal(partly.begin(), partly.end(), result.begin() + 4));
    EXPECT_GT(ContourSignedArea(result, first), 0);
    EXPECT_TRUE(Recorded());
    EXPECT_EQ(m_view.rectUpdates, 1);
}

TEST_F(RetouchCommands, MirroringOutOfTheEditableRangeIsRefused)
{
    // 2 x 15000 - 0 would wrap in 16 bits; it leaves -20000..20000 in any case.
    const Outline square = Square(0, 0, 100, kSel);
    for (int centre : {15000, -10100}) {
        SetOutline(square);
        Record().m_Edit.Write().m_bSelection = 1;
        Record().m_Edit.Write().m_TransformCenterY = centre;
        m_doc->OnMirror(m_view, false);
        EXPECT_EQ(Record().m_Outline, square) << centre;
        EXPECT_FALSE(Recorded()) << centre;
    }
}

TEST_F(RetouchCommands, ContourSelectInsideACounterPicksTheNearerContour)
{
    // An outer square and a counter inside it; the view shows them at zoom 2.
    Outline outline = Join({Square(0, 0, 1000), Square(400, 400, 200, 0, true)});
    outline[0].flags |= kSel;
    SetOutline(outline);
    m_view.zoom = 2.0;
    struct Case {
        QPoint popup;
        size_t first, last;
    };
    for (const Case& c : {Case{{1000, 1000}, 4, 7}, Case{{201, 301}, 0, 3}}) {
        m_view.popup = c.popup;
        ASSERT_TRUE(m_doc->CanSelectContourAtPoint(m_view));
        m_doc->OnSelectContourAtPoint(m_view);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(Record().m_Outline[i].HasFlag(kSel), i >= c.first && i <= c.last) << i;
    }
    m_view.popup = {3000, 3000};
    EXPECT_FALSE(m_doc->CanSelectContourAtPoint(m_view));
    Record().m_Edit.Write().m_CutPiece = Square(0, 0, 10);
    m_view.popup = {1000, 1000};
    EXPECT_FALSE(m_doc->CanSelectContourAtPoint(m_view)); // a lasso cut is pending
}

TEST_F(RetouchCommands, GlueNeedsTwoContoursAndTheKnifeAnOutline)
{
    struct Case {
        Outline outline;
        bool glue, knife;
    };
    const Case cases[] = {
        {{}, false, false},
        {Square(0, 0, 100), false, true},
        {Join({Square(0, 0, 100), Square(200, 0, 100)}), true, true},
        {Join({Square(0, 0, 100), Square(200, 0, 100), {{500, 0, kStart}}}), false, false}, // one still open
    };
    for (const Case& c : cases) {
        SetOutline(c.outline);
        EXPECT_EQ(m_doc->CanUseCutTool(m_view, GlyphTool::Glue), c.glue) << c.outline.size();
        EXPECT_EQ(m_doc->CanUseCutTool(m_view, GlyphTool::Knife), c.knife) << c.outline.size();
    }
}

TEST_F(RetouchCommands, CutToolsClearTheSelectionAndNoteAToolChosenAgain)
{
    SetOutline(Square(0, 0, 100, kSel));
    Record().m_Edit.Write().m_bSelection = 1;
    Record().m_Edit.Write().m_CutPiece = Square(0, 0, 10);
    m_doc->OnCutTool(m_view, GlyphTool::Knife);
    EXPECT_EQ(Record().m_Edit->m_Tool, GlyphTool::Knife);
    EXPECT_EQ(Record().m_Edit->m_bToolChosenAgain, 0);
    EXPECT_EQ(Record().m_Outline, Square(0, 0, 100));
    EXPECT_TRUE(Record().m_Edit->m_CutPiece.empty());
    EXPECT_EQ(m_view.cursorUpdates, 1);
    m_doc->OnCutTool(m_view, GlyphTool::Knife);
    EXPECT_EQ(Record().m_Edit->m_bToolChosenAgain, 1);
}

TEST_F(RetouchCommands, AlignmentToolsShowTheirCheckAndFallBackWhenTheSelectionGoes)
{
    SetOutline(Square(0, 0, 100, kSel));
    m_doc->OnAlignTool(m_view, GlyphTool::AlignHorizontal);
    EXPECT_EQ(Record().m_Edit->m_Tool, GlyphTool::AlignHorizontal);
    EXPECT_EQ(Record().m_Edit->m_bSelection, 0);

    CCmdUI own(32789), other(32790);
    m_doc->OnUpdateAlignTool(m_view, GlyphTool::AlignHorizontal, &own);
    m_doc->OnUpdateAlignTool(m_view, GlyphTool::AlignVertical, &other);
    EXPECT_TRUE(own.enabled());
    EXPECT_EQ(own.check(), 1);
    EXPECT_TRUE(other.enabled()); // one may switch from one alignment to the other
    EXPECT_EQ(other.check(), 0);

    SetOutline(Square(0, 0, 100));
    CCmdUI gone(32789);
    m_doc->OnUpdateAlignTool(m_view, GlyphTool::AlignHorizontal, &gone);
    EXPECT_FALSE(gone.enabled());
    EXPECT_EQ(gone.check(), 0);
    EXPECT_EQ(Record().m_Edit->m_Tool, GlyphTool::Select);

    // Without a selection the command chooses nothing.
    m_doc->OnAlignTool(m_view, GlyphTool::AlignVertical);
    EXPECT_EQ(Record().m_Edit->m_Tool, GlyphTool::Select);
    // Drawing tools keep the alignment tools disabled.
    SetOutline(Square(0, 0, 100, kSel));
    Record().m_Edit.Write().m_Tool = GlyphTool::Rectangle;
    CCmdUI fromDrawing(32790);
    m_doc->OnUpdateAlignTool(m_view, GlyphTool::AlignVertical, &fromDrawing);
    EXPECT_FALSE(fromDrawing.enabled());
}

TEST_F(RetouchCommands, RotateAndSkewNeedsASelectionWithAnArea)
{
    SetOutline(Square(0, 0, 100, kSel));
    Record().m_Edit.Write().m_bSelection = 1;
    Record().m_Edit.Write().m_rcSelection = {0, 0, 100, 0}; // flat
    m_doc->OnRotateSlant(m_view);
    EXPECT_EQ(Record().m_Edit->m_Tool, GlyphTool::Select);
    Record().m_Edit.Write().m_rcSelection = {0, 0, 100, 100};
    m_doc->OnRotateSlant(m_view);
    EXPECT_EQ(Record().m_Edit->m_Tool, GlyphTool::RotateSkewBox);
}

TEST_F(RetouchCommands, PopupExtremumPointsAreOneUndoStepAndARepeatChangesNothing)
{
    // A lens whose curve tops out between its control points.
    SetOutline({{0, 0, kStart}, {30, 120, 0}, {70, 120, 0}, {100, 0, kOn | kEnd}});
    m_doc->m_nPopupPoint = 3;
    m_doc->OnAddPopupExtremumPoints(m_view, {ExtremumSide::Top, ExtremumSide::Bottom, ExtremumSide::Left,
                                             ExtremumSide::Right});
    ASSERT_EQ(Record().m_Outline.size(), 7u);
    EXPECT_EQ(Record().m_Outline[3], CGlyphPoint(50, 90, PointFlag::OnCurve | PointFlag::Smooth));
    EXPECT_TRUE(Recorded());
    const int steps = m_doc->m_CharDataUndoRedo[1].m_Position;
    m_doc->OnAddPopupExtremumPoints(m_view, {ExtremumSide::Top});
    EXPECT_EQ(Record().m_Outline.size(), 7u);
    EXPECT_EQ(m_doc->m_CharDataUndoRedo[1].m_Position, steps);
}

} // namespace
