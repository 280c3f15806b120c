// The bitmap window's tool bar and its option strip, clicked as a user does:
// the thirteen buttons in rows of two from the top-left margins, the strip
// under the last row and within reach at the frame's first size, and the
// strip's choices.

#include "common/MainWindowFixture.h"

#include "app/ChildFrameBmp.h"
#include "app/SubitemToolBar.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "bitmap/ImpBmpToolBarSubitem.h"
#include "platform/ScreenDpi.h"

#include <QComboBox>
#include <QTest>
#include <QToolButton>

namespace {

// The wanted sizes follow from the metrics: the width is two buttons and two margins, 2 * 23 + 2 *
// 7 = 60, and the height is the rows, the strip and two margins, 7 * 22 + 65 + 2 * 5 = 229.
// Thirteen buttons need seven rows, the last one half full; four need two.
TEST(SubitemToolBarPlan, ButtonsStandInRowsOfTwoAndTheStripUnderTheLastRow)
{
    struct Case {
        const char* what;
        int buttons;
        SubitemToolBarMetrics metrics;
        QSize client;     // an empty size: the size the bar asks for
        QSize wanted;     // the size the bar asks for
        QRect strip;      // empty: no room for it
    };
    const SubitemToolBarMetrics at96{QSize(23, 22), 7, 5, 65};
    const SubitemToolBarMetrics at144{QSize(31, 30), 11, 8, 98};
    const Case cases[] = {
        {"thirteen buttons, seven rows", 13, at96, {}, {60, 229}, {7, 159, 46, 65}},
        {"an even count fills its last row", 4, at96, {}, {60, 119}, {7, 49, 46, 65}},
        {"a taller client keeps the strip under the rows", 13, at96, {60, 400}, {60, 229}, {7, 159, 46, 65}},
        {"one pixel short of the strip", 13, at96, {60, 228}, {60, 229}, {}},
        {"144 dpi", 13, at144, {}, {84, 324}, {11, 218, 62, 98}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SubitemToolBarSize(c.buttons, c.metrics), c.wanted);
        // An empty client stands for the size the bar asked for. With thirteen buttons at 96 dpi
        // the strip starts at 5 + 7 * 22 = 159 and ends at 224, and the bottom margin of 5 brings
        // that to 229. At 228 the layout must therefore return an empty strip, not a shortened
        // one.
        const QSize client = c.client.isEmpty() ? c.wanted : c.client;
        const SubitemToolBarLayout layout = LayOutSubitemToolBar(c.buttons, c.metrics, client);
        ASSERT_EQ(int(layout.buttons.size()), c.buttons);
        const QSize cell = c.metrics.button;
        for (int i = 0; i < c.buttons; ++i)
            EXPECT_EQ(layout.buttons[size_t(i)],
                      QRect(QPoint(c.metrics.marginX + (i % 2) * cell.width(), c.metrics.marginY + (i / 2) * cell.height()),
                            cell))
                << i;
        EXPECT_EQ(layout.strip, c.strip);
    }
}

// The four pointers stay null until openScan() succeeds, and tool(), click() and clickAt() use
// them unchecked, so a test has to assert openScan() before anything else.
class BitmapToolStrip : public MainWindowTest {
protected:
    // Also fails when the strip is tied to another view than the frame's own, since the tests
    // click the strip and then read the result from that view.
    bool openScan()
    {
        if (!main().OpenBitmapDocument(scanImage()))
            return false;
        settle();
        frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
        view = frame ? frame->bitmapView() : nullptr;
        strip = frame ? frame->toolStrip() : nullptr;
        bar = frame ? frame->bitmapToolBar() : nullptr;
        return view && strip && bar && strip->view() == view;
    }
    void tool(unsigned command) { frame->OnCmdMsg(command, CmdCode::Command, nullptr); }
    // Coordinates are the strip's own pixels, while clickAt() takes those of the bar's client.
    void click(int x, int y) { QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(x, y)); }
    // A click at a point of the tool bar's client, on whatever is drawn there.
    void clickAt(QPoint point)
    {
        QWidget* target = bar->client()->childAt(point);
        ASSERT_NE(target, nullptr) << point.x() << "," << point.y();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(bar->client(), point));
        settle();
    }

    CChildFrameBmp* frame = nullptr;
    CFontBitmapView* view = nullptr;
    CImpBmpToolBarSubitem* strip = nullptr;
    CSubitemToolBar* bar = nullptr;
};

