// The real main frame as start-up builds it: menu bar, the eight tool bars,
// the status bar, bar buttons routed like menu items, the button size from
// the settings, the placement kept across runs, progress and tabs.

#include "app/BarButtonTable.h"
#include "app/MainFrame.h"
#include "app/MeterStatusBar.h"
#include "app/SubToolBar.h"
#include "app/ViewToolBar.h"
#include "platform/CommandIds.h"
#include "platform/DocumentShell.h"
#include "platform/ScreenPlacement.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include "common/FrameworkTestSupport.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QSet>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

// The ids come in pairs from the same bar, one the test application handles and one nobody does.
// Comparing the two shows that a button's state comes from the command route and not from its bar.
constexpr unsigned kFontInfo = 32819;    // main tool bar, handled below
constexpr unsigned kCharInfo = 32820;    // main tool bar, handled nowhere
constexpr unsigned kRectVariant = 32832; // first sub tool bar, handled below
constexpr unsigned kRectVariant2 = 32833; // first sub tool bar, handled nowhere
constexpr unsigned kCustomiseMain = 122;

const QString kSettings = QStringLiteral("Settings");

// An empty string counts as no saved placement, so the next frame starts as on a first run.
void forgetPlacement()
{
    WriteSettingString(QStringLiteral("FrameWindow"), QStringLiteral("WindowPos"), QString());
}

// A stored value of another type reads as absent.
void forgetButtonSizeSettings()
{
    WriteSettingString(kSettings, QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), QString());
    WriteSettingString(kSettings, QStringLiteral("ToolbarBtnSizeKind"), QString());
}

// Handles just the two commands listed and writes each to the routing log as "app:" and the
// number. Other commands pass through it unhandled, which is what leaves their buttons disabled.
struct BarCommandApp : LoggingTarget<CWinApp> {
    BarCommandApp() : LoggingTarget(QStringLiteral("app"), {kFontInfo, kRectVariant}) {}
};

// Frames read the settings while they are built and write their placement when closed. The fixture
// therefore clears both groups of settings before and after each test, so no test inherits a
// window position or button size from another.
class MainFrameCreation : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        RoutingLog().clear();
        forgetPlacement();
        forgetButtonSizeSettings();
    }
    void TearDown() override
    {
        // The saving flag is shared by the whole process. Left on, it would make frames in later
        // tests swallow commands and refuse to close.
        KvDocumentShell().state.bSaving = false;
        SetScreenPanelsForTesting({});
        forgetPlacement();
        forgetButtonSizeSettings();
    }

    // Lives as long as the fixture, so it outlasts the frames, which are local to the test bodies
    // and need it to receive their commands.
    BarCommandApp m_app;
};

