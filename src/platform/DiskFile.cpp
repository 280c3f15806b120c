/*
 * Wraps one POSIX descriptor, held in m_fd, and turns failed system calls into FileException. Open
 * translates the flags, gets a descriptor from OpenRegularFile and hands it to Attach; from then
 * on the calls work on m_fd until Close or Abort sets it back to -1. Reads and writes loop until
 * the whole count is done, so a short transfer by the system is not passed on as a result, except
 * at the end of the file. On a closed file, reading, writing, seeking and the length calls throw
 * EBADF, while Flush, StartWriteBack, Close and Abort do nothing.
 */
#include "platform/DiskFile.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int posixFlags(unsigned flags)
{
    int result = 0;
    // modeRead is 0 and cannot be tested, so reading is what remains when neither write bit is
    // set. Example: modeCreate | modeWrite, 0x1001, becomes O_WRONLY | O_CREAT | O_TRUNC.
    if (flags & DiskFile::modeReadWrite)
        result |= O_RDWR;
    else if (flags & DiskFile::modeWrite)
        result |= O_WRONLY;
    else
        result |= O_RDONLY;
    if (flags & DiskFile::modeNoFollow)
        result |= O_NOFOLLOW;
    if (flags & DiskFile::modeCreate) {
        result |= O_CREAT;
        // Creating empties an existing file unless modeNoTruncate is given; without modeCreate
        // that flag has no effect.
        if (!(flags & DiskFile::modeNoTruncate))
            result |= O_TRUNC;
    }
    return result;
}

} // namespace

DiskFile::DiskFile(const QString& path, unsigned flags)
{
    FileException error;
    if (!Open(path, flags, &error))
        throw error;
}

DiskFile::~DiskFile()
{
    Abort();
}

bool DiskFile::Open(const QString& path, unsigned flags, FileException* error)
{
    // A file still open is let go first, even if the new open then fails, so the object never
    // holds two descriptors.
    Abort();
    const int fd = OpenRegularFile(path, posixFlags(flags), error);
    if (fd < 0)
        return false;
    Attach(fd, path);
    return true;
}

void DiskFile::Attach(int fd, const QString& path)
{
    m_fd = fd;
    m_strFileName = path;
}

void DiskFile::ThrowErrno(int osError) const
{
    throw FileException::fromErrno(osError, m_strFileName);
}

namespace {

// Calls readSome(done), one system call reading the bytes from `done` on,
// until `count` bytes are in or the file ends; an interrupted call is made
// again. The bytes read, or -1 with errno set on a failure.
template <typename ReadSome>
int64_t ReadFully(uint32_t count, ReadSome readSome)
{
    // Example: for a count of 10, a first call that gives 6 bytes is followed by one from byte 6
    // for the other 4. The result is 64 bits wide so that a full uint32_t count and -1 both fit.
    uint32_t done = 0;
    while (done < count) {
        const ssize_t got = readSome(done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

} // namespace

uint32_t DiskFile::Read(void* buffer, uint32_t count)
{
    if (m_fd < 0)
        ThrowErrno(EBADF);
    auto* out = static_cast<char*>(buffer);
    const int64_t done = ReadFully(count, [&](uint32_t from) { return ::read(m_fd, out + from, count - from); });
    if (done < 0)
        ThrowErrno(errno);
    return static_cast<uint32_t>(done);
}

uint32_t DiskFile::ReadAt(uint64_t offset, void* buffer, uint32_t count) const
{
    if (m_fd < 0)
        ThrowErrno(EBADF);
    auto* out = static_cast<char*>(buffer);
    // Each repeated call moves the file offset along with the buffer: after 6 bytes from offset
    // 100, the next call reads at 106.
    const int64_t done = ReadFully(count, [&](uint32_t from) {
        return ::pread(m_fd, out + from, count - from, static_cast<off_t>(offset + from));
    });
    if (done < 0)
        ThrowErrno(errno);
    return static_cast<uint32_t>(done);
}

void DiskFile::Write(const void* buffer, uint32_t count)
{
    if (m_fd < 0)
        ThrowErrno(EBADF);
    const auto* in = static_cast<const char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(m_fd, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // Taking no bytes without an error would keep this loop going for ever, so it is raised as
        // a full disk. Bytes written before a failure stay in the file.
        if (put == 0)
            ThrowErrno(ENOSPC);
        done += static_cast<uint32_t>(put);
    }
}

uint64_t DiskFile::Seek(int64_t offset, SeekPosition from)
{
    if (m_fd < 0)
        ThrowErrno(EBADF);
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (position < 0)
        throw FileException(FileException::badSeek, m_strFileName, errno);
    return static_cast<uint64_t>(position);
}

uint64_t DiskFile::GetPosition() const
{
    if (m_fd < 0)
        ThrowErrno(EBADF);
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0)
        throw FileException(FileException::badSeek, m_strFileName, errno);
    return static_cast<uint64_t>(position);
}

uint64_t DiskFile::GetLength() const
{
    struct stat status {};
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0)
        ThrowErrno(m_fd < 0 ? EBADF : errno);
    return static_cast<uint64_t>(status.st_size);
}

void DiskFile::SetLength(uint64_t length)
{
    if (m_fd < 0)
        ThrowErrno(EBADF);
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowErrno(errno);
}

void DiskFile::Flush()
{
    if (m_fd < 0)
        return;
    if (::fsync(m_fd) != 0)
        ThrowErrno(errno);
}

void DiskFile::StartWriteBack() const
{
    // An offset and a length of 0 mean the whole file, from its start to its end.
    if (m_fd >= 0)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void DiskFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before the call, so the object counts as closed even when close fails and throws.
    // After EINTR Linux has already released the descriptor; a second close could hit one that
    // another thread has just opened.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void DiskFile::Abort()
{
    // Unlike Close this reports nothing, which lets the destructor and Open use it. What was
    // written stays in the file.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
