// Real running copies of the program: start-up and a clean exit, handing a
// file over to the copy that has it open, records of killed copies, waiting
// for a process at start-up, and "Exit all". Every process is ended when a
// test finishes, and every wait has a deadline.

#include "app/CopyChannel.h"
#include "app/RunningCopyRecord.h"
#include "app/SelectSynchroDlg.h"
#include "app/SyncChoice.h"
#include "platform/DocumentShell.h"
#include "platform/ModalRunner.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"

#include "common/MainWindowFixture.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace {

constexpr int kStartMs = 15000;
constexpr int kEndMs = 15000;

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(30);
    }
    return true;
}

std::optional<RunningCopy> copyOf(qint64 pid)
{
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        if (copy.info.mainWindow == static_cast<uint32_t>(pid))
            return copy;
    return std::nullopt;
}

// One process of the program, ended (at worst killed) when it goes.
class KivrelProcess {
public:
    explicit KivrelProcess(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel")), arguments);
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
    qint64 pid() const { return m_process.processId(); }
    // The copy has published its main window: it is up and reachable.
    bool waitUntilRunning() { return waitUntil([this] { return copyOf(m_pid()).has_value(); }, kStartMs); }
    bool waitForExit() { return m_process.waitForFinished(kEndMs); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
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

QStringList leftovers()
{
    return QDir(CRunningCopyRecord::Folder())
        .entryList({QStringLiteral("KivrelOpenFileInfo*"), QStringLiteral("*.sock")}, QDir::Files | QDir::System);
}

class RunningCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel"))))
            FAIL() << "the program is not built";
        ASSERT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
        // A real CFF font, so that the copies open it as users' fonts are opened.
        const QString font = m_dir.filePath(QStringLiteral("Font.otf"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), font));
        m_font = CRunningCopyRecord::CanonicalPath(font);
    }
    void TearDown() override
    {
        CRunningCopyRecord::ListCopies(); // removes records of killed copies
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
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
    EXPECT_TRUE(leftovers().isEmpty()) << "record and socket removed";
}

TEST_F(RunningCopies, ASecondCopyHandsTheOpenFileToTheFirst)
{
    KivrelProcess first({m_font});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(m_font) != 0; }, kStartMs));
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
    ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(m_font) != 0; }, kStartMs));
    first.kill();
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(m_font), 0u);
    EXPECT_TRUE(leftovers().isEmpty());

    // A copy started afterwards opens the file itself.
    KivrelProcess next({m_font});
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(m_font) != 0; }, kStartMs));
    EXPECT_EQ(CRunningCopyRecord::FindInstanceByOpenFile(m_font), static_cast<uint32_t>(next.pid()));
}

TEST_F(RunningCopies, WaitTerminateStartsOnlyAfterThatProcessEnded)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("2")});
    ASSERT_TRUE(sleeper.waitForStarted(kStartMs));
    // Lower case, and with a file after it: the id is waited for, the file not opened.
    KivrelProcess copy({QStringLiteral("/waitterminate"), QString::number(sleeper.processId()), m_font});
    ASSERT_TRUE(copy.started());
    QThread::msleep(800);
    EXPECT_FALSE(copyOf(copy.pid())) << "still waiting";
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

// This test program as copy A, with its main window published and listening,
// and a real copy B holding another copy of the same font.
class SynchronisedCopies : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_app->m_record.Create());
        ASSERT_TRUE(m_app->m_channel.Listen());
        m_app->PublishMainWindow(uint32_t(QCoreApplication::applicationPid()));
    }
    void TearDown() override
    {
        ModalRunner<CSelectSynchroDlg>::Install(nullptr);
        KvDocumentShell().state.syncCopies.clear();
        m_app->m_channel.Close();
        m_app->m_record.Release();
        MainWindowTest::TearDown();
    }
};

TEST_F(SynchronisedCopies, ARealCopyIsListedByItsFontAndDroppedWhenItIsGone)
{
    const QString fontB = m_dir.filePath(QStringLiteral("b-aj1-small.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), fontB));
    KivrelProcess copyB({fontB});
    ASSERT_TRUE(copyB.started());
    ASSERT_TRUE(waitUntil([&] { return CRunningCopyRecord::FindInstanceByOpenFile(CRunningCopyRecord::CanonicalPath(fontB)) != 0; }, kStartMs));
    const uint32_t b = uint32_t(copyB.pid());

    // Copy B answers the window query with its title, cut before " - Kivrel".
    QStringList listed;
    ModalRunner<CSelectSynchroDlg>::Install([&listed](CSelectSynchroDlg& dialog) {
        for (int i = 0; i < dialog.list()->count(); ++i) {
            listed << dialog.list()->item(i)->text();
            dialog.list()->item(i)->setCheckState(Qt::Checked);
        }
        return int(QDialog::Accepted);
    });
    ChooseSyncWindows(&main(), SyncTarget::Copies);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.front(), QStringLiteral("キブレル試験小 [%1]").arg(CRunningCopyRecord::CanonicalPath(fontB)));
    EXPECT_EQ(KvDocumentShell().state.syncCopies, (std::vector<uint32_t>{b}));

    copyB.kill();
    EXPECT_EQ(PruneSyncLists(), (std::vector<uint32_t>{b}));
    EXPECT_TRUE(KvDocumentShell().state.syncCopies.empty());
}

} // namespace
