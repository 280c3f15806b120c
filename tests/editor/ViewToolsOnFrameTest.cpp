// The metric-line and guide-line drags and the view tools as a user meets
// them: on the real main frame and view, offscreen, with QTest mouse events
// on the viewport of aj1-small.otf's glyph window.

#include "editor/GuideLinePropertyDlg.h"
#include "editor/SelectionOps.h"
#include "platform/FloatEdit.h"
#include "sheets/NumberField.h"
#include "editor/ViewContextMenu.h"
#include "model/GlyphShowRequest.h"
#include "platform/MessageService.h"

#include "common/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;

std::vector<CGlyphPoint> Bar(int left, int bottom, int right, int top)
{
    return {CGlyphPoint(left, bottom, S), CGlyphPoint(right, bottom, On), CGlyphPoint(right, top, On),
            CGlyphPoint(left, top, E)};
}

class ViewToolsOnFrame : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(view(), nullptr);
        m_doc->m_Settings = CEditSettings();
        m_doc->m_Settings.bSnapToGrid = 0;
        view()->m_Display.scale = true;
        view()->m_bGuideLinesShown = true;
        view()->m_GuideLines = {};
        place();
    }

    // Zoom 0.4 with the em box in the middle of the viewport, clear of the rulers.
    void place()
    {
        for (QWidget* w = view(); w; w = w->parentWidget())
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
                frame->showMaximized();
        settle();
        view()->SetZoom(0.4, true, 0, 0);
        const QPoint centre = at(500, 380) - port()->rect().center();
        view()->SetScrollGeometry(view()->m_geom.scrollX + centre.x(), view()->m_geom.scrollY + centre.y());
        settle();
        ASSERT_TRUE(port()->rect().adjusted(30, 30, -30, -30).contains(at(-100, 1000)));
        ASSERT_TRUE(port()->rect().adjusted(30, 30, -30, -30).contains(at(1100, -200)));
    }

    // Another glyph of the font in the same window, placed as above.
    void showGlyph(uint16_t glyph)
    {
        ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, glyph}));
        settle();
        ASSERT_EQ(view()->m_nGlyph, glyph);
        place();
    }

    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    uint16_t glyph() { return uint16_t(view()->m_nGlyph); }
    size_t steps() { return m_doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }
    QWidget* port() { return view()->viewport(); }
    QPoint at(int x, int y) { return view()->GlyphToClient(x, y); }
    // A font-unit point a click lands on: the pixel of a value, back to font units.
    int fontX(int x) { return int(std::lround(std::lround(x * view()->m_geom.zoom) / view()->m_geom.zoom)); }
    // The marks on the rulers: the top ruler for x lines, the left one for y lines.
    QPoint topMark(int x) { return QPoint(at(x, 0).x(), 3); }
    QPoint leftMark(int y) { return QPoint(3, at(0, y).y()); }
    // A move with buttons and keys held (QTest's moves carry none).
    void moveWith(QPoint to, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        QMouseEvent event(QEvent::MouseMove, to, port()->mapToGlobal(to), Qt::NoButton, buttons, keys);
        QCoreApplication::sendEvent(port(), &event);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(port(), Qt::LeftButton, keys, from);
        moveWith((from + to) / 2, Qt::LeftButton, keys);
        moveWith(to, Qt::LeftButton, keys);
        QTest::mouseRelease(port(), Qt::LeftButton, keys, to);
    }
    void run(unsigned id) { view()->OnCmdMsg(id, CmdCode::Command, nullptr); }

    CKivrelDoc* m_doc = nullptr;
};

// ---- Metric lines ----

TEST_F(ViewToolsOnFrame, DraggingTheOriginLineShiftsTheOutlineAndTheAdvanceInOneStep)
{
    ASSERT_EQ(m_doc->GetAdvanceWidth(glyph()), 1000);
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    ASSERT_FALSE(before.empty());
    const size_t stepsBefore = steps();
    drag(at(0, 300), at(40, 300), Qt::ShiftModifier);
    const int shift = fontX(40);
    ASSERT_EQ(shift, 40);
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 960);
    EXPECT_EQ(shown().m_AdvanceWidth, 960);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(shown().m_Outline[i].x, before[i].x - 40) << i;
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FALSE(view()->m_bOriginDragging);

    // Past the advance the line stops there: the advance becomes 0, never less.
    drag(at(0, 300), at(1400, 300), Qt::ShiftModifier);
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 0);
    EXPECT_EQ(shown().m_Outline[0].x, before[0].x - 1000);
}

