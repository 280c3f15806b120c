#pragma once
// What tells whether a file is still the one seen before, unchanged: which
// file it is (device and inode), its size, its modification time and its
// change time. Tools can set a modification time back (touch -r, a copy
// that keeps times); the change time moves on every write, every time set
// and every attribute change, and nothing but the system sets it.

#include <QString>

#include <cstdint>
#include <ctime>
#include <optional>

struct stat;

// Stamp times compared to the nanosecond.
bool SameStampTime(const timespec& a, const timespec& b);
bool StampTimeBefore(const timespec& a, const timespec& b);

struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    timespec modified {};
    timespec changed {};

    static FileStamp Of(const struct stat& status);
    // Empty when the file cannot be examined (or is not there).
    static std::optional<FileStamp> OfPath(const QString& path);
    static std::optional<FileStamp> OfDescriptor(int fd);

    bool SameFile(const FileStamp& other) const { return device == other.device && inode == other.inode; }
    // The same file, with the same size and both times.
    bool operator==(const FileStamp& other) const;
};
