// The metric-line and guide-line drags and the view tools as a user meets
// them: QTest mouse events on the viewport of aj1-small.otf's glyph window.

#include "ViewToolsOnFrameFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace view_tools;

// ---- Metric lines ----

TEST_F(ViewToolsOnFrame, DraggingTheOriginLineShiftsTheOutlineAndTheAdvanceInOneStep)
{
    ASSERT_EQ(m_doc->GetAdvanceWidth(glyph()), 1000);
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    ASSERT_FALSE(before.empty());
    const size_t stepsBefore = steps();
    drag(at(0, 300), at(40, 300), Qt::ShiftModifier);
    // A pixel is 2.5 units at zoom 0.4, so a drop can land beside the value aimed at. 40 units are
    // exactly 16 pixels, which keeps the numbers below exact.
    const int shift = fontX(40);
    ASSERT_EQ(shift, 40);
    // Moving the origin right by 40 makes x = 40 the new zero: the advance falls from 1000 to 960
    // and the points move 40 to the left.
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 960);
    EXPECT_EQ(shown().m_AdvanceWidth, 960);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(shown().m_Outline[i].x, before[i].x - 40) << i;
    // The drag sends two moves, yet the whole gesture makes one undo step.
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FALSE(view()->m_bOriginDragging);

    // Past the advance the line stops there: the advance becomes 0, never less.
    drag(at(0, 300), at(1400, 300), Qt::ShiftModifier);
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 0);
    // The second drag starts at an advance of 960 and is cut off there, so the shifts add up to 40
    // + 960 = 1000 and not 1440.
    EXPECT_EQ(shown().m_Outline[0].x, before[0].x - 1000);
}

TEST_F(ViewToolsOnFrame, MetricDragsStartFromTheRulerMarkOrWithShiftFromTheLine)
{
    // A fixed-width glyph's advance mark does not move.
    ASSERT_TRUE(shown().m_Flags & CharFlag::FixedWidth);
    // The drag starts on the mark inside the top ruler and ends 40 pixels down. The height of the
    // drop does not matter, since an advance follows x alone.
    drag(topMark(1000), QPoint(at(1200, 0).x(), 40));
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 1000);
    // With the flag cleared, the same gesture on the mark takes effect further down.
    shown().m_Flags &= ~CharFlag::FixedWidth;
    // On the line without Shift: a rubber band, the advance stays.
    drag(at(1000, 200), at(1200, 250));
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 1000);
    drag(topMark(1000), QPoint(at(1200, 0).x(), 40));
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), fontX(1200));
    // The line is now at the new advance, so it has to be picked up there.
    drag(at(fontX(1200), 200), at(900, 200), Qt::ShiftModifier);
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), fontX(900));
    // Dragged far to the left, the advance stops at 0.
    drag(at(fontX(900), 200), QPoint(view()->m_RulerSize.width() + 2, 200), Qt::ShiftModifier);
    EXPECT_EQ(m_doc->GetAdvanceWidth(glyph()), 0);
}

TEST_F(ViewToolsOnFrame, TheAdvanceHeightLineMovesTheOriginOrTheProportionalAdvance)
{
    const ViewDrawState s = view()->CurrentDrawState();
    // The line being dragged lies at the vertical origin minus the advance height, the lower end
    // of the vertical advance.
    const int origin = s.vertOrigin, height = s.advanceHeight;
    drag(at(500, origin - height), at(500, origin - height - 100), Qt::ShiftModifier);
    const ViewDrawState after = view()->CurrentDrawState();
    EXPECT_EQ(after.advanceHeight, height);
    // For this glyph the height is kept and the origin follows the line. With an origin of 880, a
    // height of 1000 and 1000 units per em, the line goes from -120 to -220 and the origin becomes
    // 1000 - 220 = 780.
    EXPECT_EQ(after.vertOrigin, m_doc->m_head.unitsPerEm + (origin - height - 100));

    showGlyph(15976);
    // The other branch of the same gesture depends on this property of the glyph, so it is checked
    // before the drag.
    ASSERT_TRUE(m_doc->IsVerticalProportionalGlyph(glyph()));
    const ViewDrawState p = view()->CurrentDrawState();
    const size_t stepsBefore = steps();
    drag(at(500, p.vertOrigin - p.advanceHeight), at(500, p.vertOrigin - p.advanceHeight - 100),
         Qt::ShiftModifier);
    // Here the origin is fixed and the line pulls the advance: 100 units down make it 100 units
    // longer.
    EXPECT_EQ(m_doc->GetAdvanceHeight(glyph()), p.advanceHeight + 100);
    EXPECT_EQ(view()->CurrentDrawState().vertOrigin, p.vertOrigin);
    EXPECT_EQ(steps(), stepsBefore + 1);
}