TEST_F(ViewToolsOnFrame, MetricDragsStartFromTheRulerMarkOrWithShiftFromTheLine)
{
    // A fixed-width glyph's advance mark does not move.
    ASSERT_TRUE(shown().m_Flags & CharFlag::FixedWidth);
    drag(topMark(1000), QPoint(at(1200, 0).x(), 40));
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 1000);
    shown().m_Flags &= ~CharFlag::FixedWidth;
    // On the line without Shift: a rubber band, the advance stays.
    drag(at(1000, 200), at(1200, 250));
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 1000);
    drag(topMark(1000), QPoint(at(1200, 0).x(), 40));
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), fontX(1200));
    drag(at(fontX(1200), 200), at(900, 200), Qt::ShiftModifier);
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), fontX(900));
    // Dragged far to the left, the advance stops at 0.
    drag(at(fontX(900), 200), QPoint(view()->m_RulerSize.width() + 2, 200), Qt::ShiftModifier);
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 0);
}

TEST_F(ViewToolsOnFrame, TheAdvanceHeightLineMovesTheOriginOrTheProportionalAdvance)
{
    const ViewDrawState s = view()->CurrentDrawState();
    const int origin = s.vertOrigin, height = s.advanceHeight;
    drag(at(500, origin - height), at(500, origin - height - 100), Qt::ShiftModifier);
    const ViewDrawState after = view()->CurrentDrawState();
    EXPECT_EQ(after.advanceHeight, height);
    EXPECT_EQ(after.vertOrigin, m_doc->m_head.unitsPerEm + (origin - height - 100));

    showGlyph(15976);
    ASSERT_TRUE(m_doc->IsVerticalProportionalGlyph(glyph()));
    const ViewDrawState p = view()->CurrentDrawState();
    const size_t stepsBefore = steps();
    drag(at(500, p.vertOrigin - p.advanceHeight), at(500, p.vertOrigin - p.advanceHeight - 100),
         Qt::ShiftModifier);
    EXPECT_EQ(m_doc->GetAdvanceHeight(glyph()), p.advanceHeight + 100);
    EXPECT_EQ(view()->CurrentDrawState().vertOrigin, p.vertOrigin);
    EXPECT_EQ(steps(), stepsBefore + 1);
}

