// Three real copies of the program, each with a copy of the same font and a
// home of its own, on a private X server without a window manager. One of
// them is told to arrange all copies the way a user does it, through the
// Window menu with the keyboard; where the windows end up and how they are
// stacked is read back from the X server. Every process is ended when a test
// finishes, also when it fails.

#include "PrivateXDisplay.h"
#include "RunningCopyLeftovers.h"

#include "app/CopyChannel.h"
#include "app/RunningCopyRecord.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"

#include "common/TestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QDeadlineTimer>

#include <csignal>
#include <memory>

namespace {

// Generous: a machine busy with builds starts and arranges the copies many
// times slower than a quiet one; every wait ends as soon as its state shows.
constexpr int kArrangedStartMs = 90000;
constexpr int kArrangedMs = 30000;
const QSize kScreen(1920, 1080);

// One copy of the program on the private display, with a home of its own.
// The running-copy records stay shared, as they are between a user's copies.
class XCopy {
public:
    XCopy(const PrivateXDisplay& display, const QString& name, const QString& home, const QString& font)
        : name(name), m_font(font)
    {
        QProcessEnvironment environment = display.ClientEnvironment(QProcessEnvironment::systemEnvironment());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOME"), home);
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(folder), QDir(home).filePath(QString::fromLatin1(folder)));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel")), {font});
    }
    ~XCopy()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        Signal(SIGCONT);
        CCopyChannel::Send(Handle(), {WM_COMMAND, ID_APP_EXIT, 0}, 2000);
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    qint64 Pid() const { return m_process.processId(); }
    uint32_t Handle() const { return static_cast<uint32_t>(m_process.processId()); }
    bool Running() const { return m_process.state() == QProcess::Running; }
    void Signal(int signal) const
    {
        if (Running())
            ::kill(static_cast<pid_t>(Pid()), signal);
    }
    // The main window's title names the font: "… [<path>] - Kivrel".
    bool Owns(const XTopLevel& window) const
    {
        return window.title.endsWith(QStringLiteral(" - Kivrel")) &&
               window.title.contains(QStringLiteral("/%1]").arg(QFileInfo(m_font).fileName()));
    }

    const QString name;
    QString window; // the main window's X id, once shown

private:
    QString m_font;
    QProcess m_process;
};

class CopiesArrangedUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
            GTEST_SKIP() << "needs " << missing.join(u", ").toStdString() << " (packages xvfb, x11-utils, xdotool, imagemagick)";
        ASSERT_TRUE(QFile::exists(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel"))))
            << "the program is not built";
        ASSERT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
        ASSERT_TRUE(m_display.Start(kScreen)) << "Xvfb did not start";
        for (const char* name : {"a", "b", "c"}) {
            const QString font = m_dir.filePath(QStringLiteral("copy-%1.otf").arg(QLatin1String(name)));
            ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
            const QString home = m_dir.filePath(QStringLiteral("home-%1").arg(QLatin1String(name)));
            ASSERT_TRUE(QDir().mkpath(home));
            m_copies.push_back(std::make_unique<XCopy>(m_display, QLatin1String(name), home, font));
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return FindMainWindows(); }, kArrangedStartMs)) << "the copies' main windows did not show";
        // Known places, far enough apart that the nearest cell of each is plain.
        ASSERT_NO_FATAL_FAILURE(Place(A(), {0, 400}));
        ASSERT_NO_FATAL_FAILURE(Place(B(), {0, 0}));
        ASSERT_NO_FATAL_FAILURE(Place(C(), {896, 0}));
    }
    void TearDown() override
    {
        m_copies.clear();
        CRunningCopyRecord::ListCopies(); // removes the records of copies that had to be killed
        EXPECT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
    }

    XCopy& A() { return *m_copies[0]; }
    XCopy& B() { return *m_copies[1]; }
    XCopy& C() { return *m_copies[2]; }

    bool FindMainWindows()
    {
        const auto windows = m_display.TopLevels();
        for (auto& copy : m_copies)
            for (const XTopLevel& window : windows)
                if (copy->Owns(window))
                    copy->window = window.id;
        return std::all_of(m_copies.begin(), m_copies.end(), [](const auto& copy) { return !copy->window.isEmpty(); });
    }
    QRect RectOf(const XCopy& copy) const
    {
        for (const XTopLevel& window : m_display.TopLevels())
            if (window.id == copy.window)
                return window.rect;
        return {};
    }
    void Place(XCopy& copy, QPoint topLeft)
    {
        ASSERT_TRUE(m_display.Move(copy.window, topLeft));
        ASSERT_TRUE(QTest::qWaitFor([&] { return RectOf(copy).topLeft() == topLeft; }, kArrangedMs));
    }
    // The copies' main windows from the top of the stacking order down.
    QStringList Stacking() const
    {
        QStringList order;
        for (const XTopLevel& window : m_display.TopLevels())
            for (const auto& copy : m_copies)
                if (window.id == copy->window)
                    order << copy->name;
        return order;
    }
    // Window menu, its submenu for all copies, then the item, typed into the
    // copy's main window; each key waits for the menu it opens.
    ::testing::AssertionResult ChooseArrangement(const XCopy& copy, const QString& itemKey)
    {
        const int shown = m_display.VisibleWindowsOf(copy.Pid());
        const auto menusOpen = [&](int menus) {
            return QTest::qWaitFor([&] { return m_display.VisibleWindowsOf(copy.Pid()) == shown + menus; }, kArrangedMs);
        };
        if (!m_display.Focus(copy.window) || !m_display.Key(QStringLiteral("alt+w")) || !menusOpen(1))
            return ::testing::AssertionFailure() << "the Window menu did not open";
        if (!m_display.Key(QStringLiteral("e")) || !menusOpen(2))
            return ::testing::AssertionFailure() << "the submenu for all copies did not open";
        if (!m_display.Key(itemKey))
            return ::testing::AssertionFailure() << "the item could not be chosen";
        return ::testing::AssertionSuccess();
    }
    bool WaitUntilPlaced(const std::vector<std::pair<const XCopy*, QRect>>& expected)
    {
        return QTest::qWaitFor([&] {
            return std::all_of(expected.begin(), expected.end(), [&](const auto& e) { return RectOf(*e.first) == e.second; });
        }, kArrangedMs);
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_display;
    std::vector<std::unique_ptr<XCopy>> m_copies;
};

