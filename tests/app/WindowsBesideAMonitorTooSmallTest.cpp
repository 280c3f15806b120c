// A monitor smaller than the windows can be, beside one that holds them:
// the test command gives the offscreen platform a 1280 x 800 monitor and a
// 600 x 200 one to its right for these tests (KIVREL_TEST_SCREEN names them).
// A place saved on the small one puts a window that cannot shrink to it on
// the other, wholly, at no less than its least size; in the program's
// shards, with one screen, they are skipped.

#include "ToolWindowRoutes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The monitor of that name, or null.
QScreen* MonitorNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return nullptr;
}

bool HasTheTwoMonitors()
{
    return QGuiApplication::screens().size() >= 2 || qEnvironmentVariable("KIVREL_TEST_SCREEN").contains(u'+');
}

class MainWindowBesideAMonitorTooSmall : public MainWindowTest {};

TEST_F(MainWindowBesideAMonitorTooSmall, APlaceSavedOnItOpensWhollyOnTheOther)
{
    if (!HasTheTwoMonitors())
        GTEST_SKIP() << "one screen: the test command runs these tests on two";
    const QScreen* small = MonitorNamed("small");
    const QScreen* large = MonitorNamed("wide");
    ASSERT_TRUE(small && large) << "the platform did not take the screen configuration";
    const QRect wide = FreeAreaOf(*large);
    const QRect monitor = small->geometry();
    const struct {
        const char* what;
        QRect saved;
    } rows[] = {
        {"larger than the small monitor", QRect(monitor.left() + 10, monitor.top() + 10, 700, 300)},
        {"as small as the monitor, at its corner", QRect(monitor.topLeft(), QSize(300, 150))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(SaveWindowPlacement(PlacementShownNormallyAt(row.saved)));
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        main().ShowPlacedMainWindow(main().PlaceMainWindow(/*otherCopyRunning*/ false, std::nullopt));
        ASSERT_GT(main().minimumWidth(), monitor.width()) << "the window can be as small as the monitor";
        settle();
        const QRect frame = main().frameGeometry();
        EXPECT_TRUE(wide.contains(frame)) << "the frame " << ToolPlaceText(frame) << " is not on the monitor that holds it";
        EXPECT_GE(main().width(), main().minimumWidth());
    }
}

class ToolWindowsBesideAMonitorTooSmall : public ToolWindowsTest {};

// Each tool window at a place saved on the small monitor comes up wholly on
// the monitors, at no less than its least size.
TEST_F(ToolWindowsBesideAMonitorTooSmall, APlaceSavedOnItOpensWhollyOnTheMonitors)
{
    if (!HasTheTwoMonitors())
        GTEST_SKIP() << "one screen: the test command runs these tests on two";
    const QScreen* small = MonitorNamed("small");
    ASSERT_NE(small, nullptr) << "the platform did not take the screen configuration";
    const QRect place(small->geometry().topLeft() + QPoint(20, 20), QSize(500, 150));
    for (const ToolWindow& tool : toolWindows(QMargins())) {
        SCOPED_TRACE(tool.name);
        tool.save(place);
        QWidget* window = tool.open();
        ASSERT_NE(window, nullptr) << "the window did not come up";
        const QRect frame = frameAtRest(window, false);
        EXPECT_TRUE(OnTheFreeAreas(frame)) << "the frame " << ToolPlaceText(frame) << " is off the monitors";
        EXPECT_GE(window->width(), window->minimumWidth());
        EXPECT_GE(window->height(), window->minimumHeight());
        window->close();
        settle();
    }
}

} // namespace
