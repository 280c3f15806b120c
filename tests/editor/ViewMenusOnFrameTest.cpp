// The view's pop-up menus and the guide-line commands on the glyph window:
// the menu the window system's request opens, and its items chosen.

#include "editor/GuideLinePropertyDlg.h"
#include "editor/ViewContextMenu.h"
#include "platform/FloatEdit.h"
#include "platform/MessageService.h"
#include "sheets/NumberField.h"

#include "ViewToolsOnFrameFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace view_tools;

// The outline is one bar with points 0 (100, 100), 1 (500, 100), 2 (500, 300) and 3 (100, 300),
// and the two guides cross at (800, 600), well away from it. A test can therefore aim at a point,
// an edge, one guide, both guides or empty space by its coordinates alone.
class ViewMenusOnFrame : public ViewToolsOnFrame {
protected:
    void SetUp() override
    {
        ViewToolsOnFrame::SetUp();
        shown().m_Outline = Bar(100, 100, 500, 300);
        view()->m_GuideLines.vertical = {CGuideLine(800, 0)};
        view()->m_GuideLines.horizontal = {CGuideLine(600, 0)};
    }
    void TearDown() override
    {
        // The menu is reached through the view, so it has to be closed before the base class tears
        // the window down.
        closeMenu();
        ViewToolsOnFrame::TearDown();
    }
    // The right button's menu request, as the window system sends it after a right press.
    int menuAt(QPoint client)
    {
        // An earlier menu is closed first, so that m_pPopupMenu and the items looked up in it
        // belong to the new request.
        closeMenu();
        // Reset so that a request which leaves the field alone returns -1 and not the kind of the
        // menu before it.
        view()->m_nLastPopupMenu = -1;
        QContextMenuEvent event(QContextMenuEvent::Mouse, client, port()->mapToGlobal(client));
        // sendEvent delivers the request at once and returns with the menu still open, which is
        // what lets a test inspect its items before choosing one.
        QCoreApplication::sendEvent(port(), &event);
        settle();
        return view()->m_nLastPopupMenu;
    }
    // Returns null both when no menu is open and when the open one lacks the command. An action
    // without data reads as 0, so 0 is not a usable id here.
    QAction* item(unsigned id)
    {
        if (!view()->m_pPopupMenu)
            return nullptr;
        // Sub-menus' items too.
        for (QAction* action : view()->m_pPopupMenu->findChildren<QAction*>())
            if (action->data().toUInt() == id)
                return action;
        return nullptr;
    }
    // Needs a menu opened by menuAt. A failed ASSERT leaves this helper but not the calling test,
    // so the test's later checks still run.
    void choose(unsigned id)
    {
        QAction* action = item(id);
        ASSERT_NE(action, nullptr);
        // Triggering a disabled action does nothing, so without this check a disabled item would
        // show up as a puzzling failure further on.
        ASSERT_TRUE(action->isEnabled());
        // For a command with a modal dialog this call returns after the dialog has closed, so
        // whatever answers the dialog must be set up beforehand.
        action->trigger();
        closeMenu();
    }
    void closeMenu()
    {
        // trigger() does not close a menu that was opened by an event, so the tests close it
        // themselves. With no view or no menu this just settles.
        if (view() && view()->m_pPopupMenu)
            view()->m_pPopupMenu->close();
        settle();
    }
};

