// Real running copies of the program: start-up and a clean exit, handing a
// file over to the copy that has it open, records of killed copies, waiting
// for a process at start-up, "Exit all", and copies that follow the character
// shown in another. Every process is ended when a test finishes, and every
// wait has a deadline.

#include "app/AppCommandIds.h"
#include "app/CopyChannel.h"
#include "app/RunningCopyRecord.h"
#include "app/SelectSynchroDlg.h"
#include "app/SyncChoice.h"
#include "platform/DocumentShell.h"
#include "platform/ModalRunner.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"
#include "platform/CmdTarget.h"
#include "platform/CodeConversion.h"
#include "platform/CopyEntryNames.h"
#include "platform/FileNameBytes.h"
#include "platform/FileSystemIdentity.h"
#include "platform/TempFiles.h"

#include "common/CheckingLocale.h"
#include "common/FreeTypeOutline.h"
#include "common/LargeNotoFont.h"
#include "common/MainWindowFixture.h"
#include "common/PlantedSibling.h"
#include "common/SameSizeFontInPlace.h"
#include "common/ScopedEnvironment.h"
#include "common/TestSupport.h"
#include "common/TestTimeLimit.h"
#include "common/UnwrittenFifo.h"
#include "FileDialogOnDisplay.h"
#include "PrivateXDisplay.h"
#include "RunningCopyLeftovers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocalServer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <linux/capability.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Generous: on a machine busy with builds a copy takes many times its quiet
// start-up. Every step waits for the state that proves it, so a quiet
// machine never waits this long.
constexpr int kStartMs = 90000;
constexpr int kEndMs = 60000;
// One try of a step that keys or a click may have missed (a window not yet
// ready for input); the step is tried again until its own deadline.
constexpr int kTryMs = 10000;

// Waits, answering other copies meanwhile, until the condition holds; a
// failure names what was waited for.
::testing::AssertionResult waitUntil(const std::function<bool()>& condition, int timeoutMs,
                                     const char* what = "the condition")
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(30);
    }
    return ::testing::AssertionSuccess();
}

std::optional<RunningCopy> copyOf(qint64 pid)
{
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        if (copy.info.mainWindow == static_cast<uint32_t>(pid))
            return copy;
    return std::nullopt;
}

// The process holds a process handle (pidfd) on the other: it waits for it.
bool HoldsProcessHandle(qint64 holder, qint64 process)
{
    const QDir fds(QStringLiteral("/proc/%1/fdinfo").arg(holder));
    const QByteArray line = "Pid:\t" + QByteArray::number(process) + '\n';
    for (const QString& fd : fds.entryList(QDir::Files)) {
        QFile info(fds.filePath(fd));
        if (info.open(QIODevice::ReadOnly) && info.readAll().contains(line))
            return true;
    }
    return false;
}

// The process reads the font from a private copy: no descriptor of it names
// the font file any more, and one names a deleted file in the temporary
// folder.
bool ReadsAPrivateCopyOf(qint64 process, const QString& font)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process));
    const QString temporary = QDir::tempPath() + u'/';
    bool copy = false;
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target == QFileInfo(font).canonicalFilePath())
            return false;
        copy = copy || (target.startsWith(temporary) && target.endsWith(QStringLiteral(" (deleted)")));
    }
    return copy;
}

// Keeps this copy answering other copies for a while.
void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The folder under which the copies of the running test keep their settings,
// as a user's copies share theirs; empty for the test program's own.
QString g_copiesConfigHome;
// Whether the copies started meanwhile are held back by folders' modes as
// any user is, root too: root passes every folder whatever its mode.
bool g_copiesBoundByFolderModes = false;

// One process of the program, ended (at worst killed) when it goes. Offscreen,
// or on the X display named; with a limit on the size of the files it writes.
class KivrelProcess {
public:
    // With `holdPipe`, the copy waits right after it has opened its font file
    // until the test has opened that named pipe for writing and closed it.
    explicit KivrelProcess(const QStringList& arguments, const QString& display = QString(),
                           rlim_t fileSizeLimit = RLIM_INFINITY, const QString& holdPipe = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!holdPipe.isEmpty())
            environment.insert(QStringLiteral("KIVREL_TEST_HOLD_AFTER_OPEN"), holdPipe);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(display.isEmpty() ? "offscreen" : "xcb"));
        if (!g_copiesConfigHome.isEmpty())
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), g_copiesConfigHome);
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([fileSizeLimit, bound = g_copiesBoundByFolderModes] {
            if (fileSizeLimit != RLIM_INFINITY) {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            // Root's program gets none of the powers left out of the bound set.
            if (bound) {
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
                ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            }
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel")), arguments);
    }
    // Offscreen or on the X display named, in that locale alone (the C
    // locale is the one a service or CI without LANG runs in), with one
    // argument given as bytes, as a shell passes a name that is not UTF-8
    // (QProcess would write U+FFFD's bytes for it). The argument holds no per
    // cent sign or backslash: printf reads it as its format, with the bytes
    // from 0x80 on written in octal.
    KivrelProcess(const QByteArray& byteArgument, const char* locale, const QString& display = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") || name.startsWith(QLatin1String("LC_")))
                environment.remove(name);
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(display.isEmpty() ? "offscreen" : "xcb"));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!g_copiesConfigHome.isEmpty())
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), g_copiesConfigHome);
        m_process.setProcessEnvironment(environment);
        QString octal;
        for (const char byte : byteArgument)
            octal += uint8_t(byte) < 0x80 ? QString(QLatin1Char(byte)) : QStringLiteral("\\%1").arg(uint(uint8_t(byte)), 3, 8);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf \"$1\")\""),
                         QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel")), octal});
    }
    ~KivrelProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool started() { return m_process.waitForStarted(kStartMs); }
    // The title the copy answers a window query with; empty while it does not answer.
    QString answeredTitle() const
    {
        const auto answers = CCopyChannel::QueryWindows({uint32_t(m_pid())}, 2000);
        return answers.size() == 1 ? answers.front().second.title : QString();
    }
    qint64 pid() const { return m_process.processId(); }
    // The copy has published its main window: it is up and reachable.
    ::testing::AssertionResult waitUntilRunning()
    {
        return waitUntil([this] { return copyOf(m_pid()).has_value(); }, kStartMs, "the copy's published main window");
    }
    // QProcess answers false when the copy had already ended, which it may
    // have while the test's own waits handled events (a message closed, a
    // window gone): an ended copy has exited.
    bool waitForExit() { return !running() || m_process.waitForFinished(kEndMs); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Waits that long for the copy to end; true once it has.
    bool endsWithin(int ms) { return !running() || m_process.waitForFinished(ms); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(kEndMs);
    }

private:
    qint64 m_pid() const { return m_process.processId(); }
    QProcess m_process;
};

// Whether the copy choice's picture shows a ticked box: its check boxes
// stand in the first 30 pixels from its left, before the copies' names; the
// list is painted white there, and only a tick is drawn near black.
bool ShowsATick(const QImage& choice)
{
    bool painted = false;
    bool tick = false;
    for (int y = 0; y < choice.height() / 2; ++y) {
        for (int x = 0; x < std::min(30, choice.width()); ++x) {
            const int grey = qGray(choice.pixel(x, y));
            painted = painted || grey >= 250;
            tick = tick || grey < 64;
        }
    }
    return painted && tick;
}

// The copy with that process id chooses, through its menu and dialog as its
// user would, to follow every other running copy: 表示 > 他のKivrelを同期する,
// 全て選択, OK.
::testing::AssertionResult FollowEveryOtherCopy(const PrivateXDisplay& display, qint64 pid)
{
    const QString dialogName = QStringLiteral(" --onlyvisible --name 同期するKivrelの選択");
    const auto window = display.Xdotool(QStringLiteral("search --sync --onlyvisible --pid %1").arg(pid), kStartMs);
    if (!window)
        return ::testing::AssertionFailure() << "the copy's main window did not appear";
    // Keys typed before the window takes them are lost: the menu keys are
    // typed again (after closing whatever menu they opened) until the choice
    // opens. The item's key waits for its menu to show.
    std::optional<QString> dialog;
    for (QDeadlineTimer deadline(kStartMs); !dialog && !deadline.hasExpired();) {
        if (display.KeysThroughMenus(*window, pid, {QStringLiteral("alt+v"), QStringLiteral("q")}, kTryMs))
            dialog = display.Xdotool(QStringLiteral("search --sync") + dialogName, kTryMs);
        if (!dialog)
            display.Xdotool(QStringLiteral("key Escape Escape"));
    }
    if (!dialog)
        return ::testing::AssertionFailure() << "waited " << kStartMs << " ms for the choice to open";
    // 全て選択's key clicks it only after the button has shown pressed (a
    // timer later), so OK waits until the ticks show.
    const auto ticked = [&] { return ShowsATick(display.Picture(*dialog)); };
    for (QDeadlineTimer deadline(kStartMs); !ticked() && !deadline.hasExpired();) {
        if (!display.Xdotool(QStringLiteral("windowfocus --sync %1 key alt+a").arg(*dialog)))
            return ::testing::AssertionFailure() << "the dialog keys could not be typed";
        waitUntil(ticked, kTryMs);
    }
    if (!ticked())
        return ::testing::AssertionFailure() << "waited " << kStartMs << " ms for 全て選択 to tick the copies";
    const auto dialogOpen = [&] { return display.Xdotool(QStringLiteral("search") + dialogName).has_value(); };
    for (QDeadlineTimer deadline(kStartMs); dialogOpen() && !deadline.hasExpired();) {
        if (!display.Xdotool(QStringLiteral("windowfocus --sync %1 key Return").arg(*dialog)))
            return ::testing::AssertionFailure() << "the dialog keys could not be typed";
        waitUntil([&] { return !dialogOpen(); }, kTryMs);
    }
    return waitUntil([&] { return !dialogOpen(); }, kEndMs, "the choice to close");
}