// fontTools' view of a glyph's palt and vpal entries in a saved font.
QString ReadProportional(const QString& path, const QString& glyph)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                 "f = TTFont(sys.argv[1])\ng = f['GPOS'].table\nout = []\n"
                                 "for r in g.FeatureList.FeatureRecord:\n"
                                 "  if r.FeatureTag not in ('palt', 'vpal'): continue\n"
                                 "  for i in r.Feature.LookupListIndex:\n"
                                 "    for st in g.LookupList.Lookup[i].SubTable:\n"
                                 "      st = getattr(st, 'ExtSubTable', st)\n"
                                 "      if sys.argv[2] not in st.Coverage.glyphs: continue\n"
                                 "      v = st.Value[st.Coverage.glyphs.index(sys.argv[2])] if st.Format == 2 else st.Value\n"
                                 "      out.append('%s %d %d' % (r.FeatureTag, getattr(v, 'XPlacement', 0) or getattr(v, 'YPlacement', 0),"
                                 " getattr(v, 'XAdvance', 0) or getattr(v, 'YAdvance', 0)))\n"
                                 "print(';'.join(sorted(set(out))))"),
                  path, glyph});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST_F(ViewToolsOnFrame, PaltAndVpalEdgesMoveWithinTheirLimitsAndAreSaved)
{
    showGlyph(843);
    ViewDrawState s = view()->CurrentDrawState();
    ASSERT_TRUE(s.palt);
    ASSERT_EQ(s.paltPlacement, -50);
    ASSERT_EQ(s.paltAdvance, -100);
    // Right edge at 950 to 800; the left edge at 50 dragged past it stops there.
    drag(topMark(950), QPoint(at(800, 0).x(), 40));
    s = view()->CurrentDrawState();
    const int right = fontX(800);
    EXPECT_EQ(s.advanceWidth + s.paltAdvance - s.paltPlacement, right);
    drag(topMark(50), QPoint(at(1100, 0).x(), 40));
    s = view()->CurrentDrawState();
    EXPECT_EQ(-s.paltPlacement, right);
    EXPECT_EQ(s.advanceWidth + s.paltAdvance - s.paltPlacement, right);
    const int paltP = s.paltPlacement, paltA = s.paltAdvance;
    EXPECT_EQ(shown().m_PaltPlacement, paltP);

    showGlyph(7920);
    s = view()->CurrentDrawState();
    ASSERT_TRUE(s.vpal);
    const int top = s.vertOrigin - s.vpalPlacement;
    const int bottom = top - s.vpalAdvance - s.advanceHeight;
    // The top edge up keeps the bottom edge; the bottom edge dragged up past
    // the top stops at it.
    drag(leftMark(top), QPoint(40, at(0, top + 100).y()));
    s = view()->CurrentDrawState();
    const int newTop = s.vertOrigin - s.vpalPlacement;
    EXPECT_EQ(newTop, top + 100);
    EXPECT_EQ(newTop - s.vpalAdvance - s.advanceHeight, bottom);
    drag(leftMark(bottom), QPoint(40, at(0, newTop + 200).y()));
    s = view()->CurrentDrawState();
    EXPECT_EQ(s.vertOrigin - s.vpalPlacement, newTop);
    EXPECT_EQ(s.vertOrigin - s.vpalPlacement - s.vpalAdvance - s.advanceHeight, newTop);
    EXPECT_EQ(shown().m_VpalAdvance, s.vpalAdvance);

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(m_doc->OnSaveDocument(saved));
    EXPECT_EQ(ReadProportional(saved, QStringLiteral("cid00843")).toStdString(),
              QStringLiteral("palt %1 %2").arg(paltP).arg(paltA).toStdString());
    EXPECT_EQ(ReadProportional(saved, QStringLiteral("cid07920")).toStdString(),
              QStringLiteral("vpal %1 %2").arg(s.vpalPlacement).arg(s.vpalAdvance).toStdString());
}

// ---- Guide lines ----

TEST_F(ViewToolsOnFrame, ADragFromTheRulerCornerMakesAVerticalAndAHorizontalGuide)
{
    drag(QPoint(5, 5), at(300, 400));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 1u);
    EXPECT_NEAR(view()->m_GuideLines.vertical[0].offset, 300, 3);
    EXPECT_NEAR(view()->m_GuideLines.horizontal[0].offset, 400, 3);
    EXPECT_FALSE(view()->m_bVertGuidePreview);
    EXPECT_FALSE(view()->m_bHorzGuidePreview);
    // From the top ruler a horizontal guide alone.
    drag(QPoint(at(600, 0).x(), 5), at(600, 200));
    EXPECT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 2u);
    EXPECT_NEAR(view()->m_GuideLines.horizontal[1].offset, 200, 3);
}

TEST_F(ViewToolsOnFrame, AnUprightGuideDroppedOnItsRulerIsDeletedATiltedOneGoesBack)
{
    view()->m_GuideLines.vertical = {CGuideLine(200, 0), CGuideLine(700, 5)};
    drag(at(200, 300), QPoint(5, at(200, 300).y()));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.vertical[0].angle, 5);
    // The tilted guide, picked up where it crosses y = 0, comes back at the drop.
    const QPoint drop(5, at(0, 0).y());
    drag(at(700, 0), drop);
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.vertical[0].angle, 5);
    EXPECT_LT(view()->m_GuideLines.vertical[0].offset, 0);
}

