// The editing view's picture as the user sees it: frames of the real view
// rendered offscreen and probed pixel by pixel, for the outline, the point
// markers and labels, the layers the held keys and tools change, and the
// rulers with their marks.

#include "GlyphViewPaintFixture.h"

#include "platform/ScreenDpi.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

namespace {

constexpr int On = PointFlag::OnCurve;
constexpr int Start = PointFlag::ContourStart | PointFlag::OnCurve;
constexpr int End = PointFlag::ContourEnd;
constexpr int Sel = PointFlag::Selected;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kMaroon(128, 0, 0);
const QColor kGrey(128, 128, 128);

std::vector<CGlyphPoint> Square(int x, int y, int size, int extraFlags = 0)
{
    return {{x, y, Start | extraFlags},
            {x + size, y, On | extraFlags},
            {x + size, y + size, On | extraFlags},
            {x, y + size, On | End | extraFlags}};
}

class ViewOutline : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        m_view->m_Display.scale = false;
        m_view->m_Display.pointMark = false;
        m_view->m_Display.contourStartMark = false;
        Place(0.25, QPoint(60, 300));
    }
};

TEST_F(ViewOutline, AnOpenLastContourIsDrawnAsLinesEvenInFillMode)
{
    std::vector<CGlyphPoint> outline = Square(0, 0, 400);
    const std::vector<CGlyphPoint> open = {{600, 0, Start}, {1000, 0, On}, {1000, 400, On}};
    outline.insert(outline.end(), open.begin(), open.end());
    Record().m_Outline = outline;
    m_view->m_Display.fill = true;
    const QImage frame = Frame();
    EXPECT_EQ(frame.pixelColor(Client(200, 200)), kBlack);
    // The open contour is stroked, not filled: its would-be inside stays white.
    EXPECT_EQ(CountInk(frame, Around(Client(900, 100), 3)), 0);
    EXPECT_GT(CountInk(frame, Around(Client(800, 0), 1)), 0);
    EXPECT_GT(CountInk(frame, Around(Client(1000, 200), 1)), 0);
}

TEST_F(ViewOutline, TrailingControlPointsWithoutAnEndAreNotDrawn)
{
    Record().m_Outline = {{0, 0, Start}, {400, 0, On}, {400, 400, 0}, {0, 400, 0}};
    const QImage frame = Frame();
    EXPECT_GT(CountInk(frame, Around(Client(200, 0), 1)), 0);
    // Nothing above the one line that is drawn.
    const QPoint corner = Client(0, 400);
    EXPECT_EQ(CountInk(frame, QRect(corner - QPoint(5, 5), Client(400, 20))), 0);
}

TEST_F(ViewOutline, AContourEndingOnAControlPointClosesWithACurve)
{
    Record().m_Outline = {{0, 0, Start}, {400, 0, On}, {400, 400, 0}, {0, 400, End}};
    const QImage frame = Frame();
    // The cubic from (400, 0) through (400, 400) and (0, 400) back to (0, 0)
    // passes (200, 300) and (62.5, 225); a straight closing line would run
    // along x = 0 instead.
    EXPECT_GT(CountInk(frame, Around(Client(200, 300), 1)), 0);
    EXPECT_GT(CountInk(frame, Around(Client(62, 225), 1)), 0);
    EXPECT_EQ(CountInk(frame, Around(Client(0, 250), 1)), 0);
}

TEST_F(ViewOutline, AFullySelectedContourInHollowModeIsDrawnOnlyInBoldMaroon)
{
    std::vector<CGlyphPoint> outline = Square(0, 0, 400, Sel);
    const std::vector<CGlyphPoint> partly = Square(600, 0, 400);
    outline.insert(outline.end(), partly.begin(), partly.end());
    outline[4].flags |= Sel; // (600, 0) and (1000, 0): the bottom edge of the second square
    outline[5].flags |= Sel;
    Record().m_Outline = outline;
    const QImage frame = Frame();
    const QRect firstSquare(Client(0, 400) - QPoint(3, 3), Client(400, 0) + QPoint(3, 3));
    EXPECT_EQ(CountColour(frame, firstSquare, kBlack), 0);
    EXPECT_GT(CountColour(frame, firstSquare, kMaroon), 4 * 100);
    // Two pixels wide: both rows along the bottom edge are maroon somewhere.
    EXPECT_GT(CountColour(frame, Around(Client(200, 0), 2), kMaroon), 5);
    // The partly selected square is black with its selected edge in maroon over it.
    EXPECT_EQ(frame.pixelColor(Client(1000, 200)), kBlack);
    EXPECT_EQ(frame.pixelColor(Client(800, 0)), kMaroon);
    // In fill mode every contour is filled, the selection bold over the fill.
    m_view->m_Display.fill = true;
    const QImage filled = Frame();
    EXPECT_EQ(filled.pixelColor(Client(200, 200)), kBlack);
    EXPECT_EQ(filled.pixelColor(Client(200, 0)), kMaroon);
}

