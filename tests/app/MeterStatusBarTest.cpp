// The status bar: its panes, the progress of long jobs and the zoom slider.

#include "app/MeterStatusBar.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

// Shows a real main window with the status bar in it and reads back pane widths, texts, slider
// positions and emitted signals after each call. Every test gets a new window and bar, so the
// units per em, zoom and progress mode set in one test never reach another. The zoom tests first
// call setFontUnitsPerEm, because until then SetZoomPercent and slider steps have no effect here.
class MeterStatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame is the bar's parent and deletes it, so the fixture has no TearDown and must
        // not delete the pointer itself.
        bar = new CMeterStatusBar(&frame);
        frame.setStatusBar(bar);
        frame.resize(1000, 600);
        frame.show();
        // Widths and isVisible() mean little before the window is laid out and shown; a failure
        // here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    QMainWindow frame;
    CMeterStatusBar* bar = nullptr;
};

TEST_F(MeterStatusBarTest, FourPanesWithTheirWidths)
{
    ASSERT_EQ(bar->paneCount(), 4);
    EXPECT_GE(bar->pane(0)->width(), 200);
    EXPECT_EQ(bar->pane(1)->width(), 300);
    EXPECT_EQ(bar->pane(2)->width(), 50);
    EXPECT_EQ(bar->pane(3)->width(), 50);
    EXPECT_EQ(bar->paneText(1), QString());
    EXPECT_EQ(bar->paneText(2), QStringLiteral("X"));
    EXPECT_EQ(bar->paneText(3), QStringLiteral("Y"));
    // The message pane takes what the others leave.
    EXPECT_GT(bar->pane(0)->width(), 500);
    EXPECT_LT(bar->pane(0)->x(), bar->pane(1)->x());
    EXPECT_LT(bar->pane(2)->x(), bar->pane(3)->x());
    EXPECT_FALSE(bar->progressBar()->isVisible());
    EXPECT_EQ(bar->zoomSlider()->maximum(), 140);
    EXPECT_EQ(bar->zoomButton()->text(), QStringLiteral("    %"));
}

TEST_F(MeterStatusBarTest, ProgressModesShowAndHideTheProgress)
{
    // Taken before the switch, since progress mode hides panes 1 and 2 and shrinks pane 0. Pane
    // 3's own 50 pixels are left out of the sum, which gives the lower bound below some slack.
    const int before = bar->pane(0)->width() + bar->pane(1)->width() + bar->pane(2)->width();
    const QString saving = QStringLiteral("保存中...");
    bar->SetProgressMode(0, 0, &saving);
    // Lets the pending layout events run, so that the geometry read next is the new one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->progressShown());
    EXPECT_TRUE(bar->progressBar()->isVisible());
    EXPECT_EQ(bar->paneText(0), saving);
    EXPECT_EQ(bar->pane(0)->width(), 150);
    EXPECT_FALSE(bar->pane(1)->isVisible());
    EXPECT_FALSE(bar->pane(2)->isVisible());
    EXPECT_GE(bar->pane(3)->width(), before - 150);
    EXPECT_EQ(bar->progressBar()->geometry(), bar->pane(3)->rect());

    bar->SetProgressMode(1, 40);
    EXPECT_EQ(bar->progressBar()->value(), 40);
    // Values past the end are clamped: 250 shows as 100. Mode 1 passes no text, so the message
    // from mode 0 must stay.
    bar->SetProgressMode(1, 250);
    EXPECT_EQ(bar->progressBar()->value(), 100);
    EXPECT_EQ(bar->paneText(0), saving);

    bar->SetProgressMode(-1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->progressShown());
    EXPECT_FALSE(bar->progressBar()->isVisible());
    EXPECT_TRUE(bar->pane(1)->isVisible());
    EXPECT_EQ(bar->pane(1)->width(), 300);
    EXPECT_EQ(bar->pane(2)->width(), 50);
    EXPECT_EQ(bar->pane(3)->width(), 50);
    EXPECT_GT(bar->pane(0)->width(), 500);
    EXPECT_EQ(bar->paneText(3), QStringLiteral("Y"));
}

TEST_F(MeterStatusBarTest, ZoomPercentMovesTheSliderOnlyWithAFont)
{
    bar->SetZoomPercent(29);
    EXPECT_EQ(bar->zoomSlider()->value(), 0);
    EXPECT_EQ(bar->zoomButton()->text(), QStringLiteral("    %"));

    bar->setFontUnitsPerEm(1000);
    bar->SetZoomPercent(29);
    EXPECT_EQ(bar->zoomSlider()->value(), 15);
    EXPECT_EQ(bar->zoomButton()->text(), QStringLiteral("29%"));
    // The slider stops at its maximum, position 140, which stands for 2000%.
    bar->SetZoomPercent(5000);
    EXPECT_EQ(bar->zoomSlider()->value(), 140);
}

TEST_F(MeterStatusBarTest, SliderMovesAskTheViewToZoom)
{
    QSignalSpy moved(bar, &CMeterStatusBar::zoomSliderMoved);
    bar->zoomSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(moved.count(), 0); // no font open

    bar->setFontUnitsPerEm(1000);
    bar->SetZoomPercent(25); // position 10
    // Qt treats position changes as a drag only while the slider is down.
    bar->zoomSlider()->setSliderDown(true);
    bar->zoomSlider()->setSliderPosition(15);
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.last().at(0).toInt(), 29);
    EXPECT_FALSE(moved.last().at(1).toBool());
    // The base is the 29% of the first move, as a factor, not the 25% set before the drag.
    EXPECT_DOUBLE_EQ(moved.last().at(2).toDouble(), 0.29);
    bar->zoomSlider()->setSliderPosition(140);
    EXPECT_EQ(moved.last().at(0).toInt(), 2000);
    EXPECT_DOUBLE_EQ(moved.last().at(2).toDouble(), 0.29); // the drag keeps its base
    // Releasing the slider sends the closing signal, whose second argument is true.
    bar->zoomSlider()->setSliderDown(false);
    EXPECT_TRUE(moved.last().at(1).toBool());
    EXPECT_EQ(bar->zoomButton()->text(), QStringLiteral("2000%"));

    // A page step starts from the last percentage shown.
    moved.clear();
    bar->zoomSlider()->triggerAction(QAbstractSlider::SliderPageStepSub);
    ASSERT_EQ(moved.count(), 2);
    // The drag ended at 2000%, so the base is 2000 / 100 = 20.0.
    EXPECT_DOUBLE_EQ(moved.first().at(2).toDouble(), 20.0);
    EXPECT_TRUE(moved.last().at(1).toBool());
}

TEST_F(MeterStatusBarTest, ZoomButtonSendsItsCommand)
{
    QSignalSpy triggered(bar->zoomMenuAction(), &QAction::triggered);
    EXPECT_EQ(bar->zoomMenuAction()->data().toInt(), 546);
    QTest::mouseClick(bar->zoomButton(), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(bar->GetZoomMenuPoint(), bar->zoomButton()->mapToGlobal(bar->zoomButton()->rect().bottomLeft()));
}

} // namespace
