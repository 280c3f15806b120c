#pragma once
// What tells whether a file is still the one seen before, unchanged: which
// file it is (device and inode), its size, its modification time and its
// change time. Tools can set a modification time back (touch -r, a copy
// that keeps times); the change time moves on every write, every time set
// and every attribute change, and nothing but the system sets it.

#include <QString>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

struct stat;

// Stamp times compared to the nanosecond.
bool SameStampTime(const timespec& a, const timespec& b);
bool StampTimeBefore(const timespec& a, const timespec& b);

// The clock the system stamps files with (the coarse real-time clock). A
// write gets a change time at or after it; right after a write, on a loaded
// machine, the change time can run ahead of it by a few of its ticks.
timespec FileClockNow();
// Makes FileClockNow lag the system's clock by `lag` (0: not at all), so
// that a test sees files' times run ahead of it.
void SetFileClockLagForTesting(std::chrono::nanoseconds lag);
// A change time no write from the moment the clock read `now` on can give
// again: one already past, or one so far ahead of the clock (a clock set back
// since) that no new write's time comes near it. A stamp whose change time
// is settled and that is the same later saw no write in between.
bool ChangeTimeSettled(const timespec& changed, const timespec& now);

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
