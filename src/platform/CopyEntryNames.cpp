#include "platform/CopyEntryNames.h"

#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

#include <algorithm>

namespace {

const QByteArray kCopyPrefix = QByteArrayLiteral("copy-");

// Eight hex digits standing for the machine and the runtime folder.
QByteArray sessionTag()
{
    QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    const QByteArray session = machine + '\0' + QFile::encodeName(AppFolders::runtimeFolder());
    return QCryptographicHash::hash(session, QCryptographicHash::Sha1).toHex().left(8);
}

std::optional<qint64> pidOf(const QByteArray& digits)
{
    if (digits.isEmpty() || digits.size() > 10 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return digits.toLongLong();
}

} // namespace

QByteArray CopyEntryName(qint64 pid)
{
    return kCopyPrefix + QByteArray::number(pid) + '-' + sessionTag();
}

QByteArray OwnCopyEntryName()
{
    return CopyEntryName(QCoreApplication::applicationPid());
}

std::optional<qint64> JudgedCopyEntryPid(const QByteArray& name)
{
    if (!name.startsWith(kCopyPrefix))
        return std::nullopt;
    const QByteArray rest = name.mid(kCopyPrefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash < 0)
        return pidOf(rest);
    if (rest.mid(dash + 1) != sessionTag())
        return std::nullopt;
    return pidOf(rest.left(dash));
}
