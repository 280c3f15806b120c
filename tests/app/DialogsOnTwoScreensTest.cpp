// Dialogs made without a parent (the kerning sheet, the selection's
// transform dialogs), the floating character table with its settings, the
// related characters and the preview open on the screen of the main window
// they are opened from, and not on the primary screen; so do the main window
// of a copy that another copy's window started, and the wizard and the
// dialog it starts with. A window belongs to the screen under its middle,
// and a place saved on a screen is kept even where it hangs over the
// screen's edge. The test command gives the offscreen platform two screens
// side by side for these tests (KIVREL_TEST_SCREEN names them), a smaller
// one on the left and a taller one on the right, and puts the main window on
// the right-hand one; in the program's shards, with one screen, there is
// nothing to tell apart and they are skipped.

#include "DialogRoutes.h"
#include "PlacementShownNormally.h"

#include "app/AppCommandIds.h"
#include "app/KvCommandLineInfo.h"
#include "app/NewCopyOrigin.h"
#include "app/WindowPlacement.h"
#include "chartable/BushuRelationshipSettings.h"
#include "chartable/BushuRelationshipWnd.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableSettings.h"
#include "chartable/CharTableWnd.h"
#include "platform/Messages.h"
#include "platform/ScreenDpi.h"
#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"
#include "sheets/ModalDriver.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Whether these tests run on the test command's two screens; with one they
// are skipped.
bool OnTwoScreens()
{
    return QGuiApplication::screens().size() >= 2 || qEnvironmentVariable("KIVREL_TEST_SCREEN").contains(u'+');
}

// The test command's two screens: the primary one, 1280 x 720, on the left
// and one of 1600 x 900 beside it. The rectangles of the cases below are
// chosen for these two.
void TakeTheTwoScreens(QScreen*& left, QScreen*& right)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the platform did not take the screen configuration";
    ASSERT_EQ(QGuiApplication::primaryScreen(), screens[0]);
    ASSERT_EQ(screens[0]->availableGeometry(), QRect(0, 0, 1280, 720));
    ASSERT_EQ(screens[1]->availableGeometry(), QRect(1280, 0, 1600, 900));
    left = screens[0];
    right = screens[1];
}

// Where the next modal dialog stands when it comes up; it is then closed.
void WatchNextDialog(QRect& frame)
{
    WhenModal([&frame](QWidget* modal) {
        frame = modal->frameGeometry();
        static_cast<QDialog*>(modal)->reject();
    });
}

class DialogsOnTwoScreens : public dialog_walk::DialogRoutesTest {
protected:
    void SetUp() override
    {
        DialogRoutesTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!OnTwoScreens())
            GTEST_SKIP() << "one screen: the test command runs these tests on two";
        TakeTheTwoScreens(m_left, m_right);
        if (HasFatalFailure())
            return;
        // The main window on the right-hand screen, active, as a user leaves it.
        main().move(m_right->availableGeometry().topLeft() + QPoint(120, 80));
        settle();
        ASSERT_EQ(main().screen(), m_right);
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }


    void expectOverTheMainWindow(const QRect& frame, const char* route)
    {
        SCOPED_TRACE(route);
        ASSERT_TRUE(frame.isValid()) << "no dialog came up";
        EXPECT_TRUE(m_right->availableGeometry().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_TRUE(main().frameGeometry().contains(frame.center()))
            << "the dialog's centre " << frame.center().x() << "," << frame.center().y() << " is not over the main window";
    }

    // The windows of the font that 表示 opens and closes, found once open.
    CCharTableWnd* charTable() { return dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data()); }
    CBushuRelationshipWnd* related() { return dynamic_cast<CBushuRelationshipWnd*>(m_doc->m_pRelatedWnd.data()); }
    CGlyphPreviewWnd* preview() { return dynamic_cast<CGlyphPreviewWnd*>(m_doc->m_pPreviewWnd.data()); }
    // 表示 > プレビュー; the first time the font is installed temporarily, as
    // the user agrees to.
    bool choosePreview()
    {
        if (!m_doc->m_bTemporaryInstalled)
            recorder().scriptAnswers({IDYES});
        return chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("プレビュー(&S)")});
    }

    QScreen* m_left = nullptr;
    QScreen* m_right = nullptr;
};

