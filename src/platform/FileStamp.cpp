/*
 * Builds file stamps from stat results and compares their times to the nanosecond. Path and
 * descriptor lookups both end in Of, so their stamps compare directly. Equal stamps rule out a
 * write in between only if the change time had settled against a FileClockNow reading.
 */
#include "platform/FileStamp.h"

#include "platform/FileNameBytes.h"


#include <atomic>

#include <sys/stat.h>

namespace {

std::atomic<int64_t> fileClockLagNs {0};

// Further ahead of the clock than any write's change time runs.
constexpr int64_t kFarAheadNs = 1'000'000'000;

int64_t StampNanoseconds(const timespec& time)
{
    return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

bool SameStampTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool StampTimeBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec FileClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // Subtracting in whole nanoseconds lets the lag borrow from the seconds: 5 s 200 ns less 300
    // ns gives 4 s 999'999'900 ns.
    const int64_t lagged = StampNanoseconds(now) - fileClockLagNs.load(std::memory_order_relaxed);
    return timespec{time_t(lagged / 1'000'000'000), long(lagged % 1'000'000'000)};
}

void SetFileClockLagForTesting(std::chrono::nanoseconds lag)
{
    fileClockLagNs.store(int64_t(lag.count()), std::memory_order_relaxed);
}

bool ChangeTimeSettled(const timespec& changed, const timespec& now)
{
    // A change time equal to now is not settled, since another write in the same clock tick could
    // repeat it. With now at 10 s, 9.9 s and 12 s are settled, 10.5 s is not.
    return StampTimeBefore(changed, now) || StampNanoseconds(changed) - StampNanoseconds(now) > kFarAheadNs;
}

FileStamp FileStamp::Of(const struct stat& status)
{
    FileStamp stamp;
    stamp.device = uint64_t(status.st_dev);
    stamp.inode = uint64_t(status.st_ino);
    stamp.size = int64_t(status.st_size);
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    return stamp;
}

std::optional<FileStamp> FileStamp::OfPath(const QString& path)
{
    struct stat status {};
    // stat follows symbolic links, so the stamp is the target's, not the link's.
    if (path.isEmpty() || ::stat(FileNameToBytes(path).constData(), &status) != 0)
        return std::nullopt;
    return Of(status);
}

std::optional<FileStamp> FileStamp::OfDescriptor(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return Of(status);
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return SameFile(other) && size == other.size && SameStampTime(modified, other.modified)
        && SameStampTime(changed, other.changed);
}
