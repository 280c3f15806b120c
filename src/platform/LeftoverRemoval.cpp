#include "platform/LeftoverRemoval.h"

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

using Listing = std::unique_ptr<DIR, int (*)(DIR*)>;

// A listing of the open folder through a descriptor of its own, so that the
// caller's stays open.
Listing listingOf(int folderFd)
{
    const int own = folderFd < 0 ? -1 : ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = own < 0 ? nullptr : ::fdopendir(own);
    if (!listing && own >= 0)
        ::close(own);
    return Listing(listing, ::closedir);
}

// The names the open folder holds when every one is a symbolic link;
// nothing when it holds anything else or cannot be listed.
std::optional<std::vector<QByteArray>> linksAlone(int folderFd)
{
    const Listing listing = listingOf(folderFd);
    if (!listing)
        return std::nullopt;
    std::vector<QByteArray> links;
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
            return std::nullopt;
        links.push_back(name);
    }
    return links;
}

} // namespace

std::optional<FileIdentity> IdentityOfOpenFile(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return FileIdentity {quint64(status.st_dev), quint64(status.st_ino)};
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
    std::vector<QByteArray> names;
    const Listing listing = listingOf(folderFd);
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

bool RemoveOwnFileAt(int folderFd, const QByteArray& name, const std::optional<FileIdentity>& identity)
{
    struct stat status {};
    if (folderFd < 0 || !isEntryName(name)
        || ::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::getuid())
        return false;
    if (identity && *identity != FileIdentity {quint64(status.st_dev), quint64(status.st_ino)})
        return false;
    runLeftoverCheckedHook(name);
    return ::unlinkat(folderFd, name.constData(), 0) == 0;
}

bool RemoveEmptiedFolderAt(int folderFd, const QByteArray& name, int emptiedFd)
{
    struct stat emptied {};
    struct stat named {};
    if (folderFd < 0 || !isEntryName(name) || ::fstat(emptiedFd, &emptied) != 0
        || ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != emptied.st_dev
        || named.st_ino != emptied.st_ino)
        return false;
    return ::unlinkat(folderFd, name.constData(), AT_REMOVEDIR) == 0;
}

bool RemoveOwnFolderOfLinksAt(int folderFd, const QByteArray& name)
{
    const int opened = OpenOwnFolderAt(folderFd, name);
    if (opened < 0)
        return false;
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
