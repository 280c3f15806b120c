/*
 * Names the file system an open file lies on: by its device's UUID if a link gives one, otherwise
 * by the type and id fstatfs reports. The prefixes keep the two kinds from matching each other.
 */
#include "platform/FileSystemIdentity.h"

#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The system names each block device holding a file system with a UUID by
// a link of that name to the device.
constexpr const char* kDevicesByUuid = "/dev/disk/by-uuid";

std::optional<QByteArray> uuidOfDevice(dev_t device)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> links(::opendir(kDevicesByUuid), ::closedir);
    if (!links)
        return std::nullopt;
    while (const dirent* entry = ::readdir(links.get())) {
        struct stat led {};
        // Flags of 0 follow the link to the device node, whose st_rdev is the device's own number;
        // its st_dev would be that of the file system holding the node.
        if (entry->d_name[0] == '.' || ::fstatat(::dirfd(links.get()), entry->d_name, &led, 0) != 0)
            continue;
        if (S_ISBLK(led.st_mode) && led.st_rdev == device)
            return QByteArray("uuid:") + entry->d_name;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> FileSystemIdentityOf(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    if (std::optional<QByteArray> uuid = uuidOfDevice(status.st_dev))
        return uuid;
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0)
        return std::nullopt;
    const QByteArray fsid(reinterpret_cast<const char*>(&system.f_fsid), sizeof system.f_fsid);
    // An id of zero bytes only tells nothing apart, so no identity is given.
    if (fsid.count('\0') == fsid.size())
        return std::nullopt;
    return "fsid:" + QByteArray::number(qulonglong(system.f_type), 16) + ':' + fsid.toHex();
}