TEST_F(MainFrameCreation, ShowsMenusEightBarsWithToolTipsAndTheStatusPanes)
{
    CMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    QStringList menus;
    for (QAction* action : frame.menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, QStringList({QStringLiteral("ファイル(&F)"), QStringLiteral("表示(&V)"), QStringLiteral("ツール(&T)"),
                                  QStringLiteral("ウィンドウ(&W)"), QStringLiteral("ヘルプ(&H)")}));
    // The View menu offers the synchronisation of other copies and of the sibling editor.
    QStringList viewItems;
    // Index 1 is the 表示 menu, as the list of titles just checked confirms.
    for (QAction* action : frame.menuBar()->actions()[1]->menu()->actions())
        viewItems << action->text();
    EXPECT_EQ(viewItems, QStringList({QStringLiteral("他のKivrelを同期する(&Q)..."), QStringLiteral("Mendroを同期する(&T)...")}));

    QStringList titles;
    // Finds the six docking bars. The two sub tool bars make up the eight; they are hidden and are
    // looked up by their own type further down.
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
        titles << bar->windowTitle();
        for (QAction* action : bar->actions()) {
            // Separators are actions too but run no command, so they have no tool tip to check.
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->data().toInt();
        }
    }
    // Both lists are sorted because the order in which the bars were created is not under test.
    titles.sort();
    QStringList expected = {QStringLiteral("標準ツールバー"), QStringLiteral("ファイルツールバー"),
                            QStringLiteral("編集ツールバー"), QStringLiteral("表示ツールバー"),
                            QStringLiteral("描画ツールバー１"), QStringLiteral("描画ツールバー２")};
    expected.sort();
    EXPECT_EQ(titles, expected);
    const QList<CSubToolBar*> subBars = frame.findChildren<CSubToolBar*>();
    ASSERT_EQ(subBars.size(), 2);
    for (CSubToolBar* bar : subBars) {
        EXPECT_FALSE(bar->isVisible()) << "sub tool bars open only from a corner click";
        EXPECT_EQ(bar->actions().size(), 8);
    }
    EXPECT_EQ(frame.bars().action(kFontInfo)->toolTip(), QStringLiteral("フォント情報"));

    CMeterStatusBar* status = frame.statusBar();
    // The frame's statusBar() hides the one in QMainWindow. Both must give the same object, or
    // code holding a plain QMainWindow would reach a different bar.
    ASSERT_EQ(status, frame.QMainWindow::statusBar());
    EXPECT_TRUE(status->isVisible());
    ASSERT_EQ(status->paneCount(), 4);
    // Until coordinates are supplied, the last two panes show their axis names.
    EXPECT_EQ(status->paneText(2), QStringLiteral("X"));
    EXPECT_EQ(status->paneText(3), QStringLiteral("Y"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(status->pane(i)->isVisible()) << i;
}

// Triggering a bar's action must reach the application target just as a menu item does, for a
// docking bar and for a hidden sub tool bar alike.
TEST_F(MainFrameCreation, BarButtonsRunTheirCommandsAlongTheMenuRoute)
{
    CMainFrame frame;
    frame.bars().action(kFontInfo)->trigger();
    frame.bars().action(kRectVariant)->trigger();
    EXPECT_EQ(RoutingLog(), QStringList({QStringLiteral("app:32819"), QStringLiteral("app:32832")}));

    RoutingLog().clear();
    // With the flag on, the command is dropped before it reaches any target, so even a handled
    // button leaves the log empty.
    KvDocumentShell().state.bSaving = true;
    frame.bars().action(kFontInfo)->trigger();
    EXPECT_TRUE(RoutingLog().isEmpty()) << "swallowed while the font is written";
}

TEST_F(MainFrameCreation, UpdatePassDisablesButtonsNobodyHandles)
{
    CMainFrame frame;
    // Runs the update pass directly, so the test does not depend on the event loop becoming idle.
    frame.OnIdleUpdateCmdUI();

    struct Case {
        unsigned id;
        bool enabled;
    };
    // The sub tool bar is hidden and is brought up to date all the same.
    for (const Case c : {Case{kFontInfo, true}, Case{kCharInfo, false}, Case{kRectVariant, true},
                         Case{kRectVariant2, false}, Case{ID_FILE_OPEN, true}, Case{kCustomiseMain, true}}) {
        // A command can sit on more than one bar, so each of its actions has to be in the expected
        // state, and there must be at least one.
        const QList<QAction*> actions = frame.bars().actionsFor(static_cast<int>(c.id));
        ASSERT_FALSE(actions.isEmpty()) << c.id;
        for (QAction* action : actions)
            EXPECT_EQ(action->isEnabled(), c.enabled) << c.id;
    }
    // The zoom slider waits for a glyph view to zoom; its control follows its action.
    frame.show();
    QWidget* slider = frame.bars().viewBar->widgetForAction(frame.bars().action(kZoomSliderCommand));
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->isEnabled());
}