// The rectangle, frame included, lies on that screen's free area.
::testing::AssertionResult OnScreen(const QRect& frame, const QScreen& screen)
{
    if (!frame.isValid())
        return ::testing::AssertionFailure() << "no window came up";
    if (screen.availableGeometry().contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height() << " is not on " << screen.name().toStdString();
}

// The window stands a short step in from the top-left corner of that
// screen's free area (the step counts the frame for some windows and not
// for others).
::testing::AssertionResult NearTheCornerOf(const QWidget& window, const QScreen& screen)
{
    const QRect corner(screen.availableGeometry().topLeft(), QSize(48, 48));
    const QPoint at = window.frameGeometry().topLeft();
    if (corner.contains(at))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at.x() << "," << at.y() << " is not near the corner of "
                                         << screen.name().toStdString();
}

TEST_F(DialogsOnTwoScreens, TheKerningSheetOpensOverTheMainWindowOnItsScreen)
{
    QRect frame;
    WatchNextDialog(frame);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("カーニング(&K)...")}));
    expectOverTheMainWindow(frame, "設定 > カーニング");
}

TEST_F(DialogsOnTwoScreens, TheTransformDialogsOpenOverTheMainWindowOnItsScreen)
{
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_NE(m_doc->m_CharData[size_t(view()->m_nGlyph)].m_Edit->m_bSelection, 0) << "Ctrl+A selects the outline";
    for (const char* item : {"拡大・縮小...", "回転...", "上下斜体変形...", "左右斜体変形...", "移動..."}) {
        QMenu* popup = PopUpAt(500, 400);
        ASSERT_NE(popup, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : popup->actions())
            if (action->text().remove(u'&').startsWith(QString::fromUtf8(item)))
                chosen = action;
        ASSERT_NE(chosen, nullptr) << item;
        QRect frame;
        WatchNextDialog(frame);
        chosen->trigger();
        popup->close();
        settle();
        expectOverTheMainWindow(frame, item);
    }
}

// With a fresh profile (no place saved), 表示 > 文字一覧 opens the table on
// the main window's screen, and its 設定… dialog follows it there.
TEST_F(DialogsOnTwoScreens, TheCharacterTableAndItsSettingsOpenOnTheMainWindowsScreen)
{
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}));
    auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_NE(table, nullptr) << "no character table";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table));
    EXPECT_EQ(table->screen(), m_right);
    EXPECT_TRUE(OnScreen(table->frameGeometry(), *m_right));
    EXPECT_TRUE(table->frameGeometry().intersects(main().frameGeometry())) << "not over the main window";

    QRect settings;
    WatchNextDialog(settings);
    QTest::mouseClick(table->dialogBar()->settingsButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(OnScreen(settings, *m_right)) << "設定…";
}

// 表示 > 関連文字一覧 opens near the corner of the main window's monitor.
TEST_F(DialogsOnTwoScreens, TheRelatedCharactersOpenOnTheMainWindowsScreen)
{
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}));
    CBushuRelationshipWnd* related = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<CBushuRelationshipWnd*>(window); found && found->isVisible())
            related = found;
    ASSERT_NE(related, nullptr) << "no related-characters window";
    EXPECT_EQ(related->screen(), m_right);
    EXPECT_TRUE(OnScreen(related->frameGeometry(), *m_right));
}

// 表示 > プレビュー opens the preview near the corner of the main window's
// monitor, as the related characters do, not of the primary one; that
// monitor holds it at its designed size.
TEST_F(DialogsOnTwoScreens, ThePreviewOpensNearTheCornerOfTheMainWindowsScreen)
{
    ASSERT_TRUE(choosePreview());
    ASSERT_NE(preview(), nullptr) << "no preview";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview()));
    EXPECT_EQ(preview()->screen(), m_right);
    EXPECT_EQ(preview()->geometry(),
              QRect(m_right->availableGeometry().topLeft() + QPoint(CScreenDpi::ScaleX(20), CScreenDpi::ScaleY(20)),
                    QSize(CScreenDpi::ScaleX(912), CScreenDpi::ScaleY(784))));
    EXPECT_TRUE(OnScreen(preview()->frameGeometry(), *m_right));
}

