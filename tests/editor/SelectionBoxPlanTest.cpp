// The selection's handles and transform icons: all of them for a box, only
// the extent's own handles and no transform box for one row or column, and
// only the centre icon while dragging.

#include "editor/SelectionBoxPlan.h"

#include <gtest/gtest.h>

// Positions are in zoomed units with a margin in pixels. The box spans 100 to 400 by 100 to 300;
// at zoom 0.5 that is 50 to 200 by 50 to 150, and the margin of 10 puts the handles at x 40 and
// 210 and y 40 and 160. The middles, 125 and 100, take no margin along their own edge.
TEST(SelectionBoxPlan, HandlesFollowTheExtentTheSelectionHas)
{
    // Corners given in any order.
    const GlyphRect box {400, 300, 100, 100};
    EXPECT_EQ(SelectionHandlePositions(box, 0.5, 10),
              (std::vector<QPoint> {{40, 160}, {40, 40}, {210, 160}, {210, 40}, {125, 160}, {125, 40}, {40, 100},
                                    {210, 100}}));
    // One column of points: only the top and bottom middles.
    const GlyphRect column {200, 100, 200, 300};
    EXPECT_EQ(SelectionHandlePositions(column, 0.5, 10), (std::vector<QPoint> {{100, 160}, {100, 40}}));
    // Without width there is nothing to scale or skew sideways, so even the centre icon is left
    // out.
    EXPECT_TRUE(TransformIconSquares(column, 0.5, 32, {0, 0}, false).empty());
}

TEST(SelectionBoxPlan, TransformIconsSurroundTheBoxAndOnlyTheCentreStaysDuringADrag)
{
    const GlyphRect box {100, 100, 400, 300};
    // Each position is the lower corner of a 32-pixel square. The zoomed box is 50 to 200 by 50 to
    // 150, so squares to the left or below start at 50 - 32 = 18 and those to the right or above
    // at 200 or 150. The centre (250, 200) zooms to (125, 100), and half an icon less gives (109,
    // 84). The centre icon, number 4, comes last in the list, and the comparison covers that order
    // as well.
    const std::vector<TransformIcon> icons = TransformIconSquares(box, 0.5, 32, {250, 200}, false);
    const std::vector<TransformIcon> expected = {
        {0, {18, 150}}, {1, {200, 150}}, {2, {200, 18}}, {3, {18, 18}},  {5, {200, 84}},
        {6, {109, 18}}, {7, {18, 84}},   {8, {109, 150}}, {4, {109, 84}},
    };
    EXPECT_EQ(icons, expected);
    EXPECT_EQ(TransformIconSquares(box, 0.5, 32, {250, 200}, true), (std::vector<TransformIcon> {{4, {109, 84}}}));
}

#include "GlyphViewPaintFixture.h"
#include "model/GlyphTool.h"

class ViewSelectionBox : public GlyphViewPaintTest {
protected:
    // An empty glyph whose selection is one column of points, (400, 200) to (400, 600).
    void SelectColumn()
    {
        Open(FixturePath("aj1-small.otf"), 0x3042);
        // The scale, the guide lines and the outline are all taken away, so that the ink left in
        // the frame can be counted as the handles' own.
        m_view->m_Display.scale = false;
        m_view->m_bGuideLinesShown = false;
        Place(0.25, QPoint(60, 300));
        CCharData& record = Record();
        record.m_Outline.clear();
        record.m_Edit.Write().m_bSelection = 1;
        record.m_Edit.Write().m_rcSelection = {400, 600, 400, 200};
    }
};