TEST_F(MainFrameCreation, ButtonSizeComesFromTheSettingsWhenTheDpiIsNotAsked)
{
    // A 0 here turns off the choice by DPI; only then does the stored kind count. Both values have
    // to be written before the frame is built, because they are read during construction.
    WriteSettingDword(kSettings, QStringLiteral("ToolbarBtnSizeKindByOSMetrics"), 0);
    WriteSettingDword(kSettings, QStringLiteral("ToolbarBtnSizeKind"), 3);
    CMainFrame frame;
    EXPECT_EQ(frame.bars().kinds.buttonSizeKind, 3);
    EXPECT_FALSE(frame.bars().kinds.buttonSizeFromDpi);
    // The size has to reach each docking bar, not just the stored kind. Kind 3 gives buttons of 48
    // pixels.
    for (QToolBar* bar : frame.bars().dockingBars())
        EXPECT_EQ(bar->iconSize(), ButtonIconSize(frame.bars().kinds)) << bar->objectName().toStdString();
    EXPECT_EQ(ButtonPixelSize(frame.bars().kinds.buttonSizeKind), 48);
}

TEST_F(MainFrameCreation, MaximisedPlacementComesBackOnTheNextStart)
{
    {
        CMainFrame frame;
        // This is the normal rectangle. It is set before maximising so that it can be told apart
        // from the maximised size when it comes back.
        frame.setGeometry(40, 50, 700, 500);
        frame.show();
        frame.showMaximized();
        ASSERT_TRUE(frame.isMaximized());
        // Closing is what writes the placement. The frame is also destroyed at the end of this
        // block, so the next one starts from the settings alone.
        ASSERT_TRUE(frame.close());
    }
    QString stored;
    ASSERT_TRUE(ReadSettingString(QStringLiteral("FrameWindow"), QStringLiteral("WindowPos"), stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("2,3,"))) << stored.toStdString();

    CMainFrame next;
    // The size is taken up during construction, before ShowMainWindow decides on position and
    // state.
    EXPECT_EQ(next.size(), QSize(700, 500)) << "the initial size is the saved normal rectangle's";
    next.ShowMainWindow(/*otherCopyRunning*/ true);
    EXPECT_TRUE(next.isMaximized()) << "maximised is restored even beside another copy";
    // Leaving the maximised state brings out the normal rectangle that was saved beneath it.
    next.showNormal();
    EXPECT_EQ(next.geometry(), QRect(40, 50, 700, 500));
}

// Whether another copy is running is passed in by the caller. With none, position and size are
// restored; with one, the position is left alone so that the new window does not land exactly on
// the other.
TEST_F(MainFrameCreation, NormalPlacementIsAppliedOnlyWithoutAnotherCopy)
{
    {
        CMainFrame frame;
        frame.setGeometry(60, 70, 700, 480);
        frame.show();
        ASSERT_TRUE(frame.close());
    }
    CMainFrame alone;
    alone.ShowMainWindow(false);
    EXPECT_FALSE(alone.isMaximized());
    EXPECT_EQ(alone.geometry(), QRect(60, 70, 700, 480));

    CMainFrame beside;
    // A recognisable position, different from the saved 60,70, shows that the stored place was not
    // applied.
    beside.move(5, 5);
    beside.ShowMainWindow(true);
    EXPECT_EQ(beside.pos(), QPoint(5, 5)) << "the position stays the system's";
}

TEST_F(MainFrameCreation, NineNumbersAreNoPlacement)
{
    // Shown with no placement stored, this frame supplies the geometry to compare with. It has to
    // come before the incomplete value is written.
    CMainFrame first;
    first.ShowMainWindow(false);
    // One number short: the string ends after 60,70,700. It must be rejected as a whole, since
    // taking over the 60 and 70 alone would move the window.
    WriteSettingString(QStringLiteral("FrameWindow"), QStringLiteral("WindowPos"),
                       QStringLiteral("0,1,-1,-1,-1,-1,60,70,700"));
    CMainFrame frame;
    EXPECT_EQ(frame.size(), QSize(1024, 720));
    frame.ShowMainWindow(false);
    EXPECT_FALSE(frame.isMaximized());
    EXPECT_EQ(frame.geometry(), first.geometry()) << "as on a first start";
}

