// Every window the program places itself, on the monitors the user has,
// under a window manager on two monitors of different heights with a panel
// along the top of the taller (primary) one: the tool windows opened at
// places saved partly or wholly off the monitors (in the dead area beside
// the shorter one, past every monitor) come up with their whole frame on
// them, title bar included (the main window's places are
// MainWindowPlaceUnderAWindowManager's), and a panel that comes up at the
// bottom of one monitor takes nothing from the other. Needs a window
// manager: TestsOnAPrivateXDisplay runs it under one.

#include "ToolWindowRoutes.h"
#include "WindowManagerState.h"

#include "sheets/ModalDriver.h"

#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

class WindowsOnTheMonitorsUnderAWindowManager : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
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
        main().showNormal();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Framed(&main(), true); }, 5000)) << "the main window is framed";
        m_frame = main().windowHandle()->frameMargins();
    }

    QScreen* m_taller = nullptr;
    QScreen* m_shorter = nullptr;
    // The frame the window manager draws around a window.
    QMargins m_frame;
};

// A place saved where the frame the window manager draws would leave the
// monitors, given the two monitors and that frame: the window's rectangle
// without its frame, as its settings keep it.
struct PlaceOffTheMonitors {
    const char* name;
    const char* what;
    std::function<QRect(const QRect& taller, const QRect& shorter, const QMargins& frame)> place;

    // Told by what it is where a test names its place.
    friend std::ostream& operator<<(std::ostream& out, const PlaceOffTheMonitors& place) { return out << place.what; }
};

constexpr QSize kSavedSize(420, 260);

const PlaceOffTheMonitors kPlacesOffTheMonitors[] = {
    // Partly off: the title bar above the monitor without a panel, past the
    // right edge of the desktop, one pixel into the dead area beside the
    // taller monitor.
    {"TopEdge", "at the top edge of the shorter monitor",
     [](const QRect&, const QRect& shorter, const QMargins&) {
         return QRect(QPoint(shorter.left() + 100, -5), kSavedSize);
     }},
    {"PastTheRightEdge", "past the right edge of the desktop",
     [](const QRect&, const QRect& shorter, const QMargins&) {
         return QRect(QPoint(shorter.right() - 200, 150), kSavedSize);
     }},
    {"OnePixelIntoTheDeadArea", "one pixel into the dead area below the shorter monitor",
     [](const QRect&, const QRect& shorter, const QMargins& frame) {
         const int top = shorter.bottom() + 2 - frame.bottom() - kSavedSize.height();
         return QRect(QPoint(shorter.left() - 210, top), kSavedSize);
     }},
    // On no monitor: one since replaced by a shorter one, or gone.
    {"InTheDeadArea", "wholly in the dead area below the shorter monitor",
     [](const QRect&, const QRect& shorter, const QMargins&) {
         return QRect(QPoint(shorter.left() + 200, shorter.bottom() + 150), kSavedSize);
     }},
    {"RightOfTheDesktop", "past every monitor, right of the desktop",
     [](const QRect&, const QRect& shorter, const QMargins&) {
         return QRect(QPoint(shorter.right() + 200, 200), kSavedSize);
     }},
    {"BelowTheDesktop", "past every monitor, below the desktop",
     [](const QRect& taller, const QRect&, const QMargins&) {
         return QRect(QPoint(300, taller.bottom() + 200), kSavedSize);
     }},
    {"AstrideTheDeadAreaAndTheEdge", "astride the dead area and the desktop's right edge",
     [](const QRect&, const QRect& shorter, const QMargins&) {
         return QRect(QPoint(shorter.right() - 200, shorter.bottom() + 200), kSavedSize);
     }},
    {"ElevenPixelsOnAMonitor", "in the dead area, the top 11 pixels of its frame on the shorter monitor",
     [](const QRect&, const QRect& shorter, const QMargins& frame) {
         return QRect(QPoint(shorter.left() + 200, shorter.bottom() + 1 - 11 + frame.top()), kSavedSize);
     }},
};

// Each place at a start of its own, as a user meets it: the thick pencil's
// window is placed once a start, the first time the tool is chosen.
class ToolWindowsFromAPlaceOffTheMonitorsUnderAWindowManager
    : public WindowsOnTheMonitorsUnderAWindowManager,
      public ::testing::WithParamInterface<PlaceOffTheMonitors> {};

