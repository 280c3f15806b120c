#include "platform/LeftoverRemoval.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The names the open folder holds when every one is a symbolic link;
// nothing when it holds anything else or cannot be listed.
std::optional<std::vector<QByteArray>> linksAlone(DIR* listing)
{
    std::vector<QByteArray> links;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
            return std::nullopt;
        links.push_back(name);
    }
    return links;
}

} // namespace

int OpenFolderWithoutLinks(const QByteArray& folder)
{
    if (!folder.startsWith('/'))
        return -1;
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder == "/")
        return fd;
    for (const QByteArray& part : folder.mid(1).split('/')) {
        if (fd < 0)
            return -1;
        const int next = isEntryName(part) ? openEntryFolder(fd, part) : -1;
        ::close(fd);
        fd = next;
    }
    return fd;
}

bool RemoveOwnFileAt(int folderFd, const QByteArray& name)
{
    struct stat status {};
    if (folderFd < 0 || !isEntryName(name)
        || ::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::getuid())
        return false;
    runLeftoverCheckedHook(name);
    return ::unlinkat(folderFd, name.constData(), 0) == 0;
}

bool RemoveOwnFolderOfLinksAt(int folderFd, const QByteArray& name)
{
    if (folderFd < 0 || !isEntryName(name))
        return false;
    const int opened = openEntryFolder(folderFd, name);
    struct stat folder {};
    if (opened < 0 || ::fstat(opened, &folder) != 0 || folder.st_uid != ::getuid()) {
        if (opened >= 0)
            ::close(opened);
        return false;
    }
    // The listing owns the descriptor from here on.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(opened), ::closedir);
    if (!listing) {
        ::close(opened);
        return false;
    }
    const std::optional<std::vector<QByteArray>> links = linksAlone(listing.get());
    if (!links)
        return false;
    runLeftoverCheckedHook(name);
    for (const QByteArray& link : *links)
        ::unlinkat(::dirfd(listing.get()), link.constData(), 0);
    // The folder is removed by its name only while that name is still the
    // folder emptied: one put in its place is left alone.
    struct stat named {};
    if (::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != folder.st_dev
        || named.st_ino != folder.st_ino)
        return false;
    return ::unlinkat(folderFd, name.constData(), AT_REMOVEDIR) == 0;
}

void SetLeftoverCheckedHook(std::function<void(const QByteArray& name)> hook)
{
    g_leftoverCheckedHook = std::move(hook);
}
