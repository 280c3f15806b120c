// Tests that need other clients of a real X server (a window manager or a
// tool unmapping one of the program's windows, another program owning the
// clipboard) run in a second process of
// this test program, on a private Xvfb without a window manager; under the
// offscreen platform no one else can touch a window, and the clipboard is
// the process's own. The second process
// runs them with the X platform, and this test passes when they do.

#include "PrivateXDisplay.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kInnerRunMs = 300000; // generous: a busy machine starts the program slowly

// What the display holds besides the server: nothing, or a window manager
// over two monitors of different heights, with a panel along the top of the
// first (the primary).
enum class Desktop { Bare, WindowManagerAndPanel };

constexpr int kPanelHeight = 60;

// What did not come up, or nothing.
std::optional<const char*> PrepareDesktop(PrivateXDisplay& display, Desktop desktop)
{
    if (desktop == Desktop::Bare)
        return std::nullopt;
    // Qt asks whether the window manager marks iconified windows hidden by
    // looking up the number of its own flag for that state (256) among the
    // names the window manager supports, so the answer rests on which name
    // the server numbered 256: a name the window manager supports here, as
    // it may be on any desktop. Qt then counts a shaded window, which is not
    // marked hidden, as not minimized, and the program must see the shade
    // itself.
    if (!display.GiveNumberToASupportedName(256, "_NET_WM_STATE_HIDDEN"))
        return "the window manager's names";
    const QRect first(0, 0, 1600, 1200);
    if (!display.SplitIntoMonitors({first, QRect(1600, 0, 800, 600)}))
        return "the monitors";
    if (!display.AddPanel(QRect(first.topLeft(), QSize(first.width(), kPanelHeight))))
        return "the panel";
    if (!display.StartWindowManager())
        return "the window manager";
    return std::nullopt;
}

// Runs the tests the filter names in a second process on a private display;
// their output on failure.
::testing::AssertionResult PassOnAPrivateXDisplay(const QString& filter, Desktop desktop = Desktop::Bare)
{
    PrivateXDisplay display;
    if (!display.Start(desktop == Desktop::Bare ? QSize(1600, 1200) : QSize(2400, 1200)))
        return ::testing::AssertionFailure() << "Xvfb did not start";
    if (const auto missing = PrepareDesktop(display, desktop))
        return ::testing::AssertionFailure() << *missing << " did not come up";
    QProcessEnvironment environment = display.ClientEnvironment(QProcessEnvironment::systemEnvironment());
    // As on an ordinary desktop of several monitors, Qt is not told to take
    // a screen's free area from the window manager's one work area: the
    // program finds the panels itself.
    environment.remove(QStringLiteral("QT_RELY_ON_NET_WORKAREA_ATOM"));
    if (desktop == Desktop::WindowManagerAndPanel)
        environment.insert(QStringLiteral("KIVREL_TEST_PANEL"), QString::number(kPanelHeight));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("KIVREL_TEST_ON_X"), QStringLiteral("1"));
    // A process of its own runs from a fresh state already; the reset that
    // parks the pointer off the screens is the offscreen platform's.
    environment.insert(QStringLiteral("KIVREL_TEST_KEEP_STATE"), QStringLiteral("1"));
    // This process may be one shard of several: the second runs the filter whole.
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("GTEST_")))
            environment.remove(name);
    QProcess inner;
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter + QStringLiteral(":-TestsOnAPrivateXDisplay.*")});
    const bool ended = QTest::qWaitFor([&] { return inner.state() == QProcess::NotRunning; }, kInnerRunMs);
    if (!ended)
        inner.kill();
    inner.waitForFinished(10000);
    const QString output = QString::fromUtf8(inner.readAll());
    if (!ended || inner.exitStatus() != QProcess::NormalExit || inner.exitCode() != 0)
        return ::testing::AssertionFailure() << (ended ? "failed" : "did not end in time") << ":\n" << output.toStdString();
    if (output.contains(QLatin1String("[  SKIPPED ]")) || !output.contains(QLatin1String("[  PASSED  ]")))
        return ::testing::AssertionFailure() << "did not run:\n" << output.toStdString();
    return ::testing::AssertionSuccess();
}

TEST(TestsOnAPrivateXDisplay, ToolWindowsAnotherClientUnmaps)
{
    if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(u", ").toStdString() << " (packages xvfb, x11-utils, xdotool, imagemagick)";
    EXPECT_TRUE(PassOnAPrivateXDisplay(QStringLiteral("*AnotherClient*")));
}

// The same under a window manager (openbox), which iconifies, shades and
// moves windows to other desktops, frames them, and keeps a panel's strip
// clear.
TEST(TestsOnAPrivateXDisplay, UnderAWindowManager)
{
    if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(u", ").toStdString() << " (packages xvfb, x11-utils, xdotool, imagemagick)";
    if (const QString missing = PrivateXDisplay::MissingWindowManager(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.toStdString() << " (packages openbox, x11-xserver-utils)";
    EXPECT_TRUE(PassOnAPrivateXDisplay(QStringLiteral("*UnderAWindowManager*:*AnotherClient*"),
                                       Desktop::WindowManagerAndPanel));
}

TEST(TestsOnAPrivateXDisplay, ClipboardOfOtherXClients)
{
    if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(u", ").toStdString() << " (packages xvfb, x11-utils, xdotool, imagemagick)";
    EXPECT_TRUE(PassOnAPrivateXDisplay(QStringLiteral("CommandStatesFollowChanges.*XClient*:TextFieldsOfTheWindows.*XClient*:TextFieldsOfTheWindows.*XSelection*")));
}

// Pastes beside owners that list their types and then do not send the data
// in time: a process of their own, as each waits out a time-out or two.
TEST(TestsOnAPrivateXDisplay, PastesBesideOwnersThatDoNotAnswer)
{
    if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(u", ").toStdString() << " (packages xvfb, x11-utils, xdotool, imagemagick)";
    EXPECT_TRUE(PassOnAPrivateXDisplay(QStringLiteral("PasteBesideSilentXClients.*")));
}

} // namespace