// Whether the main window's title shows an unsaved edit: "*" before it.
bool TitleShowsAnEdit(const PrivateXDisplay& display, const QString& window)
{
    const auto title = display.Xdotool(QStringLiteral("getwindowname %1").arg(window));
    return title && title->startsWith(u'*');
}

// A click on the top left corner of the square of あ (the glyph shown, in the
// window's first place on a screen of 1280 × 1024) selects that point; the
// arrow key moves it. Whether the click found a window ready for it shows
// only in the edit, so the click and the key are tried again until it shows.
::testing::AssertionResult MoveAPointOfTheShownGlyph(const PrivateXDisplay& display, const QString& window)
{
    const auto edited = [&] { return TitleShowsAnEdit(display, window); };
    for (QDeadlineTimer deadline(kStartMs); !edited() && !deadline.hasExpired();) {
        if (!display.Xdotool(
                QStringLiteral("windowfocus --sync %1 mousemove --window %1 244 245 click 1 key Right").arg(window)))
            return ::testing::AssertionFailure() << "the click and the key could not be sent";
        waitUntil(edited, kTryMs);
    }
    return waitUntil(edited, kEndMs, "the edit (\"*\" before the main window's title)");
}

class RunningCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel"))))
            FAIL() << "the program is not built";
        ASSERT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
        // Settings of their own, new for each test: the reset between tests
        // empties only the test program's folder, and a window placement an
        // earlier test's copy stored moves what the next one clicks.
        g_copiesConfigHome = m_dir.filePath(QStringLiteral("config"));
        // A real CFF font, so that the copies open it as users' fonts are opened.
        const QString font = m_dir.filePath(QStringLiteral("Font.otf"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), font));
        m_font = CRunningCopyRecord::CanonicalPath(font);
    }
    void TearDown() override
    {
        g_copiesConfigHome.clear();
        CRunningCopyRecord::ListCopies(); // removes records of killed copies
        EXPECT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
    }
    QTemporaryDir m_dir;
    QString m_font;
};

TEST_F(RunningCopies, StartsAndQuitsCleanlyOnTheExitCommand)
{
    KivrelProcess copy({});
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(copy.waitUntilRunning());
    EXPECT_TRUE(copyOf(copy.pid())->info.path.isEmpty()) << "no file named, none open";
    ASSERT_TRUE(CCopyChannel::Send(static_cast<uint32_t>(copy.pid()), {WM_COMMAND, ID_APP_EXIT, 0}));
    ASSERT_TRUE(copy.waitForExit());
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_TRUE(RunningCopyLeftovers().isEmpty()) << "record and socket removed";
}

TEST_F(RunningCopies, ASecondCopyHandsTheOpenFileToTheFirst)
{
    KivrelProcess first({m_font});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(m_font) != 0; }, kStartMs,
                          "the copy's record of the font"));
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(m_font), static_cast<uint32_t>(first.pid()));

    // Named another way, it is still the same file.
    KivrelProcess second({m_dir.filePath(QStringLiteral("./Font.otf"))});
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.waitForExit()) << "the second copy ends after handing over";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(first.running());
    EXPECT_EQ(CRunningCopyRecord::ListCopies().size(), 1u);
}

TEST_F(RunningCopies, AKilledCopysRecordIsNoLongerFound)
{
    KivrelProcess first({m_font});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(m_font) != 0; }, kStartMs,
                          "the copy's record of the font"));
    first.kill();
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(m_font), 0u);
    EXPECT_TRUE(RunningCopyLeftovers().isEmpty());

    // A copy started afterwards opens the file itself.
    KivrelProcess next({m_font});
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(m_font) != 0; }, kStartMs,
                          "the copy's record of the font"));
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(m_font), static_cast<uint32_t>(next.pid()));
}

// A font named on the command line by bytes that are not UTF-8 (a folder
// named in code page 932, 書体) opens, in the C locale as in a UTF-8 one:
// the copy's record names the file by its bytes and its title names the
// folder readably.
TEST_F(RunningCopies, AFontInAFolderNamedWithBytesOpensFromTheCommandLine)
{
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/\x8F\x91\x91\xCC";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray font = folder + "/kana.otf";
    const auto removeFolder = qScopeGuard([&] { RemoveBytesTree(folder); });
    ASSERT_TRUE(WriteBytesPath(font, ReadWholeFile(m_font)));
    const QString path = FileNameFromBytes(font);
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        KivrelProcess copy(font, locale);
        ASSERT_TRUE(copy.started());
        ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(path) != 0; }, kStartMs,
                              "the copy's record of the font"));
        EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(path), static_cast<uint32_t>(copy.pid()));
        EXPECT_TRUE(copy.answeredTitle().endsWith(QString::fromUtf8("/書体/kana.otf] - Kivrel")))
            << copy.answeredTitle().toStdString();
        ASSERT_TRUE(CCopyChannel::Send(static_cast<uint32_t>(copy.pid()), {WM_COMMAND, ID_APP_EXIT, 0}));
        ASSERT_TRUE(copy.waitForExit());
        EXPECT_EQ(copy.exitCode(), 0);
    }
}

namespace {

// Whether fontconfig, as any other program of the user runs it, lists the file.
bool FontConfigLists(const QString& path)
{
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("file")});
    if (!list.waitForFinished(60000))
        return false;
    return QString::fromUtf8(list.readAllStandardOutput()).contains(path);
}

} // namespace

// A copy that was killed with a font temporarily installed leaves it in the
// user's font folder, where every program finds it; the next copy to start
// removes it. A link put in that folder under a dead copy's name leads the
// start nowhere: the user's documents it points to stay, all three levels.
TEST_F(RunningCopies, TemporaryFontsOfAKilledCopyAreRemovedAtStartUp)
{
    const QString orphan = TempFontFolder() + QStringLiteral("/copy-4000003/TempKILLED.otf");
    QDir().mkpath(QFileInfo(orphan).absolutePath());
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("aj1-small.otf")), orphan));
    ASSERT_TRUE(FontConfigLists(orphan)) << "the planted font is not installed as a leftover would be";
    const QString documents = m_dir.filePath(QStringLiteral("Documents"));
    const QStringList tree = {documents + QStringLiteral("/TempLETTER.otf"), documents + QStringLiteral("/a/note.txt"),
                              documents + QStringLiteral("/a/b/plan.txt")};
    for (const QString& path : tree) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    ASSERT_TRUE(QFile::link(documents, TempFontFolder() + QStringLiteral("/copy-4000004")));

    KivrelProcess copy({});
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(copy.waitUntilRunning());
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_FALSE(FontConfigLists(orphan));
    for (const QString& path : tree)
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
}

TEST_F(RunningCopies, WaitTerminateStartsOnlyAfterThatProcessEnded)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted(kStartMs));
    // Lower case, and with a file after it: the id is waited for, the file not opened.
    KivrelProcess copy({QStringLiteral("/waitterminate"), QString::number(sleeper.processId()), m_font});
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(waitUntil([&] { return HoldsProcessHandle(copy.pid(), sleeper.processId()); }, kStartMs,
                          "a process handle on the process waited for"))
        << "the copy waits on the process";
    EXPECT_FALSE(copyOf(copy.pid())) << "still waiting";
    sleeper.kill();
    ASSERT_TRUE(sleeper.waitForFinished(kEndMs));
    ASSERT_TRUE(copy.waitUntilRunning());
    EXPECT_TRUE(copyOf(copy.pid())->info.path.isEmpty());
    ASSERT_TRUE(CCopyChannel::Send(static_cast<uint32_t>(copy.pid()), {WM_COMMAND, ID_APP_EXIT, 0}));
    ASSERT_TRUE(copy.waitForExit());
}

TEST_F(RunningCopies, ExitAllReachesEveryRunningCopy)
{
    KivrelProcess first({});
    KivrelProcess second({});
    ASSERT_TRUE(first.started() && second.started());
    ASSERT_TRUE(first.waitUntilRunning() && second.waitUntilRunning());
    EXPECT_EQ(CCopyChannel::SendToAllCopies({WM_COMMAND, ID_APP_EXIT, 0}, 0), 2);
    EXPECT_TRUE(first.waitForExit());
    EXPECT_TRUE(second.waitForExit());
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
}

// The signals that end a copy: a session or a script ending it (SIGTERM)
// and a closed terminal or an ending session (SIGHUP).
class TerminationSignals : public RunningCopies, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, TerminationSignals, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGHUP ? "SIGHUP" : "SIGTERM");
                         });

