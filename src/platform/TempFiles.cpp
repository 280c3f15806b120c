#include "platform/TempFiles.h"

#include "platform/AppFolders.h"
#include "platform/AppLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates "<folder>/<prefix>XXXXXX<suffix>" exclusively with mode 0600;
// returns the path, empty on failure.
QString createPrivateFile(const QString& folder, const QString& prefix, const QString& suffix)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return QString();
    QByteArray pattern = QFile::encodeName(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX") + suffix));
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(QFile::encodeName(suffix).size()), O_CLOEXEC);
    if (fd < 0)
        return QString();
    ::close(fd);
    return QFile::decodeName(pattern);
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

void GetTemplateFontPath(int fontKind, int supplement, bool /*monospaced*/, QString& path)
{
    const QString folder = AppFolders::programFolder() + QStringLiteral("/System/");
    QString file;
    if (fontKind == 0)
        file = supplement == 7 ? QStringLiteral("JapPr6N_2.bin")
             : supplement == 3 ? QStringLiteral("Jap13P_3.bin")
                               : QStringLiteral("Jap14P_3.bin");
    else if (fontKind >= 1 && fontKind <= 3)
        file = QStringLiteral("Jap13P_3.bin");
    else if (fontKind == 4)
        file = QStringLiteral("GAIJI_3.bin");
    path = folder + file;
}

void GetTempFilePath(QString& path)
{
    path = createPrivateFile(QDir::tempPath(), QStringLiteral("KV"), QString());
    AppLogSourceLine(__FILE__, __LINE__, path, "GetTempFilePath");
    if (!path.isEmpty())
        return;
    path = createPrivateFile(documentsFolder(), QStringLiteral("KV"), QString());
    AppLogSourceLine(__FILE__, __LINE__, path, "GetTempFilePath");
}

QString TempFontFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("fonts/Kivrel"));
}

void MakeTempFontPath(QString& path)
{
    const QString folder = TempFontFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path = createPrivateFile(folder, QStringLiteral("Temp"), QStringLiteral(".otf"));
}
