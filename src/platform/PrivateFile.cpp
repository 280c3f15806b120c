/*
 * Makes nameless files and fills them from another file. Creation tries one way after another and
 * gives the first descriptor obtained to Attach; CopyFrom needs that descriptor. Copying has two
 * stages that share their progress: inside the kernel first, then through a buffer for whatever is
 * left.
 */
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kPrivateCopyBlock = 1u << 20;

int CreateUnnamedIn(const QByteArray& folder)
{
    return ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

int CreateRemovedAtOnceIn(const QByteArray& folder)
{
    // mkostemp replaces the six X letters in this array itself, so the unlink below gets the name
    // really made.
    QByteArray pattern = folder + "/KVXXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(pattern.constData());
    return fd;
}

// The errors of copy_file_range that say only that these two files cannot
// be copied that way (other file systems, a kernel or a file system without
// it), not that a read or a write failed.
bool CopiesOnlyThroughABuffer(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

} // namespace

bool PrivateFile::Create(const QString& folder, Naming naming, FileException* error)
{
    Abort();
    // An empty folder would turn the pattern into "/KVXXXXXX", a name in the root folder.
    if (folder.isEmpty()) {
        if (error)
            *error = FileException::fromErrno(ENOENT, folder);
        return false;
    }
    const QByteArray where = QFile::encodeName(QDir::cleanPath(folder));
    int fd = naming == Naming::Unnamed ? CreateUnnamedIn(where) : -1;
    // Any failure of the unnamed way leads here, so the errno reported below is that of the second
    // attempt.
    if (fd < 0)
        fd = CreateRemovedAtOnceIn(where);
    if (fd < 0) {
        if (error)
            *error = FileException::fromErrno(errno, folder);
        return false;
    }
    Attach(fd, folder);
    return true;
}

bool PrivateFile::CreateInTemporaryFolder(FileException* error)
{
    // QDir::tempPath() names a folder TMPDIR only claims, or none at all.
    if (Create(QDir::tempPath()) || Create(QStringLiteral("/tmp")))
        return true;
    // The two folder attempts pass no error, so the caller hears only of a failure of this last
    // resort.
    const int fd = ::memfd_create("KV", MFD_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = FileException::fromErrno(errno, QDir::tempPath());
        return false;
    }
    Attach(fd, QDir::tempPath());
    return true;
}

void PrivateFile::CopyFrom(const DiskFile& source, uint64_t length)
{
    if (m_fd < 0 || !source.IsOpen())
        ThrowErrno(EBADF);
    // Both offsets start at 0 and advance together, so `to` later serves as the reading position
    // as well.
    loff_t from = 0;
    loff_t to = 0;
    while (uint64_t(to) < length) {
        const ssize_t copied = ::copy_file_range(source.Handle(), &from, m_fd, &to, size_t(length - uint64_t(to)), 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            ThrowErrno(ENODATA); // the source ended early
        if (errno == EINTR)
            continue;
        if (!CopiesOnlyThroughABuffer(errno))
            ThrowErrno(errno);
        // Bytes already copied stay: if 2 MiB of 5 were done, the loop below goes on at 2 MiB.
        break;
    }
    // At most 1 MiB at a time: 2.5 MiB left goes as 1, 1 and 0.5. With nothing left the block is
    // empty and the loop is skipped.
    std::vector<char> block(size_t(std::min<uint64_t>(length - uint64_t(to), kPrivateCopyBlock)));
    while (uint64_t(to) < length) {
        const auto want = uint32_t(std::min<uint64_t>(length - uint64_t(to), block.size()));
        if (source.ReadAt(uint64_t(to), block.data(), want) != want)
            ThrowErrno(ENODATA);
        // pwrite may take only part of the block, so the rest is offered again from `done`.
        for (uint32_t done = 0; done < want;) {
            const ssize_t written = ::pwrite(m_fd, block.data() + done, want - done, to + done);
            if (written < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes sets no errno, so EIO stands in; going on could repeat for ever.
            if (written <= 0)
                ThrowErrno(written < 0 ? errno : EIO);
            done += uint32_t(written);
        }
        to += want;
    }
}