TEST_F(ViewMenusOnFrame, TheToolAndWhatLiesUnderTheClickChooseTheMenu)
{
    // (500, 300) is the bar's corner with index 2. It also lies on two edges, so a point is
    // preferred to a segment.
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::Point);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 2);
    // (300, 100) is the middle of the lower edge from point 0 to point 1; the segment is reported
    // by the index of its first point.
    EXPECT_EQ(menuAt(at(300, 100)), ViewPopupMenu::Segment);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 0);
    EXPECT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    EXPECT_EQ(view()->m_GuideTarget.vertical, 0);
    EXPECT_EQ(view()->m_GuideTarget.horizontal, 0);
    // At y = -100 the click meets the vertical guide alone, and -1 marks the direction in which no
    // guide was hit.
    EXPECT_EQ(menuAt(at(800, -100)), ViewPopupMenu::GuideLine);
    EXPECT_EQ(view()->m_GuideTarget.horizontal, -1);
    // The middle of the bar is 100 units from its nearest edge, which is 40 pixels at zoom 0.4, so
    // neither a point nor a segment is hit.
    EXPECT_EQ(menuAt(at(300, 200)), ViewPopupMenu::Default);
    EXPECT_EQ(view()->m_pPopupMenu->title(), QStringLiteral("デフォルトのポップアップメニュー"));

    // While a cut piece is present, the corner that gave the point menu above gives the default
    // one.
    shown().m_Edit.Write().m_CutPiece = Bar(600, 100, 700, 200);
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::Default);
    // The cut piece is emptied again, or it would still influence the menus checked below.
    shown().m_Edit.Set(&CharEditState::m_CutPiece, {});

    for (CGlyphPoint& p : shown().m_Outline)
        p.flags |= PointFlag::Selected;
    // The points' flags and the edit state's m_bSelection are set together, as the test writes the
    // state directly instead of selecting through the view. The selection menu then replaces the
    // point menu on the same corner.
    shown().m_Edit.Write().m_bSelection = 1;
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::Selection);
    shown().m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    EXPECT_EQ(menuAt(at(300, 200)), ViewPopupMenu::RotateSkew);
    ASSERT_NE(item(32865), nullptr);
    // The rotate and skew tool has a menu while there is a selection; without one the same click
    // opens none.
    shown().m_Edit.Set(&CharEditState::m_bSelection, 0);
    EXPECT_EQ(menuAt(at(300, 200)), ViewPopupMenu::None);
    shown().m_Edit.Write().m_Tool = GlyphTool::Pen;
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::None);
}

// A bar (points 0-3) and, right of it, an arch whose curve has a top, a left
// and a right extremum between its ends (points 4-7).
std::vector<CGlyphPoint> BarAndArch()
{
    std::vector<CGlyphPoint> outline = Bar(100, 100, 500, 300);
    // The curve's middle is its top: x = (600 + 3*560 + 3*840 + 800) / 8 = 700 and y = (100 +
    // 3*400 + 3*400 + 100) / 8 = 325. The handles reach beyond the ends in x, which gives the left
    // and right extrema, near t = 0.07 and t = 0.93.
    const std::vector<CGlyphPoint> arch = {CGlyphPoint(600, 100, S), CGlyphPoint(560, 400, 0),
                                           CGlyphPoint(840, 400, 0), CGlyphPoint(800, 100, E)};
    outline.insert(outline.end(), arch.begin(), arch.end());
    return outline;
}

// The half-unit tolerance allows for rounding of a computed split point, and handles are passed
// over because a split also creates those.
bool HasOnCurvePointAt(const std::vector<CGlyphPoint>& outline, double x, double y)
{
    return std::any_of(outline.begin(), outline.end(), [x, y](const CGlyphPoint& p) {
        return (p.flags & PointFlag::OnCurve) && std::abs(p.x - x) < 0.5 && std::abs(p.y - y) < 0.5;
    });
}

TEST_F(ViewMenusOnFrame, TheSegmentMenuShowsItsItemsWithTheExtremaInASubMenu)
{
    ASSERT_EQ(menuAt(at(300, 100)), ViewPopupMenu::Segment);
    QStringList texts;
    for (QAction* action : view()->m_pPopupMenu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("選択"), QStringLiteral("削除"), QStringLiteral("逆回り"),
                                  QStringLiteral("-"), QStringLiteral("極点を追加")}));
    // The last entry is the one that carries the sub-menu; menu() is null for a plain item.
    QMenu* extrema = view()->m_pPopupMenu->actions().last()->menu();
    ASSERT_NE(extrema, nullptr);
    QStringList sides;
    for (QAction* action : extrema->actions())
        sides << action->text();
    EXPECT_EQ(sides, (QStringList{QStringLiteral("上"), QStringLiteral("下"), QStringLiteral("左"),
                                  QStringLiteral("右"), QStringLiteral("上下左右")}));
}

