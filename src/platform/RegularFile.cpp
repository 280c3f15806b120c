#include "platform/RegularFile.h"

#include "platform/FileNameBytes.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

int CauseOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileException::none;
    return S_ISDIR(mode) ? FileException::isDirectory : FileException::notRegularFile;
}

// A file of the kernel's information file systems states a size that is
// not its content (a page under /sys, nothing under /proc) and is made up as
// it is read, often short of that size: no reader can take it for a file of
// bytes.
bool IsSystemInfoFile(int fd)
{
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0)
        return false;
    return system.f_type == SYSFS_MAGIC || system.f_type == PROC_SUPER_MAGIC;
}

int FailRegularOpen(FileException* error, const FileException& failure)
{
    if (error)
        *error = failure;
    return -1;
}

} // namespace

int NonRegularFileCause(const QString& path)
{
    struct stat status {};
    if (::stat(FileNameToBytes(path).constData(), &status) != 0)
        return FileException::none;
    return CauseOfMode(status.st_mode);
}

int OpenRegularFile(const QString& path, int posixFlags, FileException* error)
{
    if (path.isEmpty())
        return FailRegularOpen(error, FileException(FileException::badPath, path));
    // A file marked read-only is kept, whoever asks to write it: the system
    // lets root write it all the same. Asked before the open, which would
    // already cut it short.
    if ((posixFlags & O_ACCMODE) != O_RDONLY && FileNameIsReadOnlyFile(path))
        return FailRegularOpen(error, FileException(FileException::accessDenied, path, EACCES));
    // Non-blocking, so that a pipe without a writer opens at once and is then
    // refused; no controlling terminal taken from a terminal device either.
    const int fd = ::open(FileNameToBytes(path).constData(), posixFlags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        const int osError = errno;
        // A pipe opened for writing with no reader (ENXIO), a folder opened
        // for writing (EISDIR): say what the path is, not the raw error.
        if (const int cause = NonRegularFileCause(path); cause != FileException::none)
            return FailRegularOpen(error, FileException(cause, path, osError));
        return FailRegularOpen(error, FileException::fromErrno(osError, path));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int osError = errno;
        ::close(fd);
        return FailRegularOpen(error, FileException::fromErrno(osError, path));
    }
    if (const int cause = CauseOfMode(status.st_mode); cause != FileException::none) {
        ::close(fd);
        return FailRegularOpen(error, FileException(cause, path, S_ISDIR(status.st_mode) ? EISDIR : ENXIO));
    }
    if (IsSystemInfoFile(fd)) {
        ::close(fd);
        return FailRegularOpen(error, FileException(FileException::systemInfoFile, path, ENXIO));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode, FileException* error)
{
    int flags = O_RDONLY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags = O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags = O_WRONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    const int fd = OpenRegularFile(file.fileName(), flags, error);
    if (fd < 0)
        return false;
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    FailRegularOpen(error, FileException(FileException::genericException, file.fileName()));
    return false;
}
