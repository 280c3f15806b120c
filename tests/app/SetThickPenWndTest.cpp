// The thick pencil's window: created by the main frame the first time the
// tool is chosen, its width and place kept in "SetThickPenWnd".

#include "app/SetThickPenWnd.h"
#include "platform/Settings.h"

#include "WindowManagerState.h"

#include "common/MainWindowFixture.h"

#include <QComboBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Drives the thick pencil's window both through the main frame's command and as a CSetThickPenWnd
// created directly, and compares its width entry and place with the settings. The settings section
// is the state these tests share: the fixture empties it before the main window is built, and
// tests of stored values write them before they create a window. Destroying a window writes the
// section again, so a stored value holds only until then.
constexpr unsigned kThickPencil = 33078;
const QString kSection = QStringLiteral("SetThickPenWnd");

class ThickPenWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Goes before the base SetUp so that the main window starts with no width or place left by
        // an earlier test; the default entry checked below depends on it.
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QLatin1Char('\\') + kSection);
        MainWindowTest::SetUp();
    }
    void chooseThickPencil()
    {
        // A failed assertion returns from this helper only, not from the test, so callers check
        // the window for null themselves.
        ASSERT_NE(open(FixturePath(QStringLiteral("aj1-small.otf"))), nullptr);
        main().RunCommand(kThickPencil);
        settle();
    }
};

TEST_F(ThickPenWindow, TheFirstChoiceCreatesItAndLaterChoicesShowIt)
{
    EXPECT_EQ(main().ThickPenWindow(), nullptr);
    // The frame answers with the default entry, 3, even while no window exists.
    EXPECT_EQ(main().GetThickPenSelection(), 3);
    chooseThickPencil();
    CSetThickPenWnd* window = main().ThickPenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("太鉛筆の設定"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(window->parentWidget(), &main());
    QStringList items;
    for (int i = 0; i < window->comboBox()->count(); ++i)
        items << window->comboBox()->itemText(i);
    // The order matters: the index is what PenSize stores, so moving an item would change the
    // meaning of widths already saved. Entry 3 is 中 and entry 6 is 極太.
    EXPECT_EQ(items, (QStringList{QStringLiteral("極細"), QStringLiteral("中細"), QStringLiteral("細"),
                                  QStringLiteral("中"), QStringLiteral("太"), QStringLiteral("中太"),
                                  QStringLiteral("極太")}));
    EXPECT_EQ(window->GetCurSel(), 3);
    window->comboBox()->setCurrentIndex(6);
    EXPECT_EQ(main().GetThickPenSelection(), 6);
    window->hide();
    // Another command runs in between, so that the thick pencil is chosen afresh. The same pointer
    // afterwards shows that the hidden window was kept and not built anew.
    main().RunCommand(32772);
    main().RunCommand(kThickPencil);
    EXPECT_EQ(main().ThickPenWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

// Another client takes the window off the screen while the thick pencil is
// chosen: a tool unmapping it, or a window manager iconifying it. Choosing
// the thick pencil again on the drawing bar brings the same window back.
// Needs an X server: TestsOnAPrivateXDisplay runs it on one, with and
// without a window manager.
TEST_F(ThickPenWindow, ChosenAgainItComesBackAfterAnotherClientTookItAway)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs other clients of an X server: TestsOnAPrivateXDisplay runs it on one";
    // A set variable is taken to mean that a window manager is running. Iconifying needs one to
    // act on the request, so that route is added only then.
    const bool windowManager = !qEnvironmentVariableIsEmpty("KIVREL_TEST_PANEL");
    std::vector<std::pair<const char*, QString>> routes = {{"unmapped by a tool", QStringLiteral("windowunmap")}};
    if (windowManager)
        routes.push_back({"iconified by the window manager", QStringLiteral("windowminimize")});
    chooseThickPencil();
    CSetThickPenWnd* window = main().ThickPenWindow();
    ASSERT_NE(window, nullptr);
    // Exposure is what Qt knows of the window; under a window manager its own view of the window
    // must agree as well.
    const auto inView = [&] {
        return window->windowHandle() && window->windowHandle()->isExposed()
            && (!windowManager || ShownInViewByTheWindowManager(window->winId()));
    };
    for (const auto& [how, command] : routes) {
        SCOPED_TRACE(how);
        // Waited for in every round, because the second route starts from the window that the
        // first one brought back.
        ASSERT_TRUE(QTest::qWaitFor(inView, 5000));
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), {command, QString::number(window->winId())});
        // Waiting this way keeps events flowing, so the program can answer the X server while the
        // tool runs; a blocking wait on the process would stop it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(tool.exitCode(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->windowHandle()->isExposed(); }, 5000)) << "taken away";
        QWidget* button = nullptr;
        // Finds the button by its command number. widgetForAction gives null for a bar without the
        // action, and a hidden button could not take the click.
        for (QAction* action : main().bars().commandActions())
            for (QToolBar* bar : main().bars().dockingBars())
                if (CCmdTarget::CommandIdOf(*action) == kThickPencil && bar->widgetForAction(action)
                    && bar->widgetForAction(action)->isVisible())
                    button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << "no bar shows the thick pencil";
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(main().ThickPenWindow(), window);
        EXPECT_TRUE(QTest::qWaitFor(inView, 5000)) << "back once the thick pencil is chosen again";
    }
}

