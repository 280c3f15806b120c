// The glyph window's Edit menu, Filter menu and point context menu as a user
// meets them: on the real main frame, child frame and view, offscreen, with
// the commands routed from the view and the dialogs answered through their
// widgets. What each command does to the shown glyph, what it records for
// undo, and when its item is enabled.

#include "chartable/InputNumDlg.h"
#include "editor/EditSetBoldThinDlg.h"
#include "editor/FilterEnvOutlineDlg.h"
#include "editor/FilterEnvThicknessDlg.h"
#include "editor/GridView.h"
#include "platform/CodeConversion.h"
#include "platform/ModalRunner.h"
#include "platform/NumericEdit.h"
#include "platform/Settings.h"
#include "sheets/NumberField.h"

#include "geometry/ContourRegion.h"
#include "geometry/ContourWalk.h"
#include "geometry/OutlinePath.h"

#include "common/MainWindowFixture.h"
#include "common/OutlineNearness.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using Outline = std::vector<CGlyphPoint>;

constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;
constexpr uint16_t Sel = PointFlag::Selected;

// The numbers by which commands are routed. Three of them delete: kDelete takes the selected
// points or the lasso piece, kDelContour takes whole contours with a selected point, and
// kPointDelete takes the current point.
constexpr unsigned kUndo = 57643, kRedo = 57644, kCut = 57635, kCopy = 57634, kDelete = 32815, kDelContour = 33073,
                   kSelectAll = 57642, kDeselect = 32818, kBold = 33197, kThin = 33198, kBoldThinSettings = 33199,
                   kReverse = 32849, kFixDirection = 32887, kOverlap = 32888, kThickness = 32902,
                   kThicknessSettings = 32903, kHollow = 32904, kHollowSettings = 32905, kWhiteOut = 32911,
                   kPointDelete = 32822, kNumericEntry = 33175, kCorner = 32823, kSmooth = 32824,
                   kContourStart = 33158, kAddTopExtremum = 33072;

// `extra` is added to the flags of all four points, so passing Sel gives a contour that is
// selected as a whole.
Outline Square(int left, int bottom, int size, uint16_t extra = 0)
{
    return {CGlyphPoint(left, bottom, S | extra), CGlyphPoint(left + size, bottom, On | extra),
            CGlyphPoint(left + size, bottom + size, On | extra), CGlyphPoint(left, bottom + size, E | extra)};
}

// Each part keeps its own start and end flags, so the contours stay separate in the joined
// outline.
Outline Join(const Outline& a, const Outline& b)
{
    Outline joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// Tests plant an outline in the shown glyph, send a command through the view, then compare the
// outline, the number of snapshots and the modified mark. Dialogs are answered by handlers
// installed in ModalRunner, which a test must install before it runs the command.
class EditCommands : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // lines below would go on to use a document that may not have been opened.
        if (HasFatalFailure())
            return;
        // The built-in editing settings, whatever the installed fonts make of the template font.
        m_doc->m_Settings = CEditSettings();
        // The bold and thin amount lives in the stored settings, so it is fixed here for each
        // test. A test that wants another amount writes over it before running the command.
        WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("EditSetBoldThinValu"), 1);
    }
    void TearDown() override
    {
        // Handlers installed by the tests capture local variables by reference. Emptying them here
        // keeps a later test from calling one whose variables are gone.
        ModalRunner<CEditSetBoldThinDlg>::Install({});
        ModalRunner<CFilterEnvThicknessDlg>::Install({});
        ModalRunner<CFilterEnvOutlineDlg>::Install({});
        ModalRunner<CInputNumDlg>::Install({});
        MainWindowTest::TearDown();
    }

    int glyph() { return view()->m_nGlyph; }
    CCharData& shown() { return m_doc->m_CharData[size_t(glyph())]; }
    const CCharDataUndoRedo& history() { return m_doc->m_CharDataUndoRedo[size_t(glyph())]; }
    // The state at opening is itself a snapshot, so 1 means that nothing was recorded and 2 means
    // one edit.
    size_t steps() { return history().m_Snapshots.size(); }
    // The shown glyph holds `outline`, as if it had been opened so.
    void plant(const Outline& outline)
    {
        // Written directly, past the commands, so it records nothing. The history has to be
        // restarted last, as its first snapshot must hold this outline for Undo to return to it.
        // The editing state (`m_Edit`) is left alone: a tool or lasso piece from an earlier step
        // survives.
        shown().m_Outline = outline;
        shown().m_bModified = 0;
        m_doc->ResetUndoHistory(glyph());
    }
    // Sends the command even when its item is disabled, which lets tests check that the handler
    // itself refuses as well.
    void run(unsigned id) { view()->OnCmdMsg(id, CmdCode::Command, nullptr); }
    bool enabled(unsigned id)
    {
        // An item without a handler on the route is disabled.
        if (!view()->OnCmdMsg(id, CmdCode::QueryHandler, nullptr))
            return false;
        CCmdUI ui(id);
        view()->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui.enabled();
    }
};

// ---- Undo and redo ----

