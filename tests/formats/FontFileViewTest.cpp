// The font file view reads a private copy taken by the open: the bytes a
// reader points at and those of a view sharing the open are the copy's, so
// emptying the file right after the open neither ends the program (a mapping
// of it would fault) nor changes a byte; and the copy is made where it can
// be, never under a name of its own in the root folder. The copy is one whole
// state of the file however another program writes it meanwhile, a file
// written a moment before opens though the file clock lags its times (as
// does one whose modification time is set ahead), a file that never stands
// still is refused in bounded time, and a file the system
// makes up is refused as such.

#include "formats/FontFileView.h"

#include "common/TestSupport.h"
#include "platform/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(FontFileView, WhatTheOpenHandsOutReadsTheFileAsOpenedAfterItIsEmptied)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray opened = ReadWholeFile(path);

    FontFileView view;
    ASSERT_TRUE(view.Open(path));
    FontFileView sharing;
    sharing.Share(view);
    const std::span<const uint8_t> bytes = view.Reader().data();
    EXPECT_TRUE(sharing.HoldsPrivateCopy());
    EXPECT_GE(view.PrivateCopyBytes(), uint64_t(opened.size()));
    ASSERT_TRUE(QFile::resize(path, 0));

    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), opened);
    const std::span<const uint8_t> shared = sharing.BytesAsOpened(0, uint64_t(opened.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(shared.data()), qsizetype(shared.size())), opened);
    EXPECT_TRUE(view.IsFileAt(path)) << "the copy took the file's place for reading, not its name";
    EXPECT_FALSE(view.FileAtStillHoldsCopy(path));
}

// Sets an environment variable for the scope, then puts back what it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// What this process's descriptors name of files with no name left.
QStringList DeletedFilesHeld()
{
    QStringList deleted;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(QStringLiteral(" (deleted)")))
            deleted.append(target);
    }
    return deleted;
}

