// The temporary files of saves under way are listed, so that those a killed
// copy left are removed at the next start, and nothing else is.

#include "platform/UnfinishedSaves.h"

#include "platform/AppFolders.h"
#include "platform/KvMirrorFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ListsFolder()
{
    return QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("UnfinishedSaves"));
}

QString ListOf(qint64 pid)
{
    return QDir(ListsFolder()).filePath(QStringLiteral("copy-%1").arg(pid));
}

QStringList Listed(qint64 pid)
{
    QFile list(ListOf(pid));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const unsigned kCreateForSave = DiskFile::modeCreate | DiskFile::modeReadWrite | DiskFile::shareDenyNone;

// From its creation to its rename (or its removal after a failure) the new
// file of a save is listed under this copy's process id; afterwards the copy
// has no list at all.
TEST(UnfinishedSaves, ASaveIsListedWhileItsNewFileExists)
{
    QTemporaryDir dir;
    const qint64 own = QCoreApplication::applicationPid();
    const QString target = dir.filePath(QStringLiteral("font.otf"));
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "closed" : "aborted");
        CKvMirrorFile file;
        ASSERT_TRUE(file.Open(target, kCreateForSave));
        EXPECT_EQ(Listed(own), QStringList{file.GetMirrorName()});
        file.Write("new", 3);
        if (completed)
            file.Close();
        else
            file.Abort();
        EXPECT_FALSE(QFileInfo::exists(ListOf(own)));
    }
}

// A dead copy's list names its partial file beside a font, the font itself,
// a link under a save's name and a file already gone; a live copy's list
// names a save of its own. Only the dead copy's partial file goes, with its
// list.
TEST(UnfinishedSaves, TheStartRemovesOnlyTheListedNewFilesOfEndedCopies)
{
    QTemporaryDir dir;
    const QString font = dir.filePath(QStringLiteral("font.otf"));
    const QString partial = dir.filePath(QStringLiteral(".font.otf.Ab12Cd"));
    const QString link = dir.filePath(QStringLiteral(".link.otf.Zz99Zz"));
    const QString liveSave = dir.filePath(QStringLiteral(".other.otf.Qq11Qq"));
    Write(font, "font");
    Write(partial, "part");
    Write(liveSave, "part");
    ASSERT_TRUE(QFile::link(font, link));
    QDir().mkpath(ListsFolder());
    constexpr qint64 kDead = 4000003, kLive = 4000004;
    Write(ListOf(kDead), (QStringList{partial, font, link, dir.filePath(QStringLiteral(".gone.otf.Xx00Xx"))}
                              .join(u'\n') + u'\n').toUtf8());
    Write(ListOf(kLive), (liveSave + u'\n').toUtf8());

    EXPECT_EQ(RemoveUnfinishedSavesOfEndedCopies({kLive}), QStringList{partial});
    EXPECT_FALSE(QFileInfo::exists(partial));
    for (const QString& kept : {font, link, liveSave})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ListOf(kDead)));
    EXPECT_EQ(Listed(kLive), QStringList{liveSave});
    QFile::remove(ListOf(kLive));
}

} // namespace