TEST_F(ViewToolsOnFrame, AGuideMovedOnePixelKeepsItsOffsetAndLockedGuidesStay)
{
    view()->m_GuideLines.vertical = {CGuideLine(333, 0)};
    view()->m_GuideLines.horizontal = {CGuideLine(-77, 0)};
    view()->m_GuideLines.horizontal[0].locked = true;
    const QPoint on = at(333, 500);
    drag(on, on + QPoint(1, 0));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.vertical[0].offset, 333);
    drag(on, on + QPoint(40, 0));
    EXPECT_EQ(view()->m_GuideLines.vertical[0].offset, fontX(333) + 100);
    drag(at(800, -77), at(800, 300));
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.horizontal[0].offset, -77);
}

TEST_F(ViewToolsOnFrame, TheGuideToolMakesAGuideFromALineAndNothingFromAClick)
{
    shown().m_Tool = GlyphTool::GuideLine;
    shown().m_PrevTool = GlyphTool::Select;
    view()->m_bPaletteToolContinue = true;
    QTest::mouseClick(port(), Qt::LeftButton, {}, at(100, 100));
    EXPECT_TRUE(view()->m_GuideLines.empty());
    drag(at(100, 100), at(400, 400));
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.horizontal[0].angle, 45);
    EXPECT_EQ(view()->m_GuideLines.horizontal[0].offset, 0);
    // With the continue setting on, the tool stays until it is chosen twice.
    EXPECT_EQ(shown().m_Tool, GlyphTool::GuideLine);
    drag(at(200, 0), at(250, 500));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_NEAR(view()->m_GuideLines.vertical[0].angle, -5.71, 0.01);
    view()->m_bPaletteToolContinue = false;
    drag(at(300, 0), at(300, 500));
    EXPECT_EQ(shown().m_Tool, GlyphTool::Select);
}

// ---- Zoom, scroll and panning ----

TEST_F(ViewToolsOnFrame, AZoomClickDoublesUpToTheMaximumAndEntersTheHistory)
{
    view()->m_ZoomHistory.clear();
    shown().m_Tool = GlyphTool::Zoom;
    shown().m_PrevTool = GlyphTool::Select;
    QTest::mouseClick(port(), Qt::LeftButton, {}, at(500, 400));
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.8);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double> {0.4}));
    EXPECT_EQ(shown().m_Tool, GlyphTool::Select);

    const double highest = view()->m_zoomLimits.Highest();
    view()->SetZoom(highest * 0.75, true, 0, 0);
    shown().m_Tool = GlyphTool::Zoom;
    QTest::mouseClick(port(), Qt::LeftButton, {}, port()->rect().center());
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, highest);
}

TEST_F(ViewToolsOnFrame, AZoomRectangleZoomsByItsTighterRatioAndAFlatOneIsAClick)
{
    // A square client area.
    QMdiSubWindow* frame = nullptr;
    for (QWidget* w = view(); w && !frame; w = w->parentWidget())
        frame = qobject_cast<QMdiSubWindow*>(w);
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    frame->resize(700, 700);
    settle();
    for (int i = 0; i < 3; ++i) {
        const QSize u = view()->UsableClientSize();
        frame->resize(frame->width() + u.height() - u.width(), frame->height());
        settle();
    }
    const QSize usable = view()->UsableClientSize();
    ASSERT_EQ(usable.width(), usable.height());
    view()->SetZoom(0.4, true, 0, 0);
    shown().m_Tool = GlyphTool::Zoom;
    const QPoint from = port()->rect().center() - QPoint(100, 50);
    drag(from, from + QPoint(200, 0));
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.8);

    view()->SetZoom(0.4, true, 0, 0);
    shown().m_Tool = GlyphTool::Zoom;
    // Twice as wide as high: the width ratio.
    const int h = 60, w = 120;
    drag(from, from + QPoint(w, h));
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, std::trunc(0.4 * usable.width() / w * 100 + 1e-6) / 100);
}

