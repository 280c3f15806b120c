// The select tool as a user meets it: on the real main frame, glyph child
// frame and view, offscreen, with the font fixture's あ open and QTest mouse
// events on the view's viewport.

#include "app/MeterStatusBar.h"
#include "editor/SelectionOps.h"
#include "geometry/PointEdits.h"
#include "platform/CodeConversion.h"

#include "common/MainWindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Command ids for run(), which sends them through the view's OnCmdMsg, so undo and redo are tested
// by way of command routing rather than by a direct call on the document.
constexpr unsigned kUndo = 57643, kRedo = 57644;

// Tests send events to the viewport and then read the outcome from the document: the outline, its
// flags and the undo snapshots. The helpers look the glyph up through view()->m_nGlyph on every
// call, so they follow whichever glyph the view shows.
class MouseOnFrame : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the lines below would go on to use a view or document that may not exist.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(view()->m_nGlyph, m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0));
        // Start from default settings, then turn grid snapping off, because the drag test predicts
        // coordinates to the exact unit and snapping would shift them.
        m_doc->m_Settings = CEditSettings();
        m_doc->m_Settings.bSnapToGrid = 0;
        ASSERT_FALSE(shown().m_Outline.empty());
        settle();
    }

    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    size_t steps() { return m_doc->m_CharDataUndoRedo[size_t(view()->m_nGlyph)].m_Snapshots.size(); }
    QWidget* port() { return view()->viewport(); }
    QPoint client(const CGlyphPoint& p) { return view()->GlyphToClient(p.x, p.y); }
    void run(unsigned id) { view()->OnCmdMsg(id, CmdCode::Command, nullptr); }
    // An on-curve point with no other point near it, well inside the viewport.
    int lonelyOnCurvePoint(bool (*test)(const std::vector<CGlyphPoint>&, int) = nullptr, int spacing = 24)
    {
        const std::vector<CGlyphPoint>& outline = shown().m_Outline;
        // The 60 pixel margin leaves room for a drag to start at the chosen point and still end
        // inside the viewport.
        const QRect inside = port()->rect().adjusted(60, 60, -60, -60);
        for (size_t i = 0; i < outline.size(); ++i) {
            if (!outline[i].IsOnCurve() || !inside.contains(client(outline[i])) || (test && !test(outline, int(i))))
                continue;
            bool alone = true;
            // Distance is the sum of the horizontal and vertical pixel offsets and must exceed the
            // spacing. With 24, a neighbour 12 right and 12 down measures exactly 24 and still
            // rules the point out.
            for (size_t k = 0; k < outline.size() && alone; ++k)
                alone = k == i || (client(outline[k]) - client(outline[i])).manhattanLength() > spacing;
            if (alone)
                return int(i);
        }
        // No point qualifies, so callers must check for a negative result before using it as an
        // index.
        return -1;
    }
    // A move with keys held (QTest's moves carry none).
    void moveWith(QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys)
    {
        // A move changes no button, hence NoButton, while the held ones go in buttons. sendEvent
        // delivers before it returns, so an event on the stack is enough.
        QMouseEvent event(QEvent::MouseMove, at, port()->mapToGlobal(at), Qt::NoButton, buttons, keys);
        QCoreApplication::sendEvent(port(), &event);
    }
};