TEST_F(ViewToolsOnFrame, TheVerticalOriginMarkCarriesAProportionalAdvanceWithIt)
{
    showGlyph(15976);
    const ViewDrawState s = view()->CurrentDrawState();
    // The glyph must have vertical metrics and an origin record of its own, or the drag would
    // exercise a different rule.
    ASSERT_TRUE(s.ownVerticalMetrics);
    ASSERT_TRUE(s.vertOriginRecord);
    // The drag starts on the mark in the left ruler and follows y; x = 40 is just a place to let
    // go.
    drag(leftMark(s.vertOrigin), QPoint(40, at(0, s.vertOrigin + 100).y()));
    const ViewDrawState after = view()->CurrentDrawState();
    EXPECT_EQ(after.vertOrigin, s.vertOrigin + 100);
    // The bottom of the advance stays where it was.
    EXPECT_EQ(after.vertOrigin - after.advanceHeight, s.vertOrigin - s.advanceHeight);
    // The draw state is what the view shows; this checks that the document holds the new origin as
    // well.
    EXPECT_EQ(m_doc->GetVertOriginY(glyph()), s.vertOrigin + 100);
}

// fontTools' view of a glyph's palt and vpal entries in a saved font.
QString ReadProportional(const QString& path, const QString& glyph)
{
    // The script walks the lookups of the two features, unwraps extension subtables, and takes a
    // glyph's value by its coverage index in format 2 or the shared value in format 1. It prints
    // tag, placement and advance, using the Y fields where the X ones are absent or zero. The set
    // drops repeats, since several feature records may point to the same lookup. If Python fails,
    // the result is its error text, which then appears in the failed comparison.
    return FontToolsOutput(QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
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
                           {path, glyph});
}

TEST_F(ViewToolsOnFrame, PaltAndVpalEdgesMoveWithinTheirLimitsAndAreSaved)
{
    showGlyph(843);
    ViewDrawState s = view()->CurrentDrawState();
    // The left edge is the negated placement, 50, and the right edge is the advance width plus the
    // palt advance minus the placement: 1000 - 100 + 50 = 950. Those are the two ruler marks
    // dragged below.
    ASSERT_TRUE(s.palt);
    ASSERT_EQ(s.paltPlacement, -50);
    ASSERT_EQ(s.paltAdvance, -100);
    // Right edge at 950 to 800; the left edge at 50 dragged past it stops there.
    drag(topMark(950), QPoint(at(800, 0).x(), 40));
    s = view()->CurrentDrawState();
    const int right = fontX(800);
    // Moving the right edge changes the palt advance alone: 1000 - 250 + 50 = 800.
    EXPECT_EQ(s.advanceWidth + s.paltAdvance - s.paltPlacement, right);
    drag(topMark(50), QPoint(at(1100, 0).x(), 40));
    s = view()->CurrentDrawState();
    // The left edge stops at the right one, so the placement is -800. Keeping the right edge at
    // 800 then takes a palt advance of -1000, which leaves a width of 0.
    EXPECT_EQ(-s.paltPlacement, right);
    EXPECT_EQ(s.advanceWidth + s.paltAdvance - s.paltPlacement, right);
    // Kept for the comparison with the saved font, because s is about to describe another glyph.
    const int paltP = s.paltPlacement, paltA = s.paltAdvance;
    EXPECT_EQ(shown().m_PaltPlacement, paltP);

    showGlyph(7920);
    s = view()->CurrentDrawState();
    ASSERT_TRUE(s.vpal);
    // The vertical edges mirror the horizontal ones: the top is the origin minus the placement,
    // and the bottom lies below it by the advance height plus the vpal advance.
    const int top = s.vertOrigin - s.vpalPlacement;
    const int bottom = top - s.vpalAdvance - s.advanceHeight;
    // The top edge up keeps the bottom edge; the bottom edge dragged up past
    // the top stops at it.
    drag(leftMark(top), QPoint(40, at(0, top + 100).y()));
    s = view()->CurrentDrawState();
    const int newTop = s.vertOrigin - s.vpalPlacement;
    EXPECT_EQ(newTop, top + 100);
    // Raising the top by 100 lowers the placement by 100 and raises the vpal advance by 100, which
    // cancels out at the bottom.
    EXPECT_EQ(newTop - s.vpalAdvance - s.advanceHeight, bottom);
    drag(leftMark(bottom), QPoint(40, at(0, newTop + 200).y()));
    s = view()->CurrentDrawState();
    EXPECT_EQ(s.vertOrigin - s.vpalPlacement, newTop);
    // The two edges coincide, so the vpal advance is now exactly minus the advance height.
    EXPECT_EQ(s.vertOrigin - s.vpalPlacement - s.vpalAdvance - s.advanceHeight, newTop);
    EXPECT_EQ(shown().m_VpalAdvance, s.vpalAdvance);

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(m_doc->OnSaveDocument(saved));
    // The file is read back by fontTools and not by the program itself, so an error made alike in
    // writing and reading cannot hide. Standard strings are compared so that a failure prints
    // readable text.
    EXPECT_EQ(ReadProportional(saved, QStringLiteral("cid00843")).toStdString(),
              QStringLiteral("palt %1 %2").arg(paltP).arg(paltA).toStdString());
    EXPECT_EQ(ReadProportional(saved, QStringLiteral("cid07920")).toStdString(),
              QStringLiteral("vpal %1 %2").arg(s.vpalPlacement).arg(s.vpalAdvance).toStdString());
}

