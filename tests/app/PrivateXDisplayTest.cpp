// The private X display the process tests look through: a search for a
// window that is there finds it, however many other windows come and go
// while it looks, as menus, messages and dialogs do on a busy machine.

#include "PrivateXDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// An xmessage window of that title on the display, ended when it goes.
class XMessageWindow {
public:
    XMessageWindow(const PrivateXDisplay& display, const QString& title, int seconds)
    {
        m_process.setProcessEnvironment(display.ClientEnvironment(QProcessEnvironment::systemEnvironment()));
        m_process.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), title, QStringLiteral("-timeout"),
                                                     QString::number(seconds), title});
    }
    ~XMessageWindow()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

TEST(PrivateXDisplaySearch, FindsAWindowWhileOthersComeAndGo)
{
    if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(u", ").toStdString();
    PrivateXDisplay display;
    ASSERT_TRUE(display.Start(QSize(800, 600))) << "Xvfb did not start";
    XMessageWindow staying(display, QStringLiteral("Staying"), 600);
    ASSERT_TRUE(display.Xdotool(QStringLiteral("search --sync --onlyvisible --name ^Staying$"), 60000))
        << "the window did not show";
    // Windows that live a second each, two more started before each search;
    // each search walks every window, and meets some while they are
    // destroyed.
    QProcess passing;
    passing.setProcessEnvironment(display.ClientEnvironment(QProcessEnvironment::systemEnvironment()));
    passing.setProgram(QStringLiteral("xmessage"));
    passing.setArguments({QStringLiteral("-timeout"), QStringLiteral("1"), QStringLiteral("Passing")});
    // Those still open when the display ends say so; nothing to read there.
    passing.setStandardErrorFile(QProcess::nullDevice());
    int missed = 0;
    for (int i = 0; i < 100; ++i) {
        passing.startDetached();
        passing.startDetached();
        if (!display.Xdotool(QStringLiteral("search --onlyvisible --name ^Staying$")))
            ++missed;
        const std::vector<XTopLevel> windows = display.TopLevels();
        if (std::none_of(windows.begin(), windows.end(), [](const XTopLevel& w) { return w.title == "Staying"; }))
            ++missed;
    }
    EXPECT_EQ(missed, 0) << "searches that did not find the window that was there";
}

} // namespace
