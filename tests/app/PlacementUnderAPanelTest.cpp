// The windows the program places itself keep clear of the desktop's panels:
// each is placed in its screen's free area, never on the whole screen. The
// test gives the screen a panel (the offscreen screens have none) and opens
// each window by its user's route.

#include "app/MainFrame.h"
#include "app/SetThickPenWnd.h"
#include "app/WindowPlacement.h"
#include "chartable/BushuRelationshipWnd.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableSettings.h"
#include "chartable/CharTableWnd.h"
#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"
#include "sheets/ModalDriver.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include "PlacementShownNormally.h"
#include "WindowManagerState.h"

#include "common/MainWindowFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kThickPencilCommand = 33078;

std::string PanelPlaceText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

class PlacementUnderAPanel : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        forgetPlaces();
    }
    // Each window then takes its first place; closed, it keeps its place.
    static void forgetPlaces()
    {
        for (const char* section : {"PreviewWnd", "BushuRelationshipWnd", "ChrTblWindow"})
            WriteSettingString(QString::fromLatin1(section), QStringLiteral("WindowPos"), QString());
    }
    void TearDown() override
    {
        SetScreenPanelsForTesting({});
        SmallFontOnFrameTest::TearDown();
    }

    CGlyphPreviewWnd* preview() { return dynamic_cast<CGlyphPreviewWnd*>(m_doc->m_pPreviewWnd.data()); }
    CBushuRelationshipWnd* related() { return dynamic_cast<CBushuRelationshipWnd*>(m_doc->m_pRelatedWnd.data()); }
    CCharTableWnd* charTable() { return dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data()); }

    // 表示 > プレビュー, the font installed temporarily as the user agrees to.
    QWidget* openPreview()
    {
        if (!m_doc->m_bTemporaryInstalled)
            recorder().scriptAnswers({IDYES});
        if (!chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("プレビュー(&S)")}) || !preview())
            return nullptr;
        return QTest::qWaitForWindowExposed(preview()) ? preview() : nullptr;
    }
    QWidget* openRelated()
    {
        if (!chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}) || !related())
            return nullptr;
        return QTest::qWaitForWindowExposed(related()) ? related() : nullptr;
    }
    QWidget* openCharTable()
    {
        if (!chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}) || !charTable())
            return nullptr;
        return QTest::qWaitForWindowExposed(charTable()) ? charTable() : nullptr;
    }
    // 文字一覧, then another code in its bar's first box: the table takes the
    // width of its new columns.
    QWidget* openCharTableAndChangeItsCode()
    {
        if (!openCharTable())
            return nullptr;
        QComboBox* codes = charTable()->dialogBar()->codeKindCombo();
        const int before = codes->currentIndex();
        codes->setFocus();
        QTest::keyClick(codes, before + 1 < codes->count() ? Qt::Key_Down : Qt::Key_Up);
        settle();
        return codes->currentIndex() != before ? charTable() : nullptr;
    }
    // ウィンドウ > 全Kivrelを整列して表示 > the item: this copy's main window,
    // the only one running, takes its place.
    QWidget* arrangeCopies(const char* item)
    {
        main().showNormal();
        main().setGeometry(300, 250, 400, 300);
        settle();
        if (!chooseMenuItem({QStringLiteral("ウィンドウ(&W)"), QStringLiteral("全Kivrelを整列して表示(&E)"),
                             QString::fromUtf8(item)}))
            return nullptr;
        settle();
        return &main();
    }
};

