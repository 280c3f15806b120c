// 表示 > プレビュー and 表示 > 関連文字一覧 open on the main window's monitor,
// a step in from its corner, and fitted to it as a dialog is: on a monitor
// shorter or narrower than the window it is moved back or made smaller,
// never left with an edge on no monitor. The test command gives the
// offscreen platform three monitors for these tests (KIVREL_TEST_SCREEN names
// them): one 1280 x 800, the primary, a second 1024 x 500, set lower, and a
// large third; in the program's shards, with one screen, they are skipped.

#include "ToolWindowRoutes.h"
#include "platform/ScreenDpi.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <map>

namespace {

class FontWindowsOnMonitors : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        if (QGuiApplication::screens().size() < 3 && qEnvironmentVariable("KIVREL_TEST_SCREEN").count(u'+') < 2)
            GTEST_SKIP() << "one screen: the test command runs these tests on three";
        ASSERT_EQ(QGuiApplication::screens().size(), 3) << "the platform did not take the screen configuration";
        const struct {
            const char* name;
            QRect area;
        } monitors[] = {{"800-high", QRect(0, 0, 1280, 800)},
                        {"500-high", QRect(1280, 200, 1024, 500)},
                        {"large", QRect(2304, 0, 2560, 1600)}};
        for (const auto& monitor : monitors) {
            QScreen* screen = nullptr;
            for (QScreen* each : QGuiApplication::screens())
                if (each->name() == QLatin1String(monitor.name))
                    screen = each;
            ASSERT_NE(screen, nullptr) << monitor.name;
            ASSERT_EQ(screen->availableGeometry(), monitor.area) << monitor.name;
            m_screens.push_back(screen);
        }
    }
    void TearDown() override
    {
        CScreenDpi::SetForTesting(0, 0);
        ToolWindowsTest::TearDown();
    }

    // The main window over the middle of that monitor, active, as a user
    // leaves it; then 表示 > プレビュー, the font installed temporarily the
    // first time as the user agrees to. No place is saved for the preview.
    CGlyphPreviewWnd* openPreviewFromMonitor(QScreen& screen)
    {
        WriteSettingString(QStringLiteral("PreviewWnd"), QStringLiteral("WindowPos"), QString());
        if (!moveMainWindowTo(screen))
            return nullptr;
        if (!m_doc->m_bTemporaryInstalled)
            recorder().scriptAnswers({IDYES});
        if (!chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("プレビュー(&S)")}) || !preview())
            return nullptr;
        return QTest::qWaitForWindowExposed(preview()) ? preview() : nullptr;
    }
    void closePreview()
    {
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("プレビュー(&S)")}));
        ASSERT_TRUE(QTest::qWaitFor([this] { return preview() == nullptr; }));
    }

    // The main window over the middle of that monitor, active; then 表示 >
    // 関連文字一覧, with no place saved for it.
    CBushuRelationshipWnd* openRelatedFromMonitor(QScreen& screen)
    {
        WriteSettingString(QStringLiteral("BushuRelationshipWnd"), QStringLiteral("WindowPos"), QString());
        if (!moveMainWindowTo(screen))
            return nullptr;
        if (!chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}) || !related())
            return nullptr;
        return QTest::qWaitForWindowExposed(related()) ? related() : nullptr;
    }
    void closeRelated()
    {
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_doc->IsRelatedWindowOpen(); }));
    }
    bool moveMainWindowTo(QScreen& screen)
    {
        QRect place = main().frameGeometry();
        place.moveCenter(screen.availableGeometry().center());
        main().move(place.topLeft());
        settle();
        if (main().screen() != &screen)
            return false;
        QApplication::setActiveWindow(&main());
        return QTest::qWaitForWindowActive(&main());
    }

    std::vector<QScreen*> m_screens; // 800 high, 500 high, large
};

// Where the window stands, frame not counted: the free area of its monitor
// and the frame the window system drew around it give it.
using ExpectedPlace = std::function<QRect(const QRect& area, const QMargins& frame)>;

