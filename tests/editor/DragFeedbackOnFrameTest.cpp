// What a drag shows on the real main frame, glyph child frame and view,
// offscreen, driven with QTest mouse events: the handles of the curves a
// dragged point reshapes and the cross-hair through it, drawn over a copy of
// the finished picture; and the selection frame and transform icons giving
// way while the selection is dragged.

#include "editor/SelectionBoxPlan.h"
#include "model/GlyphTool.h"

#include "GlyphViewPaintFixture.h"
#include "ViewToolsOnFrameFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr uint16_t On = PointFlag::OnCurve;

const QColor kAzure(0, 128, 255);
const QColor kFrameBlue(144, 144, 255);

// One contour: a curve 0-(1,2)-3, a smooth point 3, a curve 3-(4,5)-6 and
// two straight sides back to 0.
std::vector<CGlyphPoint> TwoCurves()
{
    return {
        {100, 100, On | PointFlag::ContourStart},
        {100, 300, 0},
        {200, 500, 0},
        {400, 500, On | PointFlag::Smooth},
        {600, 500, 0},
        {700, 300, 0},
        {700, 100, On},
        {400, 0, On | PointFlag::ContourEnd},
    };
}

class DragFeedbackOnFrame : public view_tools::ViewToolsOnFrame {
protected:
    void SetUp() override
    {
        ViewToolsOnFrame::SetUp();
        shown().m_Outline = TwoCurves();
        shown().m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
        settle();
    }

    using ViewToolsOnFrame::at;
    QPoint at(const CGlyphPoint& p) { return at(p.x, p.y); }
    QImage screen() { return port()->grab().toImage(); }
};

} // namespace

TEST_F(DragFeedbackOnFrame, ADraggedPointShowsTheHandlesOfTheCurvesItReshapes)
{
    // Filled, without point marks: the handles are nowhere in the picture.
    view()->m_Display.fill = true;
    view()->m_Display.pointMark = false;
    const std::vector<CGlyphPoint>& outline = shown().m_Outline;
    const auto handleInk = [&](const QImage& image) {
        // Around the two control points the drag leaves in place, and half
        // way along the handle from the contour start to its control point.
        return CountColour(image, Around(at(outline[1]), 4), kAzure) +
               CountColour(image, Around(at(outline[5]), 4), kAzure) + CountColour(image, Around(at(100, 200), 1), kAzure);
    };
    EXPECT_EQ(handleInk(screen()), 0);

    QTest::mousePress(port(), Qt::LeftButton, {}, at(outline[3]));
    QTest::mouseMove(port(), at(outline[3]) + QPoint(12, -8));
    ASSERT_EQ(m_doc->m_nCurrentPoint, 3);
    const QImage dragging = screen();
    EXPECT_GT(CountColour(dragging, Around(at(outline[1]), 4), kAzure), 0);
    EXPECT_GT(CountColour(dragging, Around(at(outline[5]), 4), kAzure), 0);
    EXPECT_GT(CountColour(dragging, Around(at(100, 200), 1), kAzure), 0);
    // The moved point's own handles went with it, and show there.
    EXPECT_GT(CountColour(dragging, Around(at(outline[2]), 4), kAzure), 0);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, at(outline[3]) + QPoint(12, -8));
    EXPECT_EQ(handleInk(screen()), 0);
}

TEST_F(DragFeedbackOnFrame, ADraggedCornerPointBesideLinesShowsNoHandles)
{
    view()->m_Display.fill = true;
    view()->m_Display.pointMark = false;
    const CGlyphPoint corner = shown().m_Outline[7];
    QTest::mousePress(port(), Qt::LeftButton, {}, at(corner));
    QTest::mouseMove(port(), at(corner) + QPoint(6, 6));
    ASSERT_EQ(m_doc->m_nCurrentPoint, 7);
    EXPECT_EQ(CountColour(screen(), port()->rect(), kAzure), 0);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, at(corner) + QPoint(6, 6));
}

TEST_F(DragFeedbackOnFrame, TheCrossHairIsGreyOverTheGridAndLightGreyWithout)
{
    ASSERT_TRUE(view()->m_Display.scale);
    const QSize rulers = view()->m_RulerSize;
    for (bool grid : {false, true}) {
        view()->m_Display.gridLine = grid;
        const CGlyphPoint p = shown().m_Outline[6];
        QTest::mousePress(port(), Qt::LeftButton, {}, at(p));
        QTest::mouseMove(port(), at(p) + QPoint(5, 5));
        const QPoint through = at(shown().m_Outline[6]);
        const QImage image = screen();
        const QColor expected = grid ? QColor(128, 128, 128) : QColor(192, 192, 192);
        // Both lines reach the ruler bands and stop there.
        EXPECT_EQ(image.pixelColor(rulers.width() + 1, through.y()), expected) << grid;
        EXPECT_EQ(image.pixelColor(through.x(), rulers.height() + 1), expected) << grid;
        EXPECT_EQ(image.pixelColor(port()->width() - 1, through.y()), expected) << grid;
        EXPECT_NE(image.pixelColor(rulers.width() - 1, through.y()), expected) << grid;
        QTest::mouseRelease(port(), Qt::LeftButton, {}, at(p) + QPoint(5, 5));
    }
}