// Each window opened under a panel on one edge of the screen lies, frame
// included, in the screen's free area: the preview and the related
// characters a step in from its corner, the main window as every
// arrangement of the running copies puts it, the character table at a place
// the user left it where the panel now is, and no wider than the free area
// where a panel at the side leaves it less room than its columns take.
TEST_F(PlacementUnderAPanel, EachWindowIsPlacedInTheScreensFreeArea)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The character table as wide as its columns, and as narrow as its bar
    // lets it be, on the whole screen.
    QWidget* table = openCharTable();
    ASSERT_NE(table, nullptr) << "no character table";
    const int columnsWidth = table->maximumWidth();
    const int barWidth = table->minimumWidth();
    ASSERT_GT(columnsWidth, barWidth + 100);
    table->close();
    settle();
    ASSERT_EQ(charTable(), nullptr);
    // A side panel that leaves the free area between the two.
    const int besideTheTable = screen->availableGeometry().width() - (columnsWidth + barWidth) / 2;

    const QMargins topPanel(0, 48, 0, 0);
    struct Case {
        const char* what;
        QMargins panels;
        std::function<QWidget*()> open;
        std::function<void()> leftBefore = [] {}; // where the user left the window before
    };
    std::vector<Case> cases = {
        {"プレビュー", topPanel, [this] { return openPreview(); }},
        {"関連文字一覧", topPanel, [this] { return openRelated(); }},
        {"全Kivrelを整列して表示 > 重ねて表示", topPanel, [this] { return arrangeCopies("重ねて表示(&C)"); }},
        {"全Kivrelを整列して表示 > 上下に並べて表示", topPanel, [this] { return arrangeCopies("上下に並べて表示(&V)"); }},
        {"全Kivrelを整列して表示 > 左右に並べて表示", topPanel, [this] { return arrangeCopies("左右に並べて表示(&H)"); }},
        {"全Kivrelを整列して表示 > タイル状に並べて表示", topPanel,
         [this] { return arrangeCopies("タイル状に並べて表示(&T)"); }},
        {"文字一覧, left where the panel now is", topPanel, [this] { return openCharTable(); },
         [] { SaveCharTablePlacement({0, 1, -1, -1, -1, -1, QRect(60, 10, 500, 400)}); }},
    };
    // A screen narrower than the table's bar leaves no width to limit (the
    // test command runs this test on a 1366 x 768 screen too).
    if (besideTheTable > 0) {
        cases.push_back({"文字一覧, a panel at the left", QMargins(besideTheTable, 0, 0, 0), [this] { return openCharTable(); }});
        cases.push_back(
            {"文字一覧, a panel at the right", QMargins(0, 0, besideTheTable, 0), [this] { return openCharTable(); }});
        cases.push_back({"文字一覧, a panel at the right, its code changed", QMargins(0, 0, besideTheTable, 0),
                         [this] { return openCharTableAndChangeItsCode(); }});
    } else {
        std::cout << "文字一覧's width is not limited on a screen " << screen->availableGeometry().width()
                  << " wide: its bar alone is " << barWidth << " wide\n";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetPlaces();
        c.leftBefore();
        SetScreenPanelsForTesting(c.panels);
        const QRect area = FreeAreaOf(*screen);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr) << "the window did not come up";
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << PanelPlaceText(window->frameGeometry()) << " is not inside the free area " << PanelPlaceText(area);
        if (window != &main())
            window->close();
        settle();
        SetScreenPanelsForTesting({});
    }
}

