// The option strip of the bitmap window, clicked as a user does.

#include "common/MainWindowFixture.h"

#include "app/ChildFrameBmp.h"
#include "bitmap/FontBitmapDoc.h"
#include "bitmap/FontBitmapView.h"
#include "bitmap/ImpBmpToolBarSubitem.h"
#include "platform/ScreenDpi.h"

#include <QComboBox>
#include <QTest>
#include <QToolBar>

namespace {

class BitmapToolStrip : public MainWindowTest {
protected:
    bool openScan()
    {
        if (!main().OpenBitmapDocument(scanImage()))
            return false;
        settle();
        frame = dynamic_cast<CChildFrameBmp*>(main().MDIGetActive());
        view = frame ? frame->bitmapView() : nullptr;
        strip = frame ? frame->toolStrip() : nullptr;
        return view && strip && strip->view() == view;
    }
    void tool(unsigned command) { frame->OnCmdMsg(command, CmdCode::Command, nullptr); }
    void click(int x, int y) { QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(x, y)); }

    CChildFrameBmp* frame = nullptr;
    CFontBitmapView* view = nullptr;
    CImpBmpToolBarSubitem* strip = nullptr;
};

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
    EXPECT_EQ(frame->zoomCombo()->currentIndex(), 1);
}

TEST_F(BitmapToolStrip, ClicksDoNothingWhileATraceResultShows)
{
    ASSERT_TRUE(openScan());
    tool(32948);
    frame->OnCmdMsg(CChildFrameBmp::TraceButton, CmdCode::Command, nullptr);
    ASSERT_EQ(view->GetDocument()->m_bTraced, 1);
    click(strip->width() / 2, 30);
    EXPECT_EQ(view->m_tools.options.fillStyle, 2);
}

TEST_F(BitmapToolStrip, AtAHalfTheZoomPanelMarksNoEntry)
{
    ASSERT_TRUE(openScan());
    tool(32951);
    frame->zoomCombo()->setCurrentIndex(4);
    emit frame->zoomCombo()->activated(4);
    ASSERT_EQ(view->m_nZoom, 50);
    const QImage shot = strip->grab().toImage();
    int marked = 0;
    for (int y = 1; y < shot.height() - 1; ++y)
        marked += QColor(shot.pixel(2, y)) == QColor(168, 168, 168) ? 1 : 0;
    EXPECT_EQ(marked, 0);
    frame->zoomCombo()->setCurrentIndex(3);
    emit frame->zoomCombo()->activated(3);
    const QImage atOne = strip->grab().toImage();
    EXPECT_EQ(QColor(atOne.pixel(2, 5)), QColor(168, 168, 168)) << "100 % marked";
}

} // namespace