// A termination signal ends a copy as its exit command does: a font with
// unsaved changes is asked about first. Cancel keeps the copy and its change;
// on the next signal Yes saves the font and the copy ends normally.
TEST_P(TerminationSignals, ATerminationSignalAsksAboutUnsavedChangesFirst)
{
    if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(u", ").toStdString();
    PrivateXDisplay display;
    ASSERT_TRUE(display.Start(QSize(1280, 1024)));
    const QString font = m_dir.filePath(QStringLiteral("Small.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
    QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = ReadWholeFile(font);
    KivrelProcess copy({font}, display.Name());
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(copy.waitUntilRunning());
    const auto window =
        display.Xdotool(QStringLiteral("search --sync --onlyvisible --pid %1").arg(copy.pid()), kStartMs);
    ASSERT_TRUE(window) << "the copy's main window did not appear";
    ASSERT_TRUE(MoveAPointOfTheShownGlyph(display, *window));

    const QString question = QStringLiteral("search --sync --onlyvisible --name ^Kivrel$");
    const auto terminate = [&] { ::kill(static_cast<pid_t>(copy.pid()), GetParam()); };
    terminate();
    const auto asked = display.Xdotool(question, kEndMs);
    ASSERT_TRUE(asked) << "no question about the unsaved font";
    ASSERT_TRUE(display.Xdotool(QStringLiteral("windowfocus --sync %1 key Escape").arg(*asked)));
    ASSERT_TRUE(waitUntil([&] { return !display.Xdotool(QStringLiteral("search --onlyvisible --name ^Kivrel$")); },
                          kEndMs, "the question to close"));
    EXPECT_TRUE(TitleShowsAnEdit(display, *window)) << "Cancel keeps the change";
    EXPECT_EQ(ReadWholeFile(font), original);

    terminate();
    const auto askedAgain = display.Xdotool(question, kEndMs);
    ASSERT_TRUE(askedAgain) << "the copy did not keep its change";
    ASSERT_TRUE(display.Xdotool(QStringLiteral("windowfocus --sync %1 key Return").arg(*askedAgain)));
    ASSERT_TRUE(copy.waitForExit());
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_NE(ReadWholeFile(font), original) << "Yes saves the font";
    EXPECT_TRUE(RunningCopyLeftovers().isEmpty());
}

// A copy on a private X display, for the tests of signals and limits.
class CopiesOnADisplay : public RunningCopies {
protected:
    void SetUp() override
    {
        RunningCopies::SetUp();
        if (const QStringList missing = PrivateXDisplay::MissingTools(); !missing.isEmpty())
            GTEST_SKIP() << "needs " << missing.join(u", ").toStdString();
        ASSERT_TRUE(m_display.Start(QSize(1280, 1024))) << "Xvfb did not start";
    }
    // The visible window of that name (an anchored pattern), once it shows.
    std::optional<QString> WaitForWindow(const QString& name) const
    {
        return m_display.Xdotool(QStringLiteral("search --sync --onlyvisible --name %1").arg(name), 2 * kStartMs);
    }
    // SIGTERM; true when the copy then ended normally with status 0.
    ::testing::AssertionResult TerminateAndExpectACleanEnd(KivrelProcess& copy)
    {
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ::kill(static_cast<pid_t>(copy.pid()), SIGTERM);
        if (!copy.waitForExit())
            return ::testing::AssertionFailure() << "the copy is still running";
        RecordProperty("milliseconds_from_signal_to_exit", int(sinceSignal.elapsed()));
        if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
            return ::testing::AssertionFailure() << "the copy ended with status " << copy.exitCode();
        return ::testing::AssertionSuccess();
    }
    // A new writable copy of the small font in the test's folder.
    QString FreshSmallFont() const
    {
        const QString font = m_dir.filePath(QStringLiteral("Small.otf"));
        QFile::remove(font);
        EXPECT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
        QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner);
        return font;
    }
    // The copy's main window once it shows the small font with あ edited
    // (a point moved); nothing, after a failure saying why, otherwise.
    std::optional<QString> WindowWithAnEdit(KivrelProcess& copy) const
    {
        EXPECT_TRUE(copy.started());
        const auto window = WaitForWindow(QStringLiteral("^キブレル試験小"));
        if (!window) {
            ADD_FAILURE() << "the font did not open";
            return std::nullopt;
        }
        const ::testing::AssertionResult edited = MoveAPointOfTheShownGlyph(m_display, *window);
        EXPECT_TRUE(edited);
        return edited ? window : std::nullopt;
    }
    // ファイル > 名前を付けて保存 in the copy's main window, the path typed over
    // the name the dialog offers; true once the title names the saved file.
    ::testing::AssertionResult SaveAsThroughTheFileMenu(const QString& window, qint64 pid, const QString& target) const
    {
        if (!m_display.KeysThroughMenus(window, pid, {QStringLiteral("alt+f"), QStringLiteral("a")}, kStartMs))
            return ::testing::AssertionFailure() << "the file menu did not open";
        const auto chooser = WaitForWindow(QStringLiteral("^名前を付けて保存$"));
        if (!chooser)
            return ::testing::AssertionFailure() << "no file dialog";
        const ::testing::AssertionResult entered =
            EnterPathInFileDialog(m_display, *chooser, QStringLiteral("^名前を付けて保存$"), target, kStartMs);
        if (!entered)
            return entered;
        const QString savedTitle = QStringLiteral("[%1] - Kivrel").arg(target);
        return waitUntil(
            [&] {
                const auto title = m_display.Xdotool(QStringLiteral("getwindowname %1").arg(window));
                return title && title->endsWith(savedTitle) && !title->startsWith(u'*');
            },
            kStartMs, "the title naming the saved file");
    }
    // Return on the message box; true once it has closed.
    ::testing::AssertionResult CloseTheMessage(const QString& message) const
    {
        if (!m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key Return").arg(message)))
            return ::testing::AssertionFailure() << "the key could not be sent";
        return waitUntil([&] { return !m_display.Xdotool(QStringLiteral("search --onlyvisible --name ^Kivrel$")); },
                         kEndMs, "the message to close");
    }
    // SIGTERM to a copy with an unsaved change: it asks about it, and いいえ(N)
    // ends it without saving, with status 0.
    ::testing::AssertionResult TerminateWithoutSaving(KivrelProcess& copy) const
    {
        ::kill(static_cast<pid_t>(copy.pid()), SIGTERM);
        const auto question = WaitForWindow(QStringLiteral("^Kivrel$"));
        if (!question)
            return ::testing::AssertionFailure() << "the copy did not keep its change";
        if (!m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key alt+n").arg(*question)))
            return ::testing::AssertionFailure() << "the key could not be sent";
        if (!copy.waitForExit())
            return ::testing::AssertionFailure() << "the copy is still running";
        if (copy.exitCode() != 0)
            return ::testing::AssertionFailure() << "the copy ended with status " << copy.exitCode();
        return ::testing::AssertionSuccess();
    }
    PrivateXDisplay m_display;
};

// The start-up asks which face of a collection to open before the main loop
// runs: the signal ends that question as Cancel and the copy at once.
TEST_F(CopiesOnADisplay, ATerminationSignalDuringTheStartUpFaceChoiceEndsTheCopy)
{
    const QString collection = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    if (!QFile::exists(collection))
        GTEST_SKIP() << "needs fonts-noto-cjk";
    KivrelProcess copy({collection}, m_display.Name());
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(WaitForWindow(QStringLiteral("^フォントの指定$"))) << "the face choice did not open";
    EXPECT_TRUE(TerminateAndExpectACleanEnd(copy));
    EXPECT_FALSE(QFileInfo::exists(QDir(TempFontFolder()).filePath(QFile::decodeName(CopyEntryName(copy.pid())))));
}

// A command waits in its refusal box (a picture too fine to trace) with the
// bitmap document on the stack: the box ends and the copy after it.
TEST_F(CopiesOnADisplay, ATerminationSignalWhileATraceIsRefusedEndsTheCopy)
{
    const QString picture = m_dir.filePath(QStringLiteral("Fine.png"));
    ASSERT_TRUE(QFile::copy(FixturePath("checker-8192.png"), picture));
    const QString font = m_dir.filePath(QStringLiteral("Small.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
    KivrelProcess copy({font}, m_display.Name());
    ASSERT_TRUE(copy.started());
    const auto window = WaitForWindow(QStringLiteral("^キブレル試験小"));
    ASSERT_TRUE(window) << "the font did not open";
    // ファイル > インポート > ビットマップファイル, each key once the menu
    // the one before opened shows; the picture's path typed into the file
    // dialog.
    ASSERT_TRUE(m_display.KeysThroughMenus(*window, copy.pid(), {QStringLiteral("alt+f"), QStringLiteral("i"),
                                                                 QStringLiteral("b")}, kStartMs))
        << "the import menus did not open";
    const auto chooser = WaitForWindow(QStringLiteral("^開く$"));
    ASSERT_TRUE(chooser) << "no file dialog";
    ASSERT_TRUE(EnterPathInFileDialog(m_display, *chooser, QStringLiteral("^開く$"), picture, kStartMs));
    // 輪郭ﾄﾚｰｽ on the bitmap window's bar, where it opens on this screen with
    // the windows of their first size (the copy's settings folder is new).
    // A click that came before the picture was read is lost, so the button
    // is clicked again, but only after a whole try without the refusal, and
    // never while the refusal shows: a click may land on its box.
    const auto refusalShown = [&] {
        return m_display.Xdotool(QStringLiteral("search --onlyvisible --name ^Kivrel$")).has_value();
    };
    for (QDeadlineTimer deadline(2 * kStartMs); !refusalShown() && !deadline.hasExpired();) {
        m_display.Xdotool(QStringLiteral("mousemove --window %1 566 277 click 1").arg(*window));
        waitUntil(refusalShown, kTryMs);
    }
    ASSERT_TRUE(refusalShown()) << "the trace was not refused";
    EXPECT_TRUE(TerminateAndExpectACleanEnd(copy));
}

// A named pipe given as the font to open: nothing ever writes to it, so a
// copy waiting in open() would show neither a window nor a message. The
// copy refuses it with a message while the pipe still has no writer, and
// ends once the message is closed, as for any font it cannot open.
TEST_F(CopiesOnADisplay, ANamedPipeOnTheCommandLineIsRefusedWithAMessage)
{
    UnwrittenFifo fifo(m_dir.filePath(QStringLiteral("Pipe.otf")), std::chrono::seconds(kStartMs / 1000));
    ASSERT_TRUE(fifo.Made());
    KivrelProcess copy({fifo.Path()}, m_display.Name());
    ASSERT_TRUE(copy.started());
    QElapsedTimer sinceStart;
    sinceStart.start();
    const auto message = WaitForWindow(QStringLiteral("^Kivrel$"));
    ASSERT_TRUE(message) << "no message about the pipe";
    EXPECT_FALSE(fifo.Released()) << "the copy waited in open() for a writer";
    RecordProperty("milliseconds_from_start_to_message", int(sinceStart.elapsed()));
    ASSERT_TRUE(CloseTheMessage(*message));
    EXPECT_TRUE(copy.waitForExit()) << "the copy is still running";
}

// A save under a file-size limit smaller than the new file fails as on a
// full disk: the message, no temporary file, the font on disk as it was, the
// change kept in the still running copy (the next signal asks about it).
TEST_F(CopiesOnADisplay, ASaveBeyondTheFileSizeLimitFailsWithItsMessageAndLosesNothing)
{
    const QString font = m_dir.filePath(QStringLiteral("Small.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
    QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = ReadWholeFile(font);
    KivrelProcess copy({font}, m_display.Name(), rlim_t(original.size() / 2));
    ASSERT_TRUE(copy.started());
    const auto window = WaitForWindow(QStringLiteral("^キブレル試験小"));
    ASSERT_TRUE(window) << "the font did not open";
    // A point of あ moved; once the title shows the edit, the window takes
    // keys, and Ctrl+S saves.
    ASSERT_TRUE(MoveAPointOfTheShownGlyph(m_display, *window));
    ASSERT_TRUE(m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)));
    const auto message = WaitForWindow(QStringLiteral("^Kivrel$"));
    ASSERT_TRUE(message) << "no message about the failed save";
    EXPECT_TRUE(copy.running());
    EXPECT_EQ(ReadWholeFile(font), original);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral(".Small.otf*")}, QDir::Files | QDir::Hidden).isEmpty())
        << "a temporary file is left";

    ASSERT_TRUE(CloseTheMessage(*message));
    EXPECT_TRUE(TerminateWithoutSaving(copy));
    EXPECT_EQ(ReadWholeFile(font), original);
}

// A test data script run by Debian's Python to its end; what it printed
// (standard output), or nothing when it failed.
std::optional<QByteArray> RunDataScript(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{TestDataPath(script)} + arguments);
    if (!python.waitForFinished(kStartMs) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << script.toStdString() << ": " << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return python.readAllStandardOutput();
}

// Puts another version of the small font under `path`, as another program's
// save does (a new file renamed into place): the same glyphs but い moved.
::testing::AssertionResult PutAnotherVersionAt(const QString& path, const QString& folder)
{
    const QString other = QDir(folder).filePath(QStringLiteral("other-version.otf"));
    if (!RunDataScript(QStringLiteral("shift_glyph.py"),
                       {FixturePath("aj1-small.otf"), other, QStringLiteral("U+3044"), QStringLiteral("40")}))
        return ::testing::AssertionFailure() << "the other version could not be made";
    if (!QFile::remove(path) || !QFile::rename(other, path))
        return ::testing::AssertionFailure() << "the other version could not be put in place";
    return ::testing::AssertionSuccess();
}

// The font file is removed, or replaced by another version, while a copy has
// it open with an edited あ: 名前を付けて保存 writes あ as edited and every
// other glyph as the copy read it, as fontTools draws them.
TEST_F(CopiesOnADisplay, SaveAsAfterTheFontFileWasRemovedOrReplacedWritesTheFontAsShown)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        const QString font = FreshSmallFont();
        KivrelProcess copy({font}, m_display.Name());
        const auto window = WindowWithAnEdit(copy);
        ASSERT_TRUE(window);
        if (replaced)
            ASSERT_TRUE(PutAnotherVersionAt(font, m_dir.path()));
        else
            ASSERT_TRUE(QFile::remove(font));

        const QString target = m_dir.filePath(replaced ? QStringLiteral("AfterReplace.otf")
                                                       : QStringLiteral("AfterRemove.otf"));
        ASSERT_TRUE(SaveAsThroughTheFileMenu(*window, copy.pid(), target));
        const auto changed = RunDataScript(QStringLiteral("changed_glyphs.py"), {FixturePath("aj1-small.otf"), target});
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->trimmed().toStdString(), "U+3042") << "only the edited あ differs";
        EXPECT_TRUE(TerminateAndExpectACleanEnd(copy));
    }
}

