#include "platform/TestHold.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void HoldWhileATestAsks(const char* variable)
{
    const QByteArray pipe = qgetenv(variable);
    struct stat status {};
    if (pipe.isEmpty() || ::stat(pipe.constData(), &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    // Opening blocks until the test opens its end; reading ends when it closes it.
    int fd = -1;
    do
        fd = ::open(pipe.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    char byte = 0;
    ssize_t got = 0;
    do
        got = ::read(fd, &byte, 1);
    while (got > 0 || (got < 0 && errno == EINTR));
    ::close(fd);
}