// A first start with no saved place: the window opens 1024 x 720 where the
// screen's free area holds that, and fitted to the free area, its status bar
// in view, on a smaller screen (the test command gives it one of 1024 x 600,
// a netbook's; KIVREL_TEST_SCREEN names it; the offscreen screen otherwise).
TEST_F(MainFrameCreation, TheFirstPlaceFitsTheScreensFreeArea)
{
    // When a screen size was asked for, confirms that the platform really provides it. Otherwise
    // the test could pass on a large screen without trying the small one.
    if (const QString given = qEnvironmentVariable("KIVREL_TEST_SCREEN"); !given.isEmpty()) {
        const QSize size = QGuiApplication::primaryScreen()->size();
        ASSERT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), given)
            << "the platform did not take the screen configuration";
    }
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CMainFrame frame;
    frame.ShowMainWindow(false);
    // The frame geometry includes the window's borders, which can be relied on only once the
    // window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(area.contains(frame.frameGeometry())) << frame.frameGeometry().width() << "x" << frame.frameGeometry().height();
    // The borders are taken off the free area first, then the smaller value wins in each
    // direction. On a free area of 1024 x 600 without borders this gives 1024 x 600; on a larger
    // one it stays 1024 x 720.
    EXPECT_EQ(frame.size(), QSize(1024, 720).boundedTo(area.size() - (frame.frameGeometry().size() - frame.size())));
    QStatusBar* status = frame.statusBar();
    ASSERT_TRUE(status && status->isVisible());
    // The status bar's position is relative to its parent, so it is mapped to screen coordinates
    // before being compared with the free area.
    EXPECT_TRUE(area.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
}