TEST_F(FontWindowsOnMonitors, ThePreviewIsFittedToTheMainWindowsMonitor)
{
    const struct {
        const char* what;
        int monitor;
        int dpi;
        ExpectedPlace expected;
    } cases[] = {
        {"800 high: moved up to the monitor's bottom edge, its height kept", 0, 96,
         [](const QRect& area, const QMargins& frame) {
             return QRect(area.left() + 20, area.bottom() + 1 - frame.bottom() - 784, 912, 784);
         }},
        {"500 high, a second monitor set lower: as high as the monitor", 1, 96,
         [](const QRect& area, const QMargins& frame) {
             return QRect(area.left() + 20, area.top() + frame.top(), 912, area.height() - frame.top() - frame.bottom());
         }},
        {"a monitor that holds it: its designed place and size", 2, 96,
         [](const QRect& area, const QMargins&) { return QRect(area.topLeft() + QPoint(20, 20), QSize(912, 784)); }},
        {"at 144 dpi on a monitor that holds it: scaled", 2, 144,
         [](const QRect& area, const QMargins&) { return QRect(area.topLeft() + QPoint(30, 30), QSize(1368, 1176)); }},
        {"at 144 dpi, 500 high and narrower than the window: the whole monitor", 1, 144,
         [](const QRect& area, const QMargins& frame) { return area.marginsRemoved(frame); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScreenDpi::SetForTesting(c.dpi, c.dpi);
        QScreen& screen = *m_screens[size_t(c.monitor)];
        CGlyphPreviewWnd* window = openPreviewFromMonitor(screen);
        ASSERT_NE(window, nullptr) << "no preview came up";
        EXPECT_EQ(window->screen(), &screen) << "the main window's monitor";
        const QRect area = screen.availableGeometry();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "the frame " << ToolPlaceText(window->frameGeometry()) << " leaves the monitor";
        const QRect expected = c.expected(area, window->windowHandle()->frameMargins());
        EXPECT_EQ(window->geometry(), expected) << ToolPlaceText(window->geometry()) << " for " << ToolPlaceText(expected);
        if (c.monitor == 1 && c.dpi == 96)
            window->grab().save(QStringLiteral(KIVREL_APP_DIR "/../preview-on-a-500-high-monitor.png"));
        closePreview();
    }
}

// Ten cells by two of the related characters: at 36 points they fit every
// monitor; at 160 points each cell is some 300 pixels wide and the window,
// some 3,000 by 700, is too wide for the first two monitors and too tall for
// the second.
TEST_F(FontWindowsOnMonitors, TheRelatedCharactersAreFittedToTheMainWindowsMonitor)
{
    const struct {
        const char* what;
        int monitor;
        int fontSize;
        // Where it stands, from the monitor's free area, the frame drawn
        // around it and the size its cells ask for.
        std::function<QRect(const QRect& area, const QMargins& frame, QSize designed)> expected;
    } cases[] = {
        {"a monitor that holds it: its designed place and size", 2, 36,
         [](const QRect& area, const QMargins&, QSize designed) { return QRect(area.topLeft() + QPoint(20, 20), designed); }},
        {"large cells, 1280 wide: as wide as the monitor, moved back to its left edge", 0, 160,
         [](const QRect& area, const QMargins& frame, QSize designed) {
             return QRect(area.left() + frame.left(), area.top() + 20, area.width() - frame.left() - frame.right(),
                          designed.height());
         }},
        {"large cells, 1024 x 500 set lower, both wider and taller than it: the whole monitor", 1, 160,
         [](const QRect& area, const QMargins& frame, QSize) { return area.marginsRemoved(frame); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettingDword(QStringLiteral("BushuRelationshipWnd"), QStringLiteral("FontSize"), uint32_t(c.fontSize));
        QScreen& screen = *m_screens[size_t(c.monitor)];
        CBushuRelationshipWnd* window = openRelatedFromMonitor(screen);
        ASSERT_NE(window, nullptr) << "no related-characters window came up";
        EXPECT_EQ(window->screen(), &screen) << "the main window's monitor";
        const CBushuRelationshipLayout& layout = window->Layout();
        const QScrollBar* vertical = nullptr;
        for (const QScrollBar* bar : window->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical)
                vertical = bar;
        ASSERT_NE(vertical, nullptr);
        const QSize designed(layout.m_nGridLeft + 10 * layout.m_nCellWidth + vertical->sizeHint().width(),
                             layout.m_nGridTop + 2 * layout.GetCellHeight());
        const QRect area = screen.availableGeometry();
        if (c.fontSize > 36)
            ASSERT_GT(designed.width(), area.width()) << "the cells make it wider than the monitor";
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "the frame " << ToolPlaceText(window->frameGeometry()) << " leaves the monitor";
        const QRect expected = c.expected(area, window->windowHandle()->frameMargins(), designed);
        EXPECT_EQ(window->geometry(), expected) << ToolPlaceText(window->geometry()) << " for " << ToolPlaceText(expected);
        if (c.monitor == 1)
            window->grab().save(QStringLiteral(KIVREL_APP_DIR "/../related-on-a-500-high-monitor.png"));
        closeRelated();
    }
}

// A place the user left the window in comes back as it was while it lies
// wholly on monitors; one that overhangs its monitor, since that monitor
// became smaller or as saved past the desktop's edge, is fitted to it as
// the first place is: moved back from its far edges, no larger than it.
TEST_F(FontWindowsOnMonitors, ASavedPlaceOverhangingItsMonitorIsFittedToIt)
{
    const struct {
        const char* what;
        QRect saved;
        int monitor; // the one the window ends on
        ExpectedPlace expected;
    } places[] = {
        {"saved on the second monitor before it became 500 high: as high as it", QRect(1300, 210, 900, 700), 1,
         [](const QRect& area, const QMargins& frame) {
             return QRect(1300, area.top() + frame.top(), 900, area.height() - frame.top() - frame.bottom());
         }},
        {"over the bottom of the 800-high monitor, on no monitor below it: moved up", QRect(100, 500, 600, 400), 0,
         [](const QRect& area, const QMargins& frame) {
             return QRect(100, area.bottom() + 1 - frame.bottom() - 400, 600, 400);
         }},
        {"past the right edge of the desktop: moved back to it", QRect(4500, 100, 600, 400), 2,
         [](const QRect& area, const QMargins& frame) {
             return QRect(area.right() + 1 - frame.right() - 600, 100, 600, 400);
         }},
        {"wholly on the large monitor: as saved", QRect(2400, 100, 900, 700), 2,
         [](const QRect&, const QMargins&) { return QRect(2400, 100, 900, 700); }},
        {"astride the first two monitors, wholly on them: as saved", QRect(1000, 300, 600, 300), 1,
         [](const QRect&, const QMargins&) { return QRect(1000, 300, 600, 300); }},
    };
    // The two windows of the tool windows' routes that these tests place.
    const std::map<std::string, std::function<void()>> closes = {{"プレビュー", [this] { closePreview(); }},
                                                                 {"関連文字一覧", [this] { closeRelated(); }}};
    ASSERT_TRUE(moveMainWindowTo(*m_screens[0]));
    for (const ToolWindow& w : toolWindows(QMargins())) {
        const auto close = closes.find(w.name);
        if (close == closes.end())
            continue;
        for (const auto& c : places) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.what);
            w.save(c.saved);
            QWidget* window = w.open();
            ASSERT_NE(window, nullptr) << "the window did not come up";
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QScreen& screen = *m_screens[size_t(c.monitor)];
            EXPECT_EQ(window->screen(), &screen);
            const QRect area = screen.availableGeometry();
            const QRect expected = c.expected(area, window->windowHandle()->frameMargins());
            EXPECT_EQ(window->geometry(), expected) << ToolPlaceText(window->geometry()) << " for " << ToolPlaceText(expected);
            close->second();
        }
    }
}

// 太鉛筆の設定 at a place no monitor shows (in the dead areas above and below
// the 500-high monitor, past every monitor, astride a dead area and the
// desktop's bottom edge) comes back onto the monitor nearest it, moved in
// from that monitor's edge only as far as it must, as a place past a single
// screen's edge comes back to that edge; one that a monitor shows a few rows
// of is fitted to that monitor.
TEST_F(FontWindowsOnMonitors, AThickPencilPlaceOnNoMonitorComesBackToTheNearestOnesEdge)
{
    ASSERT_TRUE(moveMainWindowTo(*m_screens[0]));
    const QMargins mainFrame = main().windowHandle()->frameMargins();
    const QSize size(110, 30);
    const struct {
        const char* what;
        QPoint saved; // the window's top-left corner, its frame not counted
        int monitor;  // the one it ends on
        std::function<QPoint(const QRect& area, const QMargins& frame)> expected;
    } places[] = {
        {"in the dead area below the 500-high monitor: moved up onto it", {1500, 900}, 1,
         [size](const QRect& area, const QMargins& frame) {
             return QPoint(1500, area.bottom() + 1 - frame.bottom() - size.height());
         }},
        {"in the dead area above the 500-high monitor: moved down onto it", {1700, 40}, 1,
         [](const QRect& area, const QMargins& frame) { return QPoint(1700, area.top() + frame.top()); }},
        {"past the right edge of the desktop: moved back to the large monitor's edge", {5200, 300}, 2,
         [size](const QRect& area, const QMargins& frame) {
             return QPoint(area.right() + 1 - frame.right() - size.width(), 300);
         }},
        {"below every monitor, under the 800-high one: moved up onto it", {600, 1700}, 0,
         [size](const QRect& area, const QMargins& frame) {
             return QPoint(600, area.bottom() + 1 - frame.bottom() - size.height());
         }},
        {"astride the dead area and the desktop's bottom edge: onto the large monitor, the nearest", {2100, 1580}, 2,
         [size](const QRect& area, const QMargins& frame) {
             return QPoint(area.left() + frame.left(), area.bottom() + 1 - frame.bottom() - size.height());
         }},
        {"in the dead area, its top ten rows on the 500-high monitor: fitted to it", {1500, 690}, 1,
         [size](const QRect& area, const QMargins& frame) {
             return QPoint(1500, area.bottom() + 1 - frame.bottom() - size.height());
         }},
    };
    for (const auto& c : places) {
        SCOPED_TRACE(c.what);
        const QPoint corner = main().mapFromGlobal(c.saved - QPoint(mainFrame.left(), mainFrame.top()));
        CSetThickPenWnd::SaveWindowPos(corner.x(), corner.y());
        CSetThickPenWnd window;
        ASSERT_TRUE(window.Create(&main()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QScreen& screen = *m_screens[size_t(c.monitor)];
        EXPECT_EQ(window.screen(), &screen);
        const QRect area = screen.availableGeometry();
        const QPoint expected = c.expected(area, window.windowHandle()->frameMargins());
        EXPECT_EQ(ToolPlaceText(window.geometry()), ToolPlaceText(QRect(expected, size)));
        EXPECT_TRUE(area.contains(window.frameGeometry())) << "the frame " << ToolPlaceText(window.frameGeometry());
    }
}

// A related-characters place too far out to measure is no place: the window
// takes its first place, on the main window's monitor.
TEST_F(FontWindowsOnMonitors, ARelatedCharactersPlaceTooFarOutGivesTheFirstPlace)
{
    for (const char* text : {"0,1,-1,-1,-1,-1,-2147483648,0,2147483647,600", "0,1,-1,-1,-1,-1,100,100,-2147483648,600",
                             "0,1,-1,-1,-1,-1,0,0,600,2147483647"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(moveMainWindowTo(*m_screens[2]));
        WriteSettingString(QStringLiteral("BushuRelationshipWnd"), QStringLiteral("WindowPos"), QString::fromLatin1(text));
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}));
        ASSERT_NE(related(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(related()));
        EXPECT_EQ(related()->screen(), m_screens[2]);
        EXPECT_EQ(related()->geometry().topLeft(), m_screens[2]->availableGeometry().topLeft() + QPoint(20, 20));
        closeRelated();
    }
}

} // namespace
