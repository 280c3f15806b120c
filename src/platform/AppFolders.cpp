/*
 * Works out the program's folders anew on each call, so an override takes effect from the next
 * call on. The user root redirects settings and data to its "config" and "data" subfolders, but
 * leaves the runtime folder alone. Paths are only composed here; no folder is created.
 */
#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString g_userRoot;
QString g_programFolder;
}

namespace AppFolders {

QString settingsFolder()
{
    if (!g_userRoot.isEmpty())
        return QDir(g_userRoot).filePath(QStringLiteral("config"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Kivrel"));
}

QString userDataFolder()
{
    if (!g_userRoot.isEmpty())
        return QDir(g_userRoot).filePath(QStringLiteral("data"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Kivrel"));
}

QString runtimeFolder()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt returns an empty path when it can determine no runtime location.
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return QDir(runtime).filePath(QStringLiteral("kivrel"));
}

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    // Qt needs the application object to exist before it can answer this.
    return QCoreApplication::applicationDirPath();
}

void setUserRootOverride(const QString& root)
{
    g_userRoot = root;
}

void setProgramFolderOverride(const QString& folder)
{
    g_programFolder = folder;
}

} // namespace AppFolders