TEST_F(BitmapToolStrip, TwoColumnsFromTheMarginsAndTheStripUnderTheLastRow)
{
    ASSERT_TRUE(openScan());
    const SubitemToolBarMetrics metrics = bar->metrics();
    EXPECT_EQ(metrics.marginX, CScreenDpi::ScaleX(7));
    EXPECT_EQ(metrics.marginY, CScreenDpi::ScaleY(5));
    EXPECT_EQ(metrics.stripHeight, MulDiv(65, CScreenDpi::DpiY(), 96));
    const QSize cell = metrics.button;
    ASSERT_FALSE(cell.isEmpty());
    // Collects the distinct left edges; exactly two must remain after thirteen buttons, whatever
    // the button width is at the current resolution.
    QList<int> columns;
    for (int i = 0; i < 13; ++i) {
        const QRect button = bar->toolButton(i)->geometry();
        EXPECT_EQ(button, QRect(QPoint(metrics.marginX + (i % 2) * cell.width(), metrics.marginY + (i / 2) * cell.height()),
                                cell))
            << i;
        if (!columns.contains(button.left()))
            columns << button.left();
    }
    EXPECT_EQ(columns.size(), 2);
    EXPECT_EQ(bar->client()->width(), 2 * cell.width() + 2 * metrics.marginX);
    EXPECT_EQ(bar->client()->sizeHint(),
              QSize(2 * cell.width() + 2 * metrics.marginX, metrics.stripHeight + 2 * metrics.marginY + 7 * cell.height()));
    // Thirteen buttons fill (13 + 1) / 2 = 7 rows, so the strip's top lies seven button heights
    // below the top margin.
    EXPECT_EQ(frame->toolStrip()->geometry(),
              QRect(metrics.marginX, metrics.marginY + 7 * cell.height(), 2 * cell.width(), metrics.stripHeight));
}