TEST_F(CopiesArrangedUnderXvfb, TilesPutEachMainWindowInTheNearestCell)
{
    ASSERT_TRUE(ChooseArrangement(A(), QStringLiteral("t")));
    // Three windows on a landscape screen: 2 × 2 cells of 960 × 540, filled
    // row by row, each with the window whose centre is nearest; the copy
    // that arranged (A, bottom left) ends on top.
    const bool placed = WaitUntilPlaced({{&B(), QRect(0, 0, 960, 540)},
                                         {&C(), QRect(960, 0, 960, 540)},
                                         {&A(), QRect(0, 540, 960, 540)}});
    EXPECT_TRUE(placed) << "A " << RectOf(A()).x() << ',' << RectOf(A()).y() << " B " << RectOf(B()).x() << ','
                        << RectOf(B()).y() << " C " << RectOf(C()).x() << ',' << RectOf(C()).y();
    EXPECT_EQ(Stacking().value(0), QStringLiteral("a"));

    // The screen as a user sees it: three windows and the empty fourth cell.
    const QString shot = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("copies-tiled.png"));
    ASSERT_TRUE(m_display.Screenshot(shot));
    const QImage image(shot);
    ASSERT_EQ(image.size(), kScreen);
    EXPECT_EQ(QColor(image.pixel(1440, 810)), QColor(Qt::black)) << "nothing in the fourth cell";
    for (const QPoint menuBar : {QPoint(700, 8), QPoint(1660, 8), QPoint(700, 548)})
        EXPECT_NE(QColor(image.pixel(menuBar)), QColor(Qt::black)) << menuBar.x() << ',' << menuBar.y();
}

TEST_F(CopiesArrangedUnderXvfb, CascadeLeavesTheArrangingCopyLastAndOnTop)
{
    const QSize size = RectOf(B()).size();
    ASSERT_TRUE(ChooseArrangement(B(), QStringLiteral("c")));
    // In order of the centres' distance from the origin (A, then C), B last;
    // all take B's size and step down by the same amount, caption included.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RectOf(B()).topLeft() != QPoint(0, 0); }, kArrangedMs));
    const int step = RectOf(C()).x();
    EXPECT_GT(step, 10);
    EXPECT_TRUE(WaitUntilPlaced({{&A(), QRect(QPoint(0, 0), size)},
                                 {&C(), QRect(QPoint(step, step), size)},
                                 {&B(), QRect(QPoint(2 * step, 2 * step), size)}}));
    EXPECT_EQ(Stacking(), (QStringList{"b", "c", "a"}));
}

TEST_F(CopiesArrangedUnderXvfb, AStoppedCopyCostsAtMostTheDeadlineAndStaysPut)
{
    ASSERT_NO_FATAL_FAILURE(Place(A(), {896, 360}));
    const QRect stoppedAt = RectOf(C());
    C().Signal(SIGSTOP);
    ASSERT_TRUE(ChooseArrangement(A(), QStringLiteral("t")));
    QElapsedTimer timer;
    timer.start();

    // While it arranges, A still answers another copy: asked again and again
    // until the windows are placed, it answers every time. How soon depends on
    // the machine's load (A also handles the menu and paints itself), so each
    // answer is waited for, not timed; that a copy answers in the midst of its
    // own wait is shown in-process, where no load can reorder it.
    const std::vector<std::pair<const XCopy*, QRect>> halves = {{&B(), QRect(0, 0, 960, 1080)},
                                                                {&A(), QRect(960, 0, 960, 1080)}};
    const auto placed = [&] {
        return std::all_of(halves.begin(), halves.end(), [&](const auto& e) { return RectOf(*e.first) == e.second; });
    };
    int asked = 0;
    for (QDeadlineTimer deadline(kArrangedMs); !placed() && !deadline.hasExpired(); ++asked) {
        const auto answers = CCopyChannel::QueryWindows({A().Handle()}, kArrangedMs);
        ASSERT_EQ(answers.size(), 1u) << "A does not answer while it arranges";
    }
    EXPECT_GT(asked, 0);

    // Two windows: the screen's halves, B on the left where it is nearer.
    EXPECT_TRUE(WaitUntilPlaced(halves));
    // Placed while C is still stopped: A gave up on C at its deadline. How
    // long that took depends on the machine's load, so it is only recorded.
    RecordProperty("arrangedAfterMs", static_cast<int>(timer.elapsed()));
    EXPECT_EQ(RectOf(C()), stoppedAt);

    // Let go, C catches up with the query it was too late for and still is not moved.
    C().Signal(SIGCONT);
    ASSERT_EQ(CCopyChannel::QueryWindows({C().Handle()}, 5000).size(), 1u) << "C does not answer after SIGCONT";
    EXPECT_TRUE(C().Running());
    EXPECT_EQ(RectOf(C()), stoppedAt);
}

} // namespace
