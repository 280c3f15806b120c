// The temporary files of saves under way are listed, so that those a killed
// copy left are removed at the next start, and nothing else is.

#include "platform/UnfinishedSaves.h"

#include "platform/AppFolders.h"
#include "platform/CopyEntryNames.h"
#include "platform/DialogFolderLink.h"
#include "platform/FileNameBytes.h"
#include "platform/FileSystemIdentity.h"
#include "platform/KvMirrorFile.h"
#include "platform/LeftoverRemoval.h"
#include "platform/TempFiles.h"

#include "common/ScopedEnvironment.h"
#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString ListsFolder()
{
    return QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("UnfinishedSaves"));
}

QString ListOf(qint64 pid)
{
    return QDir(ListsFolder()).filePath(QFile::decodeName(CopyEntryName(pid)));
}

// The list's own bytes.
QByteArray ListText(qint64 pid)
{
    QFile list(ListOf(pid));
    return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
}

// The paths listed, without the targets listed with them.
QStringList Listed(qint64 pid)
{
    QStringList paths;
    for (const QByteArray& line : ListText(pid).split('\n'))
        if (!line.isEmpty())
            paths << FileNameFromBytes(line.split('\0').front());
    return paths;
}

// The device and inode of the file or link at that path, as a list names
// them; one no file has where there is none.
QByteArray IdentityAt(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0)
        return "1:1";
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino));
}

// The field a save's line ends with for the file system of that folder
// (after its NUL), where the file system tells who it is.
QByteArray FileSystemField(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::optional<QByteArray> fileSystem = FileSystemIdentityOf(fd);
    if (fd >= 0)
        ::close(fd);
    return fileSystem ? '\0' + *fileSystem : QByteArray();
}

// A list's line for a save's new file, as a copy writes it: the file, then
// the target it is saved for and the file's identity, each after a NUL.
QByteArray SaveRecord(const QString& temporary, const QString& target)
{
    return FileNameToBytes(temporary) + '\0' + FileNameToBytes(target) + '\0' + IdentityAt(FileNameToBytes(temporary))
        + '\n';
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const unsigned kCreateForSave = DiskFile::modeCreate | DiskFile::modeReadWrite | DiskFile::shareDenyNone;

// Folders a save may write in: a UTF-8 name, and names whose bytes are not
// UTF-8 (FF FE; 書体 in code page 932, from an old Windows disk).
const QByteArray kFolderNames[] = {QByteArray("フォント"), QByteArray("d\xFF\xFE"), QByteArray("\x8F\x91\x91\xCC")};

// A temporary folder that can also remove what it holds under names Qt
// cannot reach.
struct BytesTemporaryDir : QTemporaryDir {
    ~BytesTemporaryDir() { RemoveBytesTree(QFile::encodeName(path())); }
};

// A new folder of that name in `dir`, as the program names it.
QString MakeFolder(const QTemporaryDir& dir, const QByteArray& name)
{
    const QByteArray folder = QFile::encodeName(dir.path()) + '/' + name;
    EXPECT_EQ(::mkdir(folder.constData(), 0700), 0);
    return FileNameFromBytes(folder);
}

// From its creation to its rename (or its removal after a failure) the new
// file of a save is listed under this copy's process id, by the bytes of its
// path (a UTF-8 path as the text it is) with its target's and the file's
// device and inode; afterwards the copy has no list at all. The same where
// the folder's file system cannot make a file without a name (a vfat stick,
// an SMB share) and the new file is named at once.
TEST(UnfinishedSaves, ASaveIsListedByItsBytesWhileItsNewFileExists)
{
    BytesTemporaryDir dir;
    const qint64 own = QCoreApplication::applicationPid();
    const auto unnamedAgain = qScopeGuard([] { SetUnnamedMirrorsRefusedForTesting(false); });
    for (const QByteArray& name : kFolderNames) {
        const QString target = MakeFolder(dir, name) + QStringLiteral("/font.otf");
        for (const bool completed : {true, false}) {
            for (const bool namedAtOnce : {false, true}) {
                SetUnnamedMirrorsRefusedForTesting(namedAtOnce);
                SCOPED_TRACE(name.toHex().toStdString() + (completed ? " closed" : " aborted")
                             + (namedAtOnce ? ", named at once" : ""));
                CKvMirrorFile file;
                ASSERT_TRUE(file.Open(target, kCreateForSave));
                const QByteArray mirror = FileNameToBytes(file.GetMirrorName());
                EXPECT_TRUE(mirror.startsWith(QFile::encodeName(dir.path()) + '/' + name + "/.font.otf."));
                EXPECT_EQ(ListText(own), mirror + '\0' + FileNameToBytes(target) + '\0' + IdentityAt(mirror) + '\0'
                                             + IdentityAt(mirror).split(':').front()
                                             + FileSystemField(mirror.left(mirror.lastIndexOf('/'))) + '\n');
                file.Write("new", 3);
                if (completed)
                    file.Close();
                else
                    file.Abort();
                EXPECT_FALSE(QFileInfo::exists(ListOf(own)));
            }
        }
    }
}

// A dead copy's list names its partial files beside fonts (one in a folder
// whose name is not UTF-8, listed by its bytes), a font itself, a font of
// that folder whose name differs from the partial file's only where Qt reads
// the bytes as U+FFFD, a link under a save's name and a file already gone; a
// live copy's list names a save of its own. Only the dead copy's partial
// files go, with its list.
TEST(UnfinishedSaves, TheStartRemovesOnlyTheListedNewFilesOfEndedCopies)
{
    BytesTemporaryDir dir;
    const QString font = dir.filePath(QStringLiteral("font.otf"));
    const QString partial = dir.filePath(QStringLiteral(".font.otf.Ab12Cd"));
    const QByteArray bytesFolder = FileNameToBytes(MakeFolder(dir, "\x8F\x91\x91\xCC"));
    const QString bytesPartial = FileNameFromBytes(bytesFolder + "/.\x8F\x91.otf.Ef34Gh");
    const QString bytesNeighbour = FileNameFromBytes(bytesFolder + "/.\x8F\x92.otf.Ef34Gh");
    const QString link = dir.filePath(QStringLiteral(".link.otf.Zz99Zz"));
    const QString liveSave = dir.filePath(QStringLiteral(".other.otf.Qq11Qq"));
    Write(font, "font");
    Write(partial, "part");
    Write(liveSave, "part");
    for (const QString& path : {bytesPartial, bytesNeighbour})
        ASSERT_TRUE(WriteBytesPath(FileNameToBytes(path), "part"));
    ASSERT_TRUE(QFile::link(font, link));
    QDir().mkpath(ListsFolder());
    constexpr qint64 kDead = 4000003, kLive = 4000004;
    Write(ListOf(kDead), SaveRecord(partial, font) + SaveRecord(font, font)
                             + SaveRecord(link, dir.filePath(QStringLiteral("link.otf")))
                             + SaveRecord(dir.filePath(QStringLiteral(".gone.otf.Xx00Xx")), dir.filePath(QStringLiteral("gone.otf")))
                             + SaveRecord(bytesPartial, FileNameFromBytes(bytesFolder + "/\x8F\x91.otf")));
    Write(ListOf(kLive), SaveRecord(liveSave, dir.filePath(QStringLiteral("other.otf"))));

    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({kLive}), (QStringList{partial, bytesPartial}));
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_FALSE(FileNameExists(bytesPartial));
    for (const QString& kept : {font, link, liveSave, bytesNeighbour})
        EXPECT_TRUE(FileNameExists(kept) || FileNameIsSymLink(kept)) << FileNameToBytes(kept).toHex().toStdString();
    EXPECT_FALSE(QFileInfo::exists(ListOf(kDead)));
    EXPECT_EQ(Listed(kLive), QStringList{liveSave});
    QFile::remove(ListOf(kLive));
}