TEST_F(ViewSelectionBox, FrameAndIconsVanishDuringADragButTheCentreStays)
{
    Open(FixturePath("aj1-small.otf"), 0x3042);
    m_view->m_Display.scale = false;
    Place(0.25, QPoint(60, 300));
    CCharData& record = Record();
    record.m_Edit.Write().m_bSelection = 1;
    record.m_Edit.Write().m_rcSelection = {200, 200, 800, 600};
    record.m_Edit.Write().m_TransformCenterX = 500;
    record.m_Edit.Write().m_TransformCenterY = 400;
    record.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    const QColor frameBlue(144, 144, 255);
    // A strip reaching 40 pixels either way from the middle of the selection's top edge, which
    // keeps it clear of the corners.
    const QRect topEdge = Around(Client(500, 600), 0).adjusted(-40, 0, 40, 0);
    QImage frame = Frame();
    EXPECT_GT(CountColour(frame, topEdge, frameBlue), 0);
    // Client y grows downwards, so subtracting 32 from both coordinates gives the square up and to
    // the left of the selection's top left corner, where that icon is drawn.
    const QRect topLeftIcon(Client(200, 600) - QPoint(32, 32), QSize(32, 32));
    const int iconInk = CountInk(frame, topLeftIcon);
    EXPECT_GT(iconInk, 0);
    // The flag is set directly, with no mouse events, so the two frames differ only by the drag
    // state.
    m_view->m_bDragging = true;
    frame = Frame();
    EXPECT_EQ(CountColour(frame, topEdge, frameBlue), 0);
    // Less ink, not none: the glyph's outline was not cleared in this test, so the square need not
    // be empty.
    EXPECT_LT(CountInk(frame, topLeftIcon), iconInk);
    EXPECT_GT(CountInk(frame, Around(Client(500, 400), 10)), 0);
}

TEST_F(ViewSelectionBox, AOneColumnSelectionShowsOnlyItsTopAndBottomHandles)
{
    SelectColumn();
    CCharData& record = Record();
    record.m_Edit.Write().m_TransformCenterX = 400;
    record.m_Edit.Write().m_TransformCenterY = 400;
    // The same tool shows icons around a box in the test above. Their absence here therefore comes
    // from the column's missing width and not from the tool.
    record.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    const QImage frame = Frame();
    // The handles sit 10 px beyond the column's ends.
    const QRect top = Around(Client(400, 600) + QPoint(0, -10), 6);
    const QRect bottom = Around(Client(400, 200) + QPoint(0, 10), 6);
    EXPECT_GT(CountColour(frame, top, QColor(128, 128, 128)), 0);
    EXPECT_GT(CountColour(frame, bottom, QColor(128, 128, 128)), 0);
    // Nothing else: no frame, no side handles, no transform icons.
    EXPECT_EQ(CountInk(frame, frame.rect()), CountInk(frame, top) + CountInk(frame, bottom));
}

TEST_F(ViewSelectionBox, HandleCirclesTakeTheOutlinesBrushAndABlackRimWithTheBounds)
{
    SelectColumn();
    const QPoint handle = Client(400, 600) + QPoint(0, -10);
    const struct {
        bool fill, pointMarks, bounds;
        QColor inside, rim;
    } cases[] = {
        {true, false, false, Qt::black, QColor(128, 128, 128)},
        {true, true, false, Qt::white, QColor(128, 128, 128)},
        {false, false, false, Qt::white, QColor(128, 128, 128)},
        {false, false, true, Qt::white, Qt::black},
    };
    // Each case sets all three switches, so nothing carries over from the one before. The inside
    // is black only when fill is on and point marks are off; the rim is black only with the
    // bounds.
    for (const auto& c : cases) {
        m_view->m_Display.fill = c.fill;
        m_view->m_Display.pointMark = c.pointMarks;
        m_view->m_Display.boundingBox = c.bounds;
        const QImage frame = Frame();
        EXPECT_EQ(frame.pixelColor(handle), c.inside) << c.fill << c.pointMarks << c.bounds;
        // More than four rim pixels are asked for, so that a stray pixel of that colour does not
        // count as a rim.
        EXPECT_GT(CountColour(frame, Around(handle, 5), c.rim), 4) << c.fill << c.pointMarks << c.bounds;
    }
}
