// Real starts of the program among leftovers that are not what it made: its
// folders swapped for links to the user's documents, named pipes where it
// reads lists or fonts. Each start shows its window (the copy quits after
// its first paint) and ends on SIGTERM, and the user's files stay; so does
// a start that waits for another process to end.

#include "app/RunningCopyRecord.h"
#include "platform/GaijiFontConfig.h"
#include "platform/TempFiles.h"
#include "platform/UnfinishedSaves.h"

#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"
#include "RunningCopyLeftovers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Generous for a machine busy with builds; a start that waits on a pipe
// waits for good, so every wait here ends well before the pipes' own
// deadline, after which they let a blocked reader go.
constexpr int kStartLeftoversStartMs = 90000;
constexpr auto kStartLeftoversPipeDeadline = std::chrono::seconds(150);

// The program's folders as a copy started from this test finds them.
QString ChildDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kivrel");
}

QString ChildListsFolder()
{
    return ChildDataFolder() + QStringLiteral("/UnfinishedSaves");
}

// A start of the program, offscreen; with `quitWhenShown` it quits after the
// first paint of its main window.
class StartedCopy {
public:
    explicit StartedCopy(bool quitWhenShown, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (quitWhenShown)
            environment.insert(QStringLiteral("KIVREL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel")), arguments);
    }
    ~StartedCopy()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

// The copy painted its main window and quit by itself, with status 0.
::testing::AssertionResult ShowsItsWindow(const QStringList& arguments = {})
{
    StartedCopy copy(true, arguments);
    if (!copy.process().waitForStarted(kStartLeftoversStartMs))
        return ::testing::AssertionFailure() << "the program did not start";
    if (!copy.process().waitForFinished(kStartLeftoversStartMs))
        return ::testing::AssertionFailure() << "no window shown in " << kStartLeftoversStartMs << " ms";
    if (copy.process().exitStatus() != QProcess::NormalExit || copy.process().exitCode() != 0)
        return ::testing::AssertionFailure() << "the copy ended with status " << copy.process().exitCode();
    return ::testing::AssertionSuccess();
}

// Whether the process has its own handler for SIGTERM: from then on the
// signal ends it only through the program's own loop.
bool CatchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caught & (1ull << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

// SIGTERM in the middle of the start, once the program handles it itself,
// ends the copy as its exit command does, with status 0.
::testing::AssertionResult EndsOnTerminationDuringTheStart(const QStringList& arguments = {})
{
    StartedCopy copy(false, arguments);
    if (!copy.process().waitForStarted(kStartLeftoversStartMs))
        return ::testing::AssertionFailure() << "the program did not start";
    const qint64 pid = copy.process().processId();
    for (QDeadlineTimer deadline(kStartLeftoversStartMs); !CatchesTermination(pid) && !deadline.hasExpired();)
        QThread::usleep(200);
    if (!CatchesTermination(pid))
        return ::testing::AssertionFailure() << "the program never handled SIGTERM";
    ::kill(pid_t(pid), SIGTERM);
    if (!copy.process().waitForFinished(kStartLeftoversStartMs))
        return ::testing::AssertionFailure() << "still running " << kStartLeftoversStartMs << " ms after SIGTERM";
    if (copy.process().exitStatus() != QProcess::NormalExit)
        return ::testing::AssertionFailure() << "the copy did not end by itself";
    return ::testing::AssertionSuccess();
}

void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size())
        << path.toStdString();
}

class StartAmongLeftovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QDir(QStringLiteral(KIVREL_APP_DIR)).filePath(QStringLiteral("kivrel"))))
            FAIL() << "the program is not built";
        ASSERT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
        m_documents = m_dir.filePath(QStringLiteral("Documents"));
        QDir().mkpath(m_documents);
        QDir().mkpath(ChildDataFolder());
    }
    void TearDown() override
    {
        for (const QString& link : {ChildListsFolder(), TempFontFolder()})
            if (QFileInfo(link).isSymLink())
                QFile::remove(link);
        QDir(ChildListsFolder()).removeRecursively();
        QDir(TempFontFolder()).removeRecursively();
        CRunningCopyRecord::ListCopies(); // removes records of killed copies
        EXPECT_TRUE(RunningCopyLeftovers().isEmpty()) << RunningCopyLeftovers().join(u' ').toStdString();
    }
    // A named pipe no one writes, at that path.
    const UnwrittenFifo& Pipe(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_pipes.push_back(std::make_unique<UnwrittenFifo>(path, kStartLeftoversPipeDeadline));
        EXPECT_TRUE(m_pipes.back()->Made()) << path.toStdString();
        return *m_pipes.back();
    }
    // Both starts: one shows its window, one ends on SIGTERM; no start
    // waited on a pipe.
    void StartTwice(const QStringList& arguments = {})
    {
        EXPECT_TRUE(ShowsItsWindow(arguments));
        EXPECT_TRUE(EndsOnTerminationDuringTheStart(arguments));
        for (const auto& pipe : m_pipes)
            EXPECT_FALSE(pipe->Released()) << "a start waited on " << pipe->Path().toStdString();
    }

    QTemporaryDir m_dir;
    QString m_documents;
    std::vector<std::unique_ptr<UnwrittenFifo>> m_pipes;
};

// The folder of unfinished-save lists is a link to the user's documents,
// which hold files named as lists are (one of them reading as a list that
// names another of the user's files): every start leaves them all.
TEST_F(StartAmongLeftovers, TheListsFolderLinkedToTheDocumentsLeavesTheUsersFiles)
{
    const QString partial = m_documents + QStringLiteral("/.letter.otf.Ab12Cd");
    const std::vector<std::pair<QString, QByteArray>> files = {
        {m_documents + QStringLiteral("/copy-1"), "a letter"},
        {m_documents + QStringLiteral("/copy-2024"), "a year's notes"},
        {m_documents + QStringLiteral("/copy-7"), QFile::encodeName(partial) + '\0' + QFile::encodeName(m_documents) + "/letter.otf\0" + '\n'},
        {partial, "kept"},
    };
    for (const auto& [path, text] : files)
        WriteText(path, text);
    QDir(ChildListsFolder()).removeRecursively();
    ASSERT_TRUE(QFile::link(m_documents, ChildListsFolder()));

    StartTwice();
    for (const auto& [path, text] : files) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == text) << path.toStdString();
    }
}

// A named pipe that no one writes where a start reads or walks: a list that
// is a link to one, a list that is one, one in the program's folder of
// temporary fonts and in a dead copy's folder there (the font configuration
// opens every file it finds there), a private folder of a dead copy's dialog
// holding one and one named as such a folder. Every start shows its window
// and ends on SIGTERM; the user's pipe a list leads to, the user's font
// named like the program's, and the private folder holding the pipe stay.
TEST_F(StartAmongLeftovers, NamedPipesWhereTheStartReadsOrWalksHoldNoStartBack)
{
    const QString lists = ChildListsFolder();
    const QString fonts = TempFontFolder();
    const QString temporary = QDir::tempPath();
    const QString usersPipe = m_documents + QStringLiteral("/pipe");
    const QString usersFont = fonts + QStringLiteral("/copy-4000051/TempleGothic.otf");
    const QString privateFolder = temporary + QStringLiteral("/kivrel-Pp12Qq");
    const QString privatePipe = privateFolder + QStringLiteral("/pipe");
    const QString pipeAsPrivateFolder = temporary + QStringLiteral("/kivrel-Rr34Ss");
    Pipe(usersPipe);
    QDir().mkpath(lists);
    ASSERT_TRUE(QFile::link(usersPipe, lists + QStringLiteral("/copy-4000052")));
    Pipe(lists + QStringLiteral("/copy-4000053"));
    Pipe(fonts + QStringLiteral("/TempAAAAAA.otf"));
    Pipe(fonts + QStringLiteral("/copy-4000054/pipe"));
    WriteText(usersFont, "OTTO");
    Pipe(privatePipe);
    Pipe(pipeAsPrivateFolder);
    WriteText(lists + QStringLiteral("/copy-4000055"),
              QFile::encodeName(privateFolder) + '\n' + QFile::encodeName(pipeAsPrivateFolder) + '\n');

    StartTwice();
    struct stat status {};
    for (const QString& kept : {usersPipe, privatePipe, pipeAsPrivateFolder}) {
        EXPECT_EQ(::lstat(QFile::encodeName(kept).constData(), &status), 0) << kept.toStdString();
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << kept.toStdString();
    }
    EXPECT_TRUE(QFileInfo(usersFont).isFile());
    EXPECT_FALSE(QFileInfo::exists(fonts + QStringLiteral("/copy-4000054")));
}

