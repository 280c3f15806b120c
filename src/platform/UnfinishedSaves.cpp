#include "platform/UnfinishedSaves.h"

#include "platform/AppFolders.h"
#include "platform/DialogFolderLink.h"
#include "platform/FileNameBytes.h"
#include "platform/LeftoverRemoval.h"
#include "platform/SaveTemporaryNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kListPrefix = QStringLiteral("copy-");

// A listed path; a save's temporary file comes with the target it is for
// and the identity of the file made.
struct Unfinished {
    QString path;
    QString target;
    std::optional<FileIdentity> identity;
};

QMutex g_unfinishedMutex;
std::vector<Unfinished> g_unfinished; // this copy's, guarded by the mutex

QString UnfinishedSavesFolder()
{
    return QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("UnfinishedSaves"));
}

QString OwnListPath()
{
    return QDir(UnfinishedSavesFolder()).filePath(kListPrefix + QString::number(QCoreApplication::applicationPid()));
}

// Replaces this copy's list with the paths now unfinished; no list when none is.
void WriteOwnList(const std::vector<Unfinished>& entries)
{
    if (entries.empty()) {
        QFile::remove(OwnListPath());
        return;
    }
    QDir().mkpath(UnfinishedSavesFolder());
    QSaveFile list(OwnListPath());
    if (!list.open(QIODevice::WriteOnly))
        return;
    // A line for each, its paths as their bytes (a folder named in bytes
    // that are not UTF-8 is listed as it is on the disk); a target follows
    // its temporary file after a NUL, which no file name holds, and the
    // file's identity follows after another.
    QByteArray text;
    for (const Unfinished& entry : entries) {
        text += FileNameToBytes(entry.path);
        if (!entry.target.isEmpty())
            text += '\0' + FileNameToBytes(entry.target) + '\0' + (entry.identity ? IdentityText(*entry.identity) : QByteArray());
        text += '\n';
    }
    list.write(text);
    list.commit();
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

// A save's temporary file, only while it lies beside its target under the
// name the save gave it, as a regular file of this user reached without a
// link, and is still the file the save made (its identity as listed: a
// user's file that only looks like one is another); removed through its
// folder's descriptor. A save never names its file after a link: it saves
// into the file the link leads to.
bool RemoveIfASavesOwn(const QByteArray& temporary, const QByteArray& target, const QByteArray& identityText)
{
    const std::optional<FileIdentity> identity = IdentityFromText(identityText);
    if (!identity || !IsSaveTemporaryOf(temporary, target))
        return false;
    const qsizetype slash = temporary.lastIndexOf('/');
    const int folder = OpenFolderWithoutLinks(slash == 0 ? QByteArray("/") : temporary.left(slash));
    struct stat targetStatus {};
    const bool targetIsLink = folder >= 0
        && ::fstatat(folder, target.mid(slash + 1).constData(), &targetStatus, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(targetStatus.st_mode);
    const bool removed = !targetIsLink && RemoveOwnFileAt(folder, temporary.mid(slash + 1), identity);
    if (folder >= 0)
        ::close(folder);
    return removed;
}

// Calls `take` with each line of the list, its line end (a line feed, or a
// carriage return and a line feed, as an editor may leave it) cut off. A
// line longer than any the program writes is skipped whole; the lines
// after it are read all the same.
void ForEachListLine(QFile& list, const std::function<void(const QByteArray&)>& take)
{
    // Two paths of the longest a system call takes, and the identity.
    constexpr qint64 kLongestLine = 2 * (PATH_MAX + 1) + 64;
    bool tooLong = false;
    while (!list.atEnd()) {
        QByteArray line = list.readLine(kLongestLine + 2);
        if (line.isEmpty())
            return; // a read error
        const bool whole = line.endsWith('\n');
        if (!whole && !list.atEnd()) {
            tooLong = true;
            continue;
        }
        if (std::exchange(tooLong, false))
            continue; // the end of a line too long
        if (whole)
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        take(line);
    }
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
    g_unfinished.push_back({path, target, identity});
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
    const QDir folder(UnfinishedSavesFolder());
    const qint64 ownPid = QCoreApplication::applicationPid();
    QStringList removed;
    for (const QString& name : folder.entryList({kListPrefix + u'*'}, QDir::Files)) {
        bool isNumber = false;
        const qint64 pid = name.mid(kListPrefix.size()).toLongLong(&isNumber);
        if (!isNumber || (pid != ownPid && livePids.contains(pid)))
            continue;
        QFile list(folder.filePath(name));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        // A save's line holds its file, its target and the file's identity;
        // a dialog's its folder alone. A save's line of an older build,
        // without the identity, is left alone.
        ForEachListLine(list, [&removed](const QByteArray& line) {
            const QList<QByteArray> fields = line.split('\0');
            const bool gone = fields.size() == 3 ? RemoveIfASavesOwn(fields[0], fields[1], fields[2])
                                                 : fields.size() == 1 && RemoveLeftDialogFolder(FileNameFromBytes(line));
            if (gone)
                removed.append(FileNameFromBytes(fields[0]));
        });
        list.close();
        QFile::remove(folder.filePath(name));
    }
    return removed;
}