// TMPDIR naming a folder that is not there: the copy goes to /tmp, or into
// memory, and the font reads as opened.
TEST(FontFileView, ThePrivateCopyIsMadeWhereItCanBeWhenTheTemporaryFolderIsMissing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("font.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(folder.filePath(QStringLiteral("missing"))));

    const QStringList before = DeletedFilesHeld();
    FontFileView view;
    ASSERT_TRUE(view.Open(path));
    QStringList copies = DeletedFilesHeld();
    for (const QString& held : before)
        copies.removeOne(held);
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    EXPECT_TRUE(copies.front().startsWith(QStringLiteral("/tmp/")) || copies.front().startsWith(QStringLiteral("/memfd:")))
        << copies.front().toStdString();
    EXPECT_EQ(view.Reader().size(), uint64_t(ReadWholeFile(path).size()));
}

// The file clock made to lag the files' times, as it does right after a
// write on a loaded machine, for the scope.
class ScopedFileClockLag {
public:
    explicit ScopedFileClockLag(std::chrono::nanoseconds lag) { SetFileClockLagForTesting(lag); }
    ~ScopedFileClockLag() { SetFileClockLagForTesting(std::chrono::nanoseconds(0)); }
};

bool WriteBytesOver(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ViewBytes(const FontFileView& view)
{
    const std::span<const uint8_t> bytes = view.Reader().data();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A file written a moment before opens, with its bytes, however far its times
// run ahead of the file clock: a few ticks (a loaded machine), or an hour (a
// clock set back since the file was written, which no waiting would pass).
TEST(FontFileView, AFileWrittenAMomentBeforeOpensThoughTheFileClockLagsItsTimes)
{
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    QTemporaryDir folder;
    for (const auto lag : {std::chrono::milliseconds(0), std::chrono::milliseconds(40), std::chrono::milliseconds(3600000)}) {
        SCOPED_TRACE(lag.count());
        const QString path = folder.filePath(QStringLiteral("written-%1.otf").arg(lag.count()));
        ScopedFileClockLag lagging(lag);
        ASSERT_TRUE(WriteBytesOver(path, font));
        FontFileView view;
        FileException error;
        ASSERT_TRUE(view.Open(path, &error)) << error.m_cause;
        EXPECT_EQ(ViewBytes(view), font);
    }
}

// A modification time set a day ahead (touch -d, an archive from a clock
// that ran fast) says nothing of a write still to come: the file opens.
TEST(FontFileView, AFileWhoseModificationTimeIsSetAheadOpens)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ahead.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    timespec ahead {};
    ::clock_gettime(CLOCK_REALTIME, &ahead);
    ahead.tv_sec += 24 * 60 * 60;
    const timespec times[2] = {{0, UTIME_OMIT}, ahead};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    FontFileView view;
    FileException error;
    ASSERT_TRUE(view.Open(path, &error)) << error.m_cause;
    EXPECT_EQ(ViewBytes(view), ReadWholeFile(path));
}

// The writes of a rewriter, each with the time it took to land (from the
// write before, or the rewrite's start, with nothing left between) and how
// much of that its thread was not running: preempted or blocked, it made no
// progress, and the file stood part rewritten for that long.
struct RewriteIntervals {
    using Clock = std::chrono::steady_clock;
    struct Write {
        Clock::time_point from, to;
        std::chrono::nanoseconds stalled;
    };
    std::vector<Write> writes;
    Clock::time_point lastAt;
    std::chrono::nanoseconds lastCpu {};

    static std::chrono::nanoseconds ThreadCpuTime()
    {
        timespec now {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }
    void StartRewrite()
    {
        writes.reserve(writes.size() + 1024);
        lastCpu = ThreadCpuTime();
        lastAt = Clock::now();
    }
    // The next interval starts at this one's end.
    void Landed()
    {
        const Clock::time_point at = Clock::now();
        const std::chrono::nanoseconds cpu = ThreadCpuTime();
        writes.push_back({lastAt, at, std::chrono::duration_cast<std::chrono::nanoseconds>(at - lastAt) - (cpu - lastCpu)});
        lastAt = at;
        lastCpu = cpu;
    }
    // Whether the rewriter was held up in the middle of a rewrite during
    // [from, to]: a copy of the file then and its comparison may both find
    // the same part-rewritten state, which no reader can tell from a file
    // at rest.
    bool HeldUpDuring(Clock::time_point from, Clock::time_point to) const
    {
        constexpr std::chrono::microseconds kStall {50};
        return std::any_of(writes.begin(), writes.end(), [&](const Write& write) {
            return write.from < to && write.to > from && write.stalled > kStall;
        });
    }
};

// Another program rewrites the file in place, again and again, with one of
// two contents of the same size in turn, in bursts with rests between: one
// write of the whole file, or writes of 64 KB or of 4 KB. Every copy the
// open accepts is one of the two contents, not part of each, unless that
// program was itself held up (preempted or blocked, on a busy machine) in
// the middle of a rewrite during the open: the file then stood in that
// state. An open it refuses says the file is in use. (Stores through a
// shared mapping leave the file's times alone: there the comparison alone
// stands between a copy and a mixed state, and a writer that never rests can
// show it the same mixed state twice.)
TEST(FontFileView, ACopyTakenWhileAnotherProgramRewritesTheFileIsOneWholeStateOfIt)
{
    using Clock = RewriteIntervals::Clock;
    constexpr qsizetype kSize = 1 << 20;
    std::mt19937 random(7);
    QByteArray contents[2];
    for (QByteArray& content : contents) {
        content.resize(kSize);
        for (char& byte : content)
            byte = char(random());
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rewritten.otf"));
    ASSERT_TRUE(WriteBytesOver(path, contents[0]));
    for (const qsizetype piece : {kSize, qsizetype(64 * 1024), qsizetype(4 * 1024)}) {
        SCOPED_TRACE(piece);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::atomic<bool> stop {false};
        RewriteIntervals rewrites;
        std::thread writer([&] {
            for (int turn = 0; !stop;) {
                const Clock::time_point burstEnd = Clock::now() + std::chrono::milliseconds(5);
                while (!stop && Clock::now() < burstEnd) {
                    const QByteArray& content = contents[turn++ % 2];
                    rewrites.StartRewrite();
                    for (qsizetype at = 0; at < kSize; at += piece) {
                        if (::pwrite(fd, content.constData() + at, size_t(piece), at) != piece)
                            return;
                        rewrites.Landed();
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
        int accepted = 0;
        std::vector<std::pair<Clock::time_point, Clock::time_point>> torn;
        for (int open = 0; open < 100; ++open) {
            FontFileView view;
            FileException error;
            const Clock::time_point start = Clock::now();
            if (!view.Open(path, &error)) {
                EXPECT_EQ(error.m_cause, FileException::sharingViolation);
                continue;
            }
            ++accepted;
            const QByteArray copy = ViewBytes(view);
            if (copy != contents[0] && copy != contents[1])
                torn.emplace_back(start, Clock::now());
        }
        stop = true;
        writer.join();
        ::close(fd);
        const auto notHeldUp = std::count_if(torn.begin(), torn.end(), [&](const auto& open) {
            return !rewrites.HeldUpDuring(open.first, open.second);
        });
        EXPECT_EQ(notHeldUp, 0) << "of " << accepted << " copies accepted, " << torn.size() << " torn";
    }
}

// Two threads setting the file's times without a pause: the open ends,
// refused as the file being in use (or, where both happened to stop for
// long enough that the file clock passed its times, with the file's bytes),
// instead of waiting for the file to stand still for good.
TEST(FontFileView, AFileWhoseTimesNeverStandStillIsRefusedInBoundedTime)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("touched.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), path));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop {false};
    const auto touch = [&] {
        while (!stop)
            ::futimens(fd, nullptr);
    };
    std::thread touchers[] = {std::thread(touch), std::thread(touch)};
    FileException error;
    FontFileView view;
    auto opening = std::async(std::launch::async, [&] { return view.Open(path, &error); });
    const bool ended = opening.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    stop = true; // lets an open that would wait for good end
    const bool opened = opening.get();
    for (std::thread& toucher : touchers)
        toucher.join();
    ::close(fd);

    ASSERT_TRUE(ended) << "the open waits for the file to stand still for good";
    if (opened)
        EXPECT_EQ(ViewBytes(view), ReadWholeFile(path));
    else
        EXPECT_EQ(error.m_cause, FileException::sharingViolation);
}

// A file the system makes up as it is read (under /sys or /proc) is no font
// file: the open refuses it, with that cause, before copying a byte.
TEST(FontFileView, AFileTheSystemMakesUpIsRefusedAsSuch)
{
    for (const char* path : {"/sys/devices/system/cpu/online", "/proc/version"}) {
        SCOPED_TRACE(path);
        FontFileView view;
        FileException error;
        EXPECT_FALSE(view.Open(QString::fromLatin1(path), &error));
        EXPECT_EQ(error.m_cause, FileException::systemInfoFile);
        EXPECT_FALSE(view.IsOpen());
    }
}

// The first bytes are looked at before the copy is taken: a check that turns
// them down leaves no private copy made, and the open fails with no error.
TEST(FontFileView, FirstBytesTurnedDownStopTheOpenBeforeAnyCopy)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("text.otf"));
    ASSERT_TRUE(WriteBytesOver(path, QByteArray("not a font at all, though named like one")));
    const QStringList before = DeletedFilesHeld();
    QByteArray looked;
    QStringList heldWhileLooking;
    FontFileView view;
    FileException error;
    EXPECT_FALSE(view.Open(path, &error, [&](std::span<const uint8_t> first) {
        looked = QByteArray(reinterpret_cast<const char*>(first.data()), qsizetype(first.size()));
        heldWhileLooking = DeletedFilesHeld();
        return false;
    }));
    EXPECT_EQ(error.m_cause, FileException::none);
    EXPECT_EQ(looked, QByteArray("not a font at all, though named like one"));
    EXPECT_EQ(heldWhileLooking, before);
    EXPECT_EQ(DeletedFilesHeld(), before);
    EXPECT_FALSE(view.IsOpen());
}

} // namespace