TEST_F(DragFeedbackOnFrame, RotatingTheSelectionHidesItsFrameAndIconsButNotTheCentre)
{
    for (CGlyphPoint& p : shown().m_Outline)
        p.flags |= PointFlag::Selected;
    view()->UpdatePointSelection(true);
    shown().m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    settle();
    const GlyphRect box = NormalizedSelection(shown().m_Edit->m_rcSelection);
    const int size = 32; // at 96 dpi
    // The icon squares beside the box's top-right and bottom-left corners,
    // kept a few pixels clear of the dragged quad's corners.
    const QRect topRight = QRect(at(box.right, box.top) - QPoint(0, size), QSize(size, size)).adjusted(4, 4, -4, -4);
    const QRect bottomLeft = QRect(at(box.left, box.bottom) - QPoint(size, 0), QSize(size, size)).adjusted(4, 4, -4, -4);
    const QRect centre = Around(at(shown().m_Edit->m_TransformCenterX, shown().m_Edit->m_TransformCenterY), 10);
    const QImage still = screen();
    EXPECT_GT(CountColour(still, port()->rect(), kFrameBlue), 0);
    const int iconInk = CountInk(still, topRight) + CountInk(still, bottomLeft);
    EXPECT_GT(iconInk, 0);

    // A rotation, from the outer quarter of the top-left corner's icon.
    const QPoint grab = at(box.left, box.top) + QPoint(-size * 3 / 4, -size * 3 / 4);
    QTest::mousePress(port(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(port(), grab + QPoint(0, 6));
    const QImage dragging = screen();
    EXPECT_EQ(CountColour(dragging, port()->rect(), kFrameBlue), 0);
    EXPECT_LT(CountInk(dragging, topRight) + CountInk(dragging, bottomLeft), iconInk / 4);
    EXPECT_GT(CountInk(dragging, centre), 0);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, grab + QPoint(0, 6));
    EXPECT_GT(CountColour(screen(), port()->rect(), kFrameBlue), 0);
}

TEST_F(DragFeedbackOnFrame, ARulerAcrossNoContourShowsItsEndsTotalStartAndAngle)
{
    shown().m_Edit.Write().m_Tool = GlyphTool::Ruler;
    shown().m_Edit.Set(&CharEditState::m_PrevTool, GlyphTool::Select);
    const QColor labelGrey(120, 120, 120);
    // Bottom to top, right of the contour: it crosses nothing.
    const QPoint from = at(900, -100), to = at(900, 500);
    const QImage before = screen();
    QTest::mousePress(port(), Qt::LeftButton, {}, from);
    moveWith(to);
    const QImage image = screen();
    // An azure dot at each end, drawn with the line's pen.
    EXPECT_GT(CountColour(image, Around(from, 3), kAzure), 0);
    EXPECT_GT(CountColour(image, Around(to, 3), kAzure), 0);
    EXPECT_EQ(CountColour(image, Around(at(900, 200), 3), Qt::black), 0);
    // The total between them, labelled at the middle; the angle beyond the end,
    // up and to the right as the line runs.
    for (const QPoint label : {at(900, 200), to + QPoint(30, -20)}) {
        EXPECT_GT(CountColour(image, Around(label, 3), labelGrey), 0) << label.x() << "," << label.y();
        EXPECT_GT(CountColour(image, Around(label, 8), Qt::white), 0) << label.x() << "," << label.y();
    }
    // The start's coordinates in black, left of and below the start.
    EXPECT_GT(CountInk(image, Around(from + QPoint(-30, 10), 6)), 10);
    QTest::mouseRelease(port(), Qt::LeftButton, {}, to);
    EXPECT_EQ(screen(), before);
}

TEST_F(DragFeedbackOnFrame, ToolPreviewsDrawInTheColoursOfTheirTools)
{
    view()->m_Display.fill = false;
    const QImage before = screen();
    const auto drag = [&](uint8_t tool, QPoint from, QPoint to, const std::function<void(const QImage&)>& check) {
        shown().m_Edit.Write().m_Tool = tool;
        QTest::mousePress(port(), Qt::LeftButton, {}, from);
        QTest::mouseMove(port(), (from + to) / 2);
        QTest::mouseMove(port(), to);
        check(screen());
        // Escape-free end: release where the drag began, which adds nothing.
        QTest::mouseMove(port(), from);
        QTest::mouseRelease(port(), Qt::LeftButton, {}, from);
        shown().m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
        settle();
    };
    // The guide tool's dotted line is blue (the design's 0xFF0000), never red.
    drag(GlyphTool::GuideLine, at(-100, 800), at(900, 800), [&](const QImage& image) {
        const QRect along(at(0, 800) - QPoint(0, 3), at(600, 800) + QPoint(0, 3));
        EXPECT_GT(CountColour(image, along, QColor(0, 0, 255)), CountColour(before, along, QColor(0, 0, 255)) + 20);
        EXPECT_LE(CountColour(image, along, QColor(255, 0, 0)), CountColour(before, along, QColor(255, 0, 0)));
    });
    // The measuring line's crossing dots are azure: where it crosses the
    // left side of the outline and at its two ends.
    drag(GlyphTool::Ruler, at(-100, 200), at(900, 200), [&](const QImage& image) {
        EXPECT_GT(CountColour(image, Around(at(100, 200), 3), kAzure), 0);
        EXPECT_GT(CountColour(image, Around(at(700, 200), 3), kAzure), 0);
    });
    // The knife's line is solid and inverting: every pixel under it changes.
    drag(GlyphTool::Knife, at(-100, 800), at(900, 800), [&](const QImage& image) {
        int best = 0;
        const int x0 = at(0, 800).x(), x1 = at(600, 800).x();
        for (int y = at(0, 800).y() - 4; y <= at(0, 800).y() + 4; ++y) {
            int changed = 0;
            for (int x = x0; x < x1; ++x)
                changed += image.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
            best = std::max(best, changed);
        }
        EXPECT_EQ(best, x1 - x0);
    });
}