class ViewPoints : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        m_view->m_Display.scale = false;
        Place(0.25, QPoint(60, 300));
    }
};

TEST_F(ViewPoints, CornerSmoothAndControlMarkersInTheirColours)
{
    Record().m_Outline = {{0, 0, Start}, {400, 0, On | PointFlag::Smooth}, {400, 400, 0}, {0, 400, End}};
    m_view->m_Display.contourStartMark = false;
    const QImage frame = Frame();
    EXPECT_GT(CountColour(frame, Around(Client(0, 0), 4), kRed), 8);
    EXPECT_GT(CountColour(frame, Around(Client(400, 0), 5), kRed), 8);
    EXPECT_GT(CountColour(frame, Around(Client(400, 400), 4), kBlue), 6);
    // Unselected markers are hollow.
    EXPECT_NE(frame.pixelColor(Client(400, 400) + QPoint(4, 4) - QPoint(4, 4)), kBlue);
}

TEST_F(ViewPoints, ARetractedHandleHasNoMarker)
{
    Record().m_Outline = {{0, 0, Start}, {0, 0, 0}, {200, 400, 0}, {400, 0, On | End}};
    const QImage frame = Frame();
    EXPECT_EQ(CountColour(frame, Around(Client(0, 0), 6), kBlue), 0);
    EXPECT_GT(CountColour(frame, Around(Client(200, 400), 4), kBlue), 6);
}

TEST_F(ViewPoints, AContourWhoseFirstPointsCoincideOnScreenHasNoArrow)
{
    // At zoom 0.25 these three points share one pixel.
    std::vector<CGlyphPoint> outline = {{0, 0, Start}, {1, 0, On}, {1, 1, On | End}};
    const std::vector<CGlyphPoint> square = Square(600, 0, 400);
    outline.insert(outline.end(), square.begin(), square.end());
    Record().m_Outline = outline;
    m_view->m_Display.pointMark = true;
    const QImage frame = Frame();
    // The arrow of the square runs along its first edge to the right and has a
    // head 6 pixels wide; the spot has nothing around its marker.
    const QPoint squareStart = Client(600, 0);
    EXPECT_EQ(frame.pixelColor(squareStart + QPoint(10, -2)), kBlack);
    const QPoint spot = Client(0, 0);
    EXPECT_EQ(CountInk(frame, QRect(spot + QPoint(4, -15), spot + QPoint(15, 15))), 0);
    EXPECT_EQ(CountInk(frame, QRect(spot + QPoint(-15, -15), spot + QPoint(-5, 15))), 0);
}

TEST_F(ViewPoints, NumbersStartAtOneAndRunAcrossContours)
{
    std::vector<CGlyphPoint> outline = Square(0, 0, 400);
    const std::vector<CGlyphPoint> second = Square(600, 0, 400);
    outline.insert(outline.end(), second.begin(), second.end());
    Record().m_Outline = outline;
    m_view->m_Display.pointText = true;
    m_view->m_Display.pointMark = false;
    m_view->m_Display.contourStartMark = false;
    const QImage frame = Frame();
    // A number's first column may fall on the edge below its point, as the
    // face the view's font stands for places it (the locale decides that face).
    m_view->m_Display.pointText = false;
    const QImage beside = Frame();
    const QFont font = m_view->font();
    const auto shows = [&](QPoint at, const char* number) {
        return ShowsText(frame, at, QString::fromLatin1(number), font, kGrey, Qt::transparent, Qt::white, &beside);
    };
    EXPECT_TRUE(shows(Client(400, 400), "3"));
    EXPECT_TRUE(shows(Client(0, 400), "4"));
    EXPECT_TRUE(shows(Client(1000, 400), "7"));
    EXPECT_FALSE(shows(Client(1000, 400), "3"));
}