// ---- Guide lines ----

TEST_F(ViewToolsOnFrame, ADragFromTheRulerCornerMakesAVerticalAndAHorizontalGuide)
{
    // (5, 5) lies where the two rulers meet, and the drop gives both guides their offsets: x for
    // the vertical one, y for the horizontal one.
    drag(QPoint(5, 5), at(300, 400));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 1u);
    // A pixel covers 2.5 units at this zoom, hence the tolerance of 3.
    EXPECT_NEAR(view()->m_GuideLines.vertical[0].offset, 300, 3);
    EXPECT_NEAR(view()->m_GuideLines.horizontal[0].offset, 400, 3);
    // The previews shown during the drag must be off after the release, or they would be painted
    // beside the finished guides.
    EXPECT_FALSE(view()->m_bVertGuidePreview);
    EXPECT_FALSE(view()->m_bHorzGuidePreview);
    // From the top ruler a horizontal guide alone.
    drag(QPoint(at(600, 0).x(), 5), at(600, 200));
    EXPECT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 2u);
    // The new guide is appended, so the one from the corner drag keeps index 0.
    EXPECT_NEAR(view()->m_GuideLines.horizontal[1].offset, 200, 3);
}

TEST_F(ViewToolsOnFrame, AnUprightGuideDroppedOnItsRulerIsDeletedATiltedOneGoesBack)
{
    view()->m_GuideLines.vertical = {CGuideLine(200, 0), CGuideLine(700, 5)};
    // The drop is at x = 5, inside the left ruler, at the height where the guide was picked up.
    drag(at(200, 300), QPoint(5, at(200, 300).y()));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    // The angle tells which of the two guides is left.
    EXPECT_EQ(view()->m_GuideLines.vertical[0].angle, 5);
    // The tilted guide, picked up where it crosses y = 0, comes back at the drop.
    const QPoint drop(5, at(0, 0).y());
    drag(at(700, 0), drop);
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.vertical[0].angle, 5);
    // The ruler lies to the left of the glyph's origin, so a drop there gives a negative offset.
    EXPECT_LT(view()->m_GuideLines.vertical[0].offset, 0);
}

