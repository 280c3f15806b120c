// The main window's saved place, restored under a window manager on two
// monitors of different heights with a panel along the top of the taller
// (primary) one: the whole frame the window manager draws lies on the
// monitors, clear of the panel, at the window's real size (never narrower
// than its least width), and at the same place at every start. A place that
// lies wholly on the monitors' free areas, astride the two too, is kept as
// it was left. Needs a window manager: TestsOnAPrivateXDisplay runs it under
// one.

#include "PlacementShownNormally.h"

#include "app/MainFrame.h"
#include "app/WindowPlacement.h"
#include "platform/ScreenPlacement.h"

#include "common/MainWindowFixture.h"

#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string MonitorPlaceText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

bool WhollyOnTheFreeAreas(const QRect& frame)
{
    QRegion off(frame);
    for (const QScreen* screen : QGuiApplication::screens())
        off -= QRegion(FreeAreaOf(*screen));
    return off.isEmpty();
}

class MainWindowPlaceUnderAWindowManager : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIntValue("KIVREL_TEST_PANEL") <= 0)
            GTEST_SKIP() << "needs a window manager and its panel: TestsOnAPrivateXDisplay runs it under one";
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << "two monitors";
        m_taller = QGuiApplication::primaryScreen();
        m_shorter = screens[0] == m_taller ? screens[1] : screens[0];
        ASSERT_GT(m_taller->geometry().height(), m_shorter->geometry().height());
        ASSERT_EQ(m_shorter->geometry().left(), m_taller->geometry().right() + 1) << "the shorter one on the right";
    }

    // A start: the main window made anew and shown as the start-up shows
    // it, with that place saved; its frame once the window manager has
    // framed it and the frame has come to rest.
    QRect startWithPlaceSaved(const QRect& saved)
    {
        EXPECT_TRUE(SaveWindowPlacement(PlacementShownNormallyAt(saved)));
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        main().ShowPlacedMainWindow(main().PlaceMainWindow(/*otherCopyRunning*/ false, std::nullopt));
        const auto framed = [this] {
            return main().windowHandle() && main().windowHandle()->isExposed()
                && main().frameGeometry() != main().geometry();
        };
        EXPECT_TRUE(QTest::qWaitFor(framed, 5000)) << "the main window was not framed";
        // Any move the window manager or the program makes is over within
        // a round trip or two; the frame is taken once it is on the monitors
        // or the wait is over.
        QTest::qWaitFor([this] { return WhollyOnTheFreeAreas(main().frameGeometry()); }, 2000);
        settle();
        return main().frameGeometry();
    }

    QScreen* m_taller = nullptr;
    QScreen* m_shorter = nullptr;
};

TEST_F(MainWindowPlaceUnderAWindowManager, ASavedPlaceOpensWhollyOnTheMonitorsAtTheWindowsRealSize)
{
    const QRect tall = m_taller->geometry();
    const QRect shorter = m_shorter->geometry();
    const int leastWidth = main().minimumWidth();
    ASSERT_GT(leastWidth, 400);
    enum class Ends { AsSaved, OnTheTaller, OnTheShorter, OnTheMonitors };
    const struct {
        const char* what;
        QRect saved;
        Ends ends;
    } rows[] = {
        {"astride both monitors, wholly on them", QRect(tall.right() - 300, 200, 700, 300), Ends::AsSaved},
        {"saved as tall as the taller monitor, on the shorter one",
         QRect(shorter.left() + 100, 100, 700, tall.height() - 300), Ends::OnTheShorter},
        {"at the top edge of the shorter monitor", QRect(shorter.left() + 100, 0, 650, 400), Ends::OnTheShorter},
        {"its title bar above the shorter monitor", QRect(shorter.left() + 100, -5, 650, 400), Ends::OnTheShorter},
        {"astride both monitors, its frame's bottom edge in the dead area below the shorter one",
         QRect(shorter.left() - 350, shorter.bottom() - 299, 700, 300), Ends::OnTheTaller},
        {"under the panel", QRect(200, 10, 800, 600), Ends::OnTheTaller},
        {"on a monitor since gone from the right, reaching below the shorter one",
         QRect(shorter.right() + 200, 200, 700, shorter.height() - 95), Ends::OnTheShorter},
        {"narrower than the window can be, at the taller monitor's corner", QRect(0, 0, 400, 300),
         Ends::OnTheTaller},
        {"narrower than the window can be, by the shorter monitor's right edge",
         QRect(shorter.right() - 450, 200, 400, 300), Ends::OnTheShorter},
        // On no monitor: a monitor since replaced by a shorter one, or gone.
        {"wholly in the dead area below the shorter monitor",
         QRect(shorter.left() + 50, shorter.bottom() + 100, 700, 300), Ends::OnTheMonitors},
        {"past every monitor, right of the desktop", QRect(shorter.right() + 200, 200, 700, 300), Ends::OnTheMonitors},
        {"past every monitor, below the desktop", QRect(200, tall.bottom() + 200, 700, 300), Ends::OnTheMonitors},
        {"astride the dead area and the desktop's right edge",
         QRect(shorter.right() - 300, shorter.bottom() + 200, 700, 300), Ends::OnTheMonitors},
        {"in the dead area, its top 11 pixels on the shorter monitor",
         QRect(shorter.left() + 50, shorter.bottom() + 1 - 11, 700, 300), Ends::OnTheMonitors},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QRect frame = startWithPlaceSaved(row.saved);
        EXPECT_GE(main().width(), leastWidth) << "at its real size";
        switch (row.ends) {
        case Ends::OnTheMonitors:
            EXPECT_TRUE(WhollyOnTheFreeAreas(frame))
                << "the frame " << MonitorPlaceText(frame) << " is off the monitors";
            break;
        case Ends::AsSaved:
            EXPECT_EQ(main().geometry(), row.saved) << "kept as it was left";
            EXPECT_TRUE(WhollyOnTheFreeAreas(frame)) << MonitorPlaceText(frame);
            break;
        case Ends::OnTheTaller:
        case Ends::OnTheShorter: {
            const QRect area = FreeAreaOf(row.ends == Ends::OnTheTaller ? *m_taller : *m_shorter);
            EXPECT_TRUE(area.contains(frame))
                << "the frame " << MonitorPlaceText(frame) << " is not inside " << MonitorPlaceText(area);
            break;
        }
        }
        EXPECT_EQ(MonitorPlaceText(startWithPlaceSaved(row.saved)), MonitorPlaceText(frame))
            << "the same place at the next start";
    }
}

} // namespace
