#include "platform/DialogFolderLink.h"

#include "platform/FileNameBytes.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isFolder(const QString& path)
{
    struct stat status {};
    return ::stat(FileNameToBytes(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString withoutFinalSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The folder a dialog asked to start at `path` lists.
QString folderOf(const QString& path)
{
    const QString cleaned = withoutFinalSlashes(path);
    if (isFolder(cleaned))
        return cleaned;
    const qsizetype slash = cleaned.lastIndexOf(u'/');
    return slash > 0 ? cleaned.left(slash) : QString();
}

QString parentOf(const QString& folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash > 0 ? folder.left(slash) : QStringLiteral("/");
}

} // namespace

DialogFolderLink::DialogFolderLink(const QString& path)
{
    if (!path.startsWith(u'/') || !FileNameHoldsBytes(path))
        return;
    const QString folder = folderOf(path);
    if (folder.isEmpty() || !FileNameHoldsBytes(folder))
        return;
    const QString shownName = FileNameForDisplay(folder.mid(folder.lastIndexOf(u'/') + 1));
    if (shownName.isEmpty() || shownName.contains(u'/') || shownName == u"." || shownName == u"..")
        return;

    QByteArray privateFolder = QFile::encodeName(QDir::tempPath()) + "/kivrel-XXXXXX";
    if (!::mkdtemp(privateFolder.data()))
        return;
    const QByteArray link = privateFolder + '/' + shownName.toUtf8();
    if (::symlink(FileNameToBytes(folder).constData(), link.constData()) != 0) {
        ::rmdir(privateFolder.constData());
        return;
    }
    m_privateFolder = privateFolder;
    m_link = QFile::decodeName(link);
    m_folder = folder;
}

DialogFolderLink::~DialogFolderLink()
{
    if (!IsMade())
        return;
    ::unlink(QFile::encodeName(m_link).constData());
    ::rmdir(m_privateFolder.constData());
}

QString DialogFolderLink::PathForDialog(const QString& path) const
{
    const QString cleaned = withoutFinalSlashes(path);
    if (IsMade() && cleaned == m_folder)
        return m_link;
    if (IsMade() && cleaned.startsWith(m_folder + u'/'))
        return m_link + FileNameForDisplay(cleaned.mid(m_folder.size()));
    return FileNameForDisplay(path);
}

QString DialogFolderLink::RealPath(const QString& answered) const
{
    if (!IsMade())
        return answered;
    const QString privateFolder = QFile::decodeName(m_privateFolder);
    if (answered == privateFolder)
        return parentOf(m_folder);
    if (!answered.startsWith(privateFolder + u'/'))
        return answered;
    if (answered == m_link || answered.startsWith(m_link + u'/'))
        return m_folder + answered.mid(m_link.size());
    const QString parent = parentOf(m_folder);
    return (parent.endsWith(u'/') ? parent : parent + u'/') + answered.mid(privateFolder.size() + 1);
}
