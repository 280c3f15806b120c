// The temporary files of saves under way are listed, so that those a killed
// copy left are removed at the next start, and nothing else is.

#include "platform/UnfinishedSaves.h"

#include "platform/AppFolders.h"
#include "platform/DialogFolderLink.h"
#include "platform/FileNameBytes.h"
#include "platform/KvMirrorFile.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ListsFolder()
{
    return QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("UnfinishedSaves"));
}

QString ListOf(qint64 pid)
{
    return QDir(ListsFolder()).filePath(QStringLiteral("copy-%1").arg(pid));
}

// The list's own bytes.
QByteArray ListText(qint64 pid)
{
    QFile list(ListOf(pid));
    return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
}

QStringList Listed(qint64 pid)
{
    QStringList paths;
    for (const QByteArray& line : ListText(pid).split('\n'))
        if (!line.isEmpty())
            paths << FileNameFromBytes(line);
    return paths;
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
// path (a UTF-8 path as the text it is); afterwards the copy has no list at all.
TEST(UnfinishedSaves, ASaveIsListedByItsBytesWhileItsNewFileExists)
{
    BytesTemporaryDir dir;
    const qint64 own = QCoreApplication::applicationPid();
    for (const QByteArray& name : kFolderNames) {
        const QString target = MakeFolder(dir, name) + QStringLiteral("/font.otf");
        for (const bool completed : {true, false}) {
            SCOPED_TRACE(name.toHex().toStdString() + (completed ? " closed" : " aborted"));
            CKvMirrorFile file;
            ASSERT_TRUE(file.Open(target, kCreateForSave));
            const QByteArray mirror = FileNameToBytes(file.GetMirrorName());
            EXPECT_TRUE(mirror.startsWith(QFile::encodeName(dir.path()) + '/' + name + "/.font.otf."));
            EXPECT_EQ(ListText(own), mirror + '\n');
            file.Write("new", 3);
            if (completed)
                file.Close();
            else
                file.Abort();
            EXPECT_FALSE(QFileInfo::exists(ListOf(own)));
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
    // A list written before paths were kept as bytes reads the same: UTF-8 text.
    QByteArray deadList = (QStringList{partial, font, link, dir.filePath(QStringLiteral(".gone.otf.Xx00Xx"))}
                               .join(u'\n') + u'\n').toUtf8();
    deadList += FileNameToBytes(bytesPartial) + '\n';
    Write(ListOf(kDead), deadList);
    Write(ListOf(kLive), (liveSave + u'\n').toUtf8());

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

    // As a killed copy leaves it: the folder and its link, and its list.
    const QByteArray left = QFile::encodeName(dir.path()) + "/kivrel-Ab12Cd";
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

} // namespace