// Each command of the segment menu is enabled (逆回り by its rule: the
// contour is closed) and acts on the contour whose segment was right-clicked,
// and on no other.
TEST_F(ViewMenusOnFrame, SegmentMenuCommandsActOnTheRightClickedContour)
{
    // Reversal keeps the start point (100, 100) and lists the other three corners the opposite way
    // round, with the contour start and end flags on the new first and last points.
    const std::vector<CGlyphPoint> reversedBar = {CGlyphPoint(100, 100, S), CGlyphPoint(100, 300, On),
                                                  CGlyphPoint(500, 300, On), CGlyphPoint(500, 100, E)};
    struct Case {
        const char* name;
        QPoint click; // in font units, on a segment
        unsigned id;
        std::function<void(const std::vector<CGlyphPoint>&)> check;
    } const cases[] = {
        {"選択 selects the bar only", {300, 100}, 33187, [](const std::vector<CGlyphPoint>& outline) {
             // The bar comes first in the outline, so its points are 0 to 3 and those of the arch,
             // 4 to 7, must stay unselected.
             for (size_t i = 0; i < outline.size(); ++i)
                 EXPECT_EQ((outline[i].flags & PointFlag::Selected) != 0, i < 4) << i;
         }},
        {"削除 removes the arch", {700, 325}, 33188, [](const std::vector<CGlyphPoint>& outline) {
             EXPECT_EQ(outline, Bar(100, 100, 500, 300));
         }},
        {"逆回り reverses the bar", {100, 200}, 33194, [&](const std::vector<CGlyphPoint>& outline) {
             // The size is asserted first because the ranges below step four points into the
             // outline.
             ASSERT_EQ(outline.size(), 8u);
             EXPECT_EQ(std::vector<CGlyphPoint>(outline.begin(), outline.begin() + 4), reversedBar);
             const std::vector<CGlyphPoint> before = BarAndArch();
             EXPECT_EQ(std::vector<CGlyphPoint>(outline.begin() + 4, outline.end()),
                       std::vector<CGlyphPoint>(before.begin() + 4, before.end()));
         }},
        {"上 splits the arch at its top", {700, 325}, 33189, [](const std::vector<CGlyphPoint>& outline) {
             // Splitting one cubic turns its 4 points into 7, two new handles on either side of a
             // new on-curve point being shared out, so 8 points become 11.
             EXPECT_EQ(outline.size(), 11u);
             EXPECT_TRUE(HasOnCurvePointAt(outline, 700, 325));
         }},
        {"下 finds no bottom inside the arch", {700, 325}, 33190, [](const std::vector<CGlyphPoint>& outline) {
             // The arch's height rises to t = 0.5 and falls after it, so its lowest places are its
             // ends and there is nothing to split.
             EXPECT_EQ(outline, BarAndArch());
         }},
        {"上下左右 adds the top, left and right", {700, 325}, 33193, [](const std::vector<CGlyphPoint>& outline) {
             // Three splits add three points apiece: 8 + 9 = 17.
             EXPECT_EQ(outline.size(), 17u);
             EXPECT_TRUE(HasOnCurvePointAt(outline, 700, 325));
             EXPECT_EQ(std::vector<CGlyphPoint>(outline.begin(), outline.begin() + 4), Bar(100, 100, 500, 300));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected points left by the first case could bring up the selection menu where the
        // segment menu is expected.
        run(32818); // 選択解除, after the case before
        shown().m_Outline = BarAndArch();
        ASSERT_EQ(menuAt(at(c.click.x(), c.click.y())), ViewPopupMenu::Segment);
        choose(c.id);
        c.check(shown().m_Outline);
    }
}

TEST_F(ViewMenusOnFrame, AHandleOnItsAnchorGivesTheAnchorAndTheMenuKeyUsesTheLastMousePosition)
{
    // Point 1 is a handle lying exactly on its anchor, point 0, so the click at (100, 100) hits
    // both.
    shown().m_Outline = {CGlyphPoint(100, 100, S), CGlyphPoint(100, 100, 0), CGlyphPoint(300, 300, 0),
                         CGlyphPoint(500, 300, On), CGlyphPoint(500, 100, E)};
    EXPECT_EQ(menuAt(at(100, 100)), ViewPopupMenu::Point);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 0);

    closeMenu();
    QTest::mouseMove(port(), at(500, 100));
    // The event carries null positions, so the place must come from the mouse move before it. The
    // current point going from 0 to 4, the corner at (500, 100), shows that it did.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(view(), &key);
    settle();
    EXPECT_EQ(view()->m_nLastPopupMenu, ViewPopupMenu::Point);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 4);
}

