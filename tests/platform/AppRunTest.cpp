// The application's run: start-up, the event loop and the shut-down.

#include "platform/WinApp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A start-up that waits in an event loop of its own, during which the main
// window closes, as when an exit command reaches a copy while it is still
// asking another copy where that one's window is.
class QuitDuringStartUp : public CWinApp {
public:
    bool InitInstance() override
    {
        QEventLoop wait;
        QTimer::singleShot(0, &wait, [this] { OnMainWindowClosed(); });
        // The wait goes on after the close, so that the quit the close asks
        // for is delivered to it and not to the loop still to start.
        QTimer::singleShot(100, &wait, &QEventLoop::quit);
        wait.exec();
        return true;
    }
};

} // namespace

TEST(AppRun, TheMainWindowClosedWhileTheStartUpWaitsEndsTheRun)
{
    QuitDuringStartUp app;
    // Without the fix the run never ends; this ends it, and says so.
    bool stillRunning = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stillRunning] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    guard.start(10000);
    EXPECT_EQ(app.RunApplication(), 0);
    EXPECT_FALSE(stillRunning) << "the close during start-up was lost";
}