TEST_F(EditCommands, UndoRightAfterOpeningAndRedoAfterANewEditDoNothing)
{
    // A copy and not a reference, since it must keep the opened state while the command runs on
    // the glyph.
    const CCharData opened = shown();
    EXPECT_FALSE(enabled(kUndo));
    run(kUndo);
    EXPECT_EQ(shown(), opened);

    plant(Square(0, 0, 100, Sel));
    // The first Bold moves the history to position 1 and Undo takes it back to 0. The second Bold
    // then replaces the step that could have been redone, so the position is 1 again with nothing
    // ahead of it.
    run(kBold);
    run(kUndo);
    run(kBold);
    EXPECT_FALSE(enabled(kRedo));
    const CCharData afterEdit = shown();
    run(kRedo);
    EXPECT_EQ(shown().m_Outline, afterEdit.m_Outline);
    EXPECT_EQ(history().m_Position, 1);
}

TEST_F(EditCommands, UndoAndRedoCarryTheAdvanceWidthAndThePaltAndVpalEntries)
{
    const auto g = uint16_t(glyph());
    // The glyph data and the document's tables both hold these entries, so both are cleared. The
    // history is restarted once more after the tables are cleared, so that the opening snapshot
    // stands for a glyph without entries.
    shown().m_bHasPalt = 0;
    shown().m_bHasVpal = 0;
    plant(Square(0, 0, 100, Sel));
    const uint16_t opened = m_doc->GetAdvanceWidth(g);
    m_doc->RemovePalt(g);
    m_doc->RemoveVpal(g);
    m_doc->ResetUndoHistory(glyph());
    // An edit that changes the advance and adds both entries, recorded by Bold.
    shown().m_AdvanceWidth = uint16_t(opened + 100);
    m_doc->SetAdvanceWidth(g, uint16_t(opened + 100));
    shown().m_bHasPalt = 1;
    shown().m_PaltPlacement = 7;
    shown().m_PaltAdvance = -14;
    m_doc->SetPalt({g, 7, -14});
    shown().m_bHasVpal = 1;
    shown().m_VpalAdvance = -20;
    m_doc->SetVpal({g, 0, -20});
    run(kBold);

    run(kUndo);
    // Read from the document and not from the glyph: undo has to write the advance back and take
    // out entries the opening snapshot did not have, and redo has to put them in again.
    EXPECT_EQ(m_doc->GetAdvanceWidth(g), opened);
    EXPECT_FALSE(m_doc->HasPalt(g));
    EXPECT_FALSE(m_doc->HasVpal(g));
    run(kRedo);
    EXPECT_EQ(m_doc->GetAdvanceWidth(g), opened + 100);
    GPOS_palt palt {};
    ASSERT_TRUE(m_doc->GetPalt(g, palt));
    EXPECT_EQ(palt.placement, 7);
    EXPECT_EQ(palt.advance, -14);
    EXPECT_TRUE(m_doc->HasVpal(g));
}

TEST_F(EditCommands, RemovingOverlapsThroughTheMainFrameAndUndoingGivesTheOriginalBack)
{
    // Two squares that overlap: the union has one contour.
    plant(Join(Square(0, 0, 200), Square(100, 100, 200)));
    // Copied before the command runs, because a reference would follow the change and make the
    // comparisons below meaningless.
    const Outline original = shown().m_Outline;
    // Through the main frame's route, as the Edit menu's item reaches it.
    CCmdUI ui(kOverlap);
    // The return value tells that a handler was found along the route, so a broken route fails
    // here and not later as an unchanged outline.
    ASSERT_TRUE(main().OnCmdMsg(kOverlap, CmdCode::UpdateUI, &ui));
    ASSERT_TRUE(ui.enabled());
    ASSERT_TRUE(main().OnCmdMsg(kOverlap, CmdCode::Command, nullptr));
    settle();
    EXPECT_NE(shown().m_Outline, original);
    EXPECT_EQ(steps(), 2u);
    EXPECT_TRUE(shown().m_bModified);
    run(kUndo);
    EXPECT_EQ(shown().m_Outline, original);
}

// ---- Enable rules ----

TEST_F(EditCommands, EveryItemIsEnabledByTheStateOfTheShownGlyph)
{
    const Outline square = Square(0, 0, 100);
    Outline onePoint = square;
    onePoint[1].flags |= Sel;
    const Outline allSelected = Square(0, 0, 100, Sel);
    // Three points without an end flag, as left by a contour still being drawn.
    Outline open = {CGlyphPoint(0, 0, S), CGlyphPoint(100, 0, On), CGlyphPoint(100, 100, On)};
    struct Case {
        const char* state;
        Outline outline;
        bool cutPiece;
        // undo redo copy/cut delete selectAll deselect bold/thin reverse fix overlap
        std::array<bool, 10> expected;
    };
    // Copy and Reverse need a whole contour selected, while Delete and Bold make do with one
    // point. Select All is off once everything is selected. An open last contour turns off overlap
    // removal but not the direction fix. A lasso piece enables Copy, Delete, Select All and
    // Deselect although no point is selected, yet not Bold or Reverse.
    const Case cases[] = {
        {"empty", {}, false, {false, false, false, false, false, false, false, false, false, false}},
        {"nothing selected", square, false, {false, false, false, false, true, false, false, false, true, true}},
        {"one point selected", onePoint, false, {false, false, false, true, true, true, true, false, true, true}},
        {"whole contour selected", allSelected, false, {false, false, true, true, false, true, true, true, true, true}},
        {"open last contour", open, false, {false, false, false, false, true, false, false, false, true, false}},
        {"lasso piece", square, true, {false, false, true, true, true, true, false, false, true, true}},
    };
    // Must stay in the order of the columns in `expected`, as both are read with the same index.
    const unsigned ids[10] = {kUndo, kRedo, kCopy, kDelete, kSelectAll, kDeselect, kBold, kReverse, kFixDirection, kOverlap};
    for (const Case& c : cases) {
        plant(c.outline);
        // Planting replaces only the outline, so a lasso piece has to be cleared separately or it
        // would carry over into the case.
        shown().m_Edit.Set(&CharEditState::m_CutPiece, {});
        if (c.cutPiece) {
            shown().m_Edit.Write().m_CutPiece = Square(10, 10, 20);
            shown().m_Edit.Write().m_CutRemainder = c.outline;
        }
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(enabled(ids[i]), c.expected[i]) << c.state << ", command " << ids[i];
        // Cut has no column of its own and must follow Copy, just as Thin must follow Bold.
        EXPECT_EQ(enabled(kCut), c.expected[2]) << c.state;
        EXPECT_EQ(enabled(kThin), c.expected[6]) << c.state;
        EXPECT_TRUE(enabled(kBoldThinSettings)) << c.state;
        // More than two points are needed: the empty case has none, and the others have three or
        // four.
        EXPECT_EQ(enabled(kAddTopExtremum), c.outline.size() > 2) << c.state;
    }
    // After an edit Undo is enabled, after Undo Redo.
    plant(allSelected);
    run(kBold);
    EXPECT_TRUE(enabled(kUndo));
    EXPECT_FALSE(enabled(kRedo));
    run(kUndo);
    EXPECT_FALSE(enabled(kUndo));
    EXPECT_TRUE(enabled(kRedo));
}