// The font file written over in place while a copy has it open with あ
// edited: overwritten with another font (cat other.otf > font.otf), or cut
// in the middle of its CFF and grown back with zeros to its old size and
// time (touch -r). 上書き保存 (Ctrl+S) is refused with its message and leaves
// the file as it is; 名前を付けて保存 writes the font as opened with the
// edit: ots-sanitize passes, every other glyph keeps its charstring byte for
// byte, and only あ draws differently.
TEST_F(CopiesOnADisplay, AFontWrittenOverInPlaceIsSavedAsOpenedWithItsEdit)
{
    const struct {
        const char* name;
        std::function<::testing::AssertionResult(const QString&)> writeOver;
    } cases[] = {
        {"overwritten with another font",
         [](const QString& font) {
             QFile file(font);
             const QByteArray other = ReadWholeFile(FixturePath("kana.otf"));
             return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(other) == other.size()
                 ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure() << "the font could not be written over";
         }},
        {"cut in the middle of its CFF, its size and time set back",
         [](const QString& font) { return CutInTableKeepingSizeAndTime(font, "CFF "); }},
    };
    const int hiragana = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf")).GlyphOf(0x3042);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString font = FreshSmallFont();
        KivrelProcess copy({font}, m_display.Name());
        const auto window = WindowWithAnEdit(copy);
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitUntil([&] { return ReadsAPrivateCopyOf(copy.pid(), font); }, kStartMs,
                              "the copy to read the font from a private copy"));
        ASSERT_TRUE(c.writeOver(font));
        const QByteArray writtenOver = ReadWholeFile(font);

        ASSERT_TRUE(m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)));
        const auto message = WaitForWindow(QStringLiteral("^Kivrel$"));
        ASSERT_TRUE(message) << "no message about the refused save";
        ASSERT_TRUE(CloseTheMessage(*message));
        EXPECT_EQ(ReadWholeFile(font), writtenOver);
        EXPECT_TRUE(TitleShowsAnEdit(m_display, *window)) << "the edit is kept";

        const QString target = m_dir.filePath(QStringLiteral("Saved%1.otf").arg(&c - cases));
        ASSERT_TRUE(SaveAsThroughTheFileMenu(*window, copy.pid(), target));
        QProcess compare;
        RunInCheckingLocale(compare);
        compare.start(QStringLiteral("/usr/bin/python3"),
                      {TestDataPath(QStringLiteral("compare_saved_font.py")), FixturePath("aj1-small.otf"), target,
                       QStringLiteral("--moved"), QString::number(hiragana), QStringLiteral("0")});
        ASSERT_TRUE(compare.waitForFinished(kStartMs));
        EXPECT_EQ(compare.exitCode(), 0) << compare.readAllStandardOutput().toStdString()
                                         << compare.readAllStandardError().toStdString();
        const auto changed = RunDataScript(QStringLiteral("changed_glyphs.py"), {FixturePath("aj1-small.otf"), target});
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->trimmed().toStdString(), "U+3042") << "only the edited あ differs";
        EXPECT_TRUE(TerminateAndExpectACleanEnd(copy));
    }
}

// Another version put in the font file's place: 上書き保存 (Ctrl+S) is
// refused with its message, the other version stays, and the copy keeps its
// edit.
TEST_F(CopiesOnADisplay, SaveOverAFontFileReplacedSinceTheOpenIsRefused)
{
    const QString font = FreshSmallFont();
    KivrelProcess copy({font}, m_display.Name());
    const auto window = WindowWithAnEdit(copy);
    ASSERT_TRUE(window);
    ASSERT_TRUE(PutAnotherVersionAt(font, m_dir.path()));
    const QByteArray otherVersion = ReadWholeFile(font);

    ASSERT_TRUE(m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)));
    const auto message = WaitForWindow(QStringLiteral("^Kivrel$"));
    ASSERT_TRUE(message) << "no message about the refused save";
    EXPECT_EQ(ReadWholeFile(font), otherVersion);
    ASSERT_TRUE(CloseTheMessage(*message));
    EXPECT_TRUE(TitleShowsAnEdit(m_display, *window)) << "the edit is kept";
    EXPECT_TRUE(TerminateWithoutSaving(copy));
    EXPECT_EQ(ReadWholeFile(font), otherVersion);
}

// Whether the process reads its font from a private copy holding `bytes`: a
// descriptor of a deleted file in the temporary folder, or of its file in
// memory, with those bytes.
bool HoldsAPrivateCopyOf(qint64 process, const QByteArray& bytes)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process));
    const QString temporary = QDir::tempPath() + u'/';
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const bool deletedTemporary = target.startsWith(temporary) && target.endsWith(QStringLiteral(" (deleted)"));
        if ((deletedTemporary || target.startsWith(QStringLiteral("/memfd:KV"))) && ReadWholeFile(fds.filePath(fd)) == bytes)
            return true;
    }
    return false;
}