// The font folders the program names to the font configuration, which opens
// every file there and walks every folder a link leads to: a named pipe
// where the gaiji links are, a link there to a user's pipe or to a user's
// folder holding one, and a link in the folder of temporary fonts to such a
// folder. Every start shows its window and ends on SIGTERM; the user's pipes
// and folders stay, and so does the program's link to a gaiji file.
TEST_F(StartAmongLeftovers, PipesInOrBehindTheFontFoldersHoldNoStartBack)
{
    const QString gaijiLinks = ChildDataFolder() + QStringLiteral("/GaijiLinks");
    const QString usersGaiji = m_documents + QStringLiteral("/gaiji.tte");
    const QString ownLink = gaijiLinks + QStringLiteral("/0123456789ab-gaiji.tte");
    WriteText(usersGaiji, "not a font");
    WriteText(GaijiFontConfigPath(),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig><dir>"
                  + QFile::encodeName(gaijiLinks) + "</dir></fontconfig>\n");
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(GaijiFontConfigPath());
        QDir(gaijiLinks).removeRecursively();
    });
    const struct {
        QString placed;
        bool leadsToFolder; // else to a pipe; nothing for a pipe itself
        bool isLink;
    } placements[] = {
        {gaijiLinks + QStringLiteral("/pipe"), false, false},
        {gaijiLinks + QStringLiteral("/fedcba987654-pipe"), false, true},
        {gaijiLinks + QStringLiteral("/fonts"), true, true},
        {TempFontFolder() + QStringLiteral("/fonts"), true, true},
    };
    int round = 0;
    for (const auto& [placed, leadsToFolder, isLink] : placements) {
        SCOPED_TRACE(placed.toStdString());
        const QString users = m_documents + QStringLiteral("/round-") + QString::number(++round);
        const QString usersPipe = users + QStringLiteral("/pipe");
        QDir().mkpath(QFileInfo(placed).absolutePath());
        ASSERT_TRUE(QFile::link(usersGaiji, ownLink) || QFileInfo(ownLink).isSymLink());
        if (isLink) {
            Pipe(usersPipe);
            ASSERT_TRUE(QFile::link(leadsToFolder ? users : usersPipe, placed));
        } else {
            Pipe(placed);
        }

        StartTwice();
        struct stat status {};
        EXPECT_NE(::lstat(QFile::encodeName(placed).constData(), &status), 0);
        if (isLink)
            EXPECT_TRUE(::lstat(QFile::encodeName(usersPipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
        EXPECT_EQ(QFileInfo(ownLink).symLinkTarget(), usersGaiji);
        EXPECT_TRUE(QFileInfo(usersGaiji).isFile());
    }
}

// A named pipe no one writes in place of a file the program reads by a name
// of its own: the settings and the settings library's lock beside them, a
// running-copy record, the gaiji links' store and their font configuration
// file, the default guide lines a font's window reads, and one deeper in
// the folder of temporary fonts than any font the program puts there, which
// the font configuration would open, and that folder itself, which the font
// configuration finds in the user's font folder. Every start, with a font open where
// the file is read for one, shows its window and ends on SIGTERM; the pipes
// every fontconfig program would open (in the font folder, as the
// configuration file) go, the others are left as they are.
TEST_F(StartAmongLeftovers, PipesInPlaceOfTheProgramsOwnFilesHoldNoStartBack)
{
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Kivrel");
    const QString deepFolder = TempFontFolder() + QStringLiteral("/a/b/c/d/e/f/g/h/i/j/k/l");
    const QStringList withFont {FixturePath(QStringLiteral("aj1-small.otf"))};
    const struct {
        QString pipe;
        QStringList arguments;
        bool removed;
    } rows[] = {
        {settings + QStringLiteral("/Kivrel.ini"), {}, false},
        {settings + QStringLiteral("/Kivrel.ini.lock"), {}, false},
        {GaijiFontConfigPath(), {}, true},
        {CRunningCopyRecord::Folder() + QStringLiteral("/KivrelOpenFileInfo0"), {}, false},
        {settings + QStringLiteral("/GaijiLinks.ini"), withFont, false},
        {ChildDataFolder() + QStringLiteral("/Data/補助線初期値データ.guide"), withFont, false},
        {TempFontFolder(), {}, true},
        {deepFolder + QStringLiteral("/pipe"), {}, true},
    };
    for (const auto& [pipe, arguments, removed] : rows) {
        SCOPED_TRACE(pipe.toStdString());
        QDir().mkpath(QFileInfo(pipe).absolutePath());
        QDir(pipe).removeRecursively();
        QFile::remove(pipe);
        const UnwrittenFifo planted(pipe, kStartLeftoversPipeDeadline);
        ASSERT_TRUE(planted.Made());

        EXPECT_TRUE(ShowsItsWindow(arguments));
        EXPECT_TRUE(EndsOnTerminationDuringTheStart(arguments));
        EXPECT_FALSE(planted.Released()) << "a start waited on the pipe";
        struct stat status {};
        EXPECT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status) != 0, removed);
        if (!removed)
            EXPECT_TRUE(S_ISFIFO(status.st_mode));
        else if (pipe.startsWith(TempFontFolder() + u'/'))
            EXPECT_TRUE(QFileInfo(deepFolder).isDir()) << "a folder of the user's went";
    }
}

