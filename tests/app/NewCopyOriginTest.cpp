// A new running copy opens on the monitor of the window that started it:
// what the starting copy hands over, how the new copy reads it (nothing it
// reads can put a window off every screen), where its main window goes, and
// a real copy on two offscreen screens.

#include "app/CopyChannel.h"
#include "app/NewCopyOrigin.h"
#include "app/RunningCopyRecord.h"
#include "app/WindowPlacement.h"

#include "common/TestSupport.h"
#include "RunningCopyLeftovers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(NewCopyOriginFrame, OnlyFourSaneIntegersAreRead)
{
    const struct {
        const char* text;
        std::optional<QRect> read;
    } cases[] = {
        {"1400,120,1000,700", QRect(1400, 120, 1000, 700)},
        {"-1600,-50,800,600", QRect(-1600, -50, 800, 600)},
        {"", std::nullopt},
        {"1400,120,1000", std::nullopt},
        {"1400,120,1000,700,5", std::nullopt},
        {"1400,120,1000,x", std::nullopt},
        {"1400.5,120,1000,700", std::nullopt},
        {"+1400,120,1000,700", std::nullopt},
        {"1400,120,0,700", std::nullopt},
        {"1400,120,1000,-700", std::nullopt},
        {"2147483647,120,1000,700", std::nullopt},
        {"1400,120,99999999,700", std::nullopt},
        {"99999999999,0,10,10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeOriginFrame(QString::fromLatin1(c.text)), c.read) << c.text;
    const QRect frame(-1280, 30, 1024, 720);
    EXPECT_EQ(DecodeOriginFrame(EncodeOriginFrame(frame)), frame);
}

// The frame of the window the command came from goes to the new copy; with
// no window, a frame this copy was itself given does not go on.
TEST(NewCopyOriginFrame, TheNewCopysEnvironmentCarriesTheFrameOfTheWindowItCameFrom)
{
    QWidget window;
    window.setGeometry(200, 150, 640, 480);
    window.show();
    const QString name = QString::fromLatin1(kOriginFrameVariable);
    EXPECT_EQ(DecodeOriginFrame(EnvironmentForNewCopy(&window).value(name)), window.frameGeometry());
    qputenv(kOriginFrameVariable, "10,10,100,100");
    EXPECT_FALSE(EnvironmentForNewCopy(nullptr).contains(name));
    EXPECT_EQ(TakeOriginFrame(), QRect(10, 10, 100, 100));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kOriginFrameVariable)) << "read once, then gone";
}

TEST(NewCopyMainWindowPlace, OnTheScreenOfTheWindowItCameFrom)
{
    const QRect right(1280, 0, 1600, 860);
    const QRect origin(1500, 100, 900, 600);
    const struct {
        const char* what;
        QRect wouldTake;
        bool saved;
        QRect expected;
    } cases[] = {
        {"a step below and right of the window it came from", QRect(0, 0, 1024, 720), false, QRect(1532, 132, 1024, 720)},
        {"the user's saved place on that screen is kept", QRect(1300, 40, 800, 600), true, QRect(1300, 40, 800, 600)},
        {"though it hangs over the screen's edge", QRect(2400, 40, 800, 600), true, QRect(2400, 40, 800, 600)},
        {"a saved place on another screen moves over", QRect(10, 40, 800, 600), true, QRect(1532, 132, 800, 600)},
        {"kept inside the screen's free area", QRect(0, 0, 1400, 800), false, QRect(1480, 60, 1400, 800)},
        {"no larger than the area", QRect(0, 0, 3000, 2000), false, right},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnTheOriginScreen(c.wouldTake, c.saved, origin, right), c.expected) << c.what;
}

// ---- A real copy on two offscreen screens ----

constexpr int kCopyStartMs = 90000;

// The copy's main window as it answers another copy; nothing while it does not.
std::optional<CopyWindowInfo> MainWindowOf(qint64 pid)
{
    bool running = false;
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        running = running || copy.info.mainWindow == uint32_t(pid);
    if (!running)
        return std::nullopt;
    const auto answers = CCopyChannel::QueryWindows({uint32_t(pid)}, 2000);
    return answers.size() == 1 ? std::optional(answers.front().second) : std::nullopt;
}

class NewCopyOnTwoScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const QString program = QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel"));
        if (!QFile::exists(program))
            FAIL() << "the program is not built";
        ASSERT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
        const QString screens = m_dir.filePath(QStringLiteral("screens.json"));
        QFile file(screens);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "right", "x": 1280, "y": 0, "width": 1600, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        // The window of the copy that starts this one, on the right-hand screen.
        QWidget origin;
        origin.setGeometry(1600, 200, 900, 600);
        QProcessEnvironment environment = EnvironmentForNewCopy(&origin);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
        // A profile of its own, new: no saved place.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        m_copy.setProcessEnvironment(environment);
        m_copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_copy.start(program, {QString::fromLatin1(GetParam())});
        ASSERT_TRUE(m_copy.waitForStarted(kCopyStartMs));
    }
    void TearDown() override
    {
        if (m_copy.state() != QProcess::NotRunning) {
            m_copy.kill();
            m_copy.waitForFinished(kCopyStartMs);
        }
        CRunningCopyRecord::ListCopies(); // removes the record of the killed copy
        EXPECT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
    }
    QTemporaryDir m_dir;
    QProcess m_copy;
};

INSTANTIATE_TEST_SUITE_P(Switches, NewCopyOnTwoScreens, ::testing::Values("/NewFile", "/Gaiji"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

// Its main window is on the right-hand screen while the wizard or the dialog
// it starts with is open over it (the copy answers other copies meanwhile).
TEST_P(NewCopyOnTwoScreens, ItsMainWindowOpensOnTheScreenOfTheWindowThatStartedIt)
{
    std::optional<CopyWindowInfo> window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = MainWindowOf(m_copy.processId())).has_value(); }, kCopyStartMs))
        << "the copy's main window did not answer";
    const QRect right(1280, 0, 1600, 900);
    const QRect& frame = window->normal;
    EXPECT_TRUE(right.contains(frame.center()))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

} // namespace
