#include "platform/UnfinishedSaves.h"

#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>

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
    list.write(paths.join(u'\n').toUtf8() + '\n');
    list.commit();
}

bool RemoveIfASavesOwn(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || info.isSymLink() || !info.isFile() || info.ownerId() != ::getuid()
        || !IsSaveTemporaryName(info.fileName()))
        return false;
    return QFile::remove(path);
}

} // namespace

bool IsSaveTemporaryName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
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
        const QStringList paths = QString::fromUtf8(list.read(1 << 20)).split(u'\n', Qt::SkipEmptyParts);
        list.close();
        for (const QString& path : paths) {
            if (RemoveIfASavesOwn(path))
                removed.append(path);
        }
        QFile::remove(folder.filePath(name));
    }
    return removed;
}