TEST_F(ViewPoints, CoordinatesAreFontUnitsAtAnyZoomAndReplaceNumbersInTheRulerTool)
{
    Record().m_Outline = Square(40, 0, 400);
    Record().m_Edit.Write().m_Tool = GlyphTool::Ruler;
    m_doc->m_Settings.bDrawCoordinateValue = 1;
    m_view->m_Display.pointText = true;
    for (double zoom : {0.25, 0.5}) {
        Place(zoom, QPoint(40, 360));
        const QImage frame = Frame();
        const QPoint label = Client(0, 0) + QPoint(RoundToInt(440 * zoom + 4), -RoundToInt(400 * zoom - 4));
        EXPECT_TRUE(ShowsText(frame, label, QStringLiteral("440,400"), MonospaceFont(9), QColor(198, 0, 0),
                              QColor(255, 255, 160)))
            << zoom;
        EXPECT_GT(CountColour(frame, frame.rect(), QColor(255, 255, 160)), 50);
        EXPECT_EQ(CountColour(frame, frame.rect(), kGrey), 0) << "no point numbers";
    }
}

class ViewLayers : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        Record().m_Outline = Square(0, 0, 400);
        Place(0.25, QPoint(80, 300));
    }
    QColor Centre() { return Frame().pixelColor(Client(200, 200)); }
    bool CornerMarked() { return CountColour(Frame(), Around(Client(400, 400), 4), kRed) > 0; }
    bool CoordinatesShown() { return CountColour(Frame(), Frame().rect(), QColor(255, 255, 160)) > 0; }
    // Keys as the keyboard sends them: each event carries Ctrl while it is down.
    void Key(int key, bool down)
    {
        if (key == Qt::Key_Control)
            m_ctrl = down;
        const Qt::KeyboardModifiers modifiers = m_ctrl ? Qt::ControlModifier : Qt::NoModifier;
        if (down)
            QTest::keyPress(m_view.get(), Qt::Key(key), modifiers);
        else
            QTest::keyRelease(m_view.get(), Qt::Key(key), modifiers);
    }
    bool m_ctrl = false;
};

TEST_F(ViewLayers, SpaceInvertsTheFillBothWaysAndCtrlTurnsTheHeldKeysOff)
{
    EXPECT_EQ(Centre(), QColor(Qt::white));
    Key(Qt::Key_Space, true);
    EXPECT_EQ(Centre(), kBlack);
    Key(Qt::Key_Space, false);
    m_view->m_Display.fill = true;
    EXPECT_EQ(Centre(), kBlack);
    Key(Qt::Key_Space, true);
    EXPECT_EQ(Centre(), QColor(Qt::white));
    Key(Qt::Key_Control, true);
    EXPECT_EQ(Centre(), kBlack);
    Key(Qt::Key_Space, false);

    // C hides the point marks while held, V shows the coordinates; not with Ctrl.
    Key(Qt::Key_Control, false);
    EXPECT_TRUE(CornerMarked());
    Key(Qt::Key_C, true);
    EXPECT_FALSE(CornerMarked());
    Key(Qt::Key_V, true);
    EXPECT_TRUE(CoordinatesShown());
    Key(Qt::Key_Control, true);
    EXPECT_TRUE(CornerMarked());
    EXPECT_FALSE(CoordinatesShown());
    // B shows the bounds while held, Ctrl cancels it.
    Key(Qt::Key_B, true);
    EXPECT_FALSE(m_view->CurrentDrawState().BoundsShown());
    Key(Qt::Key_Control, false);
    EXPECT_TRUE(m_view->CurrentDrawState().BoundsShown());
}

TEST_F(ViewLayers, ACtrlReleaseTheViewMissedIsPutRightByTheNextKey)
{
    Key(Qt::Key_Control, true);
    m_ctrl = false; // let go while another window had the focus
    Key(Qt::Key_Space, true);
    EXPECT_EQ(Centre(), kBlack);
}

