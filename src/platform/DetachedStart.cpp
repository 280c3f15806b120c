#include "platform/DetachedStart.h"

#include "platform/FileNameBytes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// NUL-terminated pointers into the texts, which outlive them.
std::vector<char*> pointersTo(std::vector<QByteArray>& texts)
{
    std::vector<char*> pointers;
    for (QByteArray& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs in the new process between fork and exec: only calls that are safe
// there. Signals the copy blocked or ignored (a broken pipe) are the new
// program's to choose again.
[[noreturn]] void execDetached(char* const* argv, char* const* envp, int report)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &byDefault, nullptr);
    ::execve(argv[0], argv, envp);
    const int failure = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &failure, sizeof failure);
    ::_exit(127);
}

} // namespace

bool StartDetachedKeepingBytes(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& environment)
{
    std::vector<QByteArray> argumentBytes{FileNameToBytes(program)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(FileNameToBytes(argument));
    std::vector<QByteArray> environmentBytes;
    for (const QString& entry : environment.toStringList())
        environmentBytes.push_back(entry.toUtf8());
    const std::vector<char*> argv = pointersTo(argumentBytes);
    const std::vector<char*> envp = pointersTo(environmentBytes);

    // Closed by a successful exec; a failed one writes its errno first.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // The grandchild is the program: the child ends at once, so nobody
        // has to wait for the program.
        const pid_t program = ::fork();
        if (program == 0)
            execDetached(argv.data(), envp.data(), report[1]);
        ::_exit(program < 0 ? 1 : 0);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}