// A main window astride both screens, its middle over the left-hand one but
// more of it on the right-hand one: the windows opened from it take the
// screen under its middle, as the system counts a window's monitor.
TEST_F(DialogsOnTwoScreens, WindowsOpenOnTheScreenUnderTheMiddleOfTheMainWindow)
{
    main().setGeometry(780, 300, 900, 598);
    settle();
    const QRect frame = main().frameGeometry();
    const QRect onLeft = frame.intersected(m_left->geometry());
    const QRect onRight = frame.intersected(m_right->geometry());
    ASSERT_TRUE(m_left->geometry().contains(frame.center()));
    ASSERT_GT(onRight.width() * onRight.height(), onLeft.width() * onLeft.height()) << "the larger part on the right";

    ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}));
    ASSERT_NE(charTable(), nullptr) << "no character table";
    EXPECT_EQ(charTable()->screen(), m_left) << "文字一覧";
    EXPECT_TRUE(OnScreen(charTable()->frameGeometry(), *m_left)) << "文字一覧";

    ASSERT_TRUE(chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}));
    ASSERT_NE(related(), nullptr) << "no related-characters window";
    EXPECT_EQ(related()->screen(), m_left) << "関連文字一覧";
    EXPECT_TRUE(NearTheCornerOf(*related(), *m_left)) << "関連文字一覧";

    ASSERT_TRUE(choosePreview());
    ASSERT_NE(preview(), nullptr) << "no preview";
    EXPECT_EQ(preview()->screen(), m_left) << "プレビュー";
    EXPECT_TRUE(NearTheCornerOf(*preview(), *m_left)) << "プレビュー";
    EXPECT_TRUE(OnScreen(preview()->frameGeometry(), *m_left)) << "プレビュー, taller than that screen";
}

// Each window the font's 表示 menu opens comes back where the user left it
// while that place is on the screens, astride the two; a place on no
// screen, in the strip under the shorter left-hand screen, gives way to the
// window's first place on the main window's screen. (The preview and the
// related characters fit a place hanging off their screen to it: the
// monitor tests show that.)
TEST_F(DialogsOnTwoScreens, ASavedPlaceIsKeptWhileItIsOnAScreen)
{
    const struct {
        const char* what;
        std::function<void(const QRect&)> save;
        std::function<bool()> choose;
        std::function<QWidget*()> window;
        bool firstNearTheCorner; // else over the main window
    } windows[] = {
        {"文字一覧",
         [](const QRect& place) { SaveCharTablePlacement({0, 1, -1, -1, -1, -1, place}); },
         [this] { return chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("文字一覧(&H)")}); },
         [this] { return charTable(); }, false},
        {"関連文字一覧", [](const QRect& place) { SaveBushuRelationshipPlacement({false, place}); },
         [this] { return chooseMenuItem({QStringLiteral("表示(&V)"), QStringLiteral("関連文字一覧(&K)")}); },
         [this] { return related(); }, true},
        {"プレビュー",
         [](const QRect& place) {
             WriteSettingString(QStringLiteral("PreviewWnd"), QStringLiteral("WindowPos"),
                                FormatWindowPlacement(PlacementShownNormallyAt(place)));
         },
         [this] { return choosePreview(); }, [this] { return preview(); }, true},
    };
    // Astride the two screens, clear of the bottom of the left-hand one.
    const QRect astride(900, 100, 700, 560);
    const QRect onNoScreen(100, 760, 600, 120);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        for (const QRect& place : {astride, onNoScreen}) {
            w.save(place);
            ASSERT_TRUE(w.choose());
            QWidget* window = w.window();
            ASSERT_NE(window, nullptr);
            if (place == astride)
                EXPECT_EQ(window->geometry().topLeft(), place.topLeft()) << "kept where it was left";
            else if (w.firstNearTheCorner)
                EXPECT_TRUE(NearTheCornerOf(*window, *m_right)) << "the first place";
            else
                EXPECT_TRUE(OnScreen(window->frameGeometry(), *m_right)) << "over the main window";
            window->close();
            settle();
        }
    }
}

// ---- The rules themselves, on the two screens ----

class PlacementOnTwoScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnTwoScreens())
            GTEST_SKIP() << "one screen: the test command runs these tests on two";
        TakeTheTwoScreens(m_left, m_right);
        if (HasFatalFailure())
            return;
    }
    QScreen* m_left = nullptr;
    QScreen* m_right = nullptr;
};

