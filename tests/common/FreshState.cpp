#include "common/FreshState.h"

#include "app/BitmapFramePlacement.h"
#include "app/ChildFramePlacement.h"
#include "platform/AppFolders.h"
#include "platform/GaijiFontConfig.h"
#include "platform/ScreenDpi.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

namespace {

QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// The INI stores of the settings folder. They are emptied through QSettings
// before the files go, so that its cache of parsed files never answers with
// a value of the removed file.
void ClearStores()
{
    for (const QString& path : FilesBelow(AppFolders::settingsFolder())) {
        if (path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
            QSettings store(path, QSettings::IniFormat);
            store.clear();
            store.sync();
        }
    }
    QDir(AppFolders::settingsFolder()).removeRecursively();
}

QList<QWidget*> VisibleWindows()
{
    QList<QWidget*> visible;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            visible.append(widget);
    return visible;
}

} // namespace

void ResetUserState()
{
    // Windows first: closing one may still write its placement.
    for (QWidget* widget : VisibleWindows())
        widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : VisibleWindows())
        widget->hide(); // refused to close: out of the next test's way all the same
    ClearStores();
    QFile::remove(GaijiFontConfigPath());
    QDir(AppFolders::userDataFolder()).removeRecursively();
    AppFolders::setProgramFolderOverride(QString());
    SharedChildFramePlacement() = {};
    SharedBitmapFramePlacement() = {};
    CScreenDpi::SetForTesting(0, 0);
}

QStringList UserStateLeftovers()
{
    QStringList leftovers;
    for (const QString& path : FilesBelow(AppFolders::settingsFolder())) {
        QSettings store(path, QSettings::IniFormat);
        for (const QString& key : store.allKeys())
            leftovers.append(QStringLiteral("setting %1 in %2").arg(key, QFileInfo(path).fileName()));
    }
    for (const QString& path : FilesBelow(AppFolders::userDataFolder()))
        leftovers.append(QStringLiteral("user file ") + QDir(AppFolders::userDataFolder()).relativeFilePath(path));
    for (QWidget* widget : VisibleWindows())
        leftovers.append(QStringLiteral("window \"%1\" (%2)")
                             .arg(widget->windowTitle(), QString::fromLatin1(widget->metaObject()->className())));
    return leftovers;
}

bool UserStateResetEnabled()
{
    return qEnvironmentVariable("KIVREL_TEST_KEEP_STATE") != QLatin1String("1");
}
