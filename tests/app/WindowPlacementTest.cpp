// The main window's placement: the stored string and the first show.

#include "app/WindowPlacement.h"
#include "PlacementShownNormally.h"
#include "common/TestSupport.h"
#include "platform/Settings.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <limits>
#include <optional>

namespace {

// The tests use this section and value to reach the stored string directly. They hold only while
// SaveWindowPlacement and LoadWindowPlacement use the same two names.
const QString kFrameWindowSection = QStringLiteral("FrameWindow");
const QString kValue = QStringLiteral("WindowPos");

TEST(WindowPlacement, TenNumbersRoundTrip)
{
    WindowPlacement p = PlacementShownNormallyAt(QRect(10, 20, 800, 600));
    p.flags = 2;
    p.showCmd = 3;
    p.minX = -1;
    p.minY = -32000;
    p.maxX = -8;
    p.maxY = -8;
    ASSERT_TRUE(SaveWindowPlacement(p));
    QString stored;
    ASSERT_TRUE(ReadSettingString(kFrameWindowSection, kValue, stored));
    // The order is flags, showCmd, minX, minY, maxX, maxY, left, top, right, bottom. Right and
    // bottom lie one past the rectangle: 10 + 800 = 810 and 20 + 600 = 620, where QRect::right()
    // and bottom() would say 809 and 619.
    EXPECT_EQ(stored, QStringLiteral("2,3,-1,-32000,-8,-8,10,20,810,620"));
    EXPECT_EQ(LoadWindowPlacement(), p);
}

// A string with a wrong count, or with a part that is no number, is refused whole: nothing is made
// of the parts that do read. SavedInitialSize must come back empty for it too.
TEST(WindowPlacement, OnlyExactlyTenNumbersAreRead)
{
    const QStringList refused = {
        QStringLiteral("0,1,-1,-1,-1,-1,10,20,810"),          // nine
        QStringLiteral("0,1,-1,-1,-1,-1,10,20,810,620,5"),    // eleven
        QStringLiteral("0,1,-1,-1,-1,-1,10,20,810,abc"),      // not a number
        QStringLiteral(""),
    };
    for (const QString& text : refused) {
        WriteSettingString(kFrameWindowSection, kValue, text);
        EXPECT_FALSE(LoadWindowPlacement().has_value()) << text.toStdString();
        EXPECT_FALSE(SavedInitialSize().has_value()) << text.toStdString();
    }
    // Blanks before a number do no harm. The size comes from the edges: 810 - 10 = 800 and 620 -
    // 20 = 600.
    WriteSettingString(kFrameWindowSection, kValue, QStringLiteral(" 0, 1,-1,-1,-1,-1,10,20,810,620"));
    ASSERT_TRUE(LoadWindowPlacement().has_value());
    EXPECT_EQ(SavedInitialSize(), QSize(800, 600));
}

// The rows go straight to DecideFirstShow, with no window shown and nothing stored: the command
// asked for, the saved placement and whether another copy runs, then the two answers expected.
TEST(WindowPlacement, FirstShowFollowsTheSavedState)
{
    const WindowPlacement normal = PlacementShownNormallyAt(QRect(10, 20, 800, 600));
    WindowPlacement maximized = normal;
    maximized.flags = kRestoreToMaximized;
    maximized.showCmd = kShowMaximized;
    WindowPlacement minimized = normal;
    minimized.showCmd = kShowMinimized;

    struct Case {
        unsigned showCmd;
        std::optional<WindowPlacement> saved;
        bool otherCopy;
        bool apply;
        unsigned result;
    } cases[] = {
        {kShowNormal, std::nullopt, false, false, kShowNormal},
        {kShowNormal, normal, false, true, kShowNormal},
        {kShowDefault, normal, false, true, kShowDefault},
        // A second copy keeps the system's position, unless the first was maximised.
        {kShowNormal, normal, true, false, kShowNormal},
        {kShowNormal, maximized, true, true, kShowMaximized},
        // A start asked to be minimised keeps to that.
        {7, maximized, false, false, 7},
        // A window closed minimised does not start out of sight.
        {kShowNormal, minimized, false, true, kShowNormal},
    };
    for (const Case& c : cases) {
        const FirstShow decision = DecideFirstShow(c.showCmd, c.saved, c.otherCopy);
        EXPECT_EQ(decision.applyPlacement, c.apply);
        EXPECT_EQ(decision.showCmd, c.result);
    }
}

TEST(WindowPlacement, MaximisedWindowRoundTripsThroughTheStore)
{
    {
        QMainWindow window;
        // Set before the window is maximised, this is the rectangle normalRect() must give back;
        // the maximised geometry must not take its place.
        window.setGeometry(40, 50, 700, 500);
        window.show();
        window.showMaximized();
        ASSERT_TRUE(window.isMaximized());
        const WindowPlacement captured = CaptureWindowPlacement(window);
        EXPECT_EQ(captured.flags, kRestoreToMaximized);
        EXPECT_EQ(captured.showCmd, kShowMaximized);
        EXPECT_EQ(captured.normalRect(), QRect(40, 50, 700, 500));
        ASSERT_TRUE(SaveWindowPlacement(captured));
    }
    QMainWindow next;
    // With another copy running a normal placement would not be applied; a maximised one is, as a
    // row of FirstShowFollowsTheSavedState has it.
    ShowMainWindow(next, kShowNormal, /*otherCopyWasRunning*/ true);
    EXPECT_TRUE(next.isMaximized());
    // Leaving the maximised state shows whether the saved rectangle reached the new window along
    // with the state.
    next.showNormal();
    EXPECT_EQ(next.geometry(), QRect(40, 50, 700, 500));
}

TEST(WindowPlacement, NormalWindowRoundTripsThroughTheStore)
{
    {
        QMainWindow window;
        window.setGeometry(60, 70, 640, 480);
        window.show();
        const WindowPlacement captured = CaptureWindowPlacement(window);
        EXPECT_EQ(captured.flags, 0u);
        EXPECT_EQ(captured.showCmd, kShowNormal);
        ASSERT_TRUE(SaveWindowPlacement(captured));
    }
    QMainWindow next;
    // Passing true here would leave the saved place unused, and the geometry expected below would
    // not hold.
    ShowMainWindow(next, kShowNormal, false);
    EXPECT_FALSE(next.isMaximized());
    EXPECT_EQ(next.geometry(), QRect(60, 70, 640, 480));
}

// Stored edges anywhere in the 32-bit range give a rectangle inside the
// desktop, worked out without overflow; an empty or inverted one gives none.
TEST(WindowPlacement, ExtremeStoredEdgesGiveARectangleInsideTheDesktop)
{
    // Sizes taken from these limits do not fit in 32 bits: kMax - kMin is 4294967295. In the
    // inverted row kMin - kMax is -4294967295, which would wrap round to 1 and pass for a real
    // width.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const QRect desktop(0, 0, 1280, 800);
    // This desktop's corner is negative, so a rectangle pulled to 0, 0 rather than to the
    // desktop's own corner would fail its rows.
    const QRect leftOfPrimary(-1920, -200, 3200, 1280);
    struct Case {
        QRect desktop;
        int left, top, right, bottom;
        std::optional<QRect> expected;
    } cases[] = {
        {desktop, kMin, kMin, kMax, kMax, QRect(0, 0, 1280, 800)},
        {leftOfPrimary, kMin, kMin, kMax, kMax, leftOfPrimary},
        {desktop, kMin, kMin, kMin + 640, kMin + 480, QRect(0, 0, 640, 480)},
        {desktop, kMax - 640, kMax - 480, kMax, kMax, QRect(640, 320, 640, 480)},
        {desktop, -100, -50, 540, 430, QRect(0, 0, 640, 480)},
        {desktop, 10, 20, 810, 620, QRect(10, 20, 800, 600)},
        {leftOfPrimary, -1800, -100, -1000, 500, QRect(-1800, -100, 800, 600)},
        {desktop, 0, 0, 5000, 300, QRect(0, 0, 1280, 300)},
        {desktop, kMax, kMax, kMin, kMin, std::nullopt},
        {desktop, 10, 20, 10, 620, std::nullopt},
        {desktop, 10, 20, 810, -620, std::nullopt},
        {QRect(), 10, 20, 810, 620, std::nullopt},
    };
    // A rectangle that fits keeps its size and is only moved: the one ending at kMax goes to 1280
    // - 640 = 640 and 800 - 480 = 320. One too wide is cut on that side alone, so 5000 x 300
    // becomes 1280 x 300.
    for (const Case& c : cases) {
        WindowPlacement p;
        p.left = c.left;
        p.top = c.top;
        p.right = c.right;
        p.bottom = c.bottom;
        const std::optional<QRect> placed = PlacementOnDesktop(p, c.desktop);
        EXPECT_EQ(placed, c.expected) << c.left << ',' << c.top << ',' << c.right << ',' << c.bottom;
        if (placed)
            EXPECT_TRUE(c.desktop.contains(*placed));
    }
}

// The settings file of the report: the main window opens inside the screen.
TEST(WindowPlacement, TheWidestStoredRectangleOpensTheWindowOnTheScreen)
{
    WriteSettingString(kFrameWindowSection, kValue,
                       QStringLiteral("0,1,-1,-1,-1,-1,-2147483648,-2147483648,2147483647,2147483647"));
    const QRect desktop = DesktopArea();
    EXPECT_EQ(SavedInitialSize(), desktop.size());
    QMainWindow window;
    ShowMainWindow(window, kShowNormal, false);
    EXPECT_TRUE(desktop.contains(window.geometry().topLeft()));
    EXPECT_LE(window.width(), desktop.width());
    EXPECT_LE(window.height(), desktop.height());
}

TEST(WindowPlacement, RectangleOffEveryScreenComesBack)
{
    SaveWindowPlacement(PlacementShownNormallyAt(QRect(50000, 50000, 640, 480)));
    QMainWindow window;
    ShowMainWindow(window, kShowNormal, false);
    EXPECT_EQ(window.size(), QSize(640, 480));
    // The bound only tells a window moved back from one left at 50000; it does not say where on
    // the screen the window lands.
    EXPECT_LT(window.x(), 10000);
}

// A place saved narrower than the window can be (its layout's least width,
// which Qt gives the window only as it shows) opens at that width, fitted to
// the screen as a wider place would be: by the screen's right edge it is
// moved back inside, not grown past the edge.
TEST(WindowPlacement, APlaceNarrowerThanTheWindowCanBeOpensAtItsRealWidthOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int kLeastWidth = 644;
    // The first place fits as saved, ending at area.right() - 51. Grown to 644 from the same left
    // edge it would end at area.right() + 193, so the window has to move left as well. The second
    // has room to grow where it is.
    for (const QRect& saved : {QRect(area.right() - 450, 100, 400, 300), QRect(area.left(), 100, 400, 300)}) {
        SCOPED_TRACE(saved.left());
        ASSERT_TRUE(SaveWindowPlacement(PlacementShownNormallyAt(saved)));
        QMainWindow window;
        auto* content = new QWidget;
        // The least width is set on the central widget, so the window gets it through its layout
        // and not from a minimum of its own.
        content->setMinimumWidth(kLeastWidth);
        window.setCentralWidget(content);
        ShowMainWindow(window, kShowNormal, false);
        EXPECT_GE(window.width(), kLeastWidth);
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " " << window.frameGeometry().width();
    }
}

} // namespace