// Each tool window at the place comes up with its whole frame on the
// monitors' free areas, title bar included, none of it in the dead area.
TEST_P(ToolWindowsFromAPlaceOffTheMonitorsUnderAWindowManager, EachComesUpWhollyOnTheMonitors)
{
    const QRect place = GetParam().place(m_taller->geometry(), m_shorter->geometry(), m_frame);
    ASSERT_FALSE(OnTheFreeAreas(place.marginsAdded(m_frame))) << "the place lies on the monitors";
    for (const ToolWindow& tool : toolWindows(m_frame)) {
        SCOPED_TRACE(std::string(tool.name) + ", " + GetParam().what);
        tool.save(place);
        QWidget* window = tool.open();
        ASSERT_NE(window, nullptr) << "the window did not come up";
        const QRect frame = frameAtRest(window, true);
        EXPECT_TRUE(OnTheFreeAreas(frame)) << "the frame " << ToolPlaceText(frame) << " is off the monitors";
        window->close();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ToolWindowsFromAPlaceOffTheMonitorsUnderAWindowManager,
                         ::testing::ValuesIn(kPlacesOffTheMonitors),
                         [](const ::testing::TestParamInfo<PlaceOffTheMonitors>& info) {
                             return std::string(info.param.name);
                         });

// A window placed before its frame was known (no window lent it one, as
// 文字一覧 has none), so that the frame the window manager draws leaves the
// monitors: its title bar above the monitor without a panel, or its bottom
// edge a pixel into the dead area below the shorter monitor. Once framed it
// is moved on, whole. (This window manager keeps a title bar on the
// monitors when it first maps a window; the window is moved there after.)
TEST_F(WindowsOnTheMonitorsUnderAWindowManager, AFrameLeftOffTheMonitorsIsMovedOnOnceFramed)
{
    const QRect shorter = m_shorter->geometry();
    ASSERT_GT(m_frame.top(), 0);
    ASSERT_GT(m_frame.bottom(), 0);
    const struct {
        const char* what;
        QRect place;
    } rows[] = {
        {"its title bar above the shorter monitor", QRect(shorter.left() + 100, 0, 400, 200)},
        {"its bottom edge in the dead area below the shorter monitor",
         QRect(shorter.left() - 200, shorter.bottom() + 1 - 200, 400, 200)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QWidget window(nullptr, Qt::Window);
        window.setGeometry(shorter.left() + 100, 200, 400, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(&window, true); }, 5000)) << "the window was not framed";
        window.setGeometry(row.place);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry() == row.place; }, 5000))
            << ToolPlaceText(window.geometry());
        ASSERT_FALSE(OnTheFreeAreas(window.frameGeometry())) << ToolPlaceText(window.frameGeometry());
        KeepOnTheScreensOnceFramed(window, window.geometry());
        EXPECT_TRUE(QTest::qWaitFor([&] { return OnTheFreeAreas(window.frameGeometry()); }, 5000))
            << "the frame " << ToolPlaceText(window.frameGeometry()) << " is off the monitors";
    }
}

// A panel comes up at the bottom of the shorter monitor while the program
// runs: that monitor loses the panel's strip, the taller one beside it
// nothing, though the window manager's one work area now ends above the
// panel. A dialog over the main window low on the taller monitor opens over
// it, and the ヘルプ menu opens downward.
TEST_F(WindowsOnTheMonitorsUnderAWindowManager, APanelComingUpOnOneMonitorTakesNothingFromTheOther)
{
    const QRect shorter = m_shorter->geometry();
    const QRect tallerArea = FreeAreaOf(*m_taller);
    constexpr int kPanelHeight = 40;
    const QRect strip(shorter.left(), shorter.bottom() + 1 - kPanelHeight, shorter.width(), kPanelHeight);
    auto panel = std::make_unique<PanelAtTheBottom>(strip);
    ASSERT_TRUE(panel->Mapped());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FreeAreaOf(*m_shorter).bottom() == strip.top() - 1; }, 5000))
        << "the panel's strip was not taken off its monitor: " << ToolPlaceText(FreeAreaOf(*m_shorter));
    EXPECT_EQ(ToolPlaceText(FreeAreaOf(*m_taller)), ToolPlaceText(tallerArea)) << "the taller monitor lost some of its area";

    // The main window low on the taller monitor, below where the panel's
    // reach would end.
    const QRect low(200, tallerArea.bottom() - 350, 700, 250);
    main().setGeometry(low);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main().geometry() == low; }, 5000)) << ToolPlaceText(main().geometry());
    QRect dialogFrame;
    WhenModal([&](QWidget* dialog) {
        QTest::qWaitFor([&] { return Framed(dialog, true); }, 5000);
        settle();
        dialogFrame = dialog->frameGeometry();
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ヘルプ(&H)"), QStringLiteral("バージョン情報(&A)...")}));
    ASSERT_TRUE(dialogFrame.isValid()) << "バージョン情報 did not come up";
    EXPECT_TRUE(tallerArea.contains(dialogFrame)) << ToolPlaceText(dialogFrame);
    EXPECT_TRUE(dialogFrame.contains(main().frameGeometry().center()))
        << "バージョン情報 " << ToolPlaceText(dialogFrame) << " was pushed off the main window "
        << ToolPlaceText(main().frameGeometry());

    QMenu* help = nullptr;
    for (QAction* action : main().menuBar()->actions())
        if (action->text() == QStringLiteral("ヘルプ(&H)"))
            help = action->menu();
    ASSERT_NE(help, nullptr);
    const QRect title = main().menuBar()->actionGeometry(help->menuAction());
    const QPoint under = main().menuBar()->mapToGlobal(title.bottomLeft());
    main().menuBar()->setActiveAction(help->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 5000)) << "the ヘルプ menu did not open";
    settle();
    EXPECT_GE(help->geometry().top(), under.y()) << "the ヘルプ menu opened upward: " << ToolPlaceText(help->geometry());
    help->close();
    settle();
}

} // namespace