// A window is on the screen under its centre, however much of it lies on
// another; only with its centre on no screen does the larger part count.
TEST_F(PlacementOnTwoScreens, AWindowIsOnTheScreenUnderItsCentre)
{
    const struct {
        const char* what;
        QRect rect;
        bool onTheRight;
    } cases[] = {
        // Centre (1229, 709); 57,000 pixels on the left, 72,000 on the right.
        {"centre on the left, the larger part on the right", QRect(980, 530, 500, 360), false},
        // Centre (1249, 799), under the left-hand screen; 61,600 pixels on
        // the left, 88,000 on the right.
        {"centre on no screen: the one it overlaps most", QRect(1000, 500, 500, 600), true},
        {"wholly on the right", QRect(1500, 100, 800, 600), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenShowing(c.rect), c.onTheRight ? m_right : m_left) << c.what;
    EXPECT_EQ(ScreenShowing(QRect(100, 760, 600, 120)), nullptr) << "in the strip under the left-hand screen";
    EXPECT_EQ(ScreenShowing(QRect()), nullptr);
}

// The main window's saved place is first kept inside the desktop (the box
// around both screens), then kept as it is while its frame lies wholly on
// the screens, astride the two too; a place with a part of its frame on no
// screen is fitted, frame and all, to the screen under its middle (the
// offscreen platform draws a frame of 2 pixels); on no screen at all it
// comes back to the primary screen's corner.
TEST_F(PlacementOnTwoScreens, TheMainWindowsSavedPlaceIsKeptWhileItIsOnTheScreens)
{
    const QRect astride(900, 100, 700, 560);
    {
        ASSERT_TRUE(SaveWindowPlacement(PlacementShownNormallyAt(astride)));
        QMainWindow window;
        ShowMainWindow(window, kShowNormal, /*otherCopyWasRunning*/ false);
        EXPECT_EQ(window.geometry(), astride) << "astride both screens, wholly on them";
    }
    const struct {
        const char* what;
        QRect saved;
        QRect frame;
    } fitted[] = {
        {"astride both screens, over the bottom of the left-hand one", QRect(900, 100, 700, 680),
         QRect(576, 36, 704, 684)},
        {"on the right-hand screen, over its right edge", QRect(2500, 200, 700, 500), QRect(2176, 198, 704, 504)},
        {"below the desktop's bottom", QRect(1500, 500, 800, 600), QRect(1498, 296, 804, 604)},
    };
    for (const auto& c : fitted) {
        ASSERT_TRUE(SaveWindowPlacement(PlacementShownNormallyAt(c.saved)));
        QMainWindow window;
        ShowMainWindow(window, kShowNormal, /*otherCopyWasRunning*/ false);
        EXPECT_EQ(window.frameGeometry(), c.frame) << c.what;
    }
    // In the strip under the left-hand screen, as a place saved on a monitor
    // since unplugged is: at the corner of the primary screen's free area,
    // under a panel along its top too; saved maximised, that corner is the
    // place it comes back to.
    const auto noPanels = qScopeGuard([] { SetScreenPanelsForTesting({}); });
    const QRect inTheStrip(100, 760, 600, 120);
    WindowPlacement maximised = PlacementShownNormallyAt(inTheStrip);
    maximised.flags = kRestoreToMaximized;
    maximised.showCmd = kShowMaximized;
    for (const QMargins& panels : {QMargins(), QMargins(0, 48, 0, 0)}) {
        SCOPED_TRACE(panels.top());
        SetScreenPanelsForTesting(panels);
        ASSERT_TRUE(SaveWindowPlacement(PlacementShownNormallyAt(inTheStrip)));
        QMainWindow window;
        ShowMainWindow(window, kShowNormal, false);
        EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(0, panels.top())) << "in the strip under the left-hand screen";
        ASSERT_TRUE(SaveWindowPlacement(maximised));
        QMainWindow maximisedWindow;
        ShowMainWindow(maximisedWindow, kShowNormal, false);
        EXPECT_TRUE(maximisedWindow.isMaximized());
        EXPECT_EQ(maximisedWindow.normalGeometry().topLeft(), QPoint(0, panels.top())) << "the place it comes back to";
    }
}