TEST_F(ViewToolsOnFrame, TheScrollToolAndTheMiddleButtonMoveTheViewWithTheHand)
{
    shown().m_Tool = GlyphTool::Scroll;
    shown().m_PrevTool = GlyphTool::Select;
    const QPoint from = port()->rect().center();
    const QPoint scroll(view()->m_geom.scrollX, view()->m_geom.scrollY);
    QTest::mousePress(port(), Qt::LeftButton, {}, from);
    EXPECT_EQ(view()->m_nLoadedCursor, 151);
    moveWith(from + QPoint(-30, 20));
    QTest::mouseRelease(port(), Qt::LeftButton, {}, from + QPoint(-30, 20));
    EXPECT_EQ(QPoint(view()->m_geom.scrollX, view()->m_geom.scrollY), scroll + QPoint(30, -20));

    shown().m_Tool = GlyphTool::Select;
    QTest::mousePress(port(), Qt::MiddleButton, {}, from);
    moveWith(from + QPoint(100000, 100000), Qt::MiddleButton);
    QTest::mouseRelease(port(), Qt::MiddleButton, {}, from);
    EXPECT_EQ(view()->m_geom.scrollX, 0);
    EXPECT_EQ(view()->m_geom.scrollY, 0);
    EXPECT_NE(view()->m_nLoadedCursor, 151);
}

// ---- Alignment, knife and glue ----

TEST_F(ViewToolsOnFrame, AlignmentToolsSetTheSelectedPointsInOneStep)
{
    shown().m_Outline = Bar(100, 100, 500, 300);
    for (int i : {1, 2})
        shown().m_Outline[size_t(i)].flags |= PointFlag::Selected;
    for (const auto& [tool, vertical] : {std::pair {GlyphTool::AlignVertical, true}, {GlyphTool::AlignHorizontal, false}}) {
        shown().m_Tool = tool;
        const size_t before = steps();
        QTest::mouseClick(port(), Qt::LeftButton, {}, at(700, 600));
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(shown().m_Tool, GlyphTool::Select);
        for (int i : {1, 2})
            EXPECT_EQ(vertical ? shown().m_Outline[size_t(i)].x : shown().m_Outline[size_t(i)].y,
                      vertical ? fontX(700) : fontX(600));
        EXPECT_EQ(shown().m_Outline[0].x, 100);
    }
}

TEST_F(ViewToolsOnFrame, TheKnifeCutsOrOpensAndTheGlueJoins)
{
    shown().m_Outline = Bar(100, 300, 900, 400);
    shown().m_Tool = GlyphTool::Knife;
    size_t before = steps();
    drag(at(1100, 600), at(1100, 100));
    EXPECT_EQ(steps(), before);
    // The knife goes back to select after each line (the continue setting is off).
    EXPECT_EQ(shown().m_Tool, GlyphTool::Select);
    shown().m_Tool = GlyphTool::Knife;
    drag(at(500, 600), at(500, 100));
    const auto contours = [&] {
        return std::count_if(shown().m_Outline.begin(), shown().m_Outline.end(),
                             [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::ContourEnd); });
    };
    EXPECT_EQ(contours(), 2);
    EXPECT_EQ(steps(), before + 1);

    shown().m_Outline = Bar(100, 300, 900, 400);
    shown().m_Tool = GlyphTool::Knife;
    drag(at(500, 350), at(500, 600));
    EXPECT_EQ(shown().m_Tool, GlyphTool::Pen);
    EXPECT_EQ(contours(), 0);
    EXPECT_EQ(shown().m_bStartNewContour, 0);

    std::vector<CGlyphPoint> two = Bar(100, 300, 400, 400);
    const std::vector<CGlyphPoint> right = Bar(600, 300, 900, 400);
    two.insert(two.end(), right.begin(), right.end());
    shown().m_Outline = two;
    shown().m_Tool = GlyphTool::Glue;
    before = steps();
    drag(at(300, 350), at(700, 350));
    EXPECT_EQ(contours(), 1);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(shown().m_Tool, GlyphTool::Select);
}