// A Save As dialog opened on a folder named in bytes lists its private
// folder while it lives; a dead copy's list naming such a folder has it
// removed at the next start, the folder its link led to untouched.
TEST(UnfinishedSaves, TheStartRemovesTheListedPrivateFolderOfADialogOfAnEndedCopy)
{
    BytesTemporaryDir dir;
    const QString folder = MakeFolder(dir, "\x8F\x91\x91\xCC");
    ASSERT_TRUE(WriteBytesPath(FileNameToBytes(folder) + "/font.otf", "font"));
    const qint64 own = QCoreApplication::applicationPid();
    QString privateFolder;
    {
        const DialogFolderLink link(folder + QStringLiteral("/font.otf"));
        ASSERT_TRUE(link.IsMade());
        privateFolder = QFileInfo(link.PathForDialog(folder)).absolutePath();
        EXPECT_EQ(Listed(own), QStringList{privateFolder});
    }
    EXPECT_FALSE(QFileInfo::exists(ListOf(own)));
    EXPECT_FALSE(QFileInfo::exists(privateFolder));

    // As a killed copy leaves it: the folder and its link in the temporary
    // folder, and its list.
    const QByteArray left = QFile::encodeName(QDir::tempPath()) + "/kivrel-Ab12Cd";
    ASSERT_EQ(::mkdir(left.constData(), 0700), 0);
    ASSERT_EQ(::symlink(FileNameToBytes(folder).constData(), (left + "/\xE6\x9B\xB8\xE4\xBD\x93").constData()), 0);
    QDir().mkpath(ListsFolder());
    constexpr qint64 kDead = 4000005;
    Write(ListOf(kDead), left + '\n');
    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList{FileNameFromBytes(left)});
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(left)));
    EXPECT_TRUE(FileNameExists(folder + QStringLiteral("/font.otf")));
    EXPECT_FALSE(QFileInfo::exists(ListOf(kDead)));
}