TEST_F(BitmapToolStrip, AtTheFirstSizeTheStripShowsWholeAndTakesClicks)
{
    ASSERT_TRUE(openScan());
    ASSERT_TRUE(strip->isVisible());
    // Nothing covers it and nothing cuts it: not the bar's overflow button,
    // not the frame's edge.
    EXPECT_EQ(strip->visibleRegion(), QRegion(strip->rect()));
    // The strip's rect is carried over into the frame's coordinates, because its own geometry is
    // relative to its parent and says nothing about the frame's edge.
    const QRect inFrame(strip->mapTo(frame, QPoint(0, 0)), strip->size());
    EXPECT_TRUE(frame->rect().contains(inFrame));
    // Only direct children of the bar are searched, as the tool buttons proper are reached through
    // toolButton() and are meant to be visible.
    for (const QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(button->isVisible()) << "an overflow button";

    // The user picks the zoom tool at the bottom of the first column, then
    // 3 倍 in the strip under it.
    const SubitemToolBarMetrics metrics = bar->metrics();
    // Index 12 falls in row 12 / 2 = 6 and column 12 % 2 = 0, right above the strip. The view's
    // tool number equals the button's index, here 12 and further down 1.
    clickAt(bar->toolButton(12)->geometry().center());
    ASSERT_EQ(view->m_nTool, 12);
    // The height of 40 is given for 96 dpi and scaled like the strip itself, so it becomes 60 at
    // 144 dpi and still meets the same entry.
    clickAt(strip->geometry().topLeft() + QPoint(strip->width() / 2, MulDiv(40, CScreenDpi::DpiY(), 96)));
    EXPECT_EQ(view->m_nZoom, 300);
    // And 選択 in the second column of the first row.
    clickAt(QPoint(metrics.marginX + metrics.button.width() + metrics.button.width() / 2,
                   metrics.marginY + metrics.button.height() / 2));
    EXPECT_EQ(view->m_nTool, 1);
}

TEST_F(BitmapToolStrip, SitsUnderTheToolButtonsAtItsHeight)
{
    ASSERT_TRUE(openScan());
    EXPECT_EQ(strip->height(), MulDiv(65, CScreenDpi::DpiY(), 96));
    EXPECT_TRUE(frame->bitmapToolBar()->isAncestorOf(strip));
    EXPECT_GE(strip->mapTo(frame->bitmapToolBar(), QPoint(0, 0)).x(), CScreenDpi::ScaleX(7));
}

TEST_F(BitmapToolStrip, ClicksChooseTheCurrentToolsOption)
{
    ASSERT_TRUE(openScan());
    tool(32944);
    // The brush panel is hit at both ends of its top row: the left end gives size 7 and the right
    // end size 1, so the column decides the size.
    click(1, 2);
    EXPECT_EQ(view->m_tools.options.brushShape, 0);
    EXPECT_EQ(view->m_tools.options.brushSize, 7);
    click(strip->width() - 2, 2);
    EXPECT_EQ(view->m_tools.options.brushSize, 1);
    tool(32948);
    click(strip->width() / 2, 30);
    EXPECT_EQ(view->m_tools.options.fillStyle, 1);
    tool(32941);
    click(strip->width() / 2, 20);
    EXPECT_EQ(view->m_tools.options.eraserSize, 6);
    // The zoom choices go through the magnification box.
    tool(32951);
    click(strip->width() / 2, 40);
    EXPECT_EQ(view->m_nZoom, 300);
    // The box must follow the strip: entry 1 stands for 300 %, just as entries 3 and 4 stand for
    // 100 % and 50 % in the half-size test.
    EXPECT_EQ(frame->zoomCombo()->currentIndex(), 1);
}

TEST_F(BitmapToolStrip, ClicksDoNothingWhileATraceResultShows)
{
    ASSERT_TRUE(openScan());
    tool(32948);
    frame->OnCmdMsg(CChildFrameBmp::TraceButton, CmdCode::Command, nullptr);
    ASSERT_EQ(view->GetDocument()->m_bTraced, 1);
    // The same click with the same tool sets fillStyle to 1 when no trace result shows, so a value
    // still at 2 proves that it was ignored.
    click(strip->width() / 2, 30);
    EXPECT_EQ(view->m_tools.options.fillStyle, 2);
}

TEST_F(BitmapToolStrip, AtAHalfTheZoomPanelMarksNoEntry)
{
    ASSERT_TRUE(openScan());
    tool(32951);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is emitted by hand to run the zoom change.
    frame->zoomCombo()->setCurrentIndex(4);
    emit frame->zoomCombo()->activated(4);
    ASSERT_EQ(view->m_nZoom, 50);
    const QImage shot = strip->grab().toImage();
    int marked = 0;
    // Walks down one pixel column near the left edge, without the outermost rows, and counts
    // pixels in the grey of a marked entry.
    for (int y = 1; y < shot.height() - 1; ++y)
        marked += QColor(shot.pixel(2, y)) == QColor(168, 168, 168) ? 1 : 0;
    EXPECT_EQ(marked, 0);
    frame->zoomCombo()->setCurrentIndex(3);
    emit frame->zoomCombo()->activated(3);
    const QImage atOne = strip->grab().toImage();
    // The counterpart to the zero above: at 100 % the same column does hold the grey, so the count
    // looked in the right place and for the right colour.
    EXPECT_EQ(QColor(atOne.pixel(2, 5)), QColor(168, 168, 168)) << "100 % marked";
}

} // namespace