TEST_F(ViewLayers, ALassoCutPieceSuppressesPolygonHandlesAndLabels)
{
    Record().m_Outline = {{0, 0, Start}, {400, 0, On}, {400, 400, PointFlag::HandleLine}, {0, 400, End}};
    m_view->m_Display.connectLine = true;
    m_view->m_Display.pointText = true;
    m_view->m_Display.pointMark = false;
    m_view->m_Display.scale = false;
    const QImage before = Frame();
    EXPECT_GT(CountColour(before, before.rect(), kGrey), 0);
    EXPECT_GT(CountColour(before, before.rect(), kBlue), 0);
    Record().m_Edit.Write().m_CutPiece = Square(600, 0, 200);
    const QImage after = Frame();
    EXPECT_EQ(CountColour(after, after.rect(), kGrey), 0);
    EXPECT_EQ(CountColour(after, after.rect(), kBlue), 0);
    // The piece's markers show even with point marks off, without an arrow.
    EXPECT_GT(CountColour(after, Around(Client(600, 0), 4), kRed), 0);
    EXPECT_EQ(after.pixelColor(Client(600, 0) + QPoint(10, -2)), QColor(Qt::white));
}

TEST_F(ViewLayers, TheRealViewPlansTheTemplateGlyphAndTheSelectionFromItsState)
{
    const auto has = [&](ViewLayer layer) {
        const std::vector<ViewLayerStep> steps = PlanViewLayers(m_view->CurrentDrawState());
        return std::any_of(steps.begin(), steps.end(), [&](const ViewLayerStep& s) { return s.layer == layer; });
    };
    m_doc->m_Settings.bDispTmplFontWhenNoPoint = 1;
    EXPECT_FALSE(has(ViewLayer::TemplateGlyph));
    Record().m_Outline.clear();
    EXPECT_TRUE(has(ViewLayer::TemplateGlyph));
    Record().m_Edit.Write().m_Tool = GlyphTool::Pen;
    EXPECT_FALSE(has(ViewLayer::TemplateGlyph));

    Record().m_Edit.Write().m_bSelection = 1;
    EXPECT_TRUE(has(ViewLayer::SelectionRect));
    m_view->m_bDragging = true;
    EXPECT_FALSE(has(ViewLayer::SelectionRect));
}

class ViewRulers : public GlyphViewPaintTest {
protected:
    void SetUp() override
    {
        GlyphViewPaintTest::SetUp();
        Open(FixturePath("aj1-small.otf"), 0x3042);
        m_faceColour = QApplication::palette().color(QPalette::Button);
    }
    // Black pixels of a tick: down a column of the horizontal ruler, or along a
    // row of the vertical one (the outer border and the inner line left out).
    int TickLength(const QImage& frame, int at, bool horizontal)
    {
        int length = 0;
        for (int d = 1; d < 19; ++d)
            length += frame.pixelColor(horizontal ? QPoint(at, d) : QPoint(d, at)) == kBlack;
        return length + 1; // the inner line carries the tick's last pixel
    }
    QColor m_faceColour;
};