TEST_F(ViewToolsOnFrame, AGuideMovedOnePixelKeepsItsOffsetAndLockedGuidesStay)
{
    view()->m_GuideLines.vertical = {CGuideLine(333, 0)};
    view()->m_GuideLines.horizontal = {CGuideLine(-77, 0)};
    view()->m_GuideLines.horizontal[0].locked = true;
    const QPoint on = at(333, 500);
    // One pixel is 2.5 units, so treating this as a move would replace 333 by a value from the
    // pixel grid. So small a movement leaves the offset alone.
    drag(on, on + QPoint(1, 0));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.vertical[0].offset, 333);
    drag(on, on + QPoint(40, 0));
    // 40 pixels are 100 units. They are counted from the pixel the guide was grabbed at, not from
    // its exact offset, hence fontX.
    EXPECT_EQ(view()->m_GuideLines.vertical[0].offset, fontX(333) + 100);
    // The horizontal guide is locked, so a drag that starts on it neither moves it nor makes
    // another.
    drag(at(800, -77), at(800, 300));
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 1u);
    EXPECT_EQ(view()->m_GuideLines.horizontal[0].offset, -77);
}

TEST_F(ViewToolsOnFrame, TheGuideToolMakesAGuideFromALineAndNothingFromAClick)
{
    shown().m_Edit.Write().m_Tool = GlyphTool::GuideLine;
    // m_PrevTool is the tool to return to, as the last check of this test shows.
    shown().m_Edit.Set(&CharEditState::m_PrevTool, GlyphTool::Select);
    view()->m_bPaletteToolContinue = true;
    QTest::mouseClick(port(), Qt::LeftButton, {}, at(100, 100));
    EXPECT_TRUE(view()->m_GuideLines.empty());
    drag(at(100, 100), at(400, 400));
    ASSERT_EQ(view()->m_GuideLines.horizontal.size(), 1u);
    // The line from (100, 100) to (400, 400) passes through the origin at 45 degrees. It counts as
    // horizontal, with the offset read where it crosses x = 0.
    EXPECT_EQ(view()->m_GuideLines.horizontal[0].angle, 45);
    EXPECT_EQ(view()->m_GuideLines.horizontal[0].offset, 0);
    // With the continue setting on, the tool stays until it is chosen twice.
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::GuideLine);
    drag(at(200, 0), at(250, 500));
    ASSERT_EQ(view()->m_GuideLines.vertical.size(), 1u);
    // This line is steeper than 45 degrees, so it becomes a vertical guide with its angle measured
    // from the upright: atan(50 / 500) is 5.71 degrees, negative for a line leaning right as it
    // rises.
    EXPECT_NEAR(view()->m_GuideLines.vertical[0].angle, -5.71, 0.01);
    view()->m_bPaletteToolContinue = false;
    drag(at(300, 0), at(300, 500));
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
}

// ---- Zoom, scroll and panning ----

TEST_F(ViewToolsOnFrame, AZoomClickDoublesUpToTheMaximumAndEntersTheHistory)
{
    // Placing the view set the zoom as well, so the history is emptied to leave the click's own
    // entry.
    view()->m_ZoomHistory.clear();
    shown().m_Edit.Write().m_Tool = GlyphTool::Zoom;
    shown().m_Edit.Set(&CharEditState::m_PrevTool, GlyphTool::Select);
    QTest::mouseClick(port(), Qt::LeftButton, {}, at(500, 400));
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.8);
    // The history takes the zoom that was left, 0.4, not the one reached.
    EXPECT_EQ(view()->m_ZoomHistory, (std::vector<double> {0.4}));
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);

    const double highest = view()->m_zoomLimits.Highest();
    // From three quarters of the maximum, doubling would give one and a half times the limit, so
    // the click has to stop at it.
    view()->SetZoom(highest * 0.75, true, 0, 0);
    shown().m_Edit.Write().m_Tool = GlyphTool::Zoom;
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
    // The fixture maximises the window, and it must be back to normal before it can be given a
    // size.
    frame->showNormal();
    frame->resize(700, 700);
    settle();
    // A pass changes the frame's width by the difference between usable height and width: 660 by
    // 640 would make it 20 narrower. Once the area is square further passes change nothing, and
    // the assertion below confirms that this was reached.
    for (int i = 0; i < 3; ++i) {
        const QSize u = view()->UsableClientSize();
        frame->resize(frame->width() + u.height() - u.width(), frame->height());
        settle();
    }
    const QSize usable = view()->UsableClientSize();
    ASSERT_EQ(usable.width(), usable.height());
    view()->SetZoom(0.4, true, 0, 0);
    shown().m_Edit.Write().m_Tool = GlyphTool::Zoom;
    const QPoint from = port()->rect().center() - QPoint(100, 50);
    // The rectangle is 200 pixels wide but has no height, so there is no ratio to zoom by and the
    // zoom doubles as for a click.
    drag(from, from + QPoint(200, 0));
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, 0.8);

    // The zoom is put back and the tool chosen again, since the first use changed the one and gave
    // up the other.
    view()->SetZoom(0.4, true, 0, 0);
    shown().m_Edit.Write().m_Tool = GlyphTool::Zoom;
    // Twice as wide as high: the width ratio.
    const int h = 60, w = 120;
    drag(from, from + QPoint(w, h));
    // In a square area a rectangle twice as wide as high is limited by its width. The result is
    // cut down to whole percents: 650 usable pixels would give 0.4 * 650 / 120 = 2.1667, so 2.16.
    // The small addition keeps an exact value such as 2.00 from falling to 1.99 through
    // floating-point error.
    EXPECT_DOUBLE_EQ(view()->m_geom.zoom, std::trunc(0.4 * usable.width() / w * 100 + 1e-6) / 100);
}