// A dead copy's save in a folder a start cannot reach: gone as a disk not
// mounted yet leaves it (the folder missing), or a link or a file standing
// where the folder was. A missing folder keeps the line, and the first start
// that reaches the folder again removes the file; a link or a file in its
// place drops the line and removes nothing.
TEST(UnfinishedSaves, ASaveWhoseFolderCannotBeReachedStaysListedUntilItCanBe)
{
    enum class InPlace { Nothing, Link, File };
    const struct {
        const char* what;
        InPlace inPlace;
        bool keptListed;
    } rows[] = {
        {"the folder missing", InPlace::Nothing, true},
        {"a link in the folder's place", InPlace::Link, false},
        {"a file in the folder's place", InPlace::File, false},
    };
    constexpr qint64 kDead = 4000021;
    for (const auto& [what, inPlace, keptListed] : rows) {
        SCOPED_TRACE(what);
        BytesTemporaryDir dir;
        const QString folder = MakeFolder(dir, "disk");
        const QString away = dir.filePath(QStringLiteral("unmounted"));
        const QString partial = folder + QStringLiteral("/.font.otf.Ab12Cd");
        Write(partial, "part");
        QDir().mkpath(ListsFolder());
        Write(ListOf(kDead), SaveRecord(partial, folder + QStringLiteral("/font.otf")));
        ASSERT_TRUE(QDir().rename(folder, away));
        if (inPlace == InPlace::Link)
            ASSERT_TRUE(QFile::link(away, folder));
        else if (inPlace == InPlace::File)
            Write(folder, "a file");

        EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList());
        EXPECT_EQ(Listed(kDead), keptListed ? QStringList{partial} : QStringList());

        ASSERT_TRUE(QFile::remove(folder) || inPlace == InPlace::Nothing);
        ASSERT_TRUE(QDir().rename(away, folder));
        EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), keptListed ? QStringList{partial} : QStringList());
        EXPECT_EQ(QFileInfo::exists(partial), !keptListed);
        EXPECT_FALSE(QFileInfo::exists(ListOf(kDead)));
    }
}

// A removable disk plugged in again gets another device number: a save's
// line names the folder's file system too, so the next start knows the disk
// and removes the partial file its save left there, the file keeping its
// inode. Another file system in the folder's place (another disk in the
// mount point) keeps the line, and so does a line of an older build, which
// names the device alone.
TEST(UnfinishedSaves, ASaveOnADiskBackUnderAnotherDeviceNumberIsRemoved)
{
    enum class Named { TheSameFileSystem, AnotherFileSystem, TheDeviceAlone };
    const struct {
        const char* what;
        Named named;
        bool removed;
    } rows[] = {
        {"the same file system", Named::TheSameFileSystem, true},
        {"another file system", Named::AnotherFileSystem, false},
        {"an older line naming the device alone", Named::TheDeviceAlone, false},
    };
    constexpr qint64 kDead = 4000032;
    const qint64 own = QCoreApplication::applicationPid();
    for (const auto& [what, named, removed] : rows) {
        SCOPED_TRACE(what);
        BytesTemporaryDir dir;
        const QString partial = dir.filePath(QStringLiteral(".font.otf.Ab12Cd"));
        Write(partial, "part");
        // The line a save writes, as a killed copy leaves it.
        NoteUnfinishedSave(partial, dir.filePath(QStringLiteral("font.otf")), IdentityOfPath(QFile::encodeName(partial)));
        QByteArray line = ListText(own);
        ForgetUnfinishedSave(partial);
        line.chop(1);
        QList<QByteArray> fields = line.split('\0');
        if (fields.size() == 4)
            GTEST_SKIP() << "the temporary folder's file system tells nothing lasting of itself";
        ASSERT_EQ(fields.size(), 5);
        // The disk back under another number: the file's and the folder's.
        const QByteArray otherDevice = QByteArray::number(fields[3].toULongLong() + 1);
        fields[2] = otherDevice + fields[2].mid(fields[2].indexOf(':'));
        fields[3] = otherDevice;
        if (named == Named::AnotherFileSystem)
            fields[4] = "uuid:0000-another-disk";
        else if (named == Named::TheDeviceAlone)
            fields.removeLast();
        QDir().mkpath(ListsFolder());
        Write(ListOf(kDead), fields.join('\0') + '\n');

        EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), removed ? QStringList{partial} : QStringList());
        EXPECT_EQ(QFileInfo::exists(partial), !removed);
        EXPECT_EQ(Listed(kDead), removed ? QStringList() : QStringList{partial});
        QFile::remove(ListOf(kDead));
    }
}

// A save's folder on a disk that stopped answering (a network share, a hung
// FUSE server), which holds every call on its paths until it answers, deaf
// to every signal: the start waits a few seconds at most and leaves that
// line, and the lines behind it, listed; once the disk answers, the next
// start removes what is left.
TEST(UnfinishedSaves, ASaveOnADiskThatDoesNotAnswerHoldsTheStartBackForSecondsAtMost)
{
    BytesTemporaryDir dir;
    const QString hung = MakeFolder(dir, "share") + QStringLiteral("/.font.otf.Ab12Cd");
    const QString behind = MakeFolder(dir, "local") + QStringLiteral("/.font.otf.Cd34Ef");
    for (const QString& partial : {hung, behind})
        Write(partial, "part");
    QDir().mkpath(ListsFolder());
    constexpr qint64 kDead = 4000031;
    Write(ListOf(kDead), SaveRecord(hung, dir.filePath(QStringLiteral("share/font.otf")))
                             + SaveRecord(behind, dir.filePath(QStringLiteral("local/font.otf"))));
    // The disk answers once the test says so, or after long enough that a
    // start waiting for it fails the test rather than hanging it.
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    SetLeftoverCheckedHook([answered](const QByteArray& name) {
        if (name == ".font.otf.Ab12Cd")
            answered.wait_for(std::chrono::seconds(30));
    });
    const auto noHook = qScopeGuard([] { SetLeftoverCheckedHook({}); });

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList());
    EXPECT_LT(clock.elapsed(), 15000) << "the start waited for the disk";
    QStringList listed = Listed(kDead);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{behind, hung}));
    EXPECT_TRUE(QFileInfo::exists(behind));

    answer.set_value();
    for (QDeadlineTimer deadline(30000); QFileInfo::exists(hung) && !deadline.hasExpired();)
        QThread::msleep(10);
    EXPECT_FALSE(QFileInfo::exists(hung)) << "the judging left waiting never ended";
    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList{behind});
    EXPECT_FALSE(QFileInfo::exists(ListOf(kDead)));
}