// A named pipe the test holds a copy at: the copy, started with it, waits
// right after opening its font until the pipe's writer has come and gone.
class HoldAfterOpen {
public:
    explicit HoldAfterOpen(const QString& path) : m_path(path)
    {
        QFile::remove(path);
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    ~HoldAfterOpen()
    {
        Release();
        QFile::remove(m_path);
    }
    const QString& Path() const { return m_path; }
    bool Made() const { return m_made; }
    // True once the copy waits at the pipe: its reader is there.
    ::testing::AssertionResult WaitForTheCopy()
    {
        return waitUntil(
            [this] {
                m_writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return m_writer >= 0;
            },
            kStartMs, "the copy to hold its font file open");
    }
    // Lets the copy go on.
    void Release()
    {
        if (m_writer >= 0)
            ::close(m_writer);
        m_writer = -1;
    }

private:
    QString m_path;
    bool m_made = false;
    int m_writer = -1;
};

// The font file changed in place at the moment the copy has opened it and
// before it read a byte: cut to 0 bytes, or another font of the same size
// written over it with its times set back. The copy neither dies nor reads
// the new bytes: the private copy it reads is the font as opened, 上書き保存
// (Ctrl+S) is refused with its message and leaves the file as it is, and
// 名前を付けて保存 writes every glyph as opened with あ as edited.
TEST_F(CopiesOnADisplay, AFontFileChangedRightAfterTheOpenIsNeverTakenForTheOpenedFont)
{
    const struct {
        const char* name;
        std::function<::testing::AssertionResult(const QString&)> change;
    } cases[] = {
        {"cut to 0 bytes",
         [](const QString& font) {
             return QFile::resize(font, 0) ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "the font could not be cut";
         }},
        {"another font of the same size, its times set back",
         [](const QString& font) { return WriteSameSizeFontKeepingTimes(font); }},
    };
    const QByteArray opened = ReadWholeFile(FixturePath("aj1-small.otf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString font = FreshSmallFont();
        HoldAfterOpen hold(m_dir.filePath(QStringLiteral("hold")));
        ASSERT_TRUE(hold.Made());
        KivrelProcess copy({font}, m_display.Name(), RLIM_INFINITY, hold.Path());
        ASSERT_TRUE(copy.started());
        ASSERT_TRUE(hold.WaitForTheCopy());
        ASSERT_TRUE(c.change(font));
        const QByteArray changed = ReadWholeFile(font);
        hold.Release();

        const auto window = WindowWithAnEdit(copy);
        ASSERT_TRUE(window);
        EXPECT_TRUE(HoldsAPrivateCopyOf(copy.pid(), opened)) << "the private copy is not the font as opened";

        ASSERT_TRUE(m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)));
        const auto message = WaitForWindow(QStringLiteral("^Kivrel$"));
        ASSERT_TRUE(message) << "no message about the refused save";
        ASSERT_TRUE(CloseTheMessage(*message));
        EXPECT_EQ(ReadWholeFile(font), changed);
        EXPECT_TRUE(TitleShowsAnEdit(m_display, *window)) << "the edit is kept";

        const QString target = m_dir.filePath(QStringLiteral("Opened%1.otf").arg(&c - cases));
        ASSERT_TRUE(SaveAsThroughTheFileMenu(*window, copy.pid(), target));
        const auto differing = RunDataScript(QStringLiteral("changed_glyphs.py"), {FixturePath("aj1-small.otf"), target});
        ASSERT_TRUE(differing);
        EXPECT_EQ(differing->trimmed().toStdString(), "U+3042") << "only the edited あ differs";
        EXPECT_TRUE(TerminateAndExpectACleanEnd(copy));
    }
}

// Its mode set again (chmod to the same mode) after the copy has settled,
// the font file is as opened: an edit and 上書き保存 (Ctrl+S) save it. A new
// modification time (touch) is still refused, with its message.
TEST_F(CopiesOnADisplay, SavingOverAFontFileWhoseModeWasSetAgainSavesButATouchedOneIsRefused)
{
    const QString font = FreshSmallFont();
    KivrelProcess copy({font}, m_display.Name());
    const auto window = WindowWithAnEdit(copy);
    ASSERT_TRUE(window);
    const QByteArray name = QFile::encodeName(font);
    struct stat status {};
    ASSERT_EQ(::stat(name.constData(), &status), 0);
    ASSERT_EQ(::chmod(name.constData(), status.st_mode & 07777), 0);
    const QByteArray before = ReadWholeFile(font);

    ASSERT_TRUE(m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)));
    ASSERT_TRUE(waitUntil([&] { return !TitleShowsAnEdit(m_display, *window); }, kStartMs, "the save"));
    EXPECT_NE(ReadWholeFile(font), before);
    EXPECT_FALSE(m_display.Xdotool(QStringLiteral("search --onlyvisible --name ^Kivrel$"))) << "a message";

    ASSERT_TRUE(MoveAPointOfTheShownGlyph(m_display, *window));
    ASSERT_TRUE(TouchFile(font));
    const QByteArray touched = ReadWholeFile(font);
    ASSERT_TRUE(m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)));
    const auto message = WaitForWindow(QStringLiteral("^Kivrel$"));
    ASSERT_TRUE(message) << "no message about the refused save";
    ASSERT_TRUE(CloseTheMessage(*message));
    EXPECT_EQ(ReadWholeFile(font), touched);
    EXPECT_TRUE(TitleShowsAnEdit(m_display, *window)) << "the edit is kept";
    EXPECT_TRUE(TerminateWithoutSaving(copy));
}

namespace {

// The hidden new files of saves beside the font: ".<name>.XXXXXX", by the
// bytes of their names (the font's folder may be named in bytes that are
// not UTF-8).
QList<QByteArray> SaveTemporaryFilesBeside(const QString& font)
{
    const QByteArray path = FileNameToBytes(font);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray stem = '.' + path.mid(slash + 1) + '.';
    QList<QByteArray> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(path.left(slash).constData()), ::closedir);
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(stem) && name.size() == stem.size() + 6)
            found << name;
    }
    return found;
}

// The environment of a copy whose disk holds the flush of each save's new
// file (preload/HeldSaveFlush.c) until a byte comes through the pipe `gate`:
// the new file stays until then, so that a test that looks for it cannot
// miss it on a busy machine, where the whole save may pass between two looks.
class HeldSaveFlushes {
public:
    explicit HeldSaveFlushes(const QByteArray& gate)
        : m_preload("LD_PRELOAD", KIVREL_HELD_SAVE_FLUSH), m_gate("KIVREL_TEST_HELD_FLUSH", gate),
          m_sanitizer("ASAN_OPTIONS", SanitizerOptions())
    {
    }

private:
    // The address sanitizer, where the build has it, takes a library
    // preloaded before its own.
    static QByteArray SanitizerOptions()
    {
        const QByteArray options = qgetenv("ASAN_OPTIONS");
        return options + (options.isEmpty() ? "" : ":") + "verify_asan_link_order=0";
    }
    ScopedEnvironment m_preload;
    ScopedEnvironment m_gate;
    ScopedEnvironment m_sanitizer;
};

// Lets the held flush of the copy go on: true once the copy waiting at the
// gate has its byte.
::testing::AssertionResult ReleaseTheHeldFlush(const QByteArray& gate, KivrelProcess& copy)
{
    for (QDeadlineTimer deadline(kEndMs); !deadline.hasExpired();) {
        if (copy.endsWithin(10))
            return ::testing::AssertionFailure() << "the copy ended before its save was flushed";
        // Nobody at the gate yet (ENXIO): the save has not reached its flush.
        const int fd = ::open(gate.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool written = ::write(fd, "x", 1) == 1;
        ::close(fd);
        if (written)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the byte did not go through the gate";
    }
    return ::testing::AssertionFailure() << "the save never reached its flush";
}

} // namespace

// A copy that saves a large font on a private X display: its first font and
// what it held before the save.
class SavesOfALargeFont : public CopiesOnADisplay {
protected:
    void SetUp() override
    {
        CopiesOnADisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!QFile::exists(kNotoSansCjkCollection))
            GTEST_SKIP() << "needs fonts-noto-cjk";
        // A font of 65,535 glyphs made, opened by a copy and saved: on a
        // machine busy with other tests and more, its steps (each with its
        // own deadline) take close to the usual limit together.
        AllowLongerTestTime(2);
        m_large = m_dir.filePath(QStringLiteral("Large.otf"));
        ASSERT_TRUE(WriteEditableNotoFace(m_large));
        m_original = ReadWholeFile(m_large);
        m_gate = QFile::encodeName(m_dir.filePath(QStringLiteral("held-flush")));
        ASSERT_EQ(::mkfifo(m_gate.constData(), 0600), 0);
    }
    // The copy moves the points of the glyph it shows (a click in the glyph
    // window, Ctrl+A, the arrow key) and saves with Ctrl+S; true once the
    // save's new file shows beside the font, which proves the save runs. The
    // copy, started with HeldSaveFlushes, keeps the file until the flush is
    // let go.
    ::testing::AssertionResult EditAndSaveUntilTheSaveRuns(const KivrelProcess& copy)
    {
        const auto window =
            m_display.Xdotool(QStringLiteral("search --sync --onlyvisible --pid %1").arg(copy.pid()), 2 * kStartMs);
        if (!window)
            return ::testing::AssertionFailure() << "the copy's main window did not appear";
        const auto edited = [&] { return TitleShowsAnEdit(m_display, *window); };
        for (QDeadlineTimer deadline(2 * kStartMs); !edited() && !deadline.hasExpired();) {
            m_display.Xdotool(
                QStringLiteral("windowfocus --sync %1 mousemove --window %1 244 245 click 1 key ctrl+a Right").arg(*window));
            waitUntil(edited, kTryMs);
        }
        if (!edited())
            return ::testing::AssertionFailure() << "the title never showed the edit";
        if (!m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)))
            return ::testing::AssertionFailure() << "Ctrl+S could not be typed";
        for (QDeadlineTimer deadline(kEndMs); !deadline.hasExpired(); QThread::msleep(10)) {
            if (!SaveTemporaryFilesBeside(m_large).isEmpty())
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no save's new file showed beside the font";
    }
    QString m_large;
    QByteArray m_original;
    QByteArray m_gate; // the pipe that lets a held flush go on
};

// A hang-up that comes while a large font is saved waits for the save: the
// copy then ends as its exit command ends it, with nothing left to ask, and
// the font is the new one, complete, with no new file left beside it.
TEST_F(SavesOfALargeFont, AHangUpDuringTheSaveWaitsForItAndLeavesTheNewFontComplete)
{
    std::optional<HeldSaveFlushes> held(std::in_place, m_gate);
    KivrelProcess copy({m_large}, m_display.Name());
    held.reset();
    ASSERT_TRUE(copy.started());
    ASSERT_TRUE(EditAndSaveUntilTheSaveRuns(copy));
    ::kill(static_cast<pid_t>(copy.pid()), SIGHUP);
    ASSERT_TRUE(ReleaseTheHeldFlush(m_gate, copy));
    ASSERT_TRUE(copy.waitForExit());
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0);
    EXPECT_NE(ReadWholeFile(m_large), m_original) << "the save was not finished";
    EXPECT_TRUE(FontIsComplete(m_large, 65535));
    EXPECT_EQ(SaveTemporaryFilesBeside(m_large), QList<QByteArray>());
}

