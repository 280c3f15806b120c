#include "app/AppProcess.h"

#include "app/NewCopyOrigin.h"
#include "platform/DetachedStart.h"
#include "platform/FileNameBytes.h"
#include "platform/UnixSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int openProcessHandle(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool processExists(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether a termination signal has come: the start that waits gives up.
bool terminationSignalCame()
{
    pollfd signal = {TerminationSignalDescriptor(), POLLIN, 0};
    return signal.fd >= 0 && ::poll(&signal, 1, 0) > 0;
}

// Without pidfd support the process is polled instead.
bool pollUntilEnded(pid_t pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (processExists(pid)) {
        if (deadline.hasExpired() || terminationSignalCame())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

void StartNewInstance(const QString& argument)
{
    // A font in a folder named in another code page: its bytes go over as they are.
    if (FileNameHoldsBytes(argument)) {
        StartDetachedKeepingBytes(QCoreApplication::applicationFilePath(), {argument},
                                  EnvironmentForNewCopy(CommandOriginWindow()));
        return;
    }
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    if (!argument.isEmpty())
        process.setArguments({argument});
    process.setProcessEnvironment(EnvironmentForNewCopy(CommandOriginWindow()));
    process.startDetached();
}

void RestartApplication()
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("/WaitTerminate"), QString::number(QCoreApplication::applicationPid())});
}

bool WaitForProcessEnd(int64_t pid, int timeoutMs)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid() || pid > INT32_MAX)
        return true;
    const int fd = openProcessHandle(static_cast<pid_t>(pid));
    if (fd < 0)
        return errno == ESRCH ? true : pollUntilEnded(static_cast<pid_t>(pid), timeoutMs);
    // The process's end, or a termination signal, which ends this start.
    pollfd entries[2] = {{fd, POLLIN, 0}, {TerminationSignalDescriptor(), POLLIN, 0}};
    QDeadlineTimer deadline(timeoutMs);
    int ready = 0;
    do {
        ready = ::poll(entries, entries[1].fd >= 0 ? 2 : 1, static_cast<int>(deadline.remainingTime()));
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready > 0 && (entries[0].revents & POLLIN) != 0;
}