// ---- Pop-up menus and the guide-line commands ----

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
        closeMenu();
        ViewToolsOnFrame::TearDown();
    }
    // The right button's menu request, as the window system sends it after a right press.
    int menuAt(QPoint client)
    {
        closeMenu();
        view()->m_nLastPopupMenu = -1;
        QContextMenuEvent event(QContextMenuEvent::Mouse, client, port()->mapToGlobal(client));
        QCoreApplication::sendEvent(port(), &event);
        settle();
        return view()->m_nLastPopupMenu;
    }
    QAction* item(unsigned id)
    {
        if (!view()->m_pPopupMenu)
            return nullptr;
        for (QAction* action : view()->m_pPopupMenu->actions())
            if (action->data().toUInt() == id)
                return action;
        return nullptr;
    }
    void choose(unsigned id)
    {
        QAction* action = item(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        closeMenu();
    }
    void closeMenu()
    {
        if (view() && view()->m_pPopupMenu)
            view()->m_pPopupMenu->close();
        settle();
    }
};

TEST_F(ViewMenusOnFrame, TheToolAndWhatLiesUnderTheClickChooseTheMenu)
{
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::Point);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 2);
    EXPECT_EQ(menuAt(at(300, 100)), ViewPopupMenu::Segment);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 0);
    EXPECT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    EXPECT_EQ(view()->m_GuideTarget.vertical, 0);
    EXPECT_EQ(view()->m_GuideTarget.horizontal, 0);
    EXPECT_EQ(menuAt(at(800, -100)), ViewPopupMenu::GuideLine);
    EXPECT_EQ(view()->m_GuideTarget.horizontal, -1);
    EXPECT_EQ(menuAt(at(300, 200)), ViewPopupMenu::Default);
    EXPECT_EQ(view()->m_pPopupMenu->title(), QStringLiteral("デフォルトのポップアップメニュー"));

    shown().m_CutPiece = Bar(600, 100, 700, 200);
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::Default);
    shown().m_CutPiece.clear();

    for (CGlyphPoint& p : shown().m_Outline)
        p.flags |= PointFlag::Selected;
    shown().m_bSelection = 1;
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::Selection);
    shown().m_Tool = GlyphTool::RotateSkewBox;
    EXPECT_EQ(menuAt(at(300, 200)), ViewPopupMenu::RotateSkew);
    ASSERT_NE(item(32865), nullptr);
    shown().m_bSelection = 0;
    EXPECT_EQ(menuAt(at(300, 200)), ViewPopupMenu::None);
    shown().m_Tool = GlyphTool::Pen;
    EXPECT_EQ(menuAt(at(500, 300)), ViewPopupMenu::None);
}

TEST_F(ViewMenusOnFrame, AHandleOnItsAnchorGivesTheAnchorAndTheMenuKeyUsesTheLastMousePosition)
{
    shown().m_Outline = {CGlyphPoint(100, 100, S), CGlyphPoint(100, 100, 0), CGlyphPoint(300, 300, 0),
                         CGlyphPoint(500, 300, On), CGlyphPoint(500, 100, E)};
    EXPECT_EQ(menuAt(at(100, 100)), ViewPopupMenu::Point);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 0);

    closeMenu();
    QTest::mouseMove(port(), at(500, 100));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(view(), &key);
    settle();
    EXPECT_EQ(view()->m_nLastPopupMenu, ViewPopupMenu::Point);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 4);
}