// Under a window manager's panel (a dock reserving a strip along the top of
// the primary monitor, on a desktop of two monitors, where Qt counts no
// panel in a screen's free area), every frame the window manager draws lies
// clear of the strip once drawn, title bars included: the main window at a
// place saved under the strip or brought back from a monitor since unplugged
// (a place in the corner that no monitor shows, below the smaller one); with
// the main window just below the strip, the first showings of the preview,
// the related characters and the character table, the character table and
// the thick pencil's window at places saved under the strip, and a dialog
// taller than the main window opened over it; a window placed with no owner
// to lend it its frame is moved clear once framed. The smaller monitor, without a
// panel, keeps its whole area. Needs a window manager:
// TestsOnAPrivateXDisplay runs it under one.
TEST_F(PlacementUnderAPanel, FramesLieClearOfThePanelUnderAWindowManager)
{
    const int panel = qEnvironmentVariableIntValue("KIVREL_TEST_PANEL");
    if (QGuiApplication::platformName() != QLatin1String("xcb") || panel <= 0)
        GTEST_SKIP() << "needs a window manager and its panel: TestsOnAPrivateXDisplay runs it under one";
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "two monitors";
    QScreen* primary = QGuiApplication::primaryScreen();
    const QScreen* smaller = screens[0] == primary ? screens[1] : screens[0];
    const QRect area = primary->geometry().adjusted(0, panel, 0, 0);
    EXPECT_EQ(FreeAreaOf(*primary), area) << "the panel is taken off the primary monitor's free area";
    EXPECT_EQ(FreeAreaOf(*smaller), smaller->geometry()) << "the smaller monitor has no panel";
    const QRect underTheStrip(100, 10, 800, 600);
    const QRect onNoMonitor(smaller->geometry().left() + 100, smaller->geometry().bottom() + 100, 500, 400);
    ASSERT_EQ(ScreenShowing(onNoMonitor), nullptr);

    const auto framed = [](QWidget* window) {
        return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()
            && window->frameGeometry() != window->geometry();
    };
    // The main window just below the strip, lower than the windows opened over it.
    const auto mainBelowTheStrip = [&] {
        main().showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return framed(&main()); }, 5000)) << "the main window is framed";
        const int titleBar = main().geometry().top() - main().frameGeometry().top();
        main().setGeometry(area.left() + 200, area.top() + titleBar + 10, 700, 200);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main().frameGeometry().top() == area.top() + 10; }, 5000))
            << "the main window below the strip: " << PanelPlaceText(main().frameGeometry());
    };
    std::unique_ptr<QMainWindow> restoredMain;
    const auto restoreMainWindow = [&](const QRect& saved, const char* title) -> QWidget* {
        EXPECT_TRUE(SaveWindowPlacement(PlacementShownNormallyAt(saved)));
        restoredMain = std::make_unique<QMainWindow>();
        restoredMain->setWindowTitle(QString::fromUtf8(title));
        ShowMainWindow(*restoredMain, kShowNormal, /*otherCopyWasRunning*/ false);
        return restoredMain.get();
    };
    QRect dialogFrame;
    const auto openDialog = [&]() -> QWidget* {
        WhenModal([&](QWidget* dialog) {
            QTest::qWaitFor([&] { return framed(dialog) && area.contains(dialog->frameGeometry()); }, 5000);
            dialogFrame = dialog->frameGeometry();
            static_cast<QDialog*>(dialog)->reject();
        });
        if (!chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("カーニング(&K)...")}))
            return nullptr;
        settle();
        return dialogFrame.isValid() ? &main() : nullptr;
    };
    const auto thickPen = [&]() -> QWidget* {
        main().RunCommand(kThickPencilCommand);
        settle();
        return main().ThickPenWindow();
    };

    const struct {
        const char* what;
        std::function<void()> before;
        std::function<QWidget*()> open;
        // The frame to judge, where it is not the window's own.
        std::function<QRect()> frame = nullptr;
    } rows[] = {
        {"the main window at a place saved under the strip", [] {},
         [&] { return restoreMainWindow(underTheStrip, "saved under the strip"); }},
        {"the main window brought back from an unplugged monitor", [] {},
         [&] { return restoreMainWindow(onNoMonitor, "brought back"); }},
        {"プレビュー, first shown", mainBelowTheStrip, [&] { return openPreview(); }},
        {"関連文字一覧, first shown", mainBelowTheStrip, [&] { return openRelated(); }},
        {"文字一覧, first shown", mainBelowTheStrip, [&] { return openCharTable(); }},
        {"文字一覧 at a place saved under the strip",
         [] { SaveCharTablePlacement({0, 1, -1, -1, -1, -1, QRect(60, 10, 500, 400)}); },
         [&] { return openCharTable(); }},
        {"太鉛筆の設定 at a place saved under the strip",
         [&] {
             mainBelowTheStrip();
             WriteSettingString(QStringLiteral("SetThickPenWnd"), QStringLiteral("WindowPos"),
                                QStringLiteral("50,-100"));
         },
         thickPen},
        {"設定 > カーニング over the main window", mainBelowTheStrip, openDialog, [&] { return dialogFrame; }},
        // No window lends it the frame it will get: placed by its client
        // area alone, its title bar is moved clear once drawn.
        {"a window placed at the free area's corner with no owner", [] {},
         [] {
             auto* window = new QWidget(nullptr, Qt::Window);
             window->setAttribute(Qt::WA_DeleteOnClose);
             PlaceAtOwnersScreenCorner(*window, nullptr, QSize(400, 300), QPoint(0, 0));
             window->show();
             return window;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        forgetPlaces();
        ASSERT_NO_FATAL_FAILURE(row.before());
        QWidget* window = row.open();
        ASSERT_NE(window, nullptr) << "the window did not come up";
        const auto frame = [&] { return row.frame ? row.frame() : window->frameGeometry(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return framed(window) && area.contains(frame()); }, 5000))
            << "the frame " << PanelPlaceText(frame()) << " is not inside the free area " << PanelPlaceText(area);
        if (window != &main() && window != restoredMain.get())
            window->close();
        restoredMain.reset();
        settle();
    }
}