TEST_F(ViewRulers, AtZoomFourTickLengthsShowTheMultiple)
{
    // Units 190 to 260 come into the 420-pixel view along both rulers.
    Place(4, QPoint(30 - 4 * 190, 400 + 4 * 190));
    const QImage shifted = Frame();
    const QPoint o = Client(0, 0);
    const struct {
        int unit;
        int length;
    } cases[] = {{200, 16}, {250, 13}, {210, 10}, {205, 7}, {199, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(TickLength(shifted, o.x() + 4 * c.unit, true), c.length) << c.unit;
        EXPECT_EQ(TickLength(shifted, o.y() - 4 * c.unit, false), c.length) << c.unit;
    }
}

TEST_F(ViewRulers, NumbersAreDrawnEveryHundredWithTheirSign)
{
    Place(1, QPoint(230, 200));
    const QImage frame = Frame();
    const QFont font = MonospaceFont(8);
    const QPoint o = Client(0, 0);
    EXPECT_TRUE(ShowsText(frame, QPoint(o.x() - 100 + 2, 1), QStringLiteral("-100"), font, kBlack, Qt::transparent, m_faceColour));
    EXPECT_TRUE(ShowsText(frame, QPoint(o.x() + 100 + 2, 1), QStringLiteral("100"), font, kBlack, Qt::transparent, m_faceColour));
    EXPECT_FALSE(ShowsText(frame, QPoint(o.x() - 100 + 2, 1), QStringLiteral("100"), font, kBlack, Qt::transparent, m_faceColour));
    EXPECT_FALSE(ShowsText(frame, QPoint(o.x() + 50 + 2, 1), QStringLiteral("50"), font, kBlack, Qt::transparent, m_faceColour));
}

TEST_F(ViewRulers, TheGraduationCoarsensWithTheZoomOnScreen)
{
    const struct {
        double zoom;
        int numbered;   // a unit whose number shows
        int unnumbered; // a unit with a tick but no number
        int untouched;  // a unit without a tick
    } cases[] = {{8, 10, 5, -1}, {1, 100, 50, 5}, {0.2, 1000, 500, 50}};
    const QFont font = MonospaceFont(8);
    for (const auto& c : cases) {
        Place(c.zoom, QPoint(60, 300));
        const QImage frame = Frame();
        const int x0 = Client(0, 0).x();
        const auto column = [&](int unit) { return x0 + RoundToInt(unit * c.zoom); };
        EXPECT_TRUE(ShowsText(frame, QPoint(column(c.numbered) + 2, 1), QString::number(c.numbered), font, kBlack,
                              Qt::transparent, m_faceColour))
            << c.zoom;
        EXPECT_GT(TickLength(frame, column(c.unnumbered), true), 1) << c.zoom;
        EXPECT_FALSE(ShowsText(frame, QPoint(column(c.unnumbered) + 2, 1), QString::number(c.unnumbered), font,
                               kBlack, Qt::transparent, m_faceColour))
            << c.zoom;
        if (c.untouched >= 0)
            EXPECT_EQ(frame.pixelColor(column(c.untouched), 15), m_faceColour) << c.zoom;
    }
}

TEST_F(ViewRulers, RulersOffDrawNoMarksAndMoveTheOriginByTheirSize)
{
    Record().m_Flags &= ~CharFlag::FixedWidth;
    Place(0.25, QPoint(100, 300));
    const QPoint withRulers = Client(0, 0);
    const QImage on = Frame();
    EXPECT_GT(CountColour(on, QRect(0, 0, 420, 20), m_faceColour), 100);
    m_view->m_Display.scale = false;
    EXPECT_EQ(Client(0, 0), withRulers - QPoint(20, 20));
    const QImage off = Frame();
    EXPECT_EQ(CountColour(off, QRect(0, 0, 420, 20), m_faceColour), 0);
    EXPECT_EQ(CountColour(off, off.rect(), kBlue) - CountColour(off, QRect(21, 21, 400, 400), kBlue), 0);
}

TEST_F(ViewRulers, TheAdvanceMarkIsLeftOutForAFixedWidthGlyph)
{
    Place(0.25, QPoint(60, 300));
    const int advance = m_doc->GetAdvanceWidth(uint16_t(m_view->m_nGlyph));
    const QColor face = m_faceColour;
    const QColor lightened(face.red() + (255 - face.red()) / 3, face.green() + (255 - face.green()) / 3,
                           face.blue() + (255 - face.blue()) / 3);
    const QPoint mark(Client(advance, 0).x(), 3);
    Record().m_Flags &= ~CharFlag::FixedWidth;
    EXPECT_EQ(Frame().pixelColor(mark), lightened);
    Record().m_Flags |= CharFlag::FixedWidth;
    EXPECT_NE(Frame().pixelColor(mark), lightened);
}

TEST_F(ViewRulers, PaltMarksShowInTheBandAndAreClippedInTheCornerBox)
{
    GPOS_palt palt;
    ASSERT_TRUE(m_doc->GetPalt(uint16_t(m_view->m_nGlyph), palt));
    Record().m_bHasPalt = 1;
    Place(0.25, QPoint(60, 300));
    const QImage frame = Frame();
    EXPECT_EQ(frame.pixelColor(Client(-palt.placement, 0).x(), 3), kBlue);
    // With the origin just right of the corner, the left mark lands in the corner box.
    Place(1, QPoint(22 + palt.placement - 10, 300));
    ASSERT_LT(Client(-palt.placement, 0).x(), 20);
    const QImage clipped = Frame();
    EXPECT_EQ(CountColour(clipped, QRect(0, 0, 20, 20), kBlue), 0);
    EXPECT_EQ(clipped.pixelColor(10, 10), m_faceColour);
}

} // namespace
