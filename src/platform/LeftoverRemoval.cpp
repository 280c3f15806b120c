#include "platform/LeftoverRemoval.h"

#include "platform/FileNameBytes.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const QByteArray&)> g_leftoverCheckedHook;

// A name of one entry: not empty, no slash, neither "." nor "..".
bool isEntryName(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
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

// How deep below a font folder of the program's the sweep reaches: the
// program itself makes one level of folders there.
constexpr int kFontFolderSweepDepth = 8;

bool removeFontFolderHazardsBelow(int folderFd, int depth)
{
    bool removed = false;
    for (const QByteArray& name : EntryNamesAt(folderFd)) {
        if (RemoveFontFolderHazardAt(folderFd, name)) {
            removed = true;
            continue;
        }
        const int below = depth > 0 ? OpenOwnFolderAt(folderFd, name) : -1;
        if (below >= 0) {
            removed = removeFontFolderHazardsBelow(below, depth - 1) || removed;
            ::close(below);
        }
    }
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
        ::close(fd);
        fd = next;
    }
    return fd;
}

int OpenOwnFolderAt(int folderFd, const QByteArray& name)
{
    if (folderFd < 0 || !isEntryName(name))
        return -1;
    const int opened = openEntryFolder(folderFd, name);
    struct stat folder {};
    if (opened >= 0 && (::fstat(opened, &folder) != 0 || folder.st_uid != ::getuid())) {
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
        || status.st_uid != ::getuid())
        return false;
    if (identity && *identity != identityOf(status))
        return false;
    runLeftoverCheckedHook(name);
    return ::unlinkat(folderFd, name.constData(), 0) == 0;
}

int OpenOwnFileAt(int folderFd, const QByteArray& name)
{
    if (folderFd < 0 || !isEntryName(name))
        return -1;
    const int opened = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (opened >= 0 && (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid())) {
        ::close(opened);
        return -1;
    }
    return opened;
}

bool RemoveFontFolderHazardAt(int folderFd, const QByteArray& name)
{
    const auto isSpecial = [](const struct stat& status) {
        return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
    };
    struct stat status {};
    if (folderFd < 0 || !isEntryName(name) || ::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A link is asked where it leads without opening that.
    struct stat led {};
    const bool ledTo = S_ISLNK(status.st_mode) && ::fstatat(folderFd, name.constData(), &led, 0) == 0;
    const bool special = isSpecial(status) || (ledTo && (isSpecial(led) || S_ISDIR(led.st_mode)));
    return special && ::unlinkat(folderFd, name.constData(), 0) == 0;
}

bool RemoveFontFolderHazardsAt(int folderFd)
{
    return removeFontFolderHazardsBelow(folderFd, kFontFolderSweepDepth);
}

int OpenOwnFolderInUsersFolder(const QString& folder)
{
    const QFileInfo own(folder);
    const QString parent = CanonicalFileName(own.absolutePath());
    const int parentFd = parent.isEmpty() ? -1 : OpenFolderWithoutLinks(FileNameToBytes(parent));
    const int ownFd = OpenOwnFolderAt(parentFd, QFile::encodeName(own.fileName()));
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