// A dock that reserves its edge with a whole-edge strut alone (no partial
// one, as older panels set it) is taken off the free area of the monitor it
// lies on, and given back when it goes: down the right edge of the X screen,
// which only the smaller monitor reaches. The dock is one the window manager
// does not manage, so that nothing but the program's own reading of the
// strut (and not Qt's of the window manager's work area) can find it; a
// window the test shows and closes makes the window manager list its
// windows anew, which tells the program to read the panels again. Needs a
// window manager: TestsOnAPrivateXDisplay runs it under one.
TEST(DesktopPanelsUnderAWindowManager, ADockWithAWholeEdgeStrutAloneIsTakenOffItsMonitor)
{
    const int panel = qEnvironmentVariableIntValue("KIVREL_TEST_PANEL");
    if (QGuiApplication::platformName() != QLatin1String("xcb") || panel <= 0)
        GTEST_SKIP() << "needs a window manager and its panel: TestsOnAPrivateXDisplay runs it under one";
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "two monitors";
    const QScreen* smaller = QGuiApplication::screens()[0] == primary ? QGuiApplication::screens()[1]
                                                                       : QGuiApplication::screens()[0];
    const QRect monitor = smaller->geometry();
    ASSERT_EQ(monitor.right(), primary->virtualGeometry().right()) << "the smaller monitor on the right";
    ASSERT_EQ(FreeAreaOf(*smaller).right(), monitor.right());
    constexpr int kDock = 50;
    const auto listedAnew = [] {
        QWidget another;
        another.setGeometry(100, 200, 200, 100);
        another.show();
        return QTest::qWaitForWindowExposed(&another);
    };
    {
        WholeEdgeDock dock(QRect(monitor.right() + 1 - kDock, monitor.top(), kDock, monitor.height()),
                           {0, uint32_t(kDock), 0, 0});
        ASSERT_TRUE(dock.Mapped());
        ASSERT_TRUE(listedAnew());
        EXPECT_TRUE(QTest::qWaitFor([&] { return FreeAreaOf(*smaller).right() == monitor.right() - kDock; }, 5000))
            << PanelPlaceText(FreeAreaOf(*smaller)) << " reaches under the dock";
        EXPECT_EQ(FreeAreaOf(*primary).right(), primary->geometry().right()) << "the primary monitor is not under it";
    }
    ASSERT_TRUE(listedAnew());
    EXPECT_TRUE(QTest::qWaitFor([&] { return FreeAreaOf(*smaller).right() == monitor.right(); }, 5000))
        << "the dock gone: " << PanelPlaceText(FreeAreaOf(*smaller));
}

} // namespace
