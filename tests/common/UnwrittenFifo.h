#pragma once
// A named pipe that no one writes to: an open() that waits for a writer
// would wait on it for good. Should a test's open block all the same, a
// watchdog opens the writing end after the deadline and closes it again, so
// the blocked open returns (and reads an empty file) and the test fails on
// `Released()` instead of hanging the test program.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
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
            // A reader blocked in open() counts as a reader: this open succeeds and wakes it.
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_released = true;
                ::close(fd);
            }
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
    std::thread m_watchdog;
};