// A copy killed in the middle of a save (nothing can hold SIGKILL) leaves the
// old font whole and the save's partial new file beside it, which its list
// of unfinished saves names by the bytes of its path: also in a folder whose
// name is not UTF-8 (bytes FF FE). The next copy to start removes that file.
// The lists' folder may be a link (to the user's documents) or show another
// uid's ownership, as a home on NFS or CIFS reports it for the home and all
// in it: a link is never written through, and the list goes to the runtime
// folder instead; a folder owned as the home is is the user's own. Either
// way the save is listed and its file removed by the next start.
TEST_F(SavesOfALargeFont, ThePartialFileOfAKilledSaveIsRemovedByTheNextStart)
{
    const QString dataLists = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kivrel/UnfinishedSaves");
    const QString runtimeLists = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/kivrel/UnfinishedSaves");
    const QString documents = m_dir.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    enum class ListsFolder { Own, LinkToDocuments, OwnedAsTheHomeIs };
    const struct {
        QByteArray folderName;
        ListsFolder lists;
        QString listedIn;
    } rows[] = {
        {QByteArray(), ListsFolder::Own, dataLists},
        {QByteArray("d\xFF\xFE"), ListsFolder::Own, dataLists},
        {QByteArray(), ListsFolder::LinkToDocuments, runtimeLists},
        {QByteArray(), ListsFolder::OwnedAsTheHomeIs, dataLists},
    };
    for (const auto& [folderName, listsFolder, listedIn] : rows) {
        SCOPED_TRACE(folderName.toHex().toStdString() + " lists in " + listedIn.toStdString());
        QDir(dataLists).removeRecursively();
        QFile::remove(dataLists);
        const QByteArray home = QFile::encodeName(QDir::homePath());
        struct stat homeStatus {};
        ASSERT_EQ(::stat(home.constData(), &homeStatus), 0);
        // No test after this one finds the lists' folder a link or a stranger's.
        const auto restoreFolders = qScopeGuard([&] {
            ASSERT_EQ(::chown(home.constData(), homeStatus.st_uid, homeStatus.st_gid), 0);
            QFile::remove(dataLists);
            QDir(dataLists).removeRecursively();
        });
        if (listsFolder == ListsFolder::LinkToDocuments) {
            ASSERT_TRUE(QFile::link(documents, dataLists));
        } else if (listsFolder == ListsFolder::OwnedAsTheHomeIs) {
            constexpr uid_t kServersUid = 4242;
            ASSERT_TRUE(QDir().mkpath(dataLists));
            ASSERT_EQ(::chown(QFile::encodeName(dataLists).constData(), kServersUid, kServersUid), 0);
            ASSERT_EQ(::chown(home.constData(), kServersUid, kServersUid), 0);
        }
        QByteArray folder = QFile::encodeName(m_dir.path());
        std::unique_ptr<KivrelProcess> copy;
        std::optional<HeldSaveFlushes> held(std::in_place, m_gate);
        if (folderName.isEmpty()) {
            copy = std::make_unique<KivrelProcess>(QStringList{m_large}, m_display.Name());
        } else {
            folder += '/' + folderName;
            ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
            ASSERT_EQ(::rename(FileNameToBytes(m_large).constData(), (folder + "/Large.otf").constData()), 0);
            m_large = FileNameFromBytes(folder + "/Large.otf");
            copy = std::make_unique<KivrelProcess>(FileNameToBytes(m_large), "C.UTF-8", m_display.Name());
        }
        held.reset();
        const auto removeFolder = qScopeGuard([&] {
            if (folderName.isEmpty())
                return;
            ASSERT_EQ(::rename(FileNameToBytes(m_large).constData(), QFile::encodeName(m_dir.filePath(QStringLiteral("Large.otf"))).constData()), 0);
            m_large = m_dir.filePath(QStringLiteral("Large.otf"));
            RemoveBytesTree(folder);
        });
        ASSERT_TRUE(copy->started());
        const qint64 pid = copy->pid();
        const QString list = QDir(listedIn).filePath(QFile::decodeName(CopyEntryName(pid)));
        ASSERT_TRUE(EditAndSaveUntilTheSaveRuns(*copy));
        copy->kill();
        const QList<QByteArray> left = SaveTemporaryFilesBeside(m_large);
        ASSERT_EQ(left.size(), 1) << "the killed save left no new file: nothing to remove";
        EXPECT_EQ(ReadBytesPath(FileNameToBytes(m_large)), m_original);
        // The new file, then after a NUL the font it was saved for, after
        // another the device and inode of the new file, after a third the
        // device of its folder, and after a fourth, where it has one, the
        // lasting identity of the folder's file system.
        struct stat leftStatus {};
        ASSERT_EQ(::lstat((folder + '/' + left.front()).constData(), &leftStatus), 0);
        const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd, 0);
        const std::optional<QByteArray> fileSystem = FileSystemIdentityOf(folderFd);
        ::close(folderFd);
        EXPECT_EQ(ReadWholeFile(list).toHex(' ').toStdString(),
                  (folder + '/' + left.front() + '\0' + folder + "/Large.otf" + '\0'
                      + QByteArray::number(quint64(leftStatus.st_dev)) + ':'
                      + QByteArray::number(quint64(leftStatus.st_ino)) + '\0'
                      + QByteArray::number(quint64(leftStatus.st_dev))
                      + (fileSystem ? '\0' + *fileSystem : QByteArray()) + '\n').toHex(' ').toStdString());

        KivrelProcess next({});
        ASSERT_TRUE(next.started());
        ASSERT_TRUE(next.waitUntilRunning());
        EXPECT_EQ(SaveTemporaryFilesBeside(m_large), QList<QByteArray>());
        EXPECT_FALSE(QFileInfo::exists(list));
        EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(ReadBytesPath(FileNameToBytes(m_large)), m_original);
        if (folderName.isEmpty())
            EXPECT_TRUE(FontIsComplete(m_large, 65535));
        next.kill();
    }
}