// What holds the name of the settings library's lock beside the settings
// store, where every write of a setting would wait for good: a named pipe,
// a folder, a link leading nowhere or to a user's pipe, and a lock left by a
// copy that is gone which can never be removed (another process holds it).
// Every start, which writes settings on its way and when it quits, shows its
// window and ends on SIGTERM; what holds the name stays as it was, and the
// user's pipe too.
TEST_F(StartAmongLeftovers, WhatHoldsTheSettingsLocksNameHoldsNoStartBack)
{
    const QString lock = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kivrel/Kivrel.ini.lock");
    const QString usersPipe = m_documents + QStringLiteral("/pipe");
    const QByteArray staleLock = "999999999\nkivrel\n" + QSysInfo::machineHostName().toUtf8() + '\n';
    Pipe(usersPipe);
    enum class Form { Folder, LinkLeadingNowhere, LinkToAPipe, StaleLockHeld };
    const struct {
        const char* what;
        Form form;
    } rows[] = {
        {"a folder", Form::Folder},
        {"a link leading nowhere", Form::LinkLeadingNowhere},
        {"a link to a user's pipe", Form::LinkToAPipe},
        {"a stale lock another process holds", Form::StaleLockHeld},
    };
    for (const auto& [what, form] : rows) {
        SCOPED_TRACE(what);
        QDir().mkpath(QFileInfo(lock).absolutePath());
        QFile::remove(lock);
        QDir(lock).removeRecursively();
        const QString target = form == Form::LinkToAPipe ? usersPipe : m_documents + QStringLiteral("/gone");
        int heldFd = -1;
        const auto release = qScopeGuard([&heldFd] {
            if (heldFd >= 0)
                ::close(heldFd);
        });
        if (form == Form::StaleLockHeld) {
            WriteText(lock, staleLock);
            // Held both ways a lock's removal may be refused.
            heldFd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            ASSERT_EQ(::flock(heldFd, LOCK_EX | LOCK_NB), 0);
            ASSERT_EQ(::fcntl(heldFd, F_SETLK, &whole), 0);
        } else {
            ASSERT_TRUE(form == Form::Folder ? QDir().mkpath(lock) : QFile::link(target, lock));
        }

        StartTwice();
        const QFileInfo held(lock);
        EXPECT_EQ(held.isSymLink(), form == Form::LinkLeadingNowhere || form == Form::LinkToAPipe);
        if (form == Form::Folder)
            EXPECT_TRUE(held.isDir());
        else if (form == Form::StaleLockHeld)
            EXPECT_EQ(ReadWholeFile(lock), staleLock);
        else
            EXPECT_EQ(held.symLinkTarget(), target);
    }
    QFile::remove(lock);
    QDir(lock).removeRecursively();
    struct stat status {};
    EXPECT_TRUE(::lstat(QFile::encodeName(usersPipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// The gaiji links' font configuration file, written while the program's
// link folder was its own, then found naming what is not: the link folder
// made a link to a user's folder, or a user's folder named beside it. Both
// hold a named pipe, which would hold every fontconfig program, and every
// start, for good. Every start shows its window and ends on SIGTERM; after
// it the file names no folder but the program's own real one (written anew
// from the stored link, or gone where the folder is not the program's),
// fc-list runs through, and the user's folder and pipe stay.
TEST_F(StartAmongLeftovers, TheFontConfigurationNamesNoFolderButTheProgramsOwn)
{
    const QString gaijiLinks = ChildDataFolder() + QStringLiteral("/GaijiLinks");
    const QString users = m_documents + QStringLiteral("/fonts");
    const QString usersPipe = users + QStringLiteral("/pipe.otf");
    const QString gaiji = m_documents + QStringLiteral("/gaiji.kvl");
    const QString store = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kivrel/GaijiLinks.ini");
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("gaiji.kvl")), gaiji));
    WriteText(store, "[EUDC\\932]\nIPAexGothic\t" + QFile::encodeName(gaiji) + '\n');
    Pipe(usersPipe);
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(GaijiFontConfigPath());
        QFile::remove(store);
        QFile::remove(gaijiLinks);
        QDir(gaijiLinks).removeRecursively();
    });
    const auto configText = [](const QByteArrayList& folders) {
        QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>";
        for (const QByteArray& folder : folders)
            text += "<dir>" + folder + "</dir>";
        return text + "</fontconfig>\n";
    };
    const struct {
        const char* what;
        bool folderIsLink;
        QByteArrayList named;
    } rows[] = {
        {"the link folder made a link", true, {QFile::encodeName(gaijiLinks)}},
        {"a user's folder named beside the link folder", false, {QFile::encodeName(gaijiLinks), QFile::encodeName(users)}},
    };
    for (const auto& [what, folderIsLink, named] : rows) {
        SCOPED_TRACE(what);
        QFile::remove(gaijiLinks);
        QDir(gaijiLinks).removeRecursively();
        ASSERT_TRUE(folderIsLink ? QFile::link(users, gaijiLinks) : QDir().mkpath(gaijiLinks));
        WriteText(GaijiFontConfigPath(), configText(named));

        StartTwice();
        QStringList folders;
        QFile config(GaijiFontConfigPath());
        if (config.open(QIODevice::ReadOnly)) {
            QXmlStreamReader xml(&config);
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("dir"))
                    folders << xml.readElementText().trimmed();
        }
        EXPECT_EQ(folders, folderIsLink ? QStringList() : QStringList{gaijiLinks});
        EXPECT_EQ(QFileInfo(gaijiLinks).isSymLink(), folderIsLink);
        if (!folderIsLink)
            EXPECT_EQ(QDir(gaijiLinks).entryInfoList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot).value(0).symLinkTarget(), gaiji);
        QProcess list;
        list.start(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{file}\n")});
        EXPECT_TRUE(list.waitForFinished(kStartLeftoversStartMs)) << "fc-list waits";
        list.kill();
        list.waitForFinished(5000);
        struct stat status {};
        EXPECT_TRUE(::lstat(QFile::encodeName(usersPipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
        EXPECT_EQ(QDir(users).entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("pipe.otf")})
            << "written into the user's folder";
    }
}

// Two dead copies' lists, each longer than a start judges: lines of saves
// on a disk not mounted (kept for a later start), then the line of a save
// whose new file is there to remove. Each start judges its share and keeps
// what it must; the lines kept go behind the lines not judged yet, and a
// list written back goes behind the lists not judged since, so within a few
// starts both new files go and no kept line is lost.
TEST_F(StartAmongLeftovers, EveryLineOfLongListsIsJudgedWithinAFewStarts)
{
    const QByteArray unmounted = QFile::encodeName(m_dir.filePath(QStringLiteral("unmounted")));
    const QByteArray fonts = QFile::encodeName(m_documents);
    constexpr int kKept = kUnfinishedStepsPerStart + 100;
    QList<QByteArray> partials;
    for (const qint64 pid : {qint64(4000061), qint64(4000062)}) {
        QByteArray list;
        for (int i = 0; i < kKept; ++i)
            list += unmounted + "/.font" + QByteArray::number(i) + ".otf.Ab12Cd" + '\0' + unmounted + "/font"
                + QByteArray::number(i) + ".otf" + '\0' + "1:2\n";
        const QByteArray partial = fonts + "/.font" + QByteArray::number(pid) + ".otf.Ef34Gh";
        WriteText(QFile::decodeName(partial), "part");
        struct stat status {};
        ASSERT_EQ(::lstat(partial.constData(), &status), 0);
        list += partial + '\0' + fonts + "/font" + QByteArray::number(pid) + ".otf" + '\0'
            + QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino)) + '\n';
        WriteText(ChildListsFolder() + QStringLiteral("/copy-%1").arg(pid), list);
        partials << partial;
    }
    const auto anyLeft = [&] {
        return std::any_of(partials.begin(), partials.end(), [](const QByteArray& p) { return QFileInfo::exists(QFile::decodeName(p)); });
    };
    // Two starts for each list: one judges its first share, the next the rest.
    for (int start = 0; start < 2 * partials.size() && anyLeft(); ++start)
        ASSERT_TRUE(ShowsItsWindow());
    for (const QByteArray& partial : partials)
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(partial))) << partial.toStdString();
    QByteArray kept;
    for (const QFileInfo& list : QDir(ChildListsFolder()).entryInfoList(QDir::Files))
        kept += ReadWholeFile(list.filePath());
    EXPECT_EQ(kept.count(unmounted + "/.font"), 2 * kKept) << "a kept line was lost or listed twice";
}