// The same first start on a desktop with a panel on one edge of the screen
// (the test screens have none of their own): the window, its frame and its
// status bar keep clear of the panel, wherever it stands, on a screen whose
// whole height would hold the window (1366 x 768 in the test command) as on
// a smaller one.
TEST_F(MainFrameCreation, TheFirstPlaceKeepsClearOfTheScreensPanels)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        const char* edge;
        QMargins panels;
    } cases[] = {{"bottom", QMargins(0, 0, 0, 64)},
                 {"top", QMargins(0, 64, 0, 0)},
                 {"left", QMargins(72, 0, 0, 0)},
                 {"right", QMargins(0, 0, 72, 0)},
                 {"top and bottom", QMargins(0, 32, 0, 48)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        // Each round has to be a first start again, whatever the frame of the round before has
        // stored.
        forgetPlacement();
        // The panels must be in place before the frame is built, because its size already depends
        // on the free area.
        SetScreenPanelsForTesting(c.panels);
        // On a 1366 x 768 screen a bottom panel of 64 leaves 704 in height, so 720 no longer fits
        // and the window becomes shorter. A left panel of 72 leaves 1294 in width, where 1024
        // still fits and only the position has to give way.
        const QRect area = screen.marginsRemoved(c.panels);
        {
            CMainFrame frame;
            frame.ShowMainWindow(false);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            EXPECT_TRUE(area.contains(frame.frameGeometry()))
                << frame.frameGeometry().x() << "," << frame.frameGeometry().y() << " " << frame.frameGeometry().width()
                << "x" << frame.frameGeometry().height();
            EXPECT_EQ(frame.size(), QSize(1024, 720).boundedTo(area.size() - (frame.frameGeometry().size() - frame.size())));
            QStatusBar* status = frame.statusBar();
            ASSERT_TRUE(status && status->isVisible());
            EXPECT_TRUE(area.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
        }
        // Removes the panels before the next round. If an assertion ends the test early, TearDown
        // does it instead.
        SetScreenPanelsForTesting({});
    }
}

TEST_F(MainFrameCreation, NoCloseAndNoPlacementWhileSaving)
{
    CMainFrame frame;
    frame.show();
    KvDocumentShell().state.bSaving = true;
    // The close is refused as a whole: the window stays up and, as checked below, nothing is
    // stored.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    QString stored;
    ReadSettingString(QStringLiteral("FrameWindow"), QStringLiteral("WindowPos"), stored);
    // SetUp emptied the value, so any text here could only have come from the refused close.
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(MainFrameCreation, ProgressGoesToTheStatusBar)
{
    CMainFrame frame;
    frame.show();
    const QString text = QStringLiteral("保存中");
    // The first argument steers the display: 0 starts it, 1 moves it and -1 ends it. The text is
    // optional and is passed as a pointer.
    frame.SetStatusProgress(0, 0, &text);
    EXPECT_TRUE(frame.statusBar()->progressShown());
    EXPECT_EQ(frame.statusBar()->paneText(0), text);
    // 150 is past the end of the range, so the bar stops at 100.
    frame.SetStatusProgress(1, 150);
    EXPECT_EQ(frame.statusBar()->progressBar()->value(), 100);
    frame.SetStatusProgress(-1);
    EXPECT_FALSE(frame.statusBar()->progressShown());
    EXPECT_EQ(frame.statusBar()->paneText(0), text) << "no text given, the pane keeps its own";

    // Replaces the X and Y that the two panes show at first.
    frame.SetStatusPaneTexts(QStringLiteral("123"), QStringLiteral("-45"));
    EXPECT_EQ(frame.statusBar()->paneText(2), QStringLiteral("123"));
    EXPECT_EQ(frame.statusBar()->paneText(3), QStringLiteral("-45"));
}

// Adds an empty child window. The MDI area takes ownership of it and of the widget inside, so a
// test may delete the child itself or leave it to the frame.
QMdiSubWindow* addChild(CMainFrame& frame)
{
    QMdiSubWindow* child = frame.mdiArea()->addSubWindow(new QWidget);
    child->show();
    return child;
}

TEST_F(MainFrameCreation, TabsNeedTwoChildrenAndGoOffWhenOneIsLeft)
{
    CMainFrame frame;
    frame.show();
    QMdiSubWindow* first = addChild(frame);
    frame.SetMdiTabs(true);
    // The request is turned down and not remembered: once a second child exists, tabs have to be
    // asked for again.
    EXPECT_FALSE(frame.m_bTabs) << "one child cannot switch tabs on";

    addChild(frame);
    frame.SetMdiTabs(true);
    EXPECT_TRUE(frame.m_bTabs);
    EXPECT_EQ(frame.mdiArea()->viewMode(), QMdiArea::TabbedView);

    // Deleting the child brings the count back to one. The events are processed before the check
    // so that the frame can react and return to separate windows.
    delete first;
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame.m_bTabs);
    EXPECT_EQ(frame.mdiArea()->viewMode(), QMdiArea::SubWindowView);
}

TEST(StringTable, NoIdIsGivenTwiceAcrossTheFiles)
{
    // Maps each id to the file that gave it, so a clash can name both places. An id repeated
    // within one file is caught as well.
    QHash<unsigned, QString> owner;
    const QDir dir(QStringLiteral(":/strings"));
    for (const QString& name : dir.entryList({QStringLiteral("*.tsv")})) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            bool ok = false;
            const unsigned id = line.section(u'\t', 0, 0).toUInt(&ok);
            // Skips whatever does not begin with a number, such as blank lines, along with lines
            // marked by #.
            if (!ok || line.startsWith(u'#'))
                continue;
            EXPECT_FALSE(owner.contains(id)) << id << " in " << name.toStdString() << " and "
                                             << owner.value(id).toStdString();
            owner.insert(id, name);
        }
    }
    EXPECT_EQ(LoadKvString(128), QStringLiteral("Kivrel")) << "the application name of the restart question";
}

} // namespace