TEST_F(ViewMenusOnFrame, ARightClickWithThePolygonToolOnTwoPointsDoesNothing)
{
    // There is no contour end flag, so this is a contour still being drawn.
    shown().m_Outline = {CGlyphPoint(100, 100, S), CGlyphPoint(400, 300, On)};
    shown().m_Edit.Write().m_Tool = GlyphTool::Polygon;
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    const size_t stepsBefore = steps();
    EXPECT_EQ(menuAt(at(600, 500)), ViewPopupMenu::None);
    EXPECT_EQ(shown().m_Outline, before);
    // The outline being equal is not enough: an undo step that changed nothing would also count as
    // doing something.
    EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(ViewMenusOnFrame, LockTogglesWithItsCheckMark)
{
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    EXPECT_FALSE(item(GuideCommand::Lock)->isChecked());
    choose(GuideCommand::Lock);
    // Both guides lie under the click, and the lock goes to the vertical one alone.
    EXPECT_TRUE(view()->m_GuideLines.vertical[0].locked);
    EXPECT_FALSE(view()->m_GuideLines.horizontal[0].locked);
    // choose() closed the menu, so it is opened again to read the new check state.
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    EXPECT_TRUE(item(GuideCommand::Lock)->isChecked());
    choose(GuideCommand::Lock);
    EXPECT_FALSE(view()->m_GuideLines.vertical[0].locked);
}

TEST_F(ViewMenusOnFrame, DeletingALockedGuideAsksAndNoKeepsItButNotItsUnlockedPartner)
{
    view()->m_GuideLines.vertical[0].locked = true;
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    // The answer is queued before the command, because the question is asked while the action is
    // being triggered.
    recorder().scriptAnswers({IDNO});
    choose(GuideCommand::Delete);
    // One question for two guides: the unlocked horizontal one is removed without asking, whatever
    // the answer about the other.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().text, QStringLiteral("ロックされています。削除しますか？"));
    EXPECT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_TRUE(view()->m_GuideLines.horizontal.empty());

    recorder().clear();
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    recorder().scriptAnswers({IDYES});
    choose(GuideCommand::Delete);
    EXPECT_TRUE(view()->m_GuideLines.empty());
}

TEST_F(ViewMenusOnFrame, PropertiesWriteTheFiveValuesBack)
{
    view()->m_GuideLines.vertical[0].locked = true;
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    bool seen = false;
    // The dialog runs its own event loop inside choose(), so the code that fills it in is queued
    // first and runs from that loop. Capturing locals by reference works because choose() returns
    // after the dialog has closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CGuideLinePropertyDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        EXPECT_TRUE(dialog->m_bVertical);
        EXPECT_EQ(dialog->m_nOffset, 800);
        // The colour chooser is replaced by a function with a fixed result, so no second dialog
        // opens. It is swapped between the two calls to tell the normal colour from the locked
        // one.
        dialog->chooseColour = [](const QColor&) { return std::optional<QColor>(QColor(0x11, 0x22, 0x33)); };
        dialog->ChooseNormalColour();
        dialog->chooseColour = [](const QColor&) { return std::optional<QColor>(QColor(0x44, 0x55, 0x66)); };
        dialog->ChooseLockedColour();
        dialog->offsetField()->Edit()->setText(QStringLiteral("-250"));
        dialog->angleField()->setText(QStringLiteral("12.5"));
        dialog->dimensionCheck()->setChecked(true);
        dialog->accept();
    });
    choose(GuideCommand::Properties);
    // Without this, a dialog that never appeared would leave the checks inside the timer unrun and
    // unnoticed.
    ASSERT_TRUE(seen);
    const CGuideLine& g = view()->m_GuideLines.vertical[0];
    EXPECT_EQ(g.offset, -250);
    EXPECT_DOUBLE_EQ(g.angle, 12.5);
    EXPECT_TRUE(g.showDimension);
    // Guide colours are stored as 0x00BBGGRR, so red 0x11, green 0x22 and blue 0x33 give 0x332211.
    EXPECT_EQ(g.colour, 0x332211u);
    EXPECT_EQ(g.lockedColour, 0x665544u);
    EXPECT_TRUE(g.locked);
    // The click lay on both guides, but the dialog edits the vertical one and must leave the other
    // as it was.
    EXPECT_EQ(view()->m_GuideLines.horizontal[0].offset, 600);
}

TEST_F(ViewMenusOnFrame, ADoubleClickOnAGuideOpensItsProperties)
{
    bool offered = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CGuideLinePropertyDlg*>(QApplication::activeModalWidget())) {
            offered = !dialog->m_bVertical && dialog->m_nOffset == 600;
            dialog->reject();
        }
    });
    // (300, 600) lies on the horizontal guide and 500 units from the vertical one. The double
    // click blocks until the timer above rejects the dialog.
    QTest::mouseDClick(port(), Qt::LeftButton, {}, at(300, 600));
    EXPECT_TRUE(offered);
}

} // namespace