// Two copies sharing a home with different runtime folders (another login,
// another machine): a start with the other runtime folder finds no record of
// this copy, yet leaves its save under way and its temporary font alone; a
// start of this copy's own runtime folder that finds it gone removes them.
TEST(UnfinishedSaves, AStartWithAnotherRuntimeFolderLeavesThisCopysSaveAndFontAlone)
{
    BytesTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("font.otf"));
    CKvMirrorFile file;
    ASSERT_TRUE(file.Open(target, kCreateForSave));
    const QString partial = file.GetMirrorName();
    file.Write("part", 4);
    file.Flush();
    QString font;
    MakeTempFontPath(font);
    ASSERT_FALSE(font.isEmpty());
    {
        QTemporaryDir otherRuntime;
        ASSERT_TRUE(otherRuntime.isValid());
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime.path()));
        EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList());
        EXPECT_FALSE(RemoveOrphanTemporaryFonts({}, false));
        EXPECT_TRUE(QFileInfo::exists(partial));
        EXPECT_TRUE(QFileInfo::exists(font));
    }
    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList{partial});
    EXPECT_TRUE(RemoveOrphanTemporaryFonts({}, false));
    EXPECT_FALSE(QFileInfo::exists(font));
    file.Abort();
}

// A folder for one test, holding the temporary folder the program uses
// (TMPDIR) and a home whose files a list may name.
class HostileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"/tmp", "/home", "/home/fonts", "/home/Documents", "/home/\x8F\x91\x91\xCC"})
            ASSERT_EQ(::mkdir((m_base + folder).constData(), 0700), 0);
        ASSERT_TRUE(WriteBytesPath(m_bytesFolder + "/font.otf", "font"));
        QDir().mkpath(ListsFolder());
    }
    void TearDown() override { SetLeftoverCheckedHook({}); }

    // What a copy killed while it saved `target` leaves: the save's new file
    // and its list as the program wrote it.
    QByteArray KilledDuringSave(const QString& target)
    {
        CKvMirrorFile file;
        EXPECT_TRUE(file.Open(target, kCreateForSave));
        const QByteArray list = ListText(QCoreApplication::applicationPid());
        const QByteArray mirror = FileNameToBytes(file.GetMirrorName());
        file.Write("part", 4);
        file.Flush();
        // The very file the save made stays under its name, as a kill leaves it.
        const QByteArray kept = mirror + "-kept";
        EXPECT_EQ(::link(mirror.constData(), kept.constData()), 0);
        file.Abort();
        EXPECT_EQ(::rename(kept.constData(), mirror.constData()), 0);
        m_ownLeftovers << FileNameFromBytes(mirror);
        return list;
    }
    // What a copy killed while its Save As dialog was open on `folder`
    // leaves: the private folder with its link, and its list.
    QByteArray KilledWithDialogOpen(const QString& folder)
    {
        QByteArray list;
        QByteArray privateFolder;
        QByteArray linkAt;
        {
            const DialogFolderLink link(folder + QStringLiteral("/font.otf"));
            EXPECT_TRUE(link.IsMade());
            list = ListText(QCoreApplication::applicationPid());
            linkAt = FileNameToBytes(link.PathForDialog(folder));
            privateFolder = linkAt.left(linkAt.lastIndexOf('/'));
            // The very folder the dialog made stays, with its link, as a
            // kill leaves it.
            EXPECT_EQ(::rename(privateFolder.constData(), (privateFolder + "-kept").constData()), 0);
        }
        EXPECT_EQ(::rename((privateFolder + "-kept").constData(), privateFolder.constData()), 0);
        m_ownLeftovers << FileNameFromBytes(privateFolder);
        return list;
    }
    static bool Present(const QByteArray& path)
    {
        struct stat status {};
        return ::lstat(path.constData(), &status) == 0;
    }

    BytesTemporaryDir m_dir;
    const QByteArray m_base = QFile::encodeName(m_dir.path());
    const ScopedEnvironment m_temporaryFolder {"TMPDIR", m_base + "/tmp"};
    // A font folder named in bytes, which Save As shows through a link.
    const QByteArray m_bytesFolder = m_base + "/home/\x8F\x91\x91\xCC";
    QStringList m_ownLeftovers;
};