TEST_F(MouseOnFrame, DraggingAPointMovesItOnceForUndoAndUndoRestoresIt)
{
    const int i = lonelyOnCurvePoint();
    ASSERT_GE(i, 0);
    // A copy, because the drag edits the outline that shown() refers to.
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    const QPoint from = client(before[size_t(i)]);
    const QPoint delta(23, -17);
    const size_t stepsBefore = steps();
    const QImage still = port()->grab().toImage();
    QTest::mousePress(port(), Qt::LeftButton, {}, from);
    QTest::mouseMove(port(), from + delta);
    // While the one point is dragged, dotted lines through it reach the rulers.
    const QImage dragging = port()->grab().toImage();
    const QPoint crossHairStart = client(shown().m_Outline[size_t(i)]);
    int inverted = 0;
    // Compare eight pixels right of the ruler, on the dragged point's row. A dotted line leaves
    // gaps, so only two of them have to differ from the picture taken before the press.
    for (int x = view()->m_RulerSize.width(); x < view()->m_RulerSize.width() + 8; ++x)
        inverted += dragging.pixelColor(x, crossHairStart.y()) != still.pixelColor(x, crossHairStart.y()) ? 1 : 0;
    EXPECT_GE(inverted, 2);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, from + delta);

    const double zoom = view()->m_geom.zoom;
    // Rounds to pixels before adding the offset, then converts back. At zoom 0.5, v = 101 and 23
    // pixels give 51 + 23 = 74, so 148, whereas adding 46 units directly would give 147.
    const auto expected = [&](int v, int pixels) { return int(std::round((std::round(v * zoom) + pixels) / zoom)); };
    const CGlyphPoint& moved = shown().m_Outline[size_t(i)];
    EXPECT_EQ(moved.x, expected(before[size_t(i)].x, delta.x()));
    // Glyph y grows upwards and client y downwards, so the sign flips: a delta of -17 raises the
    // point.
    EXPECT_EQ(moved.y, expected(before[size_t(i)].y, -delta.y()));
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(main().statusBar()->paneText(2), QStringLiteral("X=%1").arg(moved.x));
    EXPECT_EQ(main().statusBar()->paneText(3), QStringLiteral("Y=%1").arg(moved.y));

    const std::vector<CGlyphPoint> after = shown().m_Outline;
    // Undo is compared by coordinates alone, since pressing on a point also selects it and the
    // flags may differ from the copy taken before the press. Redo is compared with the full
    // points.
    const auto positions = [](const std::vector<CGlyphPoint>& outline) {
        std::vector<QPoint> out;
        for (const CGlyphPoint& p : outline)
            out.emplace_back(p.x, p.y);
        return out;
    };
    run(kUndo);
    EXPECT_EQ(positions(shown().m_Outline), positions(before));
    EXPECT_EQ(shown().m_Outline.size(), before.size());
    run(kRedo);
    EXPECT_EQ(shown().m_Outline, after);
}

TEST_F(MouseOnFrame, AClickWithoutMovementRecordsNothing)
{
    const int i = lonelyOnCurvePoint();
    ASSERT_GE(i, 0);
    const size_t stepsBefore = steps();
    const QPoint at = client(shown().m_Outline[size_t(i)]);
    QTest::mouseClick(port(), Qt::LeftButton, {}, at);
    // The click does change the selection, but that must neither add an undo step nor mark the
    // document modified.
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(shown().m_Outline[size_t(i)].HasFlag(PointFlag::Selected));
}