TEST_F(ThickPenWindow, RestoresItsWidthAndPlace)
{
    WriteSettingDword(kSection, QStringLiteral("PenSize"), 5);
    WriteSettingString(kSection, QStringLiteral("WindowPos"), QStringLiteral("30,40"));
    chooseThickPencil();
    CSetThickPenWnd* window = main().ThickPenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCurSel(), 5);
    // The stored place counts from the parent's client area, not from the screen: with that area
    // at 200,100 the window goes to 230,140.
    EXPECT_EQ(window->pos(), main().mapToGlobal(QPoint(30, 40)));
}

// Past the screen's bottom-right corner, or its top-left one: back to that
// corner, the whole window on the screen.
TEST_F(ThickPenWindow, APlaceOffTheScreenComesBackToItsEdge)
{
    const struct {
        const char* stored;
        bool farCorner;
    } places[] = {{"3000,3000", true}, {"-3000,-3000", false}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.stored);
        // Written anew in each round, since the window of the round before saves its own place
        // when it is destroyed.
        WriteSettingString(kSection, QStringLiteral("WindowPos"), QString::fromLatin1(place.stored));
        CSetThickPenWnd window;
        ASSERT_TRUE(window.Create(&main()));
        const QRect screen = main().screen()->availableGeometry();
        // The far case means something only if 3000 lies beyond the screen's right edge.
        ASSERT_LT(screen.right(), 3000);
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
        // bottomRight is the last pixel inside, hence the added 1,1. On a 1920 by 1080 screen at
        // 0,0 a frame of 200 by 80 belongs at 1720,1000.
        const QPoint farCorner = screen.bottomRight() + QPoint(1, 1) - QPoint(frame.width(), frame.height());
        EXPECT_EQ(frame.topLeft(), place.farCorner ? farCorner : screen.topLeft());
    }
}

TEST_F(ThickPenWindow, ItsWidthAndPlaceAreSavedWhenItGoes)
{
    QWidget frame;
    frame.move(100, 80);
    frame.resize(600, 400);
    frame.show();
    {
        // The inner block ends the window's life before the settings are read, because saving
        // happens when it is destroyed.
        CSetThickPenWnd window;
        ASSERT_TRUE(window.Create(&frame));
        window.comboBox()->setCurrentIndex(1);
        // The window moves to a screen position, yet the setting must come back as 70,90, relative
        // to the parent wherever that stands.
        window.move(frame.mapToGlobal(QPoint(70, 90)));
    }
    uint32_t entry = 0;
    QString place;
    EXPECT_TRUE(ReadSettingDword(kSection, QStringLiteral("PenSize"), entry));
    EXPECT_TRUE(ReadSettingString(kSection, QStringLiteral("WindowPos"), place));
    EXPECT_EQ(entry, 1u);
    EXPECT_EQ(place, QStringLiteral("70,90"));
}

TEST(ThickPenPlacement, ReadsOnlyTwoNumbers)
{
    // A minus sign is accepted, but a missing number, letters or a third number refuse the whole
    // text. Nothing is asserted about the point after a refusal.
    for (const auto& [text, ok] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("12,-4"), true}, {QStringLiteral("12"), false}, {QStringLiteral("a,b"), false},
             {QStringLiteral("1,2,3"), false}}) {
        WriteSettingString(QStringLiteral("SetThickPenWnd"), QStringLiteral("WindowPos"), text);
        QPoint p(-1, -1);
        EXPECT_EQ(CSetThickPenWnd::LoadWindowPos(&p), ok) << text.toStdString();
        if (ok)
            EXPECT_EQ(p, QPoint(12, -4));
    }
}

} // namespace
