#include "platform/KvMirrorFile.h"

#include "platform/FileNameBytes.h"
#include "platform/LeftoverRemoval.h"
#include "platform/SaveTemporaryNames.h"
#include "platform/UnfinishedSaves.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool g_unnamedMirrorsRefused = false;

// The path that a rename must replace: a link is followed to its file, so
// that saving through a link updates the linked file instead of the link.
QString replacedPath(const QString& path)
{
    const QFileInfo info(path);
    if (FileNameIsSymLink(path)) {
        const QString target = CanonicalFileName(path);
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

// Mode bits a new file gets under the process's umask.
mode_t defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// ".<target name>.XXXXXX" with six new letters or digits.
QString newMirrorName(const QString& stem)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = stem;
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// Creates ".<target name>.XXXXXX" beside the target, exclusively, readable
// by the user only, and lists it as an unfinished save with the device and
// inode it was made as before its first byte is written: the next start
// removes a leftover only while it is still that file, so a user's file
// given such a name is never taken for one. Where the folder's file system
// can, the file is made without a name, listed, and only then given its
// name, so that no moment leaves a named file unlisted; elsewhere it is
// listed right after it is made. A target name too long to take the eight
// bytes more is cut short in the temporary name (SaveTemporaryNames.h), by
// the folder's name limit. Returns the descriptor, or -1 with errno set.
int createListedMirror(const QString& folder, const QString& targetName, long nameLimit, QString& mirror)
{
    const std::optional<QString> shortened = SaveTemporaryStem(targetName, nameLimit);
    if (!shortened) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const QString stem = folder + u'/' + *shortened;
    const QString target = folder + u'/' + targetName;
    constexpr int kAttempts = 100;
    const int unnamed = g_unnamedMirrorsRefused
        ? -1
        : ::open(FileNameToBytes(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        const QByteArray handle = "/proc/self/fd/" + QByteArray::number(unnamed);
        const std::optional<FileIdentity> identity = IdentityOfOpenFile(unnamed);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const QString name = newMirrorName(stem);
            NoteUnfinishedSave(name, target, identity);
            if (::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, FileNameToBytes(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
                mirror = name;
                return unnamed;
            }
            const int failure = errno;
            ForgetUnfinishedSave(name);
            if (failure != EEXIST)
                break; // no way to name it here: made the other way
        }
        ::close(unnamed);
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString name = newMirrorName(stem);
        const int fd = ::open(FileNameToBytes(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            NoteUnfinishedSave(name, target, IdentityOfOpenFile(fd));
            mirror = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(FileNameToBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void SetUnnamedMirrorsRefusedForTesting(bool refused)
{
    g_unnamedMirrorsRefused = refused;
}

CKvMirrorFile::~CKvMirrorFile()
{
    CKvMirrorFile::Abort();
}

bool CKvMirrorFile::Open(const QString& path, unsigned flags, FileException* error)
{
    CKvMirrorFile::Abort();
    if (!(flags & modeCreate))
        return DiskFile::Open(path, flags, error);
    if (path.isEmpty()) {
        if (error)
            *error = FileException(FileException::badPath, path);
        return false;
    }

    const QString target = replacedPath(path);
    // The rename at the end would replace a file marked read-only, which a
    // write to the file itself could not: such a file is kept.
    if (FileNameIsReadOnlyFile(target)) {
        if (error)
            *error = FileException(FileException::accessDenied, path, EACCES);
        return false;
    }
    const QFileInfo targetInfo(target);
    // The temporary file is named by its folder's real path, links resolved:
    // the next start removes a leftover only by a path without links.
    const QString realFolder = CanonicalFileName(targetInfo.absolutePath());
    const QString folder = realFolder.isEmpty() ? targetInfo.absolutePath() : realFolder;
    const long nameLimit = FolderNameLimit(folder);
    // Said before a byte is written: the rename at the end could not give
    // the file that name.
    if (FileNameToBytes(targetInfo.fileName()).size() > nameLimit) {
        if (error)
            *error = FileException(FileException::nameTooLong, path, ENAMETOOLONG);
        return false;
    }
    QString mirror;
    const int fd = createListedMirror(folder, targetInfo.fileName(), nameLimit, mirror);
    if (fd < 0) {
        if (error)
            *error = FileException::fromErrno(errno, path);
        return false;
    }

    // The new file takes the old one's rights and owner, so that replacing it
    // keeps who may read and write the font.
    struct stat old {};
    if (::stat(FileNameToBytes(target).constData(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the owner's group may differ; the rights above still apply.
        }
    } else {
        ::fchmod(fd, defaultMode());
    }

    Attach(fd, path);
    m_strMirrorName = mirror;
    m_strTargetPath = target;
    return true;
}

void CKvMirrorFile::Close()
{
    if (m_strMirrorName.isEmpty()) {
        DiskFile::Close();
        return;
    }
    try {
        DiskFile::Flush();
        DiskFile::Close();
        if (::rename(FileNameToBytes(m_strMirrorName).constData(),
                     FileNameToBytes(m_strTargetPath).constData()) != 0)
            ThrowErrno(errno);
    } catch (...) {
        DiscardMirror();
        throw;
    }
    ForgetUnfinishedSave(m_strMirrorName);
    m_strMirrorName.clear();
    syncFolder(QFileInfo(m_strTargetPath).absolutePath());
}

void CKvMirrorFile::Abort()
{
    DiskFile::Abort();
    DiscardMirror();
}

void CKvMirrorFile::DiscardMirror()
{
    DiskFile::Abort();
    if (m_strMirrorName.isEmpty())
        return;
    ::unlink(FileNameToBytes(m_strMirrorName).constData());
    ForgetUnfinishedSave(m_strMirrorName);
    m_strMirrorName.clear();
}