namespace {

// What the lists of unfinished saves hold: every line of every list in the
// data folder's and the runtime folder's lists.
QByteArray AllListedLines()
{
    QByteArray lines;
    for (const QString& folder :
         {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kivrel/UnfinishedSaves"),
          QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/kivrel/UnfinishedSaves")}) {
        const QDir lists(folder);
        for (const QString& list : lists.entryList(QDir::Files | QDir::Hidden))
            lines += ReadWholeFile(lists.filePath(list));
    }
    return lines;
}

// The fonts the program installed for a while, in any copy's folder.
QStringList TemporaryFontsInstalled()
{
    QStringList fonts;
    for (QDirIterator it(TempFontFolder(), {QStringLiteral("Temp*.otf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        fonts << it.next();
    return fonts;
}

} // namespace

// A copy saving the small font, killed while the save's new file is being
// written, and the starts after it, in every state the next start may find
// the new file in: a disk that is not mounted (its mount point left as an
// empty folder), the font's folder not searchable, the new file owned by
// the font's owner (root saved another user's font), the copy started with
// another runtime folder (su, ssh or cron) after installing the font for a
// while, the data folder's lists a link. While the disk or the folder
// cannot be reached, a start keeps the save listed; the first start that
// reaches it again removes the new file, and its list goes.
class KilledSaves : public CopiesOnADisplay {
protected:
    void SetUp() override
    {
        CopiesOnADisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_gate = QFile::encodeName(m_dir.filePath(QStringLiteral("held-flush")));
        ASSERT_EQ(::mkfifo(m_gate.constData(), 0600), 0);
    }
    void TearDown() override
    {
        g_copiesBoundByFolderModes = false;
        CopiesOnADisplay::TearDown();
    }
    // A copy of `font` edits and saves it (Ctrl+S), after `before` has run
    // in its window; killed once the save's new file shows beside the font,
    // its flush held until then. The new file's name goes into `left`.
    ::testing::AssertionResult KilledDuringASave(const QString& font, const QByteArray& runtimeFolder,
                                                 const std::function<::testing::AssertionResult(const QString&, qint64)>& before,
                                                 QByteArray& left)
    {
        std::optional<ScopedEnvironment> runtime;
        if (!runtimeFolder.isEmpty())
            runtime.emplace("XDG_RUNTIME_DIR", runtimeFolder);
        std::optional<HeldSaveFlushes> held(std::in_place, m_gate);
        KivrelProcess copy({font}, m_display.Name());
        held.reset();
        runtime.reset();
        if (!copy.started())
            return ::testing::AssertionFailure() << "the copy did not start";
        const auto window = WaitForWindow(QStringLiteral("^キブレル試験小"));
        if (!window)
            return ::testing::AssertionFailure() << "the font did not open";
        if (before) {
            if (const ::testing::AssertionResult done = before(*window, copy.pid()); !done)
                return done;
        }
        if (const ::testing::AssertionResult edited = MoveAPointOfTheShownGlyph(m_display, *window); !edited)
            return edited;
        if (!m_display.Xdotool(QStringLiteral("windowfocus --sync %1 key ctrl+s").arg(*window)))
            return ::testing::AssertionFailure() << "Ctrl+S could not be typed";
        QList<QByteArray> found;
        for (QDeadlineTimer deadline(kEndMs); found.isEmpty() && !deadline.hasExpired(); QThread::msleep(10))
            found = SaveTemporaryFilesBeside(font);
        copy.kill();
        if (found.size() != 1)
            return ::testing::AssertionFailure() << "no save's new file showed beside the font";
        left = found.front();
        return ::testing::AssertionSuccess();
    }
    // A start of the program that runs until its window is up, then is killed.
    ::testing::AssertionResult Started()
    {
        KivrelProcess next({});
        if (!next.started())
            return ::testing::AssertionFailure() << "the program did not start";
        const ::testing::AssertionResult running = next.waitUntilRunning();
        next.kill();
        return running;
    }
    QByteArray m_gate;
};

TEST_F(KilledSaves, TheNewFileStaysListedWhileOutOfReachAndGoesAtTheFirstStartThatReachesIt)
{
    enum class Route { DiskNotMounted, FolderNotSearchable, FontOfAnotherUser, AnotherRuntimeFolder, ListsFolderALink };
    const struct {
        const char* what;
        Route route;
        bool rootOnly;
    } rows[] = {
        {"a disk not mounted", Route::DiskNotMounted, true},
        {"the font's folder not searchable", Route::FolderNotSearchable, false},
        {"the font owned by another user, saved by root", Route::FontOfAnotherUser, true},
        {"the killed copy with another runtime folder and a font installed for a while", Route::AnotherRuntimeFolder, false},
        {"the data folder's lists a link to the documents", Route::ListsFolderALink, false},
    };
    const QString dataLists = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kivrel/UnfinishedSaves");
    const QString documents = m_dir.filePath(QStringLiteral("Documents"));
    const QByteArray original = ReadWholeFile(FixturePath("aj1-small.otf"));
    for (const auto& [what, route, rootOnly] : rows) {
        SCOPED_TRACE(what);
        if (rootOnly && ::geteuid() != 0) {
            std::cout << "[ SKIPPED ROW ] " << what << ": only root may mount a disk or save another user's font\n";
            continue;
        }
        const QString row = m_dir.filePath(QStringLiteral("row%1").arg(int(route)));
        const QString store = row + QStringLiteral("-disk"); // the disk's own folder
        QString folder = row;
        ASSERT_TRUE(QDir().mkpath(row));
        ASSERT_TRUE(QDir().mkpath(documents));
        // Each row on its own: it finds the lists' folder as a user's first
        // start makes it, and no font installed for a while outlives it.
        QFile::remove(dataLists);
        QDir(dataLists).removeRecursively();
        std::vector<std::function<void()>> undo {[] { QDir(TempFontFolder()).removeRecursively(); }};
        const auto cleanUp = qScopeGuard([&] {
            for (auto it = undo.rbegin(); it != undo.rend(); ++it)
                (*it)();
        });
        const QByteArray mountPoint = QFile::encodeName(row);
        if (route == Route::DiskNotMounted) {
            ASSERT_TRUE(QDir().mkpath(store));
            if (::mount("tmpfs", QFile::encodeName(store).constData(), "tmpfs", 0, "mode=0700,size=16m") != 0) {
                std::cout << "[ SKIPPED ROW ] " << what << ": no disk can be mounted here (" << std::strerror(errno) << ")\n";
                continue;
            }
            undo.push_back([store] { ::umount2(QFile::encodeName(store).constData(), MNT_DETACH); });
            ASSERT_EQ(::mount(QFile::encodeName(store).constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr), 0);
            undo.push_back([mountPoint] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        }
        const QString font = folder + QStringLiteral("/Small.otf");
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), font));
        QFile::setPermissions(font, QFile::ReadOwner | QFile::WriteOwner);
        if (route == Route::FontOfAnotherUser)
            ASSERT_EQ(::chown(QFile::encodeName(font).constData(), 4242, 4242), 0);
        if (route == Route::ListsFolderALink) {
            QDir(dataLists).removeRecursively();
            ASSERT_TRUE(QFile::link(documents, dataLists));
            undo.push_back([dataLists] { QFile::remove(dataLists); });
        }
        QTemporaryDir otherRuntime;
        ASSERT_TRUE(otherRuntime.isValid());
        const auto installForAWhile = [&](const QString& window, qint64 pid) {
            if (!m_display.KeysThroughMenus(window, pid, {QStringLiteral("alt+f"), QStringLiteral("l")}, kStartMs))
                return ::testing::AssertionFailure() << "ファイル > 一時的にインストールする could not be chosen";
            return waitUntil([] { return !TemporaryFontsInstalled().isEmpty(); }, kStartMs, "the font installed for a while");
        };
        QByteArray left;
        ASSERT_TRUE(KilledDuringASave(font,
                                      route == Route::AnotherRuntimeFolder ? QFile::encodeName(otherRuntime.path()) : QByteArray(),
                                      route == Route::AnotherRuntimeFolder ? std::function(installForAWhile) : nullptr, left));
        const QByteArray partial = QFile::encodeName(folder) + '/' + left;
        struct stat status {};
        ASSERT_EQ(::lstat(partial.constData(), &status), 0);
        if (route == Route::FontOfAnotherUser)
            EXPECT_EQ(status.st_uid, 4242u) << "the new file has the font's owner";
        EXPECT_TRUE(AllListedLines().contains(partial)) << "the save was not listed";

        // Out of reach: the start keeps the save listed.
        if (route == Route::DiskNotMounted) {
            ASSERT_EQ(::umount2(mountPoint.constData(), 0), 0);
        } else if (route == Route::FolderNotSearchable) {
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner));
            undo.push_back([folder] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
            g_copiesBoundByFolderModes = true;
        }
        if (route == Route::DiskNotMounted || route == Route::FolderNotSearchable) {
            ASSERT_TRUE(Started());
            g_copiesBoundByFolderModes = false;
            EXPECT_TRUE(AllListedLines().contains(partial)) << "the save is no longer listed";
            if (route == Route::DiskNotMounted)
                EXPECT_TRUE(QFileInfo::exists(store + u'/' + QFile::decodeName(left)));
            // Within reach again.
            if (route == Route::DiskNotMounted)
                ASSERT_EQ(::mount(QFile::encodeName(store).constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr), 0);
            else
                ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            ASSERT_EQ(::lstat(partial.constData(), &status), 0) << "the new file went while out of reach";
        }

        ASSERT_TRUE(Started());
        EXPECT_NE(::lstat(partial.constData(), &status), 0) << "the new file is left";
        EXPECT_FALSE(AllListedLines().contains(partial));
        EXPECT_EQ(TemporaryFontsInstalled(), QStringList());
        EXPECT_EQ(ReadWholeFile(font), original);
        EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    }
}

// A copy killed while its Save As dialog is open on a font in a folder whose
// name is not UTF-8 (bytes FF FE) leaves the dialog's private folder, which
// holds its link to that folder and is named in the copy's list of
// unfinished saves. The next copy to start removes that private folder, and
// the font's folder stays as it was.
TEST_F(CopiesOnADisplay, ThePrivateFolderOfASaveAsDialogOpenAtAKillIsRemovedByTheNextStart)
{
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/d\xFF\xFE";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const auto removeFolder = qScopeGuard([&] { RemoveBytesTree(folder); });
    const QByteArray font = folder + "/Small.otf";
    const QByteArray original = ReadWholeFile(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(WriteBytesPath(font, original));
    const QString lists = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Kivrel/UnfinishedSaves/");

    KivrelProcess copy(font, "C.UTF-8", m_display.Name());
    ASSERT_TRUE(copy.started());
    const QString list = lists + QFile::decodeName(CopyEntryName(copy.pid()));
    const auto window = WaitForWindow(QStringLiteral("^キブレル試験小"));
    ASSERT_TRUE(window) << "the font did not open";
    ASSERT_TRUE(m_display.KeysThroughMenus(*window, copy.pid(), {QStringLiteral("alt+f"), QStringLiteral("a")}, kStartMs));
    ASSERT_TRUE(WaitForWindow(QStringLiteral("^名前を付けて保存$"))) << "no file dialog";
    QByteArray privateFolder;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The folder, then after a NUL the device and inode it was made as.
            const QList<QByteArray> fields = ReadWholeFile(list).trimmed().split('\0');
            privateFolder = fields.front();
            return !privateFolder.isEmpty() && fields.size() == 2;
        },
        kStartMs, "the dialog's private folder in the copy's list"));
    struct stat status {};
    ASSERT_EQ(::lstat(privateFolder.constData(), &status), 0);
    ASSERT_TRUE(S_ISDIR(status.st_mode));
    const std::vector<QByteArray> links = [&] {
        std::vector<QByteArray> names;
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(privateFolder.constData()), ::closedir);
        while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr)
            if (QByteArray(entry->d_name) != "." && QByteArray(entry->d_name) != "..")
                names.push_back(entry->d_name);
        return names;
    }();
    EXPECT_EQ(links, std::vector<QByteArray>{QByteArray("d\uFFFD\uFFFD")}) << "the link, named as the folder is shown";

    copy.kill();
    ASSERT_EQ(::lstat(privateFolder.constData(), &status), 0) << "the kill left nothing to remove";

    KivrelProcess next({});
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(next.waitUntilRunning());
    EXPECT_NE(::lstat(privateFolder.constData(), &status), 0) << "the private folder is left";
    EXPECT_FALSE(QFileInfo::exists(list));
    EXPECT_EQ(ReadBytesPath(font), original);
}

// This test program as copy A, with its main window published and listening,
// sending for real what it shows and keeping what it receives, and a real
// copy B holding another copy of the same font.
class SynchronisedCopies : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_app->m_record.Create());
        ASSERT_TRUE(m_app->m_channel.Listen());
        m_app->PublishMainWindow(uint32_t(QCoreApplication::applicationPid()));
        m_shell->alsoSend = true;
        QObject::connect(&m_app->m_channel, &CCopyChannel::messageReceived,
                         [this](unsigned message, uint32_t wParam, uint32_t lParam) {
                             m_received.push_back({0, message, wParam, lParam});
                         });
    }
    void TearDown() override
    {
        ModalRunner<CSelectSynchroDlg>::Install(nullptr);
        KvDocumentShell().state.syncCopies.clear();
        KvDocumentShell().state.syncSiblings.clear();
        m_app->m_channel.Close();
        m_app->m_record.Release();
        MainWindowTest::TearDown();
    }

    // Copy A chooses every copy its dialog lists, with 全て選択 and OK;
    // returns the dialog's caption and the names listed.
    QStringList ChooseAllListed(unsigned command)
    {
        QStringList listed;
        ModalRunner<CSelectSynchroDlg>::Install([&listed](CSelectSynchroDlg& dialog) {
            listed << dialog.windowTitle();
            for (int i = 0; i < dialog.list()->count(); ++i)
                listed << dialog.list()->item(i)->text();
            dialog.findChild<QPushButton*>(QStringLiteral("IDC_SELECT_ALL"))->click();
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return dialog.result();
        });
        main().OnCmdMsg(command, CmdCode::Command, nullptr);
        ModalRunner<CSelectSynchroDlg>::Install(nullptr);
        return listed;
    }

    // Copy B with a copy of that fixture font, offscreen or on that display,
    // once its record shows the font.
    uint32_t StartCopyB(const QString& fixture, const QString& display = QString())
    {
        const QString font = m_dir.filePath(QStringLiteral("b-") + fixture);
        if (!QFile::copy(FixturePath(fixture), font))
            return 0;
        m_copyB = std::make_unique<KivrelProcess>(QStringList{font}, display);
        const QString path = CRunningCopyRecord::CanonicalPath(font);
        if (!m_copyB->started())
            return 0;
        const ::testing::AssertionResult published = waitUntil(
            [&] { return CRunningCopyRecord::FindInstanceByOpenFile(path) != 0; }, kStartMs, "B's record of its font");
        EXPECT_TRUE(published);
        // Listed by its font only once it answers queries with a title naming it.
        const QString named = QStringLiteral(" [%1] - Kivrel").arg(path);
        const ::testing::AssertionResult answers = waitUntil(
            [&] { return m_copyB->answeredTitle().endsWith(named); }, kStartMs, "B's title naming its font");
        EXPECT_TRUE(answers);
        return published && answers ? uint32_t(m_copyB->pid()) : 0;
    }

    std::vector<SentMessage> m_received;
    std::unique_ptr<KivrelProcess> m_copyB;
};

