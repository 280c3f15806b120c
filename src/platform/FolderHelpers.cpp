#include "platform/FolderHelpers.h"

#include "platform/FileNameBytes.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString withoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// Entries of a folder other than "." and "..", hidden ones included, links not followed.
QFileInfoList entriesOf(const QString& folder, const QStringList& patterns = {})
{
    return QDir(folder).entryInfoList(patterns, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

// What a copy may put its file in the place of: nothing, or a regular file
// the user may write. A file marked read-only, a link (which a copy would
// make a file, or write through to wherever it leads), a folder, a named
// pipe or a device is the user's and is kept.
bool replaceableTarget(const QString& targetPath, bool& exists, QDateTime& modified)
{
    struct stat status {};
    exists = ::lstat(FileNameToBytes(targetPath).constData(), &status) == 0;
    if (!exists)
        return errno == ENOENT;
    modified = QFileInfo(targetPath).lastModified();
    return S_ISREG(status.st_mode) && !FileNameIsReadOnlyFile(targetPath);
}

// The source's bytes into a new file of the copy's own, which then takes
// the target's name: the file at the name is replaced whole or not at all,
// and never opened. The source is read without waiting, as a regular file.
bool copyIntoNewFile(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!OpenRegularFile(source, QIODevice::ReadOnly))
        return false;
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kBlock = qint64(1) << 20;
    while (!source.atEnd()) {
        const QByteArray block = source.read(kBlock);
        if (block.isEmpty() || target.write(block) != block.size()) {
            target.cancelWriting();
            break;
        }
    }
    return target.commit();
}

bool copyFile(const QFileInfo& source, const QString& targetPath, bool onlyNewer)
{
    bool exists = false;
    QDateTime modified;
    if (!replaceableTarget(targetPath, exists, modified))
        return false;
    // A target as new as its source may be the user's own file of that
    // date (a macro saved over a sample): only a newer source replaces it.
    if (exists && onlyNewer && source.lastModified() <= modified)
        return true;
    return copyIntoNewFile(source.filePath(), targetPath);
}

} // namespace

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path)
{
    if (withoutSlash(path) == QStringLiteral("/"))
        return true;
    return QFileInfo(path).isDir();
}

void CreateFolderForPath(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!FolderExists(folder))
        QDir().mkpath(folder);
}

int GetFileLength(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    return static_cast<int>(static_cast<uint32_t>(info.size()));
}

int CopyFolderTree(const QString& source, const QString& target, bool onlyNewer)
{
    if (source.isEmpty() || target.isEmpty())
        return 0;
    const QString from = withSlash(source);
    const QString to = withSlash(target);
    if (!QFileInfo(from).isDir() || from.compare(to, Qt::CaseInsensitive) == 0)
        return 0;
    // A folder that cannot be listed is the search that finds nothing; an
    // empty one is walked like any other (its search finds "." and "..").
    if (!QFileInfo(from).isReadable() || !QFileInfo(from).isExecutable())
        return 0;
    QDir().mkpath(to);
    for (const QFileInfo& entry : entriesOf(from)) {
        if (entry.fileName().startsWith(u'.'))
            continue;
        const QString targetPath = to + entry.fileName();
        if (isRealFolder(entry)) {
            if (CopyFolderTree(entry.filePath(), targetPath, onlyNewer) == 0)
                return 0;
            continue;
        }
        copyFile(entry, targetPath, onlyNewer); // a failed file copy is passed over
    }
    return 1;
}

int DeleteFolderTree(const QString& folder)
{
    const QString root = withoutSlash(folder);
    if (!QFileInfo(root).isDir())
        return 0;
    for (const QFileInfo& entry : entriesOf(root)) {
        if (isRealFolder(entry)) {
            DeleteFolderTree(entry.filePath());
            continue;
        }
        // A file that is read-only stops the walk, as the system refuses to
        // delete it elsewhere too.
        if (!entry.isSymLink() && !entry.isWritable())
            return 0;
        if (!QFile::remove(entry.filePath()))
            return 0;
    }
    return QDir().rmdir(root) ? 1 : 0;
}

void FindFilesRecursive(const QString& folder, const QString& pattern, bool recurse, QStringList& files)
{
    const QString base = withSlash(folder);
    const QFileInfoList matches =
        QDir(base).entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : matches)
        files.append(base + entry.fileName());
    if (!recurse)
        return;
    const QFileInfoList folders =
        QDir(base).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : folders) {
        if (entry.isSymLink())
            continue; // a link to a parent would never end
        const QString name = entry.fileName();
        if (name == QStringLiteral("$RECYCLE.BIN") || name == QStringLiteral("System Volume Information"))
            continue;
        FindFilesRecursive(base + name, pattern, recurse, files);
    }
}

int BrowseForFolder(QWidget* owner, const QString& initialFolder, const QString& rootFolder, QString& chosen)
{
    const QString start = initialFolder.isEmpty() ? rootFolder : initialFolder;
    const QString picked =
        QFileDialog::getExistingDirectory(owner, QStringLiteral("フォルダを選択してください"), start);
    if (picked.isEmpty())
        return 2;
    if (!rootFolder.isEmpty()) {
        const QString root = withSlash(QDir(rootFolder).absolutePath());
        if (!withSlash(QDir(picked).absolutePath()).startsWith(root))
            return 0;
    }
    chosen = picked;
    return 1;
}

int GetSpecialFolderPath(int folderId, QString& path)
{
    QString found;
    switch (folderId) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: found = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case CSIDL_PERSONAL: found = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case CSIDL_MYPICTURES: found = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); break;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: found = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    // Linux has no machine-wide folder every user may write; the user's own
    // configuration folder stands in.
    case CSIDL_COMMON_APPDATA: found = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); break;
    case CSIDL_FONTS:
        found = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("fonts"));
        break;
    default: return 0;
    }
    if (found.isEmpty())
        return 0;
    path = found;
    return 1;
}
