#include "platform/CopyEntryNames.h"

#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray kCopyPrefix = QByteArrayLiteral("copy-");

QByteArray tagOf(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(8);
}

QByteArray machine()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QSysInfo::machineHostName().toUtf8() : id;
}

// Eight hex digits standing for the machine and the runtime folder.
QByteArray sessionTag()
{
    return tagOf(machine() + '\0' + QFile::encodeName(AppFolders::runtimeFolder()));
}

// A small file of the kernel's, read whole without waiting; nothing when it
// cannot be read, with errno telling why.
std::optional<QByteArray> readKernelFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray text(4096, '\0');
    const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
    const int error = errno;
    ::close(fd);
    errno = error;
    if (n < 0)
        return std::nullopt;
    text.resize(n);
    return text;
}

bool isDigits(const QByteArray& text, qsizetype longest)
{
    return !text.isEmpty() && text.size() <= longest
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// When the process started, in ticks since the boot; nothing when no such
// process runs (errno ENOENT) or it cannot be asked.
std::optional<QByteArray> processStart(qint64 pid)
{
    const std::optional<QByteArray> stat = readKernelFile("/proc/" + QByteArray::number(pid) + "/stat");
    if (!stat)
        return std::nullopt;
    // The fields after the command's closing parenthesis, from the state
    // (the third field) on; the start is the twenty-second.
    const qsizetype close = stat->lastIndexOf(')');
    const QList<QByteArray> fields = stat->mid(close + 1).simplified().split(' ');
    constexpr int kStartField = 22 - 3;
    if (close < 0 || fields.size() <= kStartField || !isDigits(fields[kStartField], 20)) {
        errno = EINVAL;
        return std::nullopt;
    }
    return fields[kStartField];
}

// What tells this machine's processes apart beside their ids and starts:
// "<machine>-<boot>-<pid namespace>"; nothing where the kernel does not say.
std::optional<QByteArray> readProcessSpace()
{
    const std::optional<QByteArray> boot = readKernelFile("/proc/sys/kernel/random/boot_id");
    char link[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link - 1);
    // "pid:[<inode>]"
    const QByteArray space = n > 0 ? QByteArray(link, n) : QByteArray();
    const QByteArray inode = space.startsWith("pid:[") && space.endsWith(']') ? space.mid(5, space.size() - 6) : QByteArray();
    if (!boot || boot->trimmed().isEmpty() || !isDigits(inode, 20))
        return std::nullopt;
    return tagOf(machine()) + '-' + tagOf(boot->trimmed()) + '-' + inode;
}

// It cannot change while the process runs: read once, not for every entry
// a start judges.
const std::optional<QByteArray>& processSpace()
{
    static const std::optional<QByteArray> space = readProcessSpace();
    return space;
}

std::optional<qint64> pidOf(const QByteArray& digits)
{
    if (!isDigits(digits, 10))
        return std::nullopt;
    return digits.toLongLong();
}

// Whether the copy with that pid and start, in a process space of this
// machine named as `space` is, has ended; nothing when this start cannot
// know (another machine, or another namespace of process ids on this one).
std::optional<bool> hasEnded(qint64 pid, const QByteArray& started, const QList<QByteArray>& space)
{
    const std::optional<QByteArray> own = processSpace();
    const QList<QByteArray> ownSpace = own ? own->split('-') : QList<QByteArray>();
    if (ownSpace.size() != 3 || space.size() != 3 || space[0] != ownSpace[0])
        return std::nullopt;
    if (space[1] != ownSpace[1])
        return true; // the machine has booted since
    if (space[2] != ownSpace[2])
        return std::nullopt;
    const std::optional<QByteArray> start = processStart(pid);
    if (!start)
        return errno == ENOENT ? std::optional<bool>(true) : std::nullopt;
    return *start != started;
}

} // namespace

QByteArray CopyEntryName(qint64 pid)
{
    QByteArray name = kCopyPrefix + QByteArray::number(pid) + '-' + sessionTag();
    const std::optional<QByteArray> space = processSpace();
    const std::optional<QByteArray> start = pid > 0 ? processStart(pid) : std::nullopt;
    if (space && start)
        name += '-' + *space + '-' + *start;
    return name;
}

QByteArray OwnCopyEntryName()
{
    return CopyEntryName(QCoreApplication::applicationPid());
}

std::optional<qint64> EndedCopyEntryPid(const QByteArray& name, const QList<qint64>& livePids)
{
    if (!name.startsWith(kCopyPrefix))
        return std::nullopt;
    // <pid>[-<session>[-<machine>-<boot>-<pid namespace>-<started>]]
    const QList<QByteArray> fields = name.mid(kCopyPrefix.size()).split('-');
    const std::optional<qint64> pid = pidOf(fields.front());
    if (!pid || (fields.size() != 1 && fields.size() != 2 && fields.size() != 6))
        return std::nullopt;
    if (fields.size() == 1 || fields[1] == sessionTag())
        return livePids.contains(*pid) ? std::nullopt : pid;
    if (fields.size() != 6 || !isDigits(fields[5], 20))
        return std::nullopt;
    return hasEnded(*pid, fields[5], fields.mid(2, 3)).value_or(false) ? pid : std::nullopt;
}