TEST_F(ViewToolsOnFrame, TheScrollToolAndTheMiddleButtonMoveTheViewWithTheHand)
{
    shown().m_Edit.Write().m_Tool = GlyphTool::Scroll;
    shown().m_Edit.Set(&CharEditState::m_PrevTool, GlyphTool::Select);
    const QPoint from = port()->rect().center();
    const QPoint scroll(view()->m_geom.scrollX, view()->m_geom.scrollY);
    QTest::mousePress(port(), Qt::LeftButton, {}, from);
    // The cursor is checked between press and release, as it belongs to the time the hand is
    // holding the view.
    EXPECT_EQ(view()->m_nLoadedCursor, 151);
    moveWith(from + QPoint(-30, 20));
    QTest::mouseRelease(port(), Qt::LeftButton, {}, from + QPoint(-30, 20));
    // The content follows the hand, so the scroll position changes by the opposite amount: 30
    // pixels left and 20 down give +30 and -20.
    EXPECT_EQ(QPoint(view()->m_geom.scrollX, view()->m_geom.scrollY), scroll + QPoint(30, -20));

    shown().m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
    // The middle button pans with the select tool active, so no change of tool is involved.
    QTest::mousePress(port(), Qt::MiddleButton, {}, from);
    // A move far beyond the document shows that the scroll position stops at 0 and does not go
    // negative. The release back at the starting point does not undo it.
    moveWith(from + QPoint(100000, 100000), Qt::MiddleButton);
    QTest::mouseRelease(port(), Qt::MiddleButton, {}, from);
    EXPECT_EQ(view()->m_geom.scrollX, 0);
    EXPECT_EQ(view()->m_geom.scrollY, 0);
    EXPECT_NE(view()->m_nLoadedCursor, 151);
}

TEST_F(ViewToolsOnFrame, TemporaryToolsGoBackToTheToolBeforeThem)
{
    using namespace GlyphTool;
    // A row holds the tool in use, the one before it, the two settings that decide between them,
    // and the tool expected after one drag.
    struct Case {
        uint8_t tool, previous;
        bool continueSetting, takenWithKey;
        uint8_t after;
    } const cases[] = {
        {Ruler, Pen, false, false, Pen},
        {Ruler, Pen, true, false, Ruler},
        {GuideLine, RotateSkewBox, false, false, Select}, // the box counts as select
        {Zoom, Knife, true, false, Knife},                 // the zoom tool goes back whatever the setting
        {Scroll, Knife, true, false, Scroll},
        {Scroll, Knife, true, true, Knife},                // taken with the key: back when released
    };
    for (const Case& c : cases) {
        shown().m_Edit.Write().m_Tool = c.tool;
        shown().m_Edit.Write().m_PrevTool = c.previous;
        view()->m_bPaletteToolContinue = c.continueSetting;
        view()->m_bTemporaryScroll = c.takenWithKey;
        // The same drag serves as a ruler line, a guide, a zoom rectangle or a pan, depending on
        // the tool.
        drag(at(100, 100), at(300, 200));
        EXPECT_EQ(shown().m_Edit->m_Tool, c.after) << int(c.tool) << " " << c.continueSetting << c.takenWithKey;
        // The mark for a tool taken with the key must not outlive the drag, or it would decide the
        // return from a later use as well.
        EXPECT_FALSE(view()->m_bTemporaryScroll);
        // The zoom and scroll cases leave the view elsewhere, so it is put back before the next
        // drag.
        place();
    }
}

