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

namespace {

constexpr int kInnerRunMs = 300000; // generous: a busy machine starts the program slowly

// Runs the tests the filter names in a second process on a private display;
// their output on failure.
::testing::AssertionResult PassOnAPrivateXDisplay(const QString& filter)
{
    PrivateXDisplay display;
    if (!display.Start(QSize(1600, 1200)))
        return ::testing::AssertionFailure() << "Xvfb did not start";
    QProcessEnvironment environment = display.ClientEnvironment(QProcessEnvironment::systemEnvironment());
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
    inner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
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
    EXPECT_TRUE(PassOnAPrivateXDisplay(QStringLiteral("CommandStatesFollowChanges.AToolWindowAnotherClientUnmaps*")));
}

TEST(TestsOnAPrivateXDisplay, ClipboardOfOtherXClients)
{
    if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(u", ").toStdString() << " (packages xvfb, x11-utils, xdotool, imagemagick)";
    EXPECT_TRUE(PassOnAPrivateXDisplay(QStringLiteral("CommandStatesFollowChanges.*XClient*")));
}

} // namespace