// A dead copy's list holds, beside the leftovers of the saves and the dialog
// it had under way (one save through a linked folder), lines put there by
// hand, by another program or by damage: they name a user's folder holding
// only links, a file and a folder that look like ours but are reached
// through ".." or through a linked folder, and files named as a save names
// its new file that no save of ours made beside its target. The start
// removes our own leftovers and leaves everything else as it was.
TEST_F(HostileListTest, TheStartRemovesOnlyWhatThisProgramMade)
{
    const QByteArray home = m_base + "/home";
    const QByteArray temporary = m_base + "/tmp";
    ASSERT_EQ(::mkdir((home + "/sub").constData(), 0700), 0);
    ASSERT_EQ(::symlink((home + "/fonts").constData(), (home + "/linked").constData()), 0);
    ASSERT_EQ(::symlink(temporary.constData(), (home + "/linked-tmp").constData()), 0);

    QByteArray list = KilledDuringSave(FileNameFromBytes(home + "/fonts/font.otf"));
    list += KilledDuringSave(FileNameFromBytes(home + "/linked/other.otf"));
    list += KilledWithDialogOpen(FileNameFromBytes(m_bytesFolder));
    // Each line names the file's identity as it is: only the other rules
    // keep the file.
    const auto record = [](const QByteArray& temporaryFile, const QByteArray& target) {
        return temporaryFile + '\0' + target + '\0' + IdentityAt(temporaryFile) + '\n';
    };

    // Everything a hostile line names, made as such a line would find it.
    const QByteArray userLinks = home + "/Documents/kivrel-mylnks";
    const QByteArray lookalikeFolder = temporary + "/kivrel-Zx98Cv";
    for (const QByteArray& folder : {userLinks, lookalikeFolder}) {
        ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
        ASSERT_EQ(::symlink((home + "/fonts").constData(), (folder + "/fonts").constData()), 0);
    }
    const QByteArray dotted = home + "/.vimrc.backup";
    const QByteArray lookalikeFile = home + "/fonts/.kana.otf.Qw12Er";
    const QByteArray besideOther = home + "/.font.otf.Zz99Yy";
    const QByteArray inParent = home + "/.kana.otf.Qw12Er";
    for (const QByteArray& file : {dotted, lookalikeFile, besideOther, inParent})
        ASSERT_TRUE(WriteBytesPath(file, "the user's"));
    const QList<QByteArray> hostile = {
        userLinks + '\n',
        temporary + "/../tmp/kivrel-Zx98Cv\n",
        home + "/linked-tmp/kivrel-Zx98Cv\n",
        record(home + "/sub/../fonts/.kana.otf.Qw12Er", home + "/sub/../fonts/kana.otf"),
        record(home + "/linked/.kana.otf.Qw12Er", home + "/linked/kana.otf"),
        dotted + '\n',
        lookalikeFile + '\n',
        record(dotted, home + "/fonts/vimrc"),
        record(dotted, home + "/vim"),
        record(lookalikeFile, home + "/sub/kana.otf"),
        // Its target in a folder of a name as long, above, and below.
        record(lookalikeFile, home + "/fontz/kana.otf"),
        record(lookalikeFile, home + "/kana.otf"),
        record(inParent, home + "/fonts/kana.otf"),
        record(besideOther, home + "/other.otf"),
        record(home, home + "/x"),
        QByteArray("\0\n"),
    };
    for (const QByteArray& line : hostile)
        list += line;
    constexpr qint64 kDead = 4000006;
    Write(ListOf(kDead), list);

    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), m_ownLeftovers);
    for (const QString& own : m_ownLeftovers)
        EXPECT_FALSE(Present(FileNameToBytes(own))) << own.toStdString();
    for (const QByteArray& folder : {userLinks, lookalikeFolder})
        EXPECT_TRUE(Present(folder + "/fonts")) << folder.toStdString();
    for (const QByteArray& file : {dotted, lookalikeFile, besideOther, inParent})
        EXPECT_EQ(ReadBytesPath(file), QByteArray("the user's")) << file.toStdString();
    EXPECT_TRUE(Present(m_bytesFolder + "/font.otf"));
    EXPECT_FALSE(QFileInfo::exists(ListOf(kDead)));
}

