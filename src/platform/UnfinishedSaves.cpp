#include "platform/UnfinishedSaves.h"

#include "platform/AppFolders.h"
#include "platform/CopyEntryNames.h"
#include "platform/DialogFolderLink.h"
#include "platform/FileNameBytes.h"
#include "platform/FileSystemIdentity.h"
#include "platform/LeftoverRemoval.h"
#include "platform/SaveTemporaryNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <cerrno>
#include <climits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kListsFolderName = QStringLiteral("UnfinishedSaves");
// Where a list's lines left for later go when the list is this copy's own
// (a process id used again), which this copy's saves write over: a list no
// running copy has.
QByteArray keptForLaterList()
{
    return CopyEntryName(0);
}

// A listed path; a save's temporary file comes with the target it is for,
// the identity of the file made and the device of its folder then, a
// dialog's private folder with its own identity.
struct Unfinished {
    QString path;
    QString target;
    std::optional<FileIdentity> identity;
    std::optional<quint64> folderDevice;
    std::optional<QByteArray> folderFileSystem;
};

// The device the folder of that path lies on, and the file system it
// belongs to; nothing when it cannot be asked.
struct FolderDisk {
    std::optional<quint64> device;
    std::optional<QByteArray> fileSystem;
};
FolderDisk FolderDiskOf(const QString& path)
{
    const QByteArray bytes = FileNameToBytes(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    const int folder = slash < 0 ? -1 : ::open(slash == 0 ? "/" : bytes.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    if (folder < 0 || ::fstat(folder, &status) != 0) {
        if (folder >= 0)
            ::close(folder);
        return {};
    }
    FolderDisk disk {quint64(status.st_dev), FileSystemIdentityOf(folder)};
    ::close(folder);
    return disk;
}

QMutex g_unfinishedMutex;
std::vector<Unfinished> g_unfinished; // this copy's, guarded by the mutex

// Where the lists are kept: in the user data folder, which outlives the
// session; and, where that folder is not one of this user's reached
// without a link (the user's own links above it aside), in the program's
// runtime folder, which is the user's alone, so that saves are still
// listed and a start of the session finds them. A start reads both.
QStringList listsFolders()
{
    return {QDir(AppFolders::userDataFolder()).filePath(kListsFolderName),
            QDir(AppFolders::runtimeFolder()).filePath(kListsFolderName)};
}

// The first folder of the lists that is a folder of this user entered
// without following a link, made first when asked; -1 when none is. The
// folder chosen goes into `chosen`.
int OpenListsFolder(bool make, qsizetype* chosen = nullptr)
{
    const QStringList folders = listsFolders();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const int fd = OpenOwnFolderInUsersFolder(folders[i], make);
        if (fd >= 0) {
            if (chosen)
                *chosen = i;
            return fd;
        }
    }
    return -1;
}

// Writes `bytes` as the list `name` of the open folder: into a new file of
// its own beside it, then renamed over the name, so that a reader finds the
// old list or the new one whole, and nothing put under that name is followed
// or written into. A list a save relies on reaches the disk first; what a
// start leaves for the next does not wait for it (a long list would hold the
// start back, and what a crash then loses is only a leftover to remove).
enum class ListDurability { OnDiskFirst, Whenever };
void WriteListAt(int folderFd, const QByteArray& name, const QByteArray& bytes, ListDurability durability)
{
    // A new file: whatever had that name (a link made to a file, say) goes
    // as a name, and nothing it leads to is written.
    const QByteArray aside = name + ".new";
    ::unlinkat(folderFd, aside.constData(), 0);
    const int fd = ::openat(folderFd, aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat status {};
    bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? n : 0;
    }
    written = written && (durability == ListDurability::Whenever || ::fsync(fd) == 0);
    ::close(fd);
    if (!written || ::renameat(folderFd, aside.constData(), folderFd, name.constData()) != 0)
        RemoveOwnFileAt(folderFd, aside);
}

// The list's whole text, when it is a regular file of this user; empty otherwise.
QByteArray ReadListAt(int folderFd, const QByteArray& name)
{
    QFile list;
    const int fd = OpenOwnFileAt(folderFd, name);
    if (fd < 0 || !list.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    return list.readAll();
}

// Removes this copy's list from the lists' folders other than `kept`.
void RemoveOwnListsBut(qsizetype kept)
{
    const QStringList folders = listsFolders();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const int fd = i == kept ? -1 : OpenOwnFolderInUsersFolder(folders[i]);
        if (fd < 0)
            continue;
        RemoveOwnFileAt(fd, OwnCopyEntryName());
        ::close(fd);
    }
}

// Replaces this copy's list with the paths now unfinished; no list when none is.
void WriteOwnList(const std::vector<Unfinished>& entries)
{
    qsizetype chosen = -1;
    const int folder = entries.empty() ? -1 : OpenListsFolder(true, &chosen);
    RemoveOwnListsBut(chosen);
    if (folder < 0)
        return;
    // A line for each, its paths as their bytes (a folder named in bytes
    // that are not UTF-8 is listed as it is on the disk); a target follows
    // its temporary file after a NUL, which no file name holds, the file's
    // identity after another, its folder's device after a third and the
    // folder's file system after a fourth; a folder's identity follows it
    // after one NUL.
    QByteArray text;
    for (const Unfinished& entry : entries) {
        text += FileNameToBytes(entry.path);
        if (!entry.target.isEmpty())
            text += '\0' + FileNameToBytes(entry.target) + '\0' + (entry.identity ? IdentityText(*entry.identity) : QByteArray())
                + '\0' + (entry.folderDevice ? QByteArray::number(*entry.folderDevice) : QByteArray())
                + (entry.folderDevice && entry.folderFileSystem ? '\0' + *entry.folderFileSystem : QByteArray());
        else if (entry.identity)
            text += '\0' + IdentityText(*entry.identity);
        text += '\n';
    }
    WriteListAt(folder, OwnCopyEntryName(), text, ListDurability::OnDiskFirst);
    ::close(folder);
}

// Whether `temporary` is named as a save names its file for `target`:
// beside it, a dot, the target's name (cut short where the folder's limit
// asks) and a dot, then six letters or digits.
bool IsSaveTemporaryOf(const QByteArray& temporary, const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    if (!target.startsWith('/') || !temporary.startsWith(target.left(slash + 1))
        || temporary.indexOf('/', slash + 1) >= 0)
        return false;
    const QString folder = FileNameFromBytes(target.left(std::max<qsizetype>(slash, 1)));
    const std::optional<QString> stem = SaveTemporaryStem(FileNameFromBytes(target.mid(slash + 1)), FolderNameLimit(folder));
    const QString name = FileNameFromBytes(temporary.mid(slash + 1));
    return stem && name.size() == stem->size() + 6 && name.startsWith(*stem) && IsSaveTemporaryName(name);
}

// A device number as a list writes it: decimal digits alone, as in an
// identity's text.
std::optional<quint64> DeviceFromText(const QByteArray& text)
{
    const std::optional<FileIdentity> identity = IdentityFromText(text + ":0");
    return identity ? std::optional<quint64>(identity->device) : std::nullopt;
}

enum class LineVerdict {
    Removed, // what the line names was a leftover of ours, and went
    Done,    // nothing to remove, now or later
    Later,   // a leftover a later start may remove
};

// Whether a walk to a folder that failed may succeed later: its folder is
// not there yet (a disk not mounted) or cannot be entered now, rather than
// a link or a file standing where a folder was.
bool FolderMayBeReachedLater(int walkError)
{
    return walkError != ENOTDIR && walkError != ELOOP && walkError != EINVAL;
}

// Whether the open folder is on the disk a line names, and the identity the
// save's file has there now: a line naming the folder's file system knows
// the disk whatever device number it got this time (a removable disk
// plugged in again), the file keeping its inode; a line naming only the
// device (an older build's, or a disk whose file system tells nothing
// lasting) knows it by that number; a line of a still older build names
// neither, and its folder is taken as it is found.
std::optional<FileIdentity> MadeFileOnTheListedDisk(int folder, const FileIdentity& listed,
                                                   const std::optional<quint64>& folderDevice,
                                                   const std::optional<QByteArray>& fileSystem)
{
    struct stat folderStatus {};
    if (::fstat(folder, &folderStatus) != 0)
        return std::nullopt;
    if (fileSystem) {
        if (FileSystemIdentityOf(folder) != *fileSystem)
            return std::nullopt;
        return FileIdentity {quint64(folderStatus.st_dev), listed.inode};
    }
    if (folderDevice && quint64(folderStatus.st_dev) != *folderDevice)
        return std::nullopt;
    return listed;
}

// A save's line as listed: its file, its target, the file's identity, and,
// but from older builds, its folder's device and file system.
struct SaveLine {
    QByteArray temporary;
    QByteArray target;
    QByteArray identity;
    std::optional<QByteArray> folderDevice;
    std::optional<QByteArray> fileSystem;
};

// A save's temporary file, only while it lies beside its target under the
// name the save gave it, as a regular file reached without a link, and is
// still the file the save made (its identity as listed: a user's file that
// only looks like one is another), whoever owns it now; removed through its
// folder's descriptor. A save never names its file after a link: it saves
// into the file the link leads to. While the file's disk cannot be reached
// the line stays for a later start: its folder cannot be walked to or
// searched, or lies on another disk than the file was made on (a disk
// not mounted leaves its mount point, an empty folder of the disk below);
// so does a file that could not be removed now.
LineVerdict RemoveIfASavesOwn(const SaveLine& line)
{
    const std::optional<FileIdentity> identity = IdentityFromText(line.identity);
    const std::optional<quint64> folderDevice = line.folderDevice ? DeviceFromText(*line.folderDevice) : std::nullopt;
    const bool fileSystemRead = !line.fileSystem || line.fileSystem->startsWith("uuid:") || line.fileSystem->startsWith("fsid:");
    if (!identity || (line.folderDevice && !folderDevice) || !fileSystemRead || !IsSaveTemporaryOf(line.temporary, line.target))
        return LineVerdict::Done;
    const qsizetype slash = line.temporary.lastIndexOf('/');
    const int folder = OpenFolderWithoutLinks(slash == 0 ? QByteArray("/") : line.temporary.left(slash));
    if (folder < 0)
        return FolderMayBeReachedLater(errno) ? LineVerdict::Later : LineVerdict::Done;
    struct stat targetStatus {};
    LineVerdict verdict = LineVerdict::Later;
    if (const std::optional<FileIdentity> made = MadeFileOnTheListedDisk(folder, *identity, folderDevice, line.fileSystem)) {
        const bool targetIsLink = ::fstatat(folder, line.target.mid(slash + 1).constData(), &targetStatus, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(targetStatus.st_mode);
        switch (targetIsLink ? MadeFileRemoval::Gone : RemoveMadeFileAt(folder, line.temporary.mid(slash + 1), *made)) {
        case MadeFileRemoval::Removed:
            verdict = LineVerdict::Removed;
            break;
        case MadeFileRemoval::Gone:
            verdict = LineVerdict::Done;
            break;
        case MadeFileRemoval::OutOfReach:
            break;
        }
    }
    ::close(folder);
    return verdict;
}

// Calls `take` with each line of the list, its line end (a line feed, or a
// carriage return and a line feed, as an editor may leave it) cut off,
// while the budget lasts, each line taking one step of it. A line longer
// than any the program writes is skipped whole; the lines after it are read
// all the same. Returns the lines not read, as their bytes.
QByteArray ForEachListLine(QFile& list, int& budget, const std::function<void(const QByteArray&)>& take)
{
    // Two paths of the longest a system call takes, and the identity.
    constexpr qint64 kLongestLine = 2 * (PATH_MAX + 1) + 64;
    bool tooLong = false;
    while (!list.atEnd()) {
        if (!tooLong && budget <= 0)
            return list.readAll();
        QByteArray line = list.readLine(kLongestLine + 2);
        if (line.isEmpty())
            return {}; // a read error
        const bool whole = line.endsWith('\n');
        if (!whole && !list.atEnd()) {
            tooLong = true;
            continue;
        }
        --budget;
        if (std::exchange(tooLong, false))
            continue; // the end of a line too long
        if (whole)
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        take(line);
    }
    return {};
}

// A save's line holds its file, its target, the file's identity and, but
// from older builds, its folder's device and file system; a
// dialog's its folder and the folder's identity, or, from an older build,
// its folder alone. A save's line of an older build, without the identity,
// is left alone. A dialog's folder is judged where it lies, whatever the
// temporary folder of this start, and its line stays while it is there;
// an older build's line only names a folder in this start's temporary folder.
LineVerdict JudgeListLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split('\0');
    if (fields.size() >= 3 && fields.size() <= 5)
        return RemoveIfASavesOwn({fields[0], fields[1], fields[2],
                                  fields.size() >= 4 ? std::optional<QByteArray>(fields[3]) : std::nullopt,
                                  fields.size() == 5 ? std::optional<QByteArray>(fields[4]) : std::nullopt});
    if (fields.size() > 2)
        return LineVerdict::Done;
    const QString folder = FileNameFromBytes(fields[0]);
    std::optional<FileIdentity> identity;
    if (fields.size() == 2 && !(identity = IdentityFromText(fields[1])))
        return LineVerdict::Done;
    if (!identity)
        return RemoveLeftDialogFolder(folder) ? LineVerdict::Removed : LineVerdict::Done;
    if (RemoveLeftDialogFolder(folder, *identity))
        return LineVerdict::Removed;
    return LeftDialogFolderRemains(folder, *identity) ? LineVerdict::Later : LineVerdict::Done;
}

// How long a start waits, all lines together, for what its lines name: a
// disk that stopped answering (a network share, a hung FUSE server) holds
// every call on its paths until it answers, deaf to every signal, so the
// lines are judged on a thread of their own, and a line not judged in time
// stays listed with those behind it, for a later start.
constexpr auto kUnfinishedJudgingTime = std::chrono::seconds(3);

// A thread that judges the lines a start hands it, one at a time. The start
// waits for each verdict until its deadline; a thread whose line has not
// been judged by then is left to end by itself whenever its disk answers,
// holding nothing the start still needs.
class ListLineJudge {
public:
    ListLineJudge() : m_shared(std::make_shared<Shared>())
    {
        try {
            std::thread([shared = m_shared] { shared->Run(); }).detach();
        } catch (const std::system_error&) {
            m_shared.reset(); // no thread to spare: every line for a later start
        }
    }
    ~ListLineJudge()
    {
        if (!m_shared)
            return;
        const std::lock_guard lock(m_shared->mutex);
        m_shared->ended = true;
        m_shared->changed.notify_all();
    }
    ListLineJudge(const ListLineJudge&) = delete;
    ListLineJudge& operator=(const ListLineJudge&) = delete;

    // The line's verdict, or nothing when it is not reached by the deadline
    // (after which the judge takes no other line).
    std::optional<LineVerdict> Judge(const QByteArray& line, std::chrono::steady_clock::time_point deadline)
    {
        if (!m_shared)
            return std::nullopt;
        std::unique_lock lock(m_shared->mutex);
        m_shared->line = line;
        m_shared->verdict.reset();
        m_shared->changed.notify_all();
        m_shared->changed.wait_until(lock, deadline, [this] { return m_shared->verdict.has_value(); });
        return m_shared->verdict;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<QByteArray> line;
        std::optional<LineVerdict> verdict;
        bool ended = false;

        void Run()
        {
            std::unique_lock lock(mutex);
            for (;;) {
                changed.wait(lock, [this] { return line.has_value() || ended; });
                if (!line)
                    return;
                const QByteArray judged = *std::exchange(line, std::nullopt);
                lock.unlock();
                const LineVerdict found = JudgeListLine(judged);
                lock.lock();
                verdict = found;
                changed.notify_all();
            }
        }
    };
    std::shared_ptr<Shared> m_shared;
};

// A list of a copy that no longer runs, with when it was last written.
struct EndedList {
    int folder = -1;
    QByteArray name;
    qint64 written = 0; // in nanoseconds
};

// The lists of copies that no longer run in the open folders, the longest
// unwritten first: a list a start has written lines back to goes behind the
// lists not judged since, so that lines kept for a disk out of reach never
// hold back the other lists either, whichever folder holds them.
std::vector<EndedList> EndedListsIn(const std::vector<int>& folders, const QList<qint64>& livePids)
{
    QList<qint64> othersLive = livePids;
    othersLive.removeAll(QCoreApplication::applicationPid());
    std::vector<EndedList> lists;
    for (const int folder : folders) {
        for (const QByteArray& name : EntryNamesAt(folder)) {
            struct stat status {};
            if (EndedCopyEntryPid(name, othersLive)
                && ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
                lists.push_back({folder, name, qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec});
        }
    }
    std::stable_sort(lists.begin(), lists.end(),
                     [](const EndedList& a, const EndedList& b) { return a.written < b.written; });
    return lists;
}

// Judges the list `name` of the open folder while the budget and the time
// last, adding what went to `removed`; a line not judged in time ends the
// budget.
void RemoveUnfinishedSavesListedIn(int folder, const QByteArray& name, int& budget, ListLineJudge& judge,
                                   std::chrono::steady_clock::time_point deadline, QStringList& removed)
{
    const bool own = name == OwnCopyEntryName();
    const int fd = OpenOwnFileAt(folder, name);
    const std::optional<FileIdentity> identity = IdentityOfOpenFile(fd);
    QFile list;
    if (fd < 0 || !list.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    QByteArray later;
    const QByteArray unread = ForEachListLine(list, budget, [&](const QByteArray& line) {
        const std::optional<LineVerdict> verdict = judge.Judge(line, deadline);
        if (!verdict)
            budget = 0;
        switch (verdict.value_or(LineVerdict::Later)) {
        case LineVerdict::Removed:
            removed.append(FileNameFromBytes(line.split('\0').front()));
            break;
        case LineVerdict::Later:
            later += line + '\n';
            break;
        case LineVerdict::Done:
            break;
        }
    });
    // Lines not judged yet come first, so that lines kept for a folder out
    // of reach never hold back the ones behind them.
    later = unread + later;
    list.close();
    // What is left for a later start stays listed; this copy's own list is
    // written over by its saves, so its lines move to a list no copy owns.
    if (!later.isEmpty() && own)
        WriteListAt(folder, keptForLaterList(), ReadListAt(folder, keptForLaterList()) + later, ListDurability::Whenever);
    else if (!later.isEmpty())
        WriteListAt(folder, name, later, ListDurability::Whenever);
    if (later.isEmpty() || own)
        RemoveOwnFileAt(folder, name, identity);
}

} // namespace


bool IsSaveTemporaryName(const QString& fileName)
{
    // ".<name>.XXXXXX": the name may hold kept bytes, the rest is ASCII.
    constexpr qsizetype kSuffix = 7; // "." and six letters or digits
    if (fileName.size() < 2 + kSuffix || !fileName.startsWith(u'.') || fileName[fileName.size() - kSuffix] != u'.')
        return false;
    for (qsizetype i = fileName.size() - kSuffix + 1; i < fileName.size(); ++i) {
        const char16_t c = fileName[i].unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

void NoteUnfinishedSave(const QString& path, const QString& target, const std::optional<FileIdentity>& identity)
{
    const QMutexLocker lock(&g_unfinishedMutex);
    const FolderDisk disk = target.isEmpty() ? FolderDisk {} : FolderDiskOf(path);
    g_unfinished.push_back({path, target, identity, disk.device, disk.fileSystem});
    WriteOwnList(g_unfinished);
}

void ForgetUnfinishedSave(const QString& path)
{
    const QMutexLocker lock(&g_unfinishedMutex);
    const auto listed = std::find_if(g_unfinished.begin(), g_unfinished.end(),
                                     [&path](const Unfinished& entry) { return entry.path == path; });
    if (listed == g_unfinished.end())
        return;
    g_unfinished.erase(listed);
    WriteOwnList(g_unfinished);
}

QStringList RemoveUnfinishedSavesOfEndedCopies(const QList<qint64>& livePids)
{
    QStringList removed;
    int budget = kUnfinishedStepsPerStart;
    const auto deadline = std::chrono::steady_clock::now() + kUnfinishedJudgingTime;
    ListLineJudge judge;
    std::vector<int> folders;
    for (const QString& folder : listsFolders())
        if (const int fd = OpenOwnFolderInUsersFolder(folder); fd >= 0)
            folders.push_back(fd);
    for (const EndedList& list : EndedListsIn(folders, livePids)) {
        if (budget-- <= 0)
            break;
        RemoveUnfinishedSavesListedIn(list.folder, list.name, budget, judge, deadline, removed);
    }
    for (const int fd : folders)
        ::close(fd);
    return removed;
}