// A copy restarted in place of another waits at its start until that one
// has ended: SIGTERM during that wait ends it, long before the other.
TEST_F(StartAmongLeftovers, ATerminationSignalWhileTheStartWaitsForAnotherProcessEndsIt)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(sleeper.waitForStarted(kStartLeftoversStartMs));
    const auto endSleeper = qScopeGuard([&] {
        sleeper.kill();
        sleeper.waitForFinished(5000);
    });
    StartedCopy copy(false, {QStringLiteral("/WaitTerminate"), QString::number(sleeper.processId())});
    ASSERT_TRUE(copy.process().waitForStarted(kStartLeftoversStartMs));
    // The copy waits once it holds a handle on the other process.
    const QByteArray held = "Pid:\t" + QByteArray::number(sleeper.processId()) + '\n';
    const auto waits = [&] {
        const QDir fds(QStringLiteral("/proc/%1/fdinfo").arg(copy.process().processId()));
        for (const QString& fd : fds.entryList(QDir::Files)) {
            QFile info(fds.filePath(fd));
            if (info.open(QIODevice::ReadOnly) && info.readAll().contains(held))
                return true;
        }
        return false;
    };
    for (QDeadlineTimer deadline(kStartLeftoversStartMs); !waits() && !deadline.hasExpired();)
        QThread::msleep(20);
    ASSERT_TRUE(waits()) << "the copy never waited for the other process";
    ::kill(pid_t(copy.process().processId()), SIGTERM);
    EXPECT_TRUE(copy.process().waitForFinished(kStartLeftoversStartMs)) << "the copy still waits";
    EXPECT_EQ(sleeper.state(), QProcess::Running);
}

} // namespace