// The moment between the check of a leftover and its removal: another
// program puts a link to another folder in place of the leftover's folder,
// where a file of the same name lies. The removal goes on in the folder it
// checked, and the file the link leads to is kept.
TEST_F(HostileListTest, AFolderSwappedForALinkAfterTheCheckLeadsTheRemovalNowhereElse)
{
    const QByteArray home = m_base + "/home";
    const QByteArray elsewhere = home + "/Documents";
    const struct {
        const char* what;
        std::function<QByteArray()> leave; // the leftover in place; returns the list
    } cases[] = {
        {"a save's new file", [&] { return KilledDuringSave(FileNameFromBytes(home + "/fonts/font.otf")); }},
        {"a dialog's private folder", [&] { return KilledWithDialogOpen(FileNameFromBytes(m_bytesFolder)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ownLeftovers.clear();
        const QByteArray list = c.leave();
        ASSERT_EQ(m_ownLeftovers.size(), 1);
        const QByteArray leftover = FileNameToBytes(m_ownLeftovers.front());
        const QByteArray folder = leftover.left(leftover.lastIndexOf('/'));
        const QByteArray name = leftover.mid(leftover.lastIndexOf('/') + 1);
        // For a private folder, what would be removed in the folder the link
        // leads to is a file named as its link.
        const bool isFolder = name.startsWith("kivrel-");
        std::vector<QByteArray> inside;
        if (isFolder) {
            const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(leftover.constData()), ::closedir);
            while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr)
                if (QByteArray(entry->d_name) != "." && QByteArray(entry->d_name) != "..")
                    inside.push_back(entry->d_name);
            ASSERT_EQ(inside.size(), 1u);
        }
        const QByteArray swappedFolder = isFolder ? leftover : folder;
        const QByteArray userFile = elsewhere + '/' + (isFolder ? inside.front() : name);
        ASSERT_TRUE(WriteBytesPath(userFile, "the user's"));
        const QByteArray moved = m_base + "/moved-" + QByteArray::number(int(isFolder));
        int swaps = 0;
        SetLeftoverCheckedHook([&](const QByteArray& checked) {
            if (checked != name)
                return;
            ++swaps;
            EXPECT_EQ(::rename(swappedFolder.constData(), moved.constData()), 0);
            EXPECT_EQ(::symlink(elsewhere.constData(), swappedFolder.constData()), 0);
        });
        Write(ListOf(4000007), list);

        RemoveUnfinishedSavesOfEndedCopies({});
        SetLeftoverCheckedHook({});
        EXPECT_EQ(swaps, 1);
        EXPECT_EQ(ReadBytesPath(userFile), QByteArray("the user's"));
        // Put back as it was, for the next case.
        ASSERT_EQ(::unlink(swappedFolder.constData()), 0);
        ASSERT_EQ(::rename(moved.constData(), swappedFolder.constData()), 0);
        ::unlink(userFile.constData());
        if (isFolder)
            RemoveBytesTree(leftover);
    }
}

// A user's files whose names a save could give, named in a list by hand or
// by another program: ~/.vimrc.backup for ~/vimrc and .gitconfig.backup for
// gitconfig (neither target there), and a name a save never gives, after a
// link it would have saved through. A line names them as an older build
// wrote its lines (no identity), with an identity no file has, or with
// another file's. Each is kept; the save's own leftover in the same list goes.
TEST_F(HostileListTest, AUsersFileNamedAsASavesIsKeptWhateverTheLineSays)
{
    const QByteArray home = m_base + "/home";
    const QByteArray dotfolder = home + "/Documents";
    ASSERT_EQ(::symlink((home + "/fonts/font.otf").constData(), (home + "/link.otf").constData()), 0);
    QByteArray list = KilledDuringSave(FileNameFromBytes(home + "/fonts/font.otf"));
    const QByteArray ownIdentity = IdentityAt(FileNameToBytes(m_ownLeftovers.front()));
    const struct {
        QByteArray file;
        QByteArray target;
    } users[] = {
        {home + "/.vimrc.backup", home + "/vimrc"},
        {dotfolder + "/.gitconfig.backup", dotfolder + "/gitconfig"},
        {home + "/.link.otf.ABCDEF", home + "/link.otf"},
    };
    for (const auto& user : users) {
        ASSERT_TRUE(WriteBytesPath(user.file, "the user's"));
        list += user.file + '\0' + user.target + '\n';
        for (const QByteArray& identity : {QByteArray("1:1"), QByteArray(), QByteArray("x"), ownIdentity})
            list += user.file + '\0' + user.target + '\0' + identity + '\n';
    }
    // The name a save never gives, even with the identity the file has.
    list += users[2].file + '\0' + users[2].target + '\0' + IdentityAt(users[2].file) + '\n';
    Write(ListOf(4000008), list);

    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), m_ownLeftovers);
    for (const auto& user : users)
        EXPECT_EQ(ReadBytesPath(user.file), QByteArray("the user's")) << user.file.toStdString();
}

// A list an editor saved with CR LF line ends, and lists holding a line, or
// lines, beyond the first megabyte before the leftovers' own: every leftover
// the list names goes, a save's new file and a dialog's private folder, by
// the start that reaches its line.
TEST_F(HostileListTest, EveryLineOfAListIsReadWhateverItsLineEndsAndLength)
{
    const QByteArray home = m_base + "/home";
    const struct {
        const char* what;
        QByteArray before; // what the list holds before the leftovers' lines
        bool crlf;
    } cases[] = {
        {"CR LF", {}, true},
        {"after a line of 3 MB", QByteArray(3 << 20, 'x') + '\n', false},
        {"after 40,000 short lines",
         (home + "/fonts/.file.Ab12Cd" + '\0' + home + "/fonts/file" + '\0' + "1:2\n").repeated(40000), false},
        {"after a line of 3 MB, CR LF", QByteArray(3 << 20, '/') + "\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ownLeftovers.clear();
        QByteArray lines = KilledDuringSave(FileNameFromBytes(home + "/fonts/font.otf"));
        lines += KilledWithDialogOpen(FileNameFromBytes(m_bytesFolder));
        if (c.crlf)
            lines.replace('\n', "\r\n");
        Write(ListOf(4000009), c.before + lines);

        // A start judges a bounded part of a long list; the starts after it
        // judge the rest.
        QStringList removed;
        for (int start = 0; start <= 40000 / kUnfinishedStepsPerStart + 1 && QFileInfo::exists(ListOf(4000009)); ++start)
            removed += RemoveUnfinishedSavesOfEndedCopies({});
        EXPECT_EQ(removed, m_ownLeftovers);
        for (const QString& own : m_ownLeftovers)
            EXPECT_FALSE(Present(FileNameToBytes(own))) << own.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ListOf(4000009)));
    }
}