TEST_F(ViewMenusOnFrame, ARightClickWithThePolygonToolOnTwoPointsDoesNothing)
{
    shown().m_Outline = {CGlyphPoint(100, 100, S), CGlyphPoint(400, 300, On)};
    shown().m_Tool = GlyphTool::Polygon;
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    const size_t stepsBefore = steps();
    EXPECT_EQ(menuAt(at(600, 500)), ViewPopupMenu::None);
    EXPECT_EQ(shown().m_Outline, before);
    EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(ViewMenusOnFrame, LockTogglesWithItsCheckMark)
{
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    EXPECT_FALSE(item(GuideCommand::Lock)->isChecked());
    choose(GuideCommand::Lock);
    EXPECT_TRUE(view()->m_GuideLines.vertical[0].locked);
    EXPECT_FALSE(view()->m_GuideLines.horizontal[0].locked);
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    EXPECT_TRUE(item(GuideCommand::Lock)->isChecked());
    choose(GuideCommand::Lock);
    EXPECT_FALSE(view()->m_GuideLines.vertical[0].locked);
}

TEST_F(ViewMenusOnFrame, DeletingALockedGuideAsksAndNoKeepsItButNotItsUnlockedPartner)
{
    view()->m_GuideLines.vertical[0].locked = true;
    ASSERT_EQ(menuAt(at(800, 600)), ViewPopupMenu::GuideLine);
    recorder().scriptAnswers({IDNO});
    choose(GuideCommand::Delete);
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
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CGuideLinePropertyDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        EXPECT_TRUE(dialog->m_bVertical);
        EXPECT_EQ(dialog->m_nOffset, 800);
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
    ASSERT_TRUE(seen);
    const CGuideLine& g = view()->m_GuideLines.vertical[0];
    EXPECT_EQ(g.offset, -250);
    EXPECT_DOUBLE_EQ(g.angle, 12.5);
    EXPECT_TRUE(g.showDimension);
    EXPECT_EQ(g.colour, 0x332211u);
    EXPECT_EQ(g.lockedColour, 0x665544u);
    EXPECT_TRUE(g.locked);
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
    QTest::mouseDClick(port(), Qt::LeftButton, {}, at(300, 600));
    EXPECT_TRUE(offered);
}

// ---- Two-finger gestures ----

class TouchOnFrame : public ViewToolsOnFrame {
protected:
    // A touch screen must exist before the view is made, as on a real machine.
    static QPointingDevice* screen()
    {
        static QPointingDevice* device = QTest::createTouchDevice();
        return device;
    }
    void SetUp() override
    {
        screen();
        ViewToolsOnFrame::SetUp();
        ASSERT_TRUE(port()->testAttribute(Qt::WA_AcceptTouchEvents));
        m_centre = port()->rect().center();
    }
    // Both fingers, each `spread` pixels from the centre along x, shifted by `by`.
    void fingers(int spread, QPoint by = {}, bool press = false)
    {
        auto touch = QTest::touchEvent(port(), screen());
        const QPoint a = m_centre - QPoint(spread, 0) + by, b = m_centre + QPoint(spread, 0) + by;
        if (press)
            touch.press(0, a).press(1, b);
        else
            touch.move(0, a).move(1, b);
    }
    void lift(int spread)
    {
        QTest::touchEvent(port(), screen()).release(0, m_centre - QPoint(spread, 0)).release(1, m_centre + QPoint(spread, 0));
    }
    QPoint scroll() { return QPoint(view()->m_geom.scrollX, view()->m_geom.scrollY); }

    QPoint m_centre;
};

TEST_F(TouchOnFrame, FingersMustMoveTenPixelsBeforeTheGestureStarts)
{
    const QPoint before = scroll();
    fingers(50, {}, true);
    fingers(59);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.4);
    EXPECT_EQ(scroll(), before);
    fingers(60);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.48);
    lift(60);
}

TEST_F(TouchOnFrame, SpreadingToTwiceTheDistanceDoublesTheZoomAndRemembersItOnce)
{
    view()->m_ZoomHistory = {0.2};
    fingers(50, {}, true);
    for (int spread = 55; spread <= 100; spread += 5)
        fingers(spread);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.8);
    EXPECT_FALSE(view()->m_bFitToWindow);
    lift(100);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double> {0.2, 0.4}));
    // Pinching back to half trims the history back to where the view is.
    view()->m_ZoomHistory = {0.2, 0.4, 0.6};
    fingers(100, {}, true);
    for (int spread = 90; spread >= 50; spread -= 10)
        fingers(spread);
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.4);
    lift(50);
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double> {0.2}));
}

TEST_F(TouchOnFrame, FingersMovingTogetherScrollTheView)
{
    const QPoint before = scroll();
    fingers(50, {}, true);
    fingers(50, QPoint(20, 15));
    fingers(50, QPoint(30, 25));
    lift(50);
    EXPECT_EQ(scroll(), before - QPoint(30, 25));
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.4);
}

} // namespace
