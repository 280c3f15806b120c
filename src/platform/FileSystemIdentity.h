#pragma once
// What tells one file system from another across mounts: a removable disk
// plugged in again, or a disk mounted after a reboot, may get another device
// number each time, so the number says nothing about whether a folder is on
// the disk it was on. Known instead by the file system's UUID (the name the
// system's device links give it) and, where it has none there (a network
// share, btrfs), by the identity the file system itself reports.

#include <QByteArray>

#include <optional>

// "uuid:<UUID>" or "fsid:<hex>" for the file system the open file or folder
// lies on; nothing when it tells nothing lasting (no UUID and a blank
// identity, as memory file systems give).
std::optional<QByteArray> FileSystemIdentityOf(int fd);
