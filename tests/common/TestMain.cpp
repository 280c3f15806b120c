// The main of every test program: headless Qt, a private home for settings and
// user data, reset before each test, and the message recorder in place of
// message boxes.

#include "app/TablePopupMenus.h"
#include "common/FatalSignalReport.h"
#include "common/FreshState.h"
#include "common/ModalGuard.h"
#include "common/RemoveWhenProcessEnds.h"
#include "common/TestScope.h"
#include "common/TestTimeLimit.h"
#include "platform/HelpViewer.h"
#include "common/TestSupport.h"
#include "platform/AppFolders.h"
#include "platform/FileDialogDetails.h"
#include "platform/TextFieldPaste.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString g_userRoot;

// Before each test: the fresh state of a new user, and proof that the reset
// left nothing behind.
class FreshStateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        MessageRecorder::instance().clear();
        if (!UserStateResetEnabled())
            return;
        ResetUserState();
        const QStringList leftovers = UserStateLeftovers();
        if (!leftovers.isEmpty())
            ADD_FAILURE() << "the reset before the test left " << leftovers.join(QStringLiteral(", ")).toStdString();
    }
};
} // namespace

QString TestUserRoot()
{
    return g_userRoot;
}

int main(int argc, char** argv)
{
    // Headless, unless a screenshot run asks for the display it was given,
    // or a test runs some of its program's tests on a private X server.
    if (qEnvironmentVariableIsEmpty("KIVREL_SHOTS") && qEnvironmentVariableIsEmpty("KIVREL_TEST_ON_X"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Named for what it is: before QApplication, Qt names it "qt_temp".
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kivrel-tests-XXXXXX"));
    if (!home.isValid())
        return 2;
    RemoveWhenProcessEnds(home.path());
    g_userRoot = home.path();
    // Anything reaching for the user's folders lands in the private one.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/xdg-config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/xdg-data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/xdg-cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/xdg-runtime").toUtf8());
    QDir().mkpath(home.path() + "/xdg-runtime");
    // Temporary files too, so that tests looking for left-behind files see
    // only their own program's.
    qputenv("TMPDIR", (home.path() + "/tmp").toUtf8());
    QDir().mkpath(home.path() + "/tmp");
    QFile::setPermissions(home.path() + "/xdg-runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QApplication app(argc, argv);
    AppFolders::setUserRootOverride(home.path());
    MessageService::install(&MessageRecorder::instance());
    // The windows' pop-up menus, as the program has them.
    InstallTablePopupMenus();
    // The text fields' paste, as the program has it.
    InstallTextFieldPaste();
    // Qt's file dialogs too: a dialog that read the files it lists would
    // block on one the system makes up (a test types /proc paths).
    InstallFileDialogDetails();
    // No test starts a browser: help pages are only recorded where asked.
    SetHelpOpenerForTest([](const QString&) { return true; });

    ::testing::InitGoogleTest(&argc, argv);
    InstallFatalSignalReport();
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    // First, so that a fault in the reset before a test is reported as that
    // test's, and the clock counts the reset too.
    listeners.Append(NewRunningTestNamer());
    listeners.Append(NewTestTimeLimit());
    listeners.Append(new FreshStateListener);
    listeners.Append(NewModalGuard());
    // Last, so that it is the first to hear a test end: passed or failed,
    // nothing the test set going acts after it.
    listeners.Append(NewTestScopeEnder());
    const int result = RUN_ALL_TESTS();
    EndRunningTestScope();
    MessageService::install(nullptr);
    return result;
}