TEST_F(EditCommands, PointItemsFollowTheCurrentPoint)
{
    // A smooth point between a line and a curve, then a smooth curve joint.
    plant({CGlyphPoint(0, 0, S), CGlyphPoint(100, 100, On | PointFlag::Smooth), CGlyphPoint(150, 100, 0),
           CGlyphPoint(200, 50, 0), CGlyphPoint(200, 0, On | PointFlag::Smooth), CGlyphPoint(200, -50, 0),
           CGlyphPoint(100, -50, PointFlag::ContourEnd)});
    // Set directly, in place of the click on a point that precedes the context menu.
    m_doc->m_nCurrentPoint = 1;
    EXPECT_FALSE(enabled(kCorner));
    EXPECT_FALSE(enabled(kSmooth));
    EXPECT_TRUE(enabled(kContourStart));
    EXPECT_TRUE(enabled(kPointDelete));
    EXPECT_TRUE(enabled(kNumericEntry));
    // Run although its item is disabled: the smooth flag stays and no step is recorded, but the
    // point still becomes selected.
    run(kCorner);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(shown().m_Outline[1].flags, On | PointFlag::Smooth | Sel);
    m_doc->m_nCurrentPoint = 4;
    EXPECT_TRUE(enabled(kCorner));
    run(kCorner);
    // Between two curves the command does take effect: the smooth flag goes, the point is
    // selected, and one step is added.
    EXPECT_EQ(shown().m_Outline[4].flags, On | Sel);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(EditCommands, WithoutAnActiveGlyphWindowTheCommandsDoNothingAndTheirItemsAreDisabled)
{
    plant(Square(0, 0, 100, Sel));
    // Read while the view is still attached, because glyph() and shown() go through it. The checks
    // below index the document's arrays with this value instead.
    const int g = glyph();
    // The active child window shows no view of the document.
    CKivrelView* shownView = view();
    glyphFrame()->SetActiveView(nullptr);
    ASSERT_EQ(m_doc->GetActiveEditView(), nullptr);
    for (unsigned id : {kUndo, kRedo, kOverlap, kDelete, kBold, kSelectAll}) {
        CCmdUI ui(id);
        // Sent to the document itself, which then has to cope with having no active view to act
        // on.
        m_doc->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        EXPECT_FALSE(ui.enabled()) << id;
        m_doc->OnCmdMsg(id, CmdCode::Command, nullptr);
    }
    // Centring is called as a method and not as a command, so it needs its own check for a missing
    // view.
    m_doc->CenterSelectedPoints(true, true);
    EXPECT_EQ(m_doc->m_CharData[size_t(g)].m_Outline, Square(0, 0, 100, Sel));
    EXPECT_EQ(m_doc->m_CharDataUndoRedo[size_t(g)].m_Snapshots.size(), 1u);
    // Puts the view back, so the frame is left as the fixture set it up.
    glyphFrame()->SetActiveView(shownView);
}

// ---- Deleting and selecting ----

TEST_F(EditCommands, DeleteWithALassoPieceLeavesTheRemainder)
{
    plant(Square(0, 0, 300));
    // While a piece exists, Delete discards it and the remainder becomes the outline. The planted
    // square of 300 is replaced as a whole and not edited point by point.
    shown().m_Edit.Write().m_CutPiece = Square(0, 0, 100);
    shown().m_Edit.Write().m_CutRemainder = Square(100, 0, 200);
    run(kDelete);
    EXPECT_EQ(shown().m_Outline, Square(100, 0, 200));
    EXPECT_TRUE(shown().m_Edit->m_CutPiece.empty());
    EXPECT_TRUE(shown().m_Edit->m_CutRemainder.empty());
    EXPECT_EQ(steps(), 2u);
}

TEST_F(EditCommands, DeletingEveryPointStartsANewContourButAnOpenLastContourKeepsTheFlag)
{
    plant(Square(0, 0, 100, Sel));
    // Cleared first, so that the 1 expected below can only come from the command. With the glyph
    // empty, the next point drawn has to begin a contour.
    shown().m_Edit.Write().m_bStartNewContour = 0;
    shown().m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    run(kDelete);
    EXPECT_TRUE(shown().m_Outline.empty());
    EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 1);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_EQ(steps(), 2u);

    Outline withOpen = Square(0, 0, 100);
    // The second contour has no end flag and is still being drawn. Deleting its selected point
    // leaves 7 of 8 points, and the flag must stay 0 so that drawing continues that contour. The
    // tool returns to Select here too.
    withOpen.insert(withOpen.end(), {CGlyphPoint(300, 0, S), CGlyphPoint(400, 0, On | Sel), CGlyphPoint(400, 100, On),
                                     CGlyphPoint(300, 150, On)});
    plant(withOpen);
    shown().m_Edit.Write().m_bStartNewContour = 0;
    shown().m_Edit.Write().m_Tool = GlyphTool::InsertPoint;
    run(kDelete);
    EXPECT_EQ(shown().m_Outline.size(), 7u);
    EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 0);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
}

