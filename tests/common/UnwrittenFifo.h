#pragma once
// A named pipe that no one writes to: an open() that waits for a writer
// would wait on it for good, and so would an open for writing, which waits
// for a reader. Should a test's open block all the same, a watchdog, from
// the deadline on, opens the writing end and closes it again every tenth of
// a second, so a blocked reader returns (and reads an empty file), and
// holds the reading end open until the pipe goes, so a blocked writer
// returns (and writes into the pipe's buffer); the test fails on
// `Released()` instead of hanging the test program.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class UnwrittenFifo {
public:
    explicit UnwrittenFifo(const QString& path, std::chrono::seconds deadline = std::chrono::seconds(30))
        : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        m_watchdog = std::thread([this, deadline] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, deadline, [this] { return m_finished; }))
                return;
            // From then on until the pipe goes, so that a reader or writer
            // that opens it again is let go too.
            do {
                // A reader blocked in open() counts as a reader: this open succeeds and wakes it.
                const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_released = true;
                    ::close(fd);
                }
                if (m_readEnd < 0)
                    m_readEnd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                // A writer let go shows as one still holding its end (no end
                // of file) or as what it wrote.
                char byte = 0;
                if (m_readEnd >= 0 && (::read(m_readEnd, &byte, 1) > 0 || errno == EAGAIN))
                    m_released = true;
            } while (!m_done.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_finished; }));
        });
    }
    ~UnwrittenFifo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_watchdog.join();
        if (m_readEnd >= 0)
            ::close(m_readEnd);
        QFile::remove(m_path);
    }
    UnwrittenFifo(const UnwrittenFifo&) = delete;
    UnwrittenFifo& operator=(const UnwrittenFifo&) = delete;

    bool Made() const { return m_made; }
    // Whether the watchdog had to open the writing end: an open blocked.
    bool Released() const { return m_released; }
    const QString& Path() const { return m_path; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_released{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    int m_readEnd = -1;
    std::thread m_watchdog;
};
