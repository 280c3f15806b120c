#pragma once
// A program that holds a file mapped for writing, shared, and stores into it.
// The system moves the file's times when a store first reaches a page of the
// mapping; stores to a page already stored to leave them alone (for good on
// a memory file system, until the page is written back on a disk). So the
// mapping stores into every page once when it is made, and the stores
// after leave the file's stamp as they find it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

class WritableSharedMapping {
public:
    explicit WritableSharedMapping(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0 || status.st_size == 0) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        void* mapped = ::mmap(nullptr, size_t(status.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (mapped == MAP_FAILED)
            return;
        m_at = static_cast<volatile char*>(mapped);
        m_length = size_t(status.st_size);
        const auto page = size_t(::sysconf(_SC_PAGESIZE));
        for (size_t offset = 0; offset < m_length; offset += page)
            m_at[offset] = m_at[offset];
    }
    ~WritableSharedMapping()
    {
        if (m_at)
            ::munmap(const_cast<char*>(m_at), m_length);
    }
    WritableSharedMapping(const WritableSharedMapping&) = delete;
    WritableSharedMapping& operator=(const WritableSharedMapping&) = delete;

    bool IsMade() const { return m_at != nullptr; }
    bool Store(qsizetype at, const QByteArray& bytes)
    {
        if (!m_at || at < 0 || size_t(at) + size_t(bytes.size()) > m_length)
            return false;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            m_at[size_t(at + i)] = bytes[i];
        return true;
    }

private:
    volatile char* m_at = nullptr;
    size_t m_length = 0;
};

// Whether the folder lies on a memory file system (tmpfs).
inline bool OnMemoryFileSystem(const QString& folder)
{
    struct statfs system {};
    return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 && system.f_type == TMPFS_MAGIC;
}
