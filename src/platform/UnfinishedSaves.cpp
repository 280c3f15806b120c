#include "platform/UnfinishedSaves.h"

#include "platform/AppFolders.h"
#include "platform/DialogFolderLink.h"
#include "platform/FileNameBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kListPrefix = QStringLiteral("copy-");

QMutex g_unfinishedMutex;
QStringList g_unfinished; // this copy's, guarded by the mutex

QString UnfinishedSavesFolder()
{
    return QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("UnfinishedSaves"));
}

QString OwnListPath()
{
    return QDir(UnfinishedSavesFolder()).filePath(kListPrefix + QString::number(QCoreApplication::applicationPid()));
}

// Replaces this copy's list with the paths now unfinished; no list when none is.
void WriteOwnList(const QStringList& paths)
{
    if (paths.isEmpty()) {
        QFile::remove(OwnListPath());
        return;
    }
    QDir().mkpath(UnfinishedSavesFolder());
    QSaveFile list(OwnListPath());
    if (!list.open(QIODevice::WriteOnly))
        return;
    // Each path as its bytes: a folder named in bytes that are not UTF-8
    // is listed as it is on the disk, and a UTF-8 path reads as before.
    QByteArray text;
    for (const QString& path : paths)
        text += FileNameToBytes(path) + '\n';
    list.write(text);
    list.commit();
}

bool RemoveIfASavesOwn(const QString& path)
{
    struct stat status {};
    if (!path.startsWith(u'/') || ::lstat(FileNameToBytes(path).constData(), &status) != 0
        || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()
        || !IsSaveTemporaryName(path.mid(path.lastIndexOf(u'/') + 1)))
        return false;
    return RemoveFileName(path);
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

void NoteUnfinishedSave(const QString& temporaryPath)
{
    const QMutexLocker lock(&g_unfinishedMutex);
    g_unfinished.append(temporaryPath);
    WriteOwnList(g_unfinished);
}

void ForgetUnfinishedSave(const QString& temporaryPath)
{
    const QMutexLocker lock(&g_unfinishedMutex);
    if (g_unfinished.removeOne(temporaryPath))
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
        // A list holds the few saves one copy had under way.
        const QList<QByteArray> paths = list.read(1 << 20).split('\n');
        list.close();
        for (const QByteArray& bytes : paths) {
            const QString path = FileNameFromBytes(bytes);
            if (!bytes.isEmpty() && (RemoveIfASavesOwn(path) || RemoveLeftDialogFolder(path)))
                removed.append(path);
        }
        QFile::remove(folder.filePath(name));
    }
    return removed;
}