TEST_F(SynchronisedCopies, ARealCopyIsListedByItsFontAndDroppedOnceGoneWithoutBeingSentTo)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const uint32_t b = StartCopyB(QStringLiteral("aj1-small.otf"));
    ASSERT_NE(b, 0u);

    // Copy B answers the window query with its title, cut before " - Kivrel".
    const QString fontB = CRunningCopyRecord::CanonicalPath(m_dir.filePath(QStringLiteral("b-aj1-small.otf")));
    EXPECT_EQ(ChooseAllListed(ID_SYNC_COPIES),
              (QStringList{QStringLiteral("同期するKivrelの選択"),
                           QStringLiteral("キブレル試験小 [%1]").arg(fontB)}));
    EXPECT_EQ(KvDocumentShell().state.syncCopies, (std::vector<uint32_t>{b}));

    // Once B is gone, whatever listens where it did hears nothing.
    m_copyB->kill();
    QLocalServer whereBWas;
    QLocalServer::removeServer(CRunningCopyRecord::SocketPath(b));
    ASSERT_TRUE(whereBWas.listen(CRunningCopyRecord::SocketPath(b)));
    ASSERT_TRUE(doc->ShowGlyph({0, 0x3046, CodeKind::Unicode, 0, 0xFFFF}));
    EXPECT_TRUE(KvDocumentShell().state.syncCopies.empty());
    pump(500);
    EXPECT_FALSE(whereBWas.hasPendingConnections());

    // Alone again, there is nobody to choose.
    EXPECT_EQ(ChooseAllListed(ID_SYNC_COPIES), QStringList());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("他のKivrelはありません。")));
}

TEST_F(SynchronisedCopies, TheSiblingEditorIsToldTheCharacterWithItsVariationSelector)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ChooseAllListed(ID_SYNC_SIBLINGS), QStringList());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("Mendroは起動されていません。")));

    constexpr uint32_t sibling = 999999973u;
    PlantedSibling planted(sibling, QStringLiteral("/fonts/sample.ttf"));
    EXPECT_EQ(ChooseAllListed(ID_SYNC_SIBLINGS),
              (QStringList{QStringLiteral("同期するMendroの選択"), QStringLiteral("sample.ttf")}));
    ASSERT_EQ(KvDocumentShell().state.syncSiblings, (std::vector<uint32_t>{sibling}));

    // The glyph of U+845B U+E0101, shown by its id: the sibling gets the
    // character as Unicode and the selector in wParam.
    const uint16_t variant = doc->GetGlyphIndex(0x845B, 0xE0101, CodeKind::Unicode, 0);
    ASSERT_NE(variant, doc->GetGlyphIndex(0x845B, 0, CodeKind::Unicode, 0));
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, variant}));
    // The dialog asked the sibling its name first.
    auto told = [&planted] {
        std::vector<CopyMessage> glyphs;
        for (const CopyMessage& message : planted.received())
            if (message.message == kSyncShowGlyphMessage)
                glyphs.push_back(message);
        return glyphs;
    };
    ASSERT_TRUE(waitUntil([&] { return !told().empty(); }, kStartMs, "the glyph told to the sibling"));
    pump(300);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told().front().wParam, 0xE0101u);
    EXPECT_EQ(told().front().lParam, MakeSyncGlyphParam(0x845B, CodeKind::Unicode, false, false));
}

// Copy B runs on a private X display, where keys drive its menus and dialog.
class FollowingCopies : public SynchronisedCopies {
protected:
    void SetUp() override
    {
        SynchronisedCopies::SetUp();
        ASSERT_TRUE(m_display.Start(QSize(1280, 800))) << "Xvfb did not start";
    }
    void TearDown() override
    {
        m_copyB.reset(); // before its display goes
        SynchronisedCopies::TearDown();
    }
    // B, holding a copy of that fixture, follows A; then A follows B.
    // Choosing tells no copy anything: what the copies say afterwards is all
    // the test's own exchange.
    uint32_t StartCopyBFollowingEachOther(const QString& fixture)
    {
        const uint32_t b = StartCopyB(fixture, m_display.Name());
        if (b == 0)
            return 0;
        const ::testing::AssertionResult followed = FollowEveryOtherCopy(m_display, b);
        EXPECT_TRUE(followed);
        if (!followed)
            return 0;
        const QStringList listed = ChooseAllListed(ID_SYNC_COPIES);
        EXPECT_EQ(listed.size(), 2) << listed.join(u'|').toStdString();
        EXPECT_EQ(KvDocumentShell().state.syncCopies, (std::vector<uint32_t>{b}));
        return b;
    }

    PrivateXDisplay m_display;
};

TEST_F(FollowingCopies, ACharacterShownInOneIsShownInTheOtherAndTheExchangeStopsAfterOneRound)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const uint32_t b = StartCopyBFollowingEachOther(QStringLiteral("aj1-small.otf"));
    ASSERT_NE(b, 0u);

    const uint16_t u = doc->GetGlyphIndex(0x3046, 0, CodeKind::Unicode, 0);
    const uint32_t word = MakeSyncGlyphParam(0x3046, CodeKind::Unicode, false, false);
    ASSERT_TRUE(doc->ShowGlyph({0, 0x3046, CodeKind::Unicode, 0, 0xFFFF}));
    // B tells the copies it follows only what it has newly shown: this is B showing う.
    ASSERT_TRUE(waitUntil([&] { return !m_received.empty(); }, kStartMs, "B showing う"));
    pump(1000);
    EXPECT_EQ(m_received, (std::vector<SentMessage>{{0, kSyncShowGlyphMessage, u, word}}));
    // A already showed う: it did not answer, and the exchange ended there.
    EXPECT_EQ(m_shell->sent, (std::vector<SentMessage>{{b, kSyncShowGlyphMessage, u, word}}));
    EXPECT_EQ(view()->m_nGlyph, u);
}

TEST_F(FollowingCopies, AGlyphShownByIdReachesACopyWithAnotherGlyphOrderAsItsCharacter)
{
    CKivrelDoc* doc = open(FixturePath("identity.otf"));
    ASSERT_NE(doc, nullptr);
    const uint32_t b = StartCopyBFollowingEachOther(QStringLiteral("aj1-small.otf"));
    ASSERT_NE(b, 0u);
    const uint16_t inB = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf")).GlyphOf(0x3046);
    const uint16_t here = doc->GetGlyphIndex(0x3046, 0, CodeKind::Unicode, 0);
    ASSERT_NE(inB, here) << "the two fonts must order their glyphs differently";

    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, here}));
    EXPECT_EQ(m_shell->sent, (std::vector<SentMessage>{{b, kSyncShowGlyphMessage, here,
                                                          MakeSyncGlyphParam(0x3046, CodeKind::Cid, false, false)}}));
    // B shows its own glyph of U+3046, found by the character.
    ASSERT_TRUE(waitUntil([&] { return !m_received.empty(); }, kStartMs, "B showing う"));
    pump(1000);
    const uint32_t asCharacter = MakeSyncGlyphParam(0x3046, CodeKind::Unicode, false, false);
    EXPECT_EQ(m_received, (std::vector<SentMessage>{{0, kSyncShowGlyphMessage, inB, asCharacter}}));
    EXPECT_EQ(m_shell->sent.size(), 1u);
}

// A vertical form of a cut (glyph 362 of latin1-kana-cut.otf, CID 7887)
// reaches a copy of a font numbered by CID through its CID: B shows
// its glyph 7887, the same vertical 、, and says so in turn.
TEST_F(FollowingCopies, AGlyphOfACutReachesACopyOfTheWholeCollectionByItsCid)
{
    CKivrelDoc* doc = open(FixturePath("latin1-kana-cut.otf"));
    ASSERT_NE(doc, nullptr);
    const uint32_t b = StartCopyBFollowingEachOther(QStringLiteral("aj1-small.otf"));
    ASSERT_NE(b, 0u);
    constexpr uint16_t here = 362, inB = 7887;
    ASSERT_EQ(doc->CidOfGlyph(here), inB);

    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, here}));
    ASSERT_EQ(m_shell->sent.size(), 1u);
    const SentMessage told = m_shell->sent.front();
    EXPECT_EQ(told.wParam & 0xFFFF, inB);
    ASSERT_TRUE(waitUntil([&] { return !m_received.empty(); }, kStartMs, "B showing the vertical 、"));
    pump(1000);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received.front().wParam, told.wParam) << "B's glyph 7887 under the same CID";
    EXPECT_EQ(view()->m_nGlyph, here);
}

} // namespace