// ---- Alignment, knife and glue ----

TEST_F(ViewToolsOnFrame, AlignmentToolsSetTheSelectedPointsInOneStep)
{
    shown().m_Outline = Bar(100, 100, 500, 300);
    // Points 1 and 2 are the bar's right side, (500, 100) and (500, 300).
    for (int i : {1, 2})
        shown().m_Outline[size_t(i)].flags |= PointFlag::Selected;
    // Vertical alignment gives the selected points the click's x, 700, and horizontal alignment
    // its y, 600. The second round starts from the outline the first one left.
    for (const auto& [tool, vertical] : {std::pair {GlyphTool::AlignVertical, true}, {GlyphTool::AlignHorizontal, false}}) {
        shown().m_Edit.Write().m_Tool = tool;
        const size_t before = steps();
        QTest::mouseClick(port(), Qt::LeftButton, {}, at(700, 600));
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
        // fontX serves for y too, because it depends on the zoom alone.
        for (int i : {1, 2})
            EXPECT_EQ(vertical ? shown().m_Outline[size_t(i)].x : shown().m_Outline[size_t(i)].y,
                      vertical ? fontX(700) : fontX(600));
        // Point 0 is not selected and must not move.
        EXPECT_EQ(shown().m_Outline[0].x, 100);
    }
}

TEST_F(ViewToolsOnFrame, TheKnifeCutsOrOpensAndTheGlueJoins)
{
    shown().m_Outline = Bar(100, 300, 900, 400);
    shown().m_Edit.Write().m_Tool = GlyphTool::Knife;
    size_t before = steps();
    // This cut runs at x = 1100, to the right of the bar's edge at 900, so it meets nothing and
    // makes no undo step.
    drag(at(1100, 600), at(1100, 100));
    EXPECT_EQ(steps(), before);
    // The knife goes back to select after each line (the continue setting is off).
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
    shown().m_Edit.Write().m_Tool = GlyphTool::Knife;
    // The line at x = 500 crosses both the top and the bottom edge, which divides the bar into two
    // closed contours.
    drag(at(500, 600), at(500, 100));
    // Contours are counted by their end flags, so an open one counts as none.
    const auto contours = [&] {
        return std::count_if(shown().m_Outline.begin(), shown().m_Outline.end(),
                             [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::ContourEnd); });
    };
    EXPECT_EQ(contours(), 2);
    // The count was taken before the cut that missed, so both cuts together have made one step.
    EXPECT_EQ(steps(), before + 1);

    shown().m_Outline = Bar(100, 300, 900, 400);
    shown().m_Edit.Write().m_Tool = GlyphTool::Knife;
    // The line starts inside the bar and leaves through the top, crossing a single edge. That
    // opens the contour there instead of dividing it, and the pen becomes the active tool.
    drag(at(500, 350), at(500, 600));
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Pen);
    EXPECT_EQ(contours(), 0);
    // The pen is not told to begin a new contour after the opening.
    EXPECT_EQ(shown().m_Edit->m_bStartNewContour, 0);

    // Two separate bars with a gap from x = 400 to x = 600.
    std::vector<CGlyphPoint> two = Bar(100, 300, 400, 400);
    const std::vector<CGlyphPoint> right = Bar(600, 300, 900, 400);
    two.insert(two.end(), right.begin(), right.end());
    shown().m_Outline = two;
    shown().m_Edit.Write().m_Tool = GlyphTool::Glue;
    before = steps();
    // The line runs from inside the left bar to inside the right one and crosses the two facing
    // edges, which are where the bars are joined.
    drag(at(300, 350), at(700, 350));
    EXPECT_EQ(contours(), 1);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
}

} // namespace