// A long list never holds one start back: a start judges a bounded number of
// lines, and the lines past them stay listed for the next start, which
// removes the leftover they name. This copy's own list (its process id used
// again by a dead copy) keeps them where a save of this copy meanwhile does
// not write over them. Lines a start has judged are not listed again.
TEST_F(HostileListTest, LinesPastOneStartsShareStayListedForTheNext)
{
    const QByteArray home = m_base + "/home";
    for (const qint64 pid : {qint64(4000012), QCoreApplication::applicationPid()}) {
        SCOPED_TRACE(pid);
        m_ownLeftovers.clear();
        // Lines of files a start never removes, then the leftover of a save.
        QByteArray list;
        for (int i = 0; i < kUnfinishedStepsPerStart; ++i)
            list += home + "/fonts/.font" + QByteArray::number(i) + ".otf.Ab12Cd" + '\0' + home + "/fonts/font"
                + QByteArray::number(i) + ".otf" + '\0' + "1:2\n";
        const QByteArray leftoverLine = KilledDuringSave(FileNameFromBytes(home + "/fonts/font.otf"));
        list += leftoverLine;
        Write(ListOf(pid), list);

        EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList{});
        const QByteArray leftover = FileNameToBytes(m_ownLeftovers.front());
        EXPECT_TRUE(Present(leftover));
        QByteArray rest;
        for (const qint64 holder : {pid, qint64(0)})
            rest += ListText(holder);
        EXPECT_TRUE(rest.endsWith(leftoverLine)) << rest.toStdString();
        EXPECT_LT(rest.size(), list.size() / 10) << "the lines judged are listed again";
        // This copy saves meanwhile: its list is written and removed again.
        NoteUnfinishedSave(QStringLiteral("/no/such/.font.otf.Ab12Cd"), QStringLiteral("/no/such/font.otf"));
        ForgetUnfinishedSave(QStringLiteral("/no/such/.font.otf.Ab12Cd"));

        EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), m_ownLeftovers);
        EXPECT_FALSE(Present(leftover));
        EXPECT_FALSE(QFileInfo::exists(ListOf(pid)));
        EXPECT_FALSE(QFileInfo::exists(ListOf(0)));
    }
}

// A copy killed with its Save As dialog open on a folder named in bytes
// leaves the dialog's private folder in its temporary folder; the next start
// runs with another (TMPDIR set otherwise). The private folder is judged
// where it lies and removed; a line of an older build, which gives no
// identity, is kept by no start for a folder outside its temporary folder,
// which it leaves alone.
TEST_F(HostileListTest, APrivateFolderInAnotherTemporaryFolderIsRemovedWhereItLies)
{
    const QByteArray list = KilledWithDialogOpen(FileNameFromBytes(m_bytesFolder));
    const QByteArray privateFolder = FileNameToBytes(m_ownLeftovers.front());
    ASSERT_EQ(list.count('\0'), 1) << "the folder is listed with its identity";
    const QByteArray otherTemporary = m_base + "/other-tmp";
    ASSERT_EQ(::mkdir(otherTemporary.constData(), 0700), 0);
    const ScopedEnvironment other {"TMPDIR", otherTemporary};
    Write(ListOf(4000013), list);

    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), m_ownLeftovers);
    EXPECT_FALSE(Present(privateFolder));
    EXPECT_TRUE(Present(m_bytesFolder + "/font.otf"));
    EXPECT_FALSE(QFileInfo::exists(ListOf(4000013)));
}

// A private folder that holds something besides its link is not the
// program's to remove; its line stays for as long as the folder is there,
// and goes with it.
TEST_F(HostileListTest, APrivateFolderLeftAloneStaysListedUntilItIsGone)
{
    const QByteArray list = KilledWithDialogOpen(FileNameFromBytes(m_bytesFolder));
    const QByteArray privateFolder = FileNameToBytes(m_ownLeftovers.front());
    ASSERT_TRUE(WriteBytesPath(privateFolder + "/note.txt", "the user's"));
    Write(ListOf(4000014), list);

    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList{});
    EXPECT_EQ(ReadBytesPath(privateFolder + "/note.txt"), QByteArray("the user's"));
    EXPECT_EQ(ListText(4000014), list);

    RemoveBytesTree(privateFolder);
    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(ListOf(4000014)));
}

