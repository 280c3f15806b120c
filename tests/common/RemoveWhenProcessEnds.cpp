#include "common/RemoveWhenProcessEnds.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

void RemoveWhenProcessEnds(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // The pipe's writing end lives in this process alone (programs it starts
    // lose it as they start), so its far end reads the end of the pipe once
    // this process is gone.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t remover = fork();
    if (remover != 0) {
        close(ends[0]);
        if (remover < 0)
            close(ends[1]);
        return;
    }
    close(ends[1]);
    // Off the program's outputs, which ctest reads to their end, and deaf to
    // the signals that end the program it waits for.
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(signal, SIG_IGN);
    for (;;) {
        char byte;
        const ssize_t got = read(ends[0], &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path.constData(), ignored);
    _exit(0);
}
