#include "platform/LeftoverRemoval.h"

#include "platform/FileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::function<void(const QByteArray&)> g_leftoverCheckedHook;

// A name of one entry: not empty, no slash, neither "." nor "..".
bool isEntryName(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

// Whether a file or folder with that owner may be this user's own: its owner
// is this user, or the owner the user's home folder shows. A home on NFS or
// CIFS may report every file as another uid's (a server's mapping, a mount's
// uid= option), the program's own files included; whoever owns the home can
// change all of it anyway, so trusting that owner trusts nobody new.
bool isUsersOwner(uid_t owner)
{
    if (owner == ::getuid())
        return true;
    struct stat home {};
    return ::stat(QFile::encodeName(QDir::homePath()).constData(), &home) == 0 && S_ISDIR(home.st_mode) && home.st_uid == owner;
}

int openEntryFolder(int folderFd, const QByteArray& name)
{
    return ::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void runLeftoverCheckedHook(const QByteArray& name)
{
    if (g_leftoverCheckedHook)
        g_leftoverCheckedHook(name);
}

// The names the open folder holds (without "." and ".."), listed through a
// descriptor of its own so that the caller's stays open; nothing when it
// cannot be listed.
std::optional<std::vector<QByteArray>> namesListedAt(int folderFd)
{
    const int own = folderFd < 0 ? -1 : ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(own < 0 ? nullptr : ::fdopendir(own), ::closedir);
    if (!listing) {
        if (own >= 0)
            ::close(own);
        return std::nullopt;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

// The names the open folder holds when every one is a symbolic link;
// nothing when it holds anything else or cannot be listed.
std::optional<std::vector<QByteArray>> linksAlone(int folderFd)
{
    std::optional<std::vector<QByteArray>> links = namesListedAt(folderFd);
    for (const QByteArray& name : links.value_or(std::vector<QByteArray>())) {
        struct stat status {};
        if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
            return std::nullopt;
    }
    return links;
}

FileIdentity identityOf(const struct stat& status)
{
    return FileIdentity {quint64(status.st_dev), quint64(status.st_ino)};
}

// One folder of the sweep below a font folder: its identity, to know it
// again on the way back up, and its names still to look at.
struct SweptFolder {
    FileIdentity identity;
    std::vector<QByteArray> names;
    size_t next = 0;
    qsizetype pathLength = 0; // of the path below the font folder
};

// Walks the whole tree below the font folder, as deep as a path can name
// (the font configuration reaches no deeper), holding one descriptor at a
// time however deep it goes: down through a folder of this user entered
// without a link, back up through "..", which must be the folder it came
// from (a folder moved meanwhile ends the sweep rather than lead it out).
bool removeFontFolderHazardsBelow(int folderFd)
{
    int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<SweptFolder> path;
    if (const std::optional<FileIdentity> top = IdentityOfOpenFile(fd))
        path.push_back({*top, EntryNamesAt(fd)});
    bool removed = false;
    while (!path.empty()) {
        SweptFolder& folder = path.back();
        if (folder.next == folder.names.size()) {
            path.pop_back();
            const int up = path.empty() ? -1 : ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = up;
            if (!path.empty() && IdentityOfOpenFile(fd) != path.back().identity)
                break;
            continue;
        }
        const QByteArray& name = folder.names[folder.next++];
        if (RemoveFontFolderHazardAt(fd, name)) {
            removed = true;
            continue;
        }
        const qsizetype pathLength = folder.pathLength + name.size() + 1;
        const int below = pathLength < PATH_MAX ? OpenOwnFolderAt(fd, name) : -1;
        const std::optional<FileIdentity> belowIdentity = IdentityOfOpenFile(below);
        if (!belowIdentity)
            continue;
        ::close(fd);
        fd = below;
        path.push_back({*belowIdentity, EntryNamesAt(fd), 0, pathLength});
    }
    if (fd >= 0)
        ::close(fd);
    return removed;
}

} // namespace

std::optional<FileIdentity> IdentityOfOpenFile(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

QByteArray IdentityText(const FileIdentity& identity)
{
    return QByteArray::number(identity.device) + ':' + QByteArray::number(identity.inode);
}

std::optional<FileIdentity> IdentityFromText(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 2)
        return std::nullopt;
    FileIdentity identity;
    for (const auto& [part, value] : {std::pair {parts[0], &identity.device}, std::pair {parts[1], &identity.inode}}) {
        // Digits alone: no sign, space or base prefix that toULongLong takes.
        if (part.isEmpty() || part.size() > 20 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        bool isNumber = false;
        *value = part.toULongLong(&isNumber);
        if (!isNumber)
            return std::nullopt;
    }
    return identity;
}

int OpenFolderWithoutLinks(const QByteArray& folder)
{
    if (!folder.startsWith('/'))
        return -1;
    // Each step only passes through its folder (O_PATH), which a folder that
    // this user may enter but not list allows.
    constexpr int kWalk = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open("/", kWalk);
    if (folder == "/")
        return fd;
    for (const QByteArray& part : folder.mid(1).split('/')) {
        if (fd < 0)
            return -1;
        const int next = isEntryName(part) ? ::openat(fd, part.constData(), kWalk) : -1;
        const int error = isEntryName(part) ? errno : EINVAL;
        ::close(fd);
        fd = next;
        errno = error; // why the walk stopped, for the caller
    }
    return fd;
}

int OpenOwnFolderAt(int folderFd, const QByteArray& name)
{
    if (folderFd < 0 || !isEntryName(name))
        return -1;
    const int opened = openEntryFolder(folderFd, name);
    struct stat folder {};
    if (opened >= 0 && (::fstat(opened, &folder) != 0 || !isUsersOwner(folder.st_uid))) {
        ::close(opened);
        return -1;
    }
    return opened;
}

std::vector<QByteArray> EntryNamesAt(int folderFd)
{
    return namesListedAt(folderFd).value_or(std::vector<QByteArray>());
}

bool RemoveOwnFileAt(int folderFd, const QByteArray& name, const std::optional<FileIdentity>& identity)
{
    struct stat status {};
    if (folderFd < 0 || !isEntryName(name)
        || ::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || !isUsersOwner(status.st_uid))
        return false;
    if (identity && *identity != identityOf(status))
        return false;
    runLeftoverCheckedHook(name);
    return ::unlinkat(folderFd, name.constData(), 0) == 0;
}

MadeFileRemoval RemoveMadeFileAt(int folderFd, const QByteArray& name, const FileIdentity& identity)
{
    struct stat status {};
    if (folderFd < 0 || !isEntryName(name))
        return MadeFileRemoval::Gone;
    if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR ? MadeFileRemoval::Gone : MadeFileRemoval::OutOfReach;
    if (!S_ISREG(status.st_mode) || identity != identityOf(status))
        return MadeFileRemoval::Gone;
    runLeftoverCheckedHook(name);
    if (::unlinkat(folderFd, name.constData(), 0) == 0)
        return MadeFileRemoval::Removed;
    return errno == ENOENT ? MadeFileRemoval::Gone : MadeFileRemoval::OutOfReach;
}

int OpenOwnFileAt(int folderFd, const QByteArray& name)
{
    if (folderFd < 0 || !isEntryName(name))
        return -1;
    const int opened = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (opened >= 0 && (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode) || !isUsersOwner(status.st_uid))) {
        ::close(opened);
        return -1;
    }
    return opened;
}

namespace {

bool isWaitingKind(const struct stat& status)
{
    return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
}

// Removes `name` when it is of a waiting kind, or a link to one or (when
// asked) to a folder; a link is asked where it leads without opening that.
bool removeHazardAt(int folderFd, const QByteArray& name, bool linksToFolders)
{
    struct stat status {};
    if (folderFd < 0 || !isEntryName(name) || ::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    struct stat led {};
    const bool ledTo = S_ISLNK(status.st_mode) && ::fstatat(folderFd, name.constData(), &led, 0) == 0;
    const bool hazard = isWaitingKind(status) || (ledTo && (isWaitingKind(led) || (linksToFolders && S_ISDIR(led.st_mode))));
    return hazard && ::unlinkat(folderFd, name.constData(), 0) == 0;
}

} // namespace

bool RemoveFontFolderHazardAt(int folderFd, const QByteArray& name)
{
    return removeHazardAt(folderFd, name, true);
}

bool RemoveWaitingFileAt(int folderFd, const QByteArray& name)
{
    return removeHazardAt(folderFd, name, false);
}

bool RemoveFontFolderHazardsAt(int folderFd)
{
    return removeFontFolderHazardsBelow(folderFd);
}

int OpenOwnFolderInUsersFolder(const QString& folder, bool make)
{
    const QFileInfo own(folder);
    if (make)
        QDir().mkpath(own.absolutePath());
    const QString parent = CanonicalFileName(own.absolutePath());
    const int parentFd = parent.isEmpty() ? -1 : OpenFolderWithoutLinks(FileNameToBytes(parent));
    const QByteArray name = QFile::encodeName(own.fileName());
    if (make && parentFd >= 0)
        ::mkdirat(parentFd, name.constData(), 0700);
    const int ownFd = OpenOwnFolderAt(parentFd, name);
    if (parentFd >= 0)
        ::close(parentFd);
    return ownFd;
}

std::optional<FileIdentity> IdentityOfPath(const QByteArray& path)
{
    struct stat status {};
    if (path.isEmpty() || ::lstat(path.constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

bool RemoveEmptiedFolderAt(int folderFd, const QByteArray& name, int emptiedFd)
{
    const std::optional<FileIdentity> emptied = IdentityOfOpenFile(emptiedFd);
    struct stat named {};
    if (folderFd < 0 || !isEntryName(name) || !emptied
        || ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || identityOf(named) != *emptied)
        return false;
    return ::unlinkat(folderFd, name.constData(), AT_REMOVEDIR) == 0;
}

bool RemoveOwnFolderOfLinksAt(int folderFd, const QByteArray& name, const std::optional<FileIdentity>& identity)
{
    const int opened = OpenOwnFolderAt(folderFd, name);
    if (opened < 0)
        return false;
    if (identity && IdentityOfOpenFile(opened) != identity) {
        ::close(opened);
        return false;
    }
    const std::optional<std::vector<QByteArray>> links = linksAlone(opened);
    bool removed = false;
    if (links) {
        runLeftoverCheckedHook(name);
        for (const QByteArray& link : *links)
            ::unlinkat(opened, link.constData(), 0);
        removed = RemoveEmptiedFolderAt(folderFd, name, opened);
    }
    ::close(opened);
    return removed;
}

void SetLeftoverCheckedHook(std::function<void(const QByteArray& name)> hook)
{
    g_leftoverCheckedHook = std::move(hook);
}