TEST_F(EditCommands, AltDeleteRemovesEveryContourHoldingASelectedPoint)
{
    Outline outline = Join(Join(Square(0, 0, 100), Square(200, 0, 100)), Square(400, 0, 100));
    // With four points to a square, index 2 lies in the first and index 9 in the third. The middle
    // one has no selected point and is the only one to remain.
    outline[2].flags |= Sel;
    outline[9].flags |= Sel;
    plant(outline);
    run(kDelContour);
    EXPECT_EQ(shown().m_Outline, Square(200, 0, 100));
    EXPECT_EQ(steps(), 2u);
    // With a lasso piece nothing happens.
    outline = Square(0, 0, 100, Sel);
    plant(outline);
    // All points are selected here, so it is the piece alone that stops the command.
    shown().m_Edit.Write().m_CutPiece = Square(0, 0, 10);
    run(kDelContour);
    EXPECT_EQ(shown().m_Outline, outline);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(EditCommands, DeselectLeavesTheRotateBoxButNotTheInsertPointTool)
{
    // Only the rotate box gives way to Select on deselecting; the insert-point tool stays on.
    // Either way the change of selection is not recorded as a step.
    for (auto [tool, after] : {std::pair{GlyphTool::RotateSkewBox, GlyphTool::Select},
                               std::pair{GlyphTool::InsertPoint, GlyphTool::InsertPoint}}) {
        plant(Square(0, 0, 100, Sel));
        shown().m_Edit.Write().m_Tool = tool;
        run(kDeselect);
        EXPECT_FALSE(std::any_of(shown().m_Outline.begin(), shown().m_Outline.end(),
                                 [](const CGlyphPoint& p) { return p.HasFlag(Sel); }));
        EXPECT_EQ(shown().m_Edit->m_Tool, after);
        EXPECT_EQ(steps(), 1u);
    }
}

TEST_F(EditCommands, SelectAllTurnsOnTheRotateBoxWhenTheSettingAsksForIt)
{
    plant(Square(0, 0, 100));
    run(kSelectAll);
    EXPECT_EQ(shown().m_Outline, Square(0, 0, 100, Sel));
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
    // Off in the built-in settings, which is why the first run above stays with the Select tool.
    // Changing the tool and the selection adds no step.
    m_doc->m_Settings.bAutoOnRetouchRotate = 1;
    plant(Square(0, 0, 100));
    run(kSelectAll);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::RotateSkewBox);
    EXPECT_EQ(steps(), 1u);
}

// ---- Extremum point, bold, thin, centring ----

TEST_F(EditCommands, AddingTheTopPointSplitsAControlPointTopAndLeavesAnOnCurveTop)
{
    // The top of the square is an edge between two on-curve points, so there is nothing to add.
    // The command still clears the selection, without a step or a modified mark.
    plant(Square(0, 0, 100, Sel));
    run(kAddTopExtremum);
    EXPECT_EQ(shown().m_Outline, Square(0, 0, 100));
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(shown().m_bModified);
    // An arch: the top of its curve lies at (100, 75), between two control points.
    plant({CGlyphPoint(0, 0, S), CGlyphPoint(0, 100, 0), CGlyphPoint(200, 100, 0), CGlyphPoint(200, 0, E)});
    run(kAddTopExtremum);
    const Outline& outline = shown().m_Outline;
    EXPECT_EQ(outline.size(), 7u);
    EXPECT_TRUE(std::any_of(outline.begin(), outline.end(), [](const CGlyphPoint& p) {
        return p.x == 100 && p.y == 75 && p.IsOnCurve();
    }));
    EXPECT_EQ(steps(), 2u);
}


TEST_F(EditCommands, BoldWithAmountThreeMovesOnlyTheSelectedPoints)
{
    // Replaces the amount of 1 written by SetUp; it has to be stored before Bold runs.
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("EditSetBoldThinValu"), 3));
    Outline outline = Square(0, 0, 100);
    outline[1].flags |= Sel;
    plant(outline);
    run(kBold);
    Outline expected = Square(0, 0, 100);
    // The point is the bottom right corner, so outward means x + 3 and y - 3. Its neighbours are
    // not selected and stay, although the edges they share with it now slant. Thin applies the
    // same amount inward and brings the point back exactly to (100, 0).
    expected[1] = CGlyphPoint(103, -3, On | Sel);
    EXPECT_EQ(shown().m_Outline, expected);
    EXPECT_EQ(steps(), 2u);
    run(kThin);
    expected[1] = CGlyphPoint(100, 0, On | Sel);
    EXPECT_EQ(shown().m_Outline, expected);
}

