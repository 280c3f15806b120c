#include "platform/DialogFolderLink.h"

#include "platform/FileNameBytes.h"
#include "platform/LeftoverRemoval.h"
#include "platform/SaveTemporaryNames.h"
#include "platform/UnfinishedSaves.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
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

// The link's name: the folder's name as it is shown, cut short where its
// UTF-8 passes what the temporary folder takes (a code page 932 name near
// the limit grows by half as UTF-8); empty where that cannot name an entry.
QString dialogLinkNameOf(const QString& folder)
{
    const QString wholeName = FileNameForDisplay(folder.mid(folder.lastIndexOf(u'/') + 1));
    const QString shownName = FileNameCutToBytes(wholeName, FolderNameLimit(DialogTemporaryFolder()));
    if (shownName.isEmpty() || shownName.contains(u'/') || shownName == u"." || shownName == u"..")
        return {};
    return shownName;
}

constexpr char kPrivatePrefix[] = "kivrel-";
constexpr qsizetype kPrivateSuffixLength = 6; // mkdtemp's "XXXXXX"

bool isPrivateFolderName(const QByteArray& name)
{
    const QByteArray prefix(kPrivatePrefix);
    if (name.size() != prefix.size() + kPrivateSuffixLength || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

DialogFolderLink::DialogFolderLink(const QString& path)
{
    if (!path.startsWith(u'/') || !FileNameHoldsBytes(path))
        return;
    const QString folder = folderOf(path);
    if (folder.isEmpty() || !FileNameHoldsBytes(folder))
        return;
    m_needed = true;
    const QString temporary = DialogTemporaryFolder();
    if (temporary.isEmpty()) {
        m_failure = ENOENT;
        return;
    }
    const QByteArray temporaryFolder = FileNameToBytes(temporary);
    const QString name = dialogLinkNameOf(folder);
    if (name.isEmpty()) {
        m_failure = EINVAL;
        return;
    }

    QByteArray privateFolder = temporaryFolder + '/' + kPrivatePrefix + "XXXXXX";
    if (!::mkdtemp(privateFolder.data())) {
        m_failure = errno;
        return;
    }
    m_privateFolder = privateFolder;
    m_dialogPrivateFolder = privateFolder;
    // Listed before the link is made: a copy killed from here on leaves
    // nothing the next start does not know of.
    NoteUnfinishedSave(FileNameFromBytes(m_privateFolder), {}, IdentityOfPath(m_privateFolder));
    // Qt reaches no path named in bytes that are not UTF-8: a temporary
    // folder so named is given to the dialog through this copy's own
    // descriptor of it, a path of the process's open files.
    if (FileNameHoldsBytes(temporary)) {
        m_temporaryFolder = temporary;
        m_temporaryFd = ::open(temporaryFolder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        m_dialogPrivateFolder = "/proc/self/fd/" + QByteArray::number(m_temporaryFd) + '/'
            + m_privateFolder.mid(temporaryFolder.size() + 1);
    }
    errno = 0;
    if (!isFolder(QFile::decodeName(m_dialogPrivateFolder)) || !Relink(folder, name)) {
        m_failure = errno != 0 ? errno : ENOENT;
        if (m_temporaryFd >= 0)
            ::close(std::exchange(m_temporaryFd, -1));
        ::rmdir(m_privateFolder.constData());
        ForgetUnfinishedSave(FileNameFromBytes(m_privateFolder));
        m_privateFolder.clear();
        m_dialogPrivateFolder.clear();
    }
}

DialogFolderLink::~DialogFolderLink()
{
    if (m_privateFolder.isEmpty())
        return;
    if (IsMade())
        ::unlink(QFile::encodeName(m_link).constData());
    ::rmdir(m_privateFolder.constData());
    ForgetUnfinishedSave(FileNameFromBytes(m_privateFolder));
    if (m_temporaryFd >= 0)
        ::close(m_temporaryFd);
}

bool DialogFolderLink::Relink(const QString& folder, const QString& name)
{
    if (name.isEmpty() || m_privateFolder.isEmpty())
        return false;
    // The new link is made aside and renamed over its name, so that the old
    // one stays where the new one cannot be made, and a folder shown as its
    // parent is (both 書体) takes the name over.
    const QByteArray aside = m_privateFolder + "/.new";
    const QByteArray link = m_dialogPrivateFolder + '/' + name.toUtf8();
    ::unlink(aside.constData());
    if (::symlink(FileNameToBytes(folder).constData(), aside.constData()) != 0)
        return false;
    if (::rename(aside.constData(), link.constData()) != 0) {
        ::unlink(aside.constData());
        return false;
    }
    const QString made = QFile::decodeName(link);
    if (IsMade() && m_link != made)
        ::unlink(QFile::encodeName(m_link).constData());
    m_link = made;
    m_folder = folder;
    return true;
}

bool DialogFolderLink::IsPrivateFolder(const QString& dialogPath) const
{
    return IsMade() && withoutFinalSlashes(QDir::cleanPath(dialogPath)) == QFile::decodeName(m_dialogPrivateFolder);
}

bool DialogFolderLink::IsThroughLink(const QString& dialogPath) const
{
    const QString cleaned = withoutFinalSlashes(QDir::cleanPath(dialogPath));
    return IsMade() && (cleaned == m_link || cleaned.startsWith(m_link + u'/'));
}

QString DialogFolderLink::DialogPathOfFolder(const QString& folder)
{
    const QString cleaned = withoutFinalSlashes(folder);
    if (!FileNameHoldsBytes(cleaned))
        return cleaned;
    const bool belowLink = IsMade() && (cleaned == m_folder || cleaned.startsWith(m_folder + u'/'));
    if (belowLink && !FileNameHoldsBytes(cleaned.mid(m_folder.size())))
        return m_link + cleaned.mid(m_folder.size());
    return Relink(cleaned, dialogLinkNameOf(cleaned)) ? m_link : QString();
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
    const QString privateFolder = QFile::decodeName(m_dialogPrivateFolder);
    if (answered == privateFolder)
        return parentOf(m_folder);
    if (!answered.startsWith(privateFolder + u'/')) {
        // The temporary folder as the dialog reaches it names nothing once
        // the dialog is gone.
        const QString handle = privateFolder.left(privateFolder.lastIndexOf(u'/'));
        if (m_temporaryFd >= 0 && (answered == handle || answered.startsWith(handle + u'/')))
            return m_temporaryFolder + answered.mid(handle.size());
        return answered;
    }
    if (answered == m_link || answered.startsWith(m_link + u'/'))
        return m_folder + answered.mid(m_link.size());
    const QString parent = parentOf(m_folder);
    return (parent.endsWith(u'/') ? parent : parent + u'/') + answered.mid(privateFolder.size() + 1);
}

QString DialogTemporaryFolder()
{
    // As Qt finds it, but by its bytes.
    QByteArray named = qgetenv("TMPDIR");
    if (named.isEmpty())
        named = "/tmp";
    return CanonicalFileName(FileNameFromBytes(named));
}

bool RemoveLeftDialogFolder(const QString& path)
{
    // Only a folder made as the constructor makes them: directly in the
    // temporary folder, by the name it gives; the list naming it may say
    // anything else.
    const QByteArray temporaryFolder = FileNameToBytes(DialogTemporaryFolder());
    const QByteArray folder = FileNameToBytes(path);
    const QByteArray name = folder.mid(folder.lastIndexOf('/') + 1);
    if (temporaryFolder.isEmpty() || folder != temporaryFolder + '/' + name || !isPrivateFolderName(name))
        return false;
    const int parent = OpenFolderWithoutLinks(temporaryFolder);
    const bool removed = RemoveOwnFolderOfLinksAt(parent, name);
    if (parent >= 0)
        ::close(parent);
    return removed;
}

bool RemoveLeftDialogFolder(const QString& path, const FileIdentity& identity)
{
    const QByteArray folder = FileNameToBytes(path);
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash < 0 || !isPrivateFolderName(folder.mid(slash + 1)))
        return false;
    const int parent = OpenFolderWithoutLinks(slash == 0 ? QByteArray("/") : folder.left(slash));
    const bool removed = RemoveOwnFolderOfLinksAt(parent, folder.mid(slash + 1), identity);
    if (parent >= 0)
        ::close(parent);
    return removed;
}

bool LeftDialogFolderRemains(const QString& path, const FileIdentity& identity)
{
    return IdentityOfPath(FileNameToBytes(path)) == identity;
}
