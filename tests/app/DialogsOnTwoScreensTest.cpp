// Dialogs made without a parent (the kerning sheet, the selection's
// transform dialogs), the floating character table with its settings and
// the related characters open on the screen of the main window they are opened from, over it, and
// not on the primary screen; so do the main window of a copy that another
// copy's window started, and the wizard and the dialog it starts with. The
// test command gives the offscreen platform two screens side by side for
// these tests (KIVREL_TEST_SCREEN names them) and puts the main window on the
// right-hand one; in the program's shards, with one screen, there is nothing
// to tell apart and they are skipped.

#include "DialogRoutes.h"

#include "app/AppCommandIds.h"
#include "app/KvCommandLineInfo.h"
#include "app/NewCopyOrigin.h"
#include "chartable/BushuRelationshipWnd.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableWnd.h"
#include "platform/Messages.h"
#include "sheets/ModalDriver.h"

#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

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
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (const QString given = qEnvironmentVariable("KIVREL_TEST_SCREEN"); given.contains(u'+'))
            ASSERT_EQ(screens.size(), given.count(u'+') + 1) << "the platform did not take the screen configuration";
        if (screens.size() < 2)
            GTEST_SKIP() << "one screen: the test command runs these tests on two";
        ASSERT_EQ(QGuiApplication::primaryScreen(), screens[0]);
        m_right = screens[1];
        ASSERT_GE(m_right->geometry().left(), screens[0]->geometry().right());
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
