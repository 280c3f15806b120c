#include "platform/TempFiles.h"

#include "platform/AppFolders.h"
#include "platform/AppLog.h"
#include "platform/CopyEntryNames.h"
#include "platform/FileNameBytes.h"
#include "platform/LeftoverRemoval.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file fontconfig may leave in a font folder it scanned, to know it again.
const QByteArray kFontFolderMark = QByteArrayLiteral(".uuid");

const QByteArray kTemporaryFontPrefix = QByteArrayLiteral("Temp");
const QByteArray kTemporaryFontSuffix = QByteArrayLiteral(".otf");
constexpr qsizetype kTemporaryFontRandomLength = 6; // mkostemps' "XXXXXX"

// "TempXXXXXX.otf" with six letters or digits, as the program names a
// temporarily installed font: a user's "TempleGothic.otf" is another name.
bool isTemporaryFontName(const QByteArray& name)
{
    if (name.size() != kTemporaryFontPrefix.size() + kTemporaryFontRandomLength + kTemporaryFontSuffix.size()
        || !name.startsWith(kTemporaryFontPrefix) || !name.endsWith(kTemporaryFontSuffix))
        return false;
    const QByteArray random = name.mid(kTemporaryFontPrefix.size(), kTemporaryFontRandomLength);
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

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

// Creates a new "TempXXXXXX.otf" of mode 0600 in the open folder, never
// through a name already there; its name, empty on failure.
QByteArray createPrivateFontAt(int folderFd)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; folderFd >= 0 && attempt < 100; ++attempt) {
        QByteArray name = kTemporaryFontPrefix;
        for (qsizetype i = 0; i < kTemporaryFontRandomLength; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
        name += kTemporaryFontSuffix;
        const int fd = ::openat(folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

// The program's font folder lies in the user's font folder, which the font
// configuration scans opening every file: a named pipe under the program's
// folder's name would hold it, and every start, for good.
bool RemoveWaitingFileInPlaceOfFontFolder()
{
    const QFileInfo own(TempFontFolder());
    const QString parent = CanonicalFileName(own.absolutePath());
    const int parentFd = parent.isEmpty() ? -1 : OpenFolderWithoutLinks(FileNameToBytes(parent));
    const bool removed = RemoveWaitingFileAt(parentFd, QFile::encodeName(own.fileName()));
    if (parentFd >= 0)
        ::close(parentFd);
    return removed;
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

QString OwnTempFontFolder()
{
    return QDir(TempFontFolder()).filePath(QFile::decodeName(OwnCopyEntryName()));
}

void RemoveOwnTempFontFolderIfEmpty()
{
    QDir().rmdir(OwnTempFontFolder()); // fails, as it should, while a font is left
}

void MakeTempFontPath(QString& path)
{
    path.clear();
    // The program's folders are its own, as a start judges them when it
    // removes what a killed copy left: a link put in place of one would take
    // the font, and the rights set below, to the folder it leads to, and a
    // folder of a stranger would keep the font for good. So the font goes
    // only where the next start can take it away again.
    const int programFd = OpenOwnFolderInUsersFolder(TempFontFolder(), true);
    if (programFd >= 0)
        ::mkdirat(programFd, OwnCopyEntryName().constData(), 0700);
    const int copyFd = OpenOwnFolderAt(programFd, OwnCopyEntryName());
    for (const int fd : {programFd, copyFd})
        if (fd >= 0)
            ::fchmod(fd, 0700);
    const QByteArray name = createPrivateFontAt(copyFd);
    if (!name.isEmpty())
        path = QDir(OwnTempFontFolder()).filePath(QFile::decodeName(name));
    for (const int fd : {programFd, copyFd})
        if (fd >= 0)
            ::close(fd);
}

bool RemoveOrphanTemporaryFonts(const QList<qint64>& livePids, bool otherCopyRunning)
{
    // The user's font folder as the user's own links lead to it; the
    // program's folder in it and each copy's folder below are entered
    // without a link and emptied through their descriptors, of the fonts
    // the program made there and nothing else. A link named as a copy's
    // folder leads nowhere.
    bool removed = RemoveWaitingFileInPlaceOfFontFolder();
    const int programFd = OpenOwnFolderInUsersFolder(TempFontFolder());
    if (programFd < 0)
        return removed;
    removed = RemoveFontFolderHazardsAt(programFd) || removed;
    const std::vector<QByteArray> names = EntryNamesAt(programFd);
    for (const QByteArray& name : names) {
        if (!EndedCopyEntryPid(name, livePids))
            continue;
        const int copyFd = OpenOwnFolderAt(programFd, name);
        if (copyFd < 0)
            continue;
        for (const QByteArray& entry : EntryNamesAt(copyFd))
            if (isTemporaryFontName(entry) || entry == kFontFolderMark)
                removed = RemoveOwnFileAt(copyFd, entry) || removed;
        removed = RemoveEmptiedFolderAt(programFd, name, copyFd) || removed;
        ::close(copyFd);
    }
    // Fonts from before the per-copy folders name no owner: only a copy that
    // runs alone can be sure they are orphans.
    if (!otherCopyRunning) {
        for (const QByteArray& name : names)
            if (isTemporaryFontName(name))
                removed = RemoveOwnFileAt(programFd, name) || removed;
    }
    ::close(programFd);
    return removed;
}
