/*
 * Chooses between Qt's shared settings file and a private folder for this session. One static
 * pointer holds the choice: null means the user's file. Once KeepQtSettingsUsable fills it, later
 * calls answer false without checking again, and QtSettingsFilePath names a file in that folder.
 */
#include "platform/QtSettingsStore.h"

#include "platform/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace {

// A lock another copy holds only while it writes: taken in this time, or
// never.
constexpr int kQtSettingsLockWaitMs = 2000;

std::unique_ptr<QTemporaryDir>& privateQtSettingsFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// The lock's name free, or a regular file (not a link) that can be taken.
bool qtSettingsLockUsable(const QString& lockPath)
{
    struct stat status {};
    // Only a missing name counts as free; another error, such as a folder that may not be
    // searched, makes the lock unusable.
    if (::lstat(QFile::encodeName(lockPath).constData(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISREG(status.st_mode))
        return false;
    QLockFile lock(lockPath);
    // The lock is released again as `lock` goes out of scope, so the trial does not block Qt
    // afterwards.
    return lock.tryLock(kQtSettingsLockWaitMs);
}

} // namespace

QString QtSettingsFilePath()
{
    if (const auto& folder = privateQtSettingsFolder())
        return folder->filePath(QStringLiteral("QtProject.conf"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("QtProject.conf"));
}

bool KeepQtSettingsUsable()
{
    if (privateQtSettingsFolder())
        return false;
    const QString file = QtSettingsFilePath();
    // The file is checked first, so the wait of up to two seconds for the lock happens only when
    // the file itself will do.
    if (OwnFileWritable(file) && qtSettingsLockUsable(file + QStringLiteral(".lock")))
        return true;
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/KivrelQtSettings-XXXXXX"));
    if (!folder->isValid())
        folder = std::make_unique<QTemporaryDir>();
    // setPath affects only QSettings objects made later, so this must run before a dialog creates
    // its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
    privateQtSettingsFolder() = std::move(folder);
    return false;
}

void RestoreQtSettingsStoreForTesting()
{
    if (!privateQtSettingsFolder())
        return;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    // Reset comes last: it deletes the folder, and by then both formats point back to the user's
    // configuration.
    privateQtSettingsFolder().reset();
}
