#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

bool SameStampTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool StampTimeBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

FileStamp FileStamp::Of(const struct stat& status)
{
    FileStamp stamp;
    stamp.device = uint64_t(status.st_dev);
    stamp.inode = uint64_t(status.st_ino);
    stamp.size = int64_t(status.st_size);
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return stamp;
}

std::optional<FileStamp> FileStamp::OfPath(const QString& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Of(status);
}

std::optional<FileStamp> FileStamp::OfDescriptor(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return Of(status);
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return SameFile(other) && size == other.size && SameStampTime(modified, other.modified)
        && SameStampTime(changed, other.changed);
}