// A copy another copy started, from a window on the right-hand screen: the
// start-up places its main window there before the command line runs, so
// that the new-font wizard ("/NewFile") stands over it, then shows it there;
// 外字のリンク ("/Gaiji", posted once the window shows) opens there as well.
class DialogsOnTwoScreensOfANewCopy : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.size() < 2)
            GTEST_SKIP() << "one screen: the test command runs these tests on two";
        m_right = screens[1];
        // The copy's own main window, made as its start-up makes it: not yet shown.
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        settle();
        ASSERT_FALSE(main().isVisible());
        // The window of the copy that started this one, on the right-hand screen.
        const QRect origin(m_right->availableGeometry().topLeft() + QPoint(300, 150), QSize(900, 600));
        qputenv(kOriginFrameVariable, EncodeOriginFrame(origin).toLatin1());
    }
    void TearDown() override
    {
        qunsetenv(kOriginFrameVariable);
        MainWindowTest::TearDown();
    }
    QScreen* m_right = nullptr;
};

TEST_F(DialogsOnTwoScreensOfANewCopy, TheWizardTheMainWindowAndTheGaijiLinksOpenOnTheScreenItCameFrom)
{
    const FirstShow firstShow = main().PlaceMainWindow(/*otherCopyRunning*/ true, TakeOriginFrame());
    EXPECT_TRUE(qEnvironmentVariableIsEmpty(kOriginFrameVariable)) << "taken out of the environment";

    CKvCommandLineInfo newFile;
    newFile.ParseArguments({QStringLiteral("kivrel"), QStringLiteral("/NewFile")});
    ASSERT_TRUE(newFile.m_bNewFile);
    QRect wizard;
    WatchNextDialog(wizard);
    m_app->ProcessCommandLine(newFile);
    settle();
    EXPECT_TRUE(OnScreen(wizard, *m_right)) << "the new-font wizard";

    main().ShowPlacedMainWindow(firstShow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    EXPECT_EQ(main().screen(), m_right);
    EXPECT_TRUE(OnScreen(main().frameGeometry(), *m_right)) << "the main window";

    QRect links;
    WatchNextDialog(links);
    PostKvCommand(&main(), ID_START_GAIJI);
    settle();
    EXPECT_TRUE(OnScreen(links, *m_right)) << "外字のリンク";
}

// The user's saved place on the screen the copy came from is kept, though it
// hangs over that screen's edge (its middle is on the screen), instead of a
// step below the window it came from: maximised as it was saved, with that
// place to come back to, while the copy that started it runs; shown normally
// at its height, pulled in only as far as the screen's edge, when that copy
// is gone (the main window always ends wholly on its screen).
TEST_F(DialogsOnTwoScreensOfANewCopy, ASavedPlaceOverTheEdgeOfThatScreenIsKept)
{
    const QRect area = m_right->availableGeometry();
    // Over the right-hand screen's left edge, onto the left-hand one.
    const QRect saved(area.left() - 150, 100, 800, 600);
    ASSERT_TRUE(area.contains(saved.center()));
    const QRect origin(area.topLeft() + QPoint(300, 150), QSize(900, 600));
    WindowPlacement maximised = PlacementShownNormallyAt(saved);
    maximised.flags = kRestoreToMaximized;
    maximised.showCmd = kShowMaximized;
    const struct {
        const char* what;
        WindowPlacement placement;
        bool otherCopyRunning;
    } cases[] = {
        {"saved maximised", maximised, true},
        {"saved shown normally", PlacementShownNormallyAt(saved), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SaveWindowPlacement(c.placement));
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        qputenv(kOriginFrameVariable, EncodeOriginFrame(origin).toLatin1());
        main().ShowPlacedMainWindow(main().PlaceMainWindow(c.otherCopyRunning, TakeOriginFrame()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
        EXPECT_EQ(main().screen(), m_right);
        if (c.placement.showCmd == kShowMaximized) {
            EXPECT_TRUE(main().isMaximized());
            EXPECT_EQ(main().normalGeometry(), saved) << "the place it comes back to";
        } else {
            EXPECT_EQ(main().geometry().size(), saved.size());
            EXPECT_EQ(main().geometry().top(), saved.top());
            EXPECT_EQ(main().frameGeometry().left(), area.left()) << "pulled in to the screen's edge";
        }
    }
}

// A frame on no screen (a monitor of the other copy's that this copy does not
// have) leaves the main window where it would open anyway, on a screen.
TEST_F(DialogsOnTwoScreensOfANewCopy, AnOriginOnNoScreenIsIgnored)
{
    qputenv(kOriginFrameVariable, QByteArrayLiteral("-9000,-9000,800,600"));
    main().ShowPlacedMainWindow(main().PlaceMainWindow(true, TakeOriginFrame()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    EXPECT_NE(QGuiApplication::screenAt(main().frameGeometry().center()), nullptr);
}

} // namespace