TEST_F(EditCommands, TheAmountDialogRefusesZeroAndTenAndWritesItsValue)
{
    int refused = 0;
    // The handler runs in place of the modal loop and hands back the dialog's result code. A
    // refused accept() leaves the result short of Accepted, so one dialog can be tried with
    // several values.
    ModalRunner<CEditSetBoldThinDlg>::Install([&refused](CEditSetBoldThinDlg& dialog) {
        // The field opens with the stored amount, here the 1 from SetUp.
        EXPECT_EQ(dialog.amountField()->Edit()->text(), QStringLiteral("1"));
        for (const char* text : {"0", "10"}) {
            dialog.amountField()->Edit()->setText(QString::fromLatin1(text));
            dialog.accept();
            refused += dialog.result() != QDialog::Accepted ? 1 : 0;
        }
        dialog.amountField()->Edit()->setText(QStringLiteral("4"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    run(kBoldThinSettings);
    EXPECT_EQ(refused, 2);
    // Each refusal shows one message, and the accepted value shows none.
    EXPECT_EQ(recorder().messages().size(), 2u);
    uint32_t stored = 0;
    ASSERT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("EditSetBoldThinValu"), stored));
    EXPECT_EQ(stored, 4u);
}

TEST_F(EditCommands, CentringRecordsAStepUnlessBothDirectionsAreCentred)
{
    const int half = m_doc->GetAdvanceWidth(uint16_t(glyph())) / 2;
    // Centred horizontally, not vertically.
    plant(Square(half - 50, 0, 100, Sel));
    m_doc->CenterSelectedPoints(true, false);
    EXPECT_EQ(shown().m_Outline, Square(half - 50, 0, 100, Sel));
    EXPECT_EQ(steps(), 2u);
    EXPECT_TRUE(shown().m_bModified);
    // Centred both ways: nothing recorded.
    const int middle = (int(m_doc->m_Ascent) - int(m_doc->m_Descent)) / 2;
    plant(Square(half - 50, middle - 50, 100, Sel));
    m_doc->CenterSelectedPoints(true, false);
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(shown().m_bModified);
}

TEST_F(EditCommands, VerticalCentringPutsTheMiddleOfTheEmBoxUnderTheSelection)
{
    // The expected position depends on these two values: the em box has its middle at 380 and the
    // square at 50, so it moves up by 330. Other metrics stop the test here rather than fail it
    // further down.
    ASSERT_EQ(m_doc->m_Ascent, 880);
    ASSERT_EQ(m_doc->m_Descent, 120);
    // The expected 330 is for a glyph without this flag, so it is cleared whatever the font set.
    shown().m_Flags &= uint16_t(~CharFlag::PreRotated);
    plant(Square(0, 0, 100, Sel));
    m_doc->CenterSelectedPoints(false, true);
    EXPECT_EQ(shown().m_Outline, Square(0, 330, 100, Sel));
}

// ---- Filters ----

TEST_F(EditCommands, TheThicknessFilterShowsItsDialogWhenAskedAndCancelStopsIt)
{
    // With this setting on, running the filter opens its dialog first, and cancelling there must
    // leave the outline and the history untouched.
    m_doc->m_Settings.FilterEnvThickness_ShowEnvironmentWhenDo = 1;
    plant(Square(100, 100, 200));
    bool shownDialog = false;
    ModalRunner<CFilterEnvThicknessDlg>::Install([&shownDialog](CFilterEnvThicknessDlg& dialog) {
        shownDialog = true;
        // One dialog class serves the filter and its settings command; the title tells which of
        // them opened it.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("太さ変更"));
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("キャンセル"))
                button->click();
        return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    run(kThickness);
    EXPECT_TRUE(shownDialog);
    EXPECT_EQ(shown().m_Outline, Square(100, 100, 200));
    EXPECT_EQ(steps(), 1u);

    ModalRunner<CFilterEnvThicknessDlg>::Install([](CFilterEnvThicknessDlg& dialog) {
        // Index 0 is the horizontal amount and index 1 the vertical one. Field and slider must
        // follow each other, so one is driven from the field and the other from the slider.
        dialog.edit(0)->setText(QStringLiteral("-10"));
        EXPECT_EQ(dialog.slider(0)->value(), -10);
        dialog.slider(1)->setValue(20);
        EXPECT_EQ(dialog.edit(1)->text(), QStringLiteral("20"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    run(kThickness);
    // The amount applies to each side. The square ran from 100 to 300 on both axes: -10 narrows x
    // to 110 to 290, and 20 widens y to 80 to 320.
    EXPECT_EQ(shown().m_Outline, (Outline {CGlyphPoint(110, 80, S), CGlyphPoint(290, 80, On), CGlyphPoint(290, 320, On),
                                           CGlyphPoint(110, 320, E)}));
    EXPECT_EQ(steps(), 2u);
    int32_t stored = 0;
    ASSERT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("FilterEnvThickness_ValueX"), stored));
    EXPECT_EQ(stored, -10);
}

TEST_F(EditCommands, TheSettingsDialogsRefuseValuesOutOfRangeAndWriteTheirSettings)
{
    int refused = 0;
    ModalRunner<CFilterEnvThicknessDlg>::Install([&refused](CFilterEnvThicknessDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("太さ変更の環境設定"));
        // The values just outside the range of -100 to 100; the limit itself is entered afterwards
        // and must be accepted.
        for (const char* text : {"-101", "101"}) {
            dialog.edit(1)->setText(QString::fromLatin1(text));
            dialog.accept();
            refused += dialog.result() != QDialog::Accepted ? 1 : 0;
        }
        dialog.edit(1)->setText(QStringLiteral("-100"));
        dialog.resizeBox()->setChecked(true);
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    ModalRunner<CFilterEnvOutlineDlg>::Install([&refused](CFilterEnvOutlineDlg& dialog) {
        // Here the range starts at 1, so 0 is refused as well as 101.
        for (const char* text : {"0", "101"}) {
            dialog.widthField()->Edit()->setText(QString::fromLatin1(text));
            dialog.accept();
            refused += dialog.result() != QDialog::Accepted ? 1 : 0;
        }
        dialog.widthField()->Edit()->setText(QStringLiteral("100"));
        dialog.showWhenDoBox()->setChecked(true);
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    plant(Square(0, 0, 100));
    run(kThicknessSettings);
    run(kHollowSettings);
    // Two refusals from each dialog. Changing settings does not touch the glyph, so no step is
    // recorded.
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(steps(), 1u);
    const std::pair<const char*, int32_t> written[] = {
        {"FilterEnvThickness_ValueY", -100}, {"FilterEnvThickness_ModifySize", 1},
        {"FilterEnvOutline_Value", 100},     {"FilterEnvOutline_ShowEnvironmentWhenDo", 1}};
    for (auto [name, value] : written) {
        int32_t stored = 0;
        ASSERT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QString::fromLatin1(name), stored)) << name;
        EXPECT_EQ(stored, value) << name;
    }
    // The open document has to take over the new value too, or the next filter run would still use
    // the old one.
    EXPECT_EQ(m_doc->m_Settings.FilterEnvOutline_Value, 100);
}

TEST_F(EditCommands, ZeroAmountsStillRecordAStep)
{
    m_doc->m_Settings.FilterEnvThickness_ValueX = 0;
    m_doc->m_Settings.FilterEnvThickness_ValueY = 0;
    plant(Square(0, 0, 100));
    // The outline comes out as it went in, yet the command counts as an edit: a step is added and
    // the glyph is marked modified.
    run(kThickness);
    EXPECT_EQ(shown().m_Outline, Square(0, 0, 100));
    EXPECT_EQ(steps(), 2u);
    EXPECT_TRUE(shown().m_bModified);
}

TEST_F(EditCommands, AFilterResultBeyondTheEditRangeChangesAndRecordsNothing)
{
    // Any growth to the right leaves the range; Bold by the amount of 1 would already put that
    // side at 20001. The command must then give up as a whole and not move just the points that
    // would still fit.
    const Outline nearEdge = Square(19960, 0, 40, Sel); // its right side at 20000
    for (unsigned id : {kThickness, kHollow, kBold}) {
        plant(nearEdge);
        run(id);
        EXPECT_EQ(shown().m_Outline, nearEdge) << id;
        EXPECT_EQ(steps(), 1u) << id;
        EXPECT_FALSE(shown().m_bModified) << id;
    }
}

TEST_F(EditCommands, HollowAndWhiteOutAreOneStepEach)
{
    plant(Square(0, 0, 100));
    run(kHollow);
    // Hollowing a square leaves two contours of four points. White-out then adds a box of four
    // more, which makes 12.
    EXPECT_EQ(shown().m_Outline.size(), 8u);
    EXPECT_EQ(steps(), 2u);
    run(kWhiteOut);
    ASSERT_EQ(shown().m_Outline.size(), 12u);
    const int advance = m_doc->GetAdvanceWidth(uint16_t(glyph()));
    // The box goes to the front of the outline, so index 1 is its bottom right corner: x is the
    // advance width, and y lies below the baseline by the larger of the two descents. The
    // descender in hhea is normally negative, hence the change of sign before comparing.
    EXPECT_EQ(shown().m_Outline[1], CGlyphPoint(advance, -std::max<int>(m_doc->m_Descent, -m_doc->m_hhea.descender), On));
    EXPECT_EQ(steps(), 3u);
}

// ---- Point commands ----

TEST_F(EditCommands, WithoutACurrentPointDeleteOnlyDeselectsAndTheOthersDoNothing)
{
    const Outline outline = Square(0, 0, 100, Sel);
    plant(outline);
    // An index one past the last point stands for no current point.
    m_doc->m_nCurrentPoint = int(outline.size());
    for (unsigned id : {kNumericEntry, kCorner, kSmooth, kContourStart}) {
        run(id);
        EXPECT_EQ(shown().m_Outline, outline) << id;
    }
    // Unlike the four commands above, which leave even the selection as it was, this one
    // deselects. That alone is not a step.
    run(kPointDelete);
    EXPECT_EQ(shown().m_Outline, Square(0, 0, 100));
    EXPECT_EQ(steps(), 1u);
}

TEST_F(EditCommands, ThePointMenuDeletesAPointAndMakesAnotherTheContourStart)
{
    plant({CGlyphPoint(1, 0, S), CGlyphPoint(2, 0, On), CGlyphPoint(3, 5, On), CGlyphPoint(4, 9, On),
           CGlyphPoint(5, 3, E)});
    m_doc->m_nCurrentPoint = 2;
    run(kContourStart);
    // The contour is turned round so that (3, 5) comes first; the order of the points stays. The
    // flags have to move along: the old start and the old end become plain on-curve points, and
    // (2, 0) now closes the contour.
    EXPECT_EQ(shown().m_Outline, (Outline {CGlyphPoint(3, 5, S | Sel), CGlyphPoint(4, 9, On), CGlyphPoint(5, 3, On),
                                           CGlyphPoint(1, 0, On), CGlyphPoint(2, 0, E)}));
    EXPECT_EQ(steps(), 2u);
    // After the reordering, index 4 is (2, 0), the point that carries the end flag.
    m_doc->m_nCurrentPoint = 4;
    run(kPointDelete);
    EXPECT_EQ(shown().m_Outline.size(), 4u);
    EXPECT_EQ(steps(), 3u);
}

TEST_F(EditCommands, NumericEntryMovesThePointWithItsHandlesAsOneStep)
{
    // A curve joint: its handles travel with it.
    plant({CGlyphPoint(0, 0, S), CGlyphPoint(40, 60, 0), CGlyphPoint(100, 100, On), CGlyphPoint(160, 100, 0),
           CGlyphPoint(200, 40, 0), CGlyphPoint(200, 0, E)});
    m_doc->m_nCurrentPoint = 2;
    ModalRunner<CInputNumDlg>::Install([](CInputNumDlg& dialog) {
        EXPECT_EQ(dialog.xField()->text(), QStringLiteral("100"));
        EXPECT_EQ(dialog.yField()->text(), QStringLiteral("100"));
        // Text that is not a number must be refused and leave the dialog open for the corrected
        // values.
        dialog.xField()->setText(QStringLiteral("x"));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.xField()->setText(QStringLiteral("110"));
        dialog.yField()->setText(QStringLiteral("90"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    run(kNumericEntry);
    // The joint moves by (10, -10), and both handles move by the same amount: (40, 60) to (50, 50)
    // and (160, 100) to (170, 90). Only the joint becomes selected, and the three moves make a
    // single step.
    EXPECT_EQ(shown().m_Outline[2], CGlyphPoint(110, 90, On | Sel));
    EXPECT_EQ(shown().m_Outline[1], CGlyphPoint(50, 50, 0));
    EXPECT_EQ(shown().m_Outline[3], CGlyphPoint(170, 90, 0));
    EXPECT_EQ(steps(), 2u);
}

TEST_F(EditCommands, NumericEntryWithThePointTableShownLeavesTheDialogClosed)
{
    plant(Square(0, 0, 100));
    glyphFrame()->OnPointTable();
    ASSERT_TRUE(glyphFrame()->IsPointTableShown());
    bool dialogShown = false;
    // Installed only to notice a dialog that should not appear; it answers with Cancel so that
    // nothing would be changed.
    ModalRunner<CInputNumDlg>::Install([&dialogShown](CInputNumDlg&) {
        dialogShown = true;
        return int(IDCANCEL);
    });
    m_doc->m_nCurrentPoint = 1;
    run(kNumericEntry);
    EXPECT_FALSE(dialogShown);
    // The point is still selected, but opening the cell editor has changed no coordinate, so
    // nothing is recorded yet.
    EXPECT_EQ(shown().m_Outline[1].flags, On | Sel);
    EXPECT_EQ(steps(), 1u);
    // The table's editor opens on the point's x cell instead.
    CGridView* table = glyphFrame()->pointTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isEditing());
    // Rows are counted from 0 like the points, so row 1 belongs to the current point.
    EXPECT_EQ(table->editedRow(), 1);
    EXPECT_TRUE(table->editedColumnIsX());
}

// ---- Bold, then overlap removal, the way a user does it ----

// The area an outline fills under the non-zero rule, curves flattened by Qt.
double AreaFilledByOutline(const Outline& outline)
{
    QPainterPath path =
        BuildOutlinePaths(outline, [](const CGlyphPoint& p) { return QPointF(p.x, p.y); }, UnfinishedCurve::Drop)
            .closed;
    // QPainterPath starts with the odd-even rule, under which overlapping parts would be left out.
    // The rule must be set before simplified(), which merges the contours according to it.
    path.setFillRule(Qt::WindingFill);
    double twice = 0;
    for (const QPolygonF& polygon : path.simplified().toFillPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF& a = polygon[i];
            // The remainder leads from the last point back to the first. If the polygon already
            // repeats its first point, the extra term is zero.
            const QPointF& b = polygon[(i + 1) % polygon.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
    }
    // The loop sums x1 * y2 - x2 * y1 over the edges, which is twice the area with a sign given by
    // the direction. The sign is dropped here, and an empty outline gives 0.
    return std::fabs(twice) / 2;
}

// The sum of the contours' signed areas, curves integrated exactly: the
// filled area when the contours are simple and turn the right way.
double EnclosedByContours(const Outline& outline)
{
    // Holes turn the other way and are subtracted. Overlapping contours would be counted twice and
    // a contour turned the wrong way would count with the wrong sign, so a match with the filled
    // area rules out both.
    double area = 0;
    for (const ContourRange& c : FindContours(outline))
        area += ContourSignedArea(outline, c);
    return area;
}

// A font opened through the application and one glyph shown; the bold amount
// set to 9 in its dialog from the Edit menu, the outline selected with Ctrl+A
// and made bold with Ctrl+B six times, then the overlaps removed from the
// Edit menu. Where the bold pushed strokes into each other, the result must
// keep the shape (no filled wedge where a curve met a stroke on its tangent)
// and fill what the bold outline filled.
class BoldThenOverlapRoute : public MainWindowTest {
protected:
    void TearDown() override
    {
        ModalRunner<CEditSetBoldThinDlg>::Install({});
        MainWindowTest::TearDown();
    }
    // A collection's first face is chosen in the face dialog.
    CKivrelDoc* openFont(const QString& path)
    {
        if (path.endsWith(QLatin1String(".ttc"))) {
            // Queued before open() because the face dialog blocks there; the timer fires inside
            // the dialog's own event loop. If no dialog is up, `list` is null and nothing is
            // clicked.
            QTimer::singleShot(0, [] {
                QWidget* dialog = QApplication::activeModalWidget();
                auto* list = dialog ? dialog->findChild<QListWidget*>(QStringLiteral("fontList")) : nullptr;
                if (list)
                    emit list->itemDoubleClicked(list->item(0));
            });
        }
        return open(path);
    }
    // Refers to the live outline of the shown glyph, which commands change; the test takes copies
    // to compare states.
    const Outline& shownOutline(CKivrelDoc* doc) { return doc->m_CharData[size_t(view()->m_nGlyph)].m_Outline; }
};

TEST_F(BoldThenOverlapRoute, TheResultKeepsTheBoldOutlinesShapeAndArea)
{
    const struct {
        const char* name;
        QString path;
        uint32_t code;
    } cases[] = {
        {"Noto Sans CJK JP 必", QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0x5FC5},
        {"HaranoAji Gothic Heavy 心",
         QStringLiteral("/usr/share/texlive/texmf-dist/fonts/opentype/public/haranoaji/HaranoAjiGothic-Heavy.otf"),
         0x5FC3},
    };
    // Called when the settings item is chosen from the menu; 9 is the largest amount the dialog
    // takes.
    ModalRunner<CEditSetBoldThinDlg>::Install([](CEditSetBoldThinDlg& dialog) {
        dialog.amountField()->Edit()->setText(QStringLiteral("9"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    // Counts the fonts that were found. A missing font is skipped, but with neither installed the
    // check at the end fails, so the test cannot pass without having tested anything.
    int tried = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!QFileInfo::exists(c.path)) {
            std::cout << c.name << " skipped: " << c.path.toStdString()
                      << " is not installed (HaranoAji comes with texlive-lang-japanese)\n";
            continue;
        }
        ++tried;
        CKivrelDoc* doc = openFont(c.path);
        ASSERT_NE(doc, nullptr);
        const uint16_t glyph = doc->GetGlyphIndex(c.code, 0, CodeKind::Unicode, 0);
        // 0xFFFF means that the font has no glyph for the code.
        ASSERT_NE(glyph, 0xFFFF);
        ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, glyph}));
        settle();
        const Outline opened = shownOutline(doc);

        ASSERT_TRUE(chooseMenuItem({QStringLiteral("編集(&E)"), QStringLiteral("太くする／細くするの設定(&J)...")}));
        pressOnView(Qt::Key_A, Qt::ControlModifier);
        // Six steps of 9 add up to 54 units, enough to push neighbouring strokes into each other.
        for (int i = 0; i < 6; ++i)
            pressOnView(Qt::Key_B, Qt::ControlModifier);
        const Outline bold = shownOutline(doc);
        // Fails if the key presses did not reach the view; the comparisons after it would say
        // nothing about an outline that was never made bold.
        ASSERT_NE(bold, opened);
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("編集(&E)"), QStringLiteral("オーバーラップ輪郭を削除(&V)")}));
        const Outline result = shownOutline(doc);
        ASSERT_NE(result, bold);

        // Segments made of the bold outline's own points are those no
        // crossing cut: they lie on it.
        const OutlinePointSet boldPoints(bold);
        // Measures how far the result strays from the bold outline, leaving aside the segments
        // picked out by the predicate. What remains are the pieces cut at crossings, where a wrong
        // join would show.
        const OutlineDeviation off = FarthestPointFrom(OutlineNearness(bold), result, 100.0,
                                                       [&boldPoints](const OutlineSegment& s) { return boldPoints.HoldsAll(s); });
        // Half a unit leaves room for rounding cut points to whole coordinates, while a wedge
        // would stand out further.
        EXPECT_LE(off.distance, 0.5) << "at (" << off.at.x << ", " << off.at.y << ")";
        const double filled = AreaFilledByOutline(bold);
        // The tolerance is relative, one part in ten thousand: for a filled area of 400000 square
        // units it allows 40.
        EXPECT_NEAR(AreaFilledByOutline(result), filled, 1e-4 * filled);
        // Compares the signed sum as well, since the filled area alone would look right even if
        // overlapping contours were still there.
        EXPECT_NEAR(EnclosedByContours(result), filled, 1e-4 * filled);
        // The next font then starts with no other document open.
        m_app->CloseAllDocuments(true);
        settle();
    }
    EXPECT_GT(tried, 0);
}

} // namespace