// The folder of the lists, or a list, is not what the program made: the
// folder a link to the user's documents, which hold files named as lists;
// a list a link to a user's file, to a named pipe no one writes, or a named
// pipe itself; the folder a named pipe. A start reads and removes nothing
// through a link, never waits on a pipe, and still removes the leftover a
// real list beside them names; a copy's own list is written into no folder
// a link leads to.
TEST_F(HostileListTest, AListOrItsFolderThatIsALinkOrAPipeIsNeitherFollowedNorWaitedOn)
{
    const QByteArray lists = FileNameToBytes(ListsFolder());
    const QByteArray documents = m_base + "/home/Documents";
    const QByteArray usersFile = m_base + "/home/notes.txt";
    const qint64 own = QCoreApplication::applicationPid();
    const QList<QByteArray> documentNames = {"copy-1", "copy-2024", "copy-" + QByteArray::number(own), CopyEntryName(own)};
    std::unique_ptr<UnwrittenFifo> planted; // a pipe in place of a list or of their folder
    const struct {
        const char* what;
        std::function<void()> plant;
        bool realListBeside;
    } cases[] = {
        {"the folder a link to the documents", [&] { ASSERT_EQ(::symlink(documents.constData(), lists.constData()), 0); }, false},
        {"a list a link to a user's file", [&] { ASSERT_EQ(::symlink(usersFile.constData(), (lists + "/copy-4000015").constData()), 0); }, true},
        {"a list a link to a pipe", [&] { ASSERT_EQ(::symlink((m_base + "/pipe").constData(), (lists + "/copy-4000015").constData()), 0); }, true},
        {"a list a pipe", [&] { planted = std::make_unique<UnwrittenFifo>(QFile::decodeName(lists + "/copy-4000015"), std::chrono::seconds(10)); }, true},
        {"the folder a pipe", [&] { planted = std::make_unique<UnwrittenFifo>(QFile::decodeName(lists), std::chrono::seconds(10)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ownLeftovers.clear();
        ::unlink(lists.constData());
        RemoveBytesTree(lists);
        ASSERT_EQ(::mkdir(lists.constData(), 0700), 0);
        const QByteArray leftoverList = KilledDuringSave(FileNameFromBytes(m_base + "/home/fonts/font.otf"));
        const QByteArray leftover = FileNameToBytes(m_ownLeftovers.front());
        if (!c.realListBeside)
            ASSERT_EQ(::rmdir(lists.constData()), 0);
        for (const QByteArray& name : documentNames)
            ASSERT_TRUE(WriteBytesPath(documents + '/' + name, "the user's " + leftoverList));
        ASSERT_TRUE(WriteBytesPath(usersFile, "the user's " + leftoverList));
        const UnwrittenFifo pipe(QFile::decodeName(m_base + "/pipe"), std::chrono::seconds(10));
        ASSERT_TRUE(pipe.Made());
        c.plant();
        if (c.realListBeside)
            Write(ListOf(4000016), leftoverList);

        EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), c.realListBeside ? m_ownLeftovers : QStringList{});
        EXPECT_EQ(Present(leftover), !c.realListBeside);
        EXPECT_FALSE(pipe.Released()) << "the start waited on the pipe";
        EXPECT_FALSE(planted && planted->Released()) << "the start waited on the pipe in place";
        planted.reset();
        NoteUnfinishedSave(QStringLiteral("/no/such/.font.otf.Ab12Cd"), QStringLiteral("/no/such/font.otf"));
        ForgetUnfinishedSave(QStringLiteral("/no/such/.font.otf.Ab12Cd"));
        for (const QByteArray& name : documentNames)
            EXPECT_EQ(ReadBytesPath(documents + '/' + name), "the user's " + leftoverList) << name.toStdString();
        EXPECT_EQ(ReadBytesPath(usersFile), "the user's " + leftoverList);
        EXPECT_FALSE(Present(documents + '/' + CopyEntryName(own) + ".new"));
        ::unlink(leftover.constData());
    }
    ::unlink(lists.constData());
}

// Root passes every folder whatever its mode: for as long as it lives, the
// calling thread (where root runs it) loses that power, so that a folder's
// mode holds it back as it holds back any user.
class FolderModesBindRoot {
public:
    FolderModesBindRoot()
    {
        if (::geteuid() != 0)
            return;
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &header, lowered) == 0;
    }
    ~FolderModesBindRoot()
    {
        if (!m_lowered)
            return;
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, m_saved);
    }

private:
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

// The leftovers lie below a folder this user may pass through but not list
// (mode 0111, as a home of mode 0711 is to others): a save's new file in a
// font folder there, and a dialog's private folder in a temporary folder
// there. Both go, with the list.
TEST_F(HostileListTest, LeftoversBelowAFolderThatCannotBeListedAreRemoved)
{
    QByteArray list = KilledDuringSave(FileNameFromBytes(m_base + "/home/fonts/font.otf"));
    list += KilledWithDialogOpen(FileNameFromBytes(m_bytesFolder));
    Write(ListOf(4000010), list);
    ASSERT_EQ(::chmod(m_base.constData(), 0111), 0);
    QStringList removed;
    {
        const FolderModesBindRoot bound;
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(m_base.constData()), ::closedir);
        EXPECT_FALSE(listing) << "the folder can be listed: the test shows nothing";
        removed = RemoveUnfinishedSavesOfEndedCopies({});
    }
    ASSERT_EQ(::chmod(m_base.constData(), 0700), 0);
    EXPECT_EQ(removed, m_ownLeftovers);
    for (const QString& own : m_ownLeftovers)
        EXPECT_FALSE(Present(FileNameToBytes(own))) << own.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ListOf(4000010)));
}

// The moment between the check of a dialog's private folder and its
// removal: another program moves the folder away and makes an empty folder
// of its own under that name. The removal empties the folder it checked, and
// the other folder stays.
TEST_F(HostileListTest, AFolderPutInPlaceOfTheCheckedOneIsKept)
{
    const QByteArray list = KilledWithDialogOpen(FileNameFromBytes(m_bytesFolder));
    const QByteArray leftover = FileNameToBytes(m_ownLeftovers.front());
    const QByteArray name = leftover.mid(leftover.lastIndexOf('/') + 1);
    const QByteArray moved = m_base + "/moved";
    SetLeftoverCheckedHook([&](const QByteArray& checked) {
        if (checked != name)
            return;
        EXPECT_EQ(::rename(leftover.constData(), moved.constData()), 0);
        EXPECT_EQ(::mkdir(leftover.constData(), 0700), 0);
    });
    Write(ListOf(4000011), list);

    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({}), QStringList{});
    SetLeftoverCheckedHook({});
    struct stat status {};
    EXPECT_EQ(::lstat(leftover.constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    const int movedFd = OpenFolderWithoutLinks(moved);
    EXPECT_EQ(EntryNamesAt(movedFd), std::vector<QByteArray>{}) << "the checked folder was not emptied";
    ::close(movedFd);
}

} // namespace