TEST_F(MouseOnFrame, ARubberBandSelectsAndTheHoverCursorFollowsTheBox)
{
    // From the viewport's lower-left corner, inside the rulers, to its upper-right.
    const QSize rulers = view()->m_RulerSize;
    const QPoint from(rulers.width() + 5, port()->height() - 5);
    const QPoint to(port()->width() - 5, rulers.height() + 5);
    const QImage under = port()->grab().toImage();
    QTest::mousePress(port(), Qt::LeftButton, {}, from);
    moveWith(to, Qt::LeftButton, {});
    // The band is dotted and inverts the picture under its dots while it is
    // dragged: along its top edge every pixel is either kept or inverted.
    const QImage band = port()->grab().toImage();
    int inverted = 0, kept = 0;
    for (int x = from.x() + 1; x < to.x(); ++x) {
        const QColor before = under.pixelColor(x, to.y()), now = band.pixelColor(x, to.y());
        // No channel value equals its own inverse (127 becomes 128), so a pixel can never count as
        // both inverted and kept.
        inverted += now == QColor(255 - before.red(), 255 - before.green(), 255 - before.blue());
        kept += now == before;
    }
    // The scan leaves out both end columns. From x = 25 to 395 it covers 26 to 394, which is 369
    // pixels, or 395 - 25 - 1.
    EXPECT_EQ(inverted + kept, to.x() - from.x() - 1);
    // Requiring over a quarter of each kind rules out both a missing band and a solid line.
    EXPECT_GT(inverted, (to.x() - from.x()) / 4);
    EXPECT_GT(kept, (to.x() - from.x()) / 4);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, to);
    EXPECT_EQ(CountSelected(shown().m_Outline), int(shown().m_Outline.size()));
    EXPECT_EQ(shown().m_Edit->m_bSelection, 1);

    const GlyphRect r = shown().m_Edit->m_rcSelection;
    const QPoint inside = view()->GlyphToClient((r.left + r.right) / 2, (r.bottom + r.top) / 2);
    QTest::mouseMove(port(), inside);
    EXPECT_EQ(view()->m_nLoadedCursor, 152);
    EXPECT_EQ(port()->cursor().shape(), Qt::SizeAllCursor);
    // The offset is added after conversion, so it is 10 client pixels at any zoom and lands
    // outside the box, up and to the right of its corner.
    const QPoint corner = view()->GlyphToClient(r.right, r.top) + QPoint(10, -10);
    QTest::mouseMove(port(), corner);
    EXPECT_EQ(view()->m_nLoadedCursor, 337);
    EXPECT_EQ(port()->cursor().shape(), Qt::SizeBDiagCursor);
    const QPoint edge = view()->GlyphToClient(r.right, (r.bottom + r.top) / 2) + QPoint(10, 0);
    QTest::mouseMove(port(), edge);
    EXPECT_EQ(port()->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(MouseOnFrame, ShiftDragOfTheSelectionHoldsTo45Degrees)
{
    for (CGlyphPoint& p : shown().m_Outline)
        p.flags |= PointFlag::Selected;
    // The flags were set directly on the points, so the selection has to be updated before
    // m_rcSelection is read below.
    view()->UpdatePointSelection(true);
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    const GlyphRect r = shown().m_Edit->m_rcSelection;
    const QPoint from = view()->GlyphToClient((r.left + r.right) / 2, (r.bottom + r.top) / 2);
    QTest::mousePress(port(), Qt::LeftButton, Qt::ShiftModifier, from);
    // The offsets differ on purpose, 40 across and 35 up, so equal dx and dy can only come from
    // the Shift constraint.
    moveWith(from + QPoint(40, -35), Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(port(), Qt::LeftButton, Qt::ShiftModifier, from + QPoint(40, -35));
    const int dx = shown().m_Outline[0].x - before[0].x, dy = shown().m_Outline[0].y - before[0].y;
    EXPECT_GT(dx, 0);
    EXPECT_EQ(dx, dy);
    // Every point must shift by the same vector, so the shape is moved without distortion.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(QPoint(shown().m_Outline[i].x - before[i].x, shown().m_Outline[i].y - before[i].y), QPoint(dx, dy));
}

TEST_F(MouseOnFrame, DoubleClicksSendTheirCommandsThroughTheRoute)
{
    // A corner point between two curves.
    shown().m_Outline = {CGlyphPoint(100, 100, PointFlag::OnCurveContourStart), CGlyphPoint(100, 300, 0),
                         CGlyphPoint(300, 500, 0), CGlyphPoint(500, 500, PointFlag::OnCurve),
                         CGlyphPoint(700, 500, 0), CGlyphPoint(900, 300, 0),
                         CGlyphPoint(900, 100, PointFlag::OnCurve | PointFlag::ContourEnd)};
    // The outline was replaced directly, so the undo history is restarted to match it.
    m_doc->ResetUndoHistory(view()->m_nGlyph);
    const QPoint at = client(shown().m_Outline[3]);
    // Mode 1 (the default): the corner point becomes smooth, through the document's command.
    QTest::mouseDClick(port(), Qt::LeftButton, {}, at);
    EXPECT_EQ(m_doc->m_nCurrentPoint, 3);
    EXPECT_TRUE(shown().m_Outline[3].HasFlag(PointFlag::Smooth));
    // And back.
    QTest::mouseDClick(port(), Qt::LeftButton, {}, at, 1000);
    EXPECT_FALSE(shown().m_Outline[3].HasFlag(PointFlag::Smooth));

    // Mode 2: the point's contour.
    m_doc->m_Settings.nPointDblClkMode = 2;
    // Point 6 ends the only contour, so all seven points become selected.
    QTest::mouseDClick(port(), Qt::LeftButton, {}, client(shown().m_Outline[6]), 1000);
    EXPECT_EQ(CountSelected(shown().m_Outline), 7);
}

TEST_F(MouseOnFrame, TheTripleClickSelectsAContourAndShowsTheRotateBox)
{
    // The glyph's first segment, a third of the way along when it is a line.
    const std::vector<CGlyphPoint>& outline = shown().m_Outline;
    int start = -1;
    // Finds the first straight segment, two on-curve points in a row. A contour's last point is
    // skipped because the next index belongs to another contour. The length over 40 keeps a click
    // at the midpoint well away from both ends.
    for (size_t k = 0; k + 1 < outline.size() && start < 0; ++k)
        if (outline[k].IsOnCurve() && outline[k + 1].IsOnCurve() && !outline[k].HasFlag(PointFlag::ContourEnd) &&
            (client(outline[k]) - client(outline[k + 1])).manhattanLength() > 40)
            start = int(k);
    ASSERT_GE(start, 0);
    const QPoint a = client(outline[size_t(start)]), b = client(outline[size_t(start + 1)]);
    const QPoint at = a + (b - a) / 2;
    QTest::mouseDClick(port(), Qt::LeftButton, {}, at);
    // A press at the same spot 100 ms after the double click makes it a triple click.
    QTest::mousePress(port(), Qt::LeftButton, {}, at, 100);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(shown().m_Outline[size_t(start)].HasFlag(PointFlag::Selected));
    EXPECT_EQ(shown().m_Edit->m_bSelection, 1);
    // The box comes from the document's rotate/skew command.
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::RotateSkewBox);
}

} // namespace
