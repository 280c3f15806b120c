// The font file view reads a private copy taken by the open: the bytes a
// reader points at and those of a view sharing the open are the copy's, so
// emptying the file right after the open neither ends the program (a mapping
// of it would fault) nor changes a byte; and the copy is made where it can
// be, never under a name of its own in the root folder. The copy is one whole
// state of the file however another program writes it meanwhile, a file
// written a moment before opens though the file clock lags its times (as
// does one whose modification time is set ahead), a file that never stands
// still is refused in bounded time, and a file the system
// makes up is refused as such. First bytes that change while the file opens
// are looked at again, and a file no room can take a copy of is refused.

#include "formats/FontFileView.h"

#include "common/FileSizeLimit.h"
#include "common/ScopedEnvironment.h"
#include "common/SharedMappingStore.h"
#include "common/TestSupport.h"
#include "platform/DiskFile.h"
#include "platform/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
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

// Calls `hook` at each step of the opens in the scope; the patience clock
// is put back after.
class ScopedOpenSteps {
public:
    explicit ScopedOpenSteps(std::function<void(FontFileView::OpenStep)> hook)
    {
        FontFileView::SetOpenStepHookForTesting(std::move(hook));
    }
    ~ScopedOpenSteps()
    {
        FontFileView::SetOpenStepHookForTesting({});
        FontFileView::SetPatienceClockAheadForTesting(std::chrono::nanoseconds(0));
    }
};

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
// The file is read again for the comparison only once the file clock has
// passed its change time (or that time lies so far ahead that no write can
// meet it): a write in the same tick as the last would leave its stamp as
// it was.
TEST(FontFileView, AFileWrittenAMomentBeforeOpensThoughTheFileClockLagsItsTimes)
{
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    QTemporaryDir folder;
    for (const auto lag : {std::chrono::milliseconds(0), std::chrono::milliseconds(40), std::chrono::milliseconds(400),
                           std::chrono::milliseconds(3600000)}) {
        SCOPED_TRACE(lag.count());
        const QString path = folder.filePath(QStringLiteral("written-%1.otf").arg(lag.count()));
        ScopedFileClockLag lagging(lag);
        int comparisons = 0;
        ScopedOpenSteps steps([&](FontFileView::OpenStep step) {
            if (step != FontFileView::OpenStep::Comparing)
                return;
            ++comparisons;
            const std::optional<FileStamp> stamp = FileStamp::OfPath(path);
            ASSERT_TRUE(stamp);
            EXPECT_TRUE(ChangeTimeSettled(stamp->changed, FileClockNow())) << "compared before the file clock passed it";
        });
        ASSERT_TRUE(WriteBytesOver(path, font));
        FontFileView view;
        FileException error;
        ASSERT_TRUE(view.Open(path, &error)) << error.m_cause;
        EXPECT_EQ(ViewBytes(view), font);
        // (Without a lag, a second's stall on a busy machine could leave the
        // file quiet enough to be taken on its stamp.)
        if (lag >= std::chrono::milliseconds(400))
            EXPECT_GT(comparisons, 0) << "a file written a moment before is taken without being read again";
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

// The moments of an open's last try, taken at its steps: when its copy began
// and was taken, and when the comparison that proved the copy began and
// ended (none where the copy was taken on the file's stamp alone).
struct OpenMoments {
    using Clock = std::chrono::steady_clock;
    Clock::time_point copyStarting, copyTaken, comparing;
    std::optional<Clock::time_point> compared;

    void Reached(FontFileView::OpenStep step)
    {
        using Step = FontFileView::OpenStep;
        const Clock::time_point now = Clock::now();
        switch (step) {
        case Step::CopyStarting:
            copyStarting = now;
            compared.reset();
            break;
        case Step::CopyTaken: copyTaken = now; break;
        case Step::Comparing: comparing = now; break;
        case Step::Compared: compared = now; break;
        case Step::FirstBytesLooked: break;
        }
    }
};

// What a rewriter did: each write with the rewrite it belongs to, the piece
// it writes and its span, from the return of the write before (or the start
// of the rewrite) to its own return. While a write's span lasts, the file
// changes in that piece alone.
class RewriteLog {
public:
    using Clock = std::chrono::steady_clock;

    RewriteLog(const QByteArray (&contents)[2], qsizetype piece) : m_contents(contents), m_piece(piece)
    {
        m_writes.reserve(1 << 16);
    }
    // Rewrite `rewrite` writes contents[rewrite % 2] over the other.
    void StartRewrite(int rewrite)
    {
        m_rewrite = rewrite;
        m_next = 0;
        m_lastAt = Clock::now();
    }
    void Landed()
    {
        const Clock::time_point at = Clock::now();
        m_writes.push_back({m_rewrite, m_next++, m_lastAt, at});
        m_lastAt = at;
    }

    // Whether the rewriter stood in the mixed state `copy` holds across the
    // proof of the copy, held up in the middle of a rewrite: when the
    // comparison began it was writing a piece the copy found under way,
    // and no further write of it returned before the comparison ended (for
    // a copy taken on its stamp, from a second before the copy until it was
    // taken). No reader can tell that state from a file at rest. (A writer
    // tends to be held up at the same places, so the copy may have met that
    // state in an earlier rewrite of the same content.) This is read from
    // what the rewriter did, not from how long its thread ran: interrupts
    // and the machine's host take time from a thread that still counts as
    // its own.
    bool HeldUpIn(const QByteArray& copy, const OpenMoments& open) const
    {
        qsizetype sameFromStart[2], sameToEnd[2];
        for (int which = 0; which < 2; ++which) {
            const QByteArray& content = m_contents[which];
            sameFromStart[which] = std::mismatch(copy.begin(), copy.end(), content.begin()).first - copy.begin();
            sameToEnd[which] = std::mismatch(copy.rbegin(), copy.rend(), content.rbegin()).first - copy.rbegin();
        }
        // The file could hold the copy's state while this write was under way:
        // the pieces before it hold its rewrite's content, those after it
        // the content before.
        const auto underWay = [&](const Write& write) {
            return sameFromStart[write.rewrite % 2] >= write.piece * m_piece
                && sameToEnd[(write.rewrite + 1) % 2] >= copy.size() - (write.piece + 1) * m_piece;
        };
        const Clock::time_point from = open.compared ? open.comparing : open.copyStarting - std::chrono::seconds(1);
        const Clock::time_point to = open.compared ? *open.compared : open.copyTaken;
        for (size_t first = 0; first < m_writes.size(); ++first) {
            if (!underWay(m_writes[first]))
                continue;
            size_t last = first;
            while (last + 1 < m_writes.size() && m_writes[last + 1].rewrite == m_writes[first].rewrite
                   && underWay(m_writes[last + 1]))
                ++last;
            const bool nothingFurther = last + 1 == m_writes.size() || m_writes[last + 1].to >= to;
            if (m_writes[first].from <= from && m_writes[last].to >= from && nothingFurther)
                return true;
            first = last;
        }
        return false;
    }

private:
    struct Write {
        int rewrite;
        qsizetype piece;
        Clock::time_point from, to;
    };
    const QByteArray (&m_contents)[2];
    const qsizetype m_piece;
    std::vector<Write> m_writes;
    int m_rewrite = 0;
    qsizetype m_next = 0;
    Clock::time_point m_lastAt;
};

// Another program rewrites the file in place, again and again, with one of
// two contents of the same size in turn, in bursts with rests between: one
// write of the whole file, or writes of 64 KB or of 4 KB, every fourth of
// those rewrites stopping half-way for a while. Every copy the open accepts
// is one of the two contents, not part of each, unless that program was
// held up (stopped, preempted, blocked or interrupted, on a busy machine)
// in the middle of a rewrite across the comparison that proved the copy:
// the file then stood in that state. A file that stood so for less than a
// second is never taken on its stamp. An open it refuses says the file is
// in use. (Stores through a shared mapping leave the file's times alone:
// there the comparison alone stands between a copy and a mixed state, and a
// writer that never rests can show it the same mixed state twice.)
TEST(FontFileView, ACopyTakenWhileAnotherProgramRewritesTheFileIsOneWholeStateOfIt)
{
    using Clock = RewriteLog::Clock;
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
        RewriteLog rewrites(contents, piece);
        std::thread writer([&] {
            for (int rewrite = 0; !stop;) {
                const Clock::time_point burstEnd = Clock::now() + std::chrono::milliseconds(5);
                for (; !stop && Clock::now() < burstEnd; ++rewrite) {
                    const QByteArray& content = contents[rewrite % 2];
                    rewrites.StartRewrite(rewrite);
                    for (qsizetype at = 0; at < kSize; at += piece) {
                        // Stops half-way now and then, as a writer held up does.
                        if (at == kSize / 2 && rewrite % 4 == 3)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        if (::pwrite(fd, content.constData() + at, size_t(piece), at) != piece)
                            return;
                        rewrites.Landed();
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
        OpenMoments moments;
        ScopedOpenSteps steps([&](FontFileView::OpenStep step) { moments.Reached(step); });
        int accepted = 0;
        std::vector<std::pair<QByteArray, OpenMoments>> torn;
        for (int open = 0; open < 100; ++open) {
            FontFileView view;
            FileException error;
            if (!view.Open(path, &error)) {
                EXPECT_EQ(error.m_cause, FileException::sharingViolation);
                continue;
            }
            ++accepted;
            const QByteArray copy = ViewBytes(view);
            if (copy != contents[0] && copy != contents[1])
                torn.emplace_back(copy, moments);
        }
        stop = true;
        writer.join();
        ::close(fd);
        const auto notHeldUp = std::count_if(torn.begin(), torn.end(), [&](const auto& open) {
            return !rewrites.HeldUpIn(open.first, open.second);
        });
        EXPECT_EQ(notHeldUp, 0) << "of " << accepted << " copies accepted, " << torn.size() << " torn, "
                                << notHeldUp << " of them while the rewriter did not stand in their state";
        // The rests between the bursts leave time for whole copies.
        EXPECT_GT(accepted, 0) << "every open refused";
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

// Waits until the file clock has passed the file's change time, so that a
// write from now on gives the file another stamp.
void WaitForTheFileClockToPass(const QString& path)
{
    const std::optional<FileStamp> stamp = FileStamp::OfPath(path);
    ASSERT_TRUE(stamp);
    while (!StampTimeBefore(stamp->changed, FileClockNow()))
        std::this_thread::yield();
}

bool WriteBytesAt(const QString& path, qsizetype at, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), at) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

// The same font with other bytes after its first ones, of the same size.
QByteArray OtherBytesOfTheSameSize(const QByteArray& font)
{
    QByteArray other = font;
    for (qsizetype at = FontFileView::kFirstBytesLooked; at < other.size(); at += 97)
        other[at] = char(~other[at]);
    return other;
}

// Another program writes the other content over the file, in two halves,
// at moments of the open chosen so that the copy takes the first half and
// not the second: a file quiet for over a second whose stamp moves during
// the copy; one changed half a second before whose second half lands
// through a shared mapping another program already had written through,
// which leaves its stamp as it was (as a write begun before the copy and
// still arriving does); and one written over between the comparison and
// the stamp after it. The open takes the file as it ends,
// never the copy of half of each.
TEST(FontFileView, AWriteLandingWhileTheFileIsCopiedIsNeverTakenHalfDone)
{
    using Step = FontFileView::OpenStep;
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    const QByteArray other = OtherBytesOfTheSameSize(font);
    const qsizetype half = font.size() / 2;
    const struct {
        const char* name;
        std::chrono::milliseconds fileClockAhead; // how long before the open the file seems changed
        std::optional<Step> firstHalfAt;          // none: before the open
        Step secondHalfAt;
        bool secondHalfMapped;
    } cases[] = {
        {"quiet file written during the copy", std::chrono::milliseconds(2000), Step::CopyStarting, Step::CopyTaken, false},
        {"the rest of an earlier write landing during the copy", std::chrono::milliseconds(500), std::nullopt,
         Step::CopyTaken, true},
        {"written over after the comparison", std::chrono::milliseconds(500), Step::Compared, Step::Compared, false},
    };
    QTemporaryDir diskFolder;
    QTemporaryDir memoryFolder(QStringLiteral("/dev/shm/kivrel-test-XXXXXX"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A disk writes a mapped page back at times, after which the next
        // store to it moves the file's times; a memory file system never.
        if (c.secondHalfMapped && !(memoryFolder.isValid() && OnMemoryFileSystem(memoryFolder.path())))
            continue;
        const QString path = (c.secondHalfMapped ? memoryFolder : diskFolder).filePath(QStringLiteral("font.otf"));
        ASSERT_TRUE(WriteBytesOver(path, font));
        if (!c.firstHalfAt)
            ASSERT_TRUE(WriteBytesAt(path, 0, other.left(half)));
        std::optional<WritableSharedMapping> mapping;
        if (c.secondHalfMapped)
            ASSERT_TRUE(mapping.emplace(path).IsMade());
        WaitForTheFileClockToPass(path);
        const std::optional<FileStamp> beforeOpen = FileStamp::OfPath(path);
        ScopedFileClockLag ahead(-c.fileClockAhead);
        bool firstHalfWritten = !c.firstHalfAt;
        bool secondHalfWritten = false;
        ScopedOpenSteps steps([&](Step step) {
            if (!firstHalfWritten && step == c.firstHalfAt) {
                firstHalfWritten = WriteBytesAt(path, 0, other.left(half));
                EXPECT_TRUE(firstHalfWritten);
            }
            if (firstHalfWritten && !secondHalfWritten && step == c.secondHalfAt) {
                secondHalfWritten = c.secondHalfMapped ? mapping->Store(half, other.mid(half))
                                                       : WriteBytesAt(path, half, other.mid(half));
                EXPECT_TRUE(secondHalfWritten);
            }
        });
        FontFileView view;
        FileException error;
        ASSERT_TRUE(view.Open(path, &error)) << error.m_cause;
        ASSERT_TRUE(secondHalfWritten) << "the open never reached the moment of the write";
        if (c.secondHalfMapped)
            ASSERT_EQ(FileStamp::OfPath(path), beforeOpen) << "the store through the mapping moved the file's times";
        EXPECT_TRUE(ViewBytes(view) == other) << (ViewBytes(view) == font ? "the file as it was" : "half of each");
    }
}

// A font this process has just written is held with its stamp then, which
// another program's write in the same clock tick, or its stores through a
// mapping it had already written through, leave as it is: the first time
// the file is asked whether it still holds the copy, its bytes are compared.
TEST(FontFileView, AWrittenFontIsProvedByItsBytesTheFirstTimeItIsAsked)
{
    QTemporaryDir memoryFolder(QStringLiteral("/dev/shm/kivrel-test-XXXXXX"));
    if (!memoryFolder.isValid() || !OnMemoryFileSystem(memoryFolder.path()))
        GTEST_SKIP() << "no memory file system at /dev/shm";
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed through the mapping" : "untouched");
        const QString path = memoryFolder.filePath(QStringLiteral("written-%1.otf").arg(changed));
        ASSERT_TRUE(WriteBytesOver(path, font));
        WritableSharedMapping mapping(path);
        ASSERT_TRUE(mapping.IsMade());
        DiskFile written;
        ASSERT_TRUE(written.Open(path, DiskFile::modeReadWrite));
        FontFileView view;
        ASSERT_TRUE(view.HoldWritten(written, path));
        const std::optional<FileStamp> stamp = FileStamp::OfPath(path);
        if (changed) {
            ASSERT_TRUE(mapping.Store(font.size() / 2, QByteArray(16, '\x5a')));
            ASSERT_EQ(FileStamp::OfPath(path), stamp) << "the stores moved the file's times";
            ASSERT_NE(ReadWholeFile(path), font);
        }
        EXPECT_EQ(view.FileAtStillHoldsCopy(path), !changed);
    }
}

// Another program changes the file at every try of the open: the open gives
// up once its patience (counted on a clock the test moves on at each try)
// has run out, whether the file is changing while it is copied (refused as
// in use) or while its first bytes, turned down, are looked at (refused by
// them).
TEST(FontFileView, AFileThatChangesAtEveryTryIsRefusedOnceThePatienceRunsOut)
{
    using Step = FontFileView::OpenStep;
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    const struct {
        const char* name;
        Step changedAt;
        QByteArray contents[2];
        int cause;
    } cases[] = {
        {"two fonts in turn", Step::CopyTaken, {font, OtherBytesOfTheSameSize(font)}, FileException::sharingViolation},
        {"two texts in turn", Step::FirstBytesLooked, {QByteArray("no font, one"), QByteArray("no font, two")},
         FileException::none},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QStringLiteral("changing.otf"));
        ASSERT_TRUE(WriteBytesOver(path, c.contents[0]));
        constexpr int kGiveUpAt = 1000; // ends an open that would never give up
        int tries = 0;
        std::chrono::milliseconds ahead {0};
        ScopedOpenSteps steps([&](Step step) {
            if (step != c.changedAt || ++tries > kGiveUpAt)
                return;
            ahead += std::chrono::milliseconds(250);
            FontFileView::SetPatienceClockAheadForTesting(ahead);
            EXPECT_TRUE(WriteBytesOver(path, c.contents[tries % 2]));
        });
        FontFileView view;
        FileException error;
        EXPECT_FALSE(view.Open(path, &error, [](std::span<const uint8_t> first) {
            return first.size() >= 4 && std::equal(first.begin(), first.begin() + 4, "OTTO");
        }));
        EXPECT_EQ(error.m_cause, c.cause);
        // Two seconds at a quarter of a second a try, and the last try.
        EXPECT_LE(tries, 9);
        EXPECT_FALSE(view.IsOpen());
    }
}

// The first bytes of a file that changes while it opens are looked at
// again, within the open's patience: a file cut to nothing and written again
// (found empty by the first look, or by the copy, which is as whole as an
// empty file can be, or cut to nothing a moment before the open and found
// so, under one stamp, by a look before the file clock passed that moment),
// and another font with other first bytes written over it between the look
// and the copy, open with the bytes they end with, and the check's last
// answer is about those.
TEST(FontFileView, FirstBytesThatChangeWhileTheFileOpensAreLookedAtAgain)
{
    using Step = FontFileView::OpenStep;
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    const QByteArray otherFont = ReadWholeFile(FixturePath("kana.otf"));
    ASSERT_NE(font.left(FontFileView::kFirstBytesLooked), otherFont.left(FontFileView::kFirstBytesLooked));
    const struct {
        const char* name;
        QByteArray atOpen;
        Step changedAt;
        QByteArray changedTo;
        bool rewrittenWhenFoundEmpty;
        int changedAtStep = 1; // the how-manieth time the open reaches that step
        // The file clock behind the files' times (a loaded machine): an
        // open a moment after a write finds the clock short of its time.
        std::chrono::milliseconds lag {0};
    } cases[] = {
        {"empty, then written", QByteArray(), Step::FirstBytesLooked, font, false},
        {"cut to nothing before the copy, written when the copy is found empty", font, Step::FirstBytesLooked,
         QByteArray(), true},
        {"another font written before the copy", font, Step::FirstBytesLooked, otherFont, false},
        {"cut to nothing a moment before, written after a look found it still", QByteArray(),
         Step::FirstBytesLooked, font, false, 2, std::chrono::milliseconds(600)},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QStringLiteral("rewritten.otf"));
        ScopedFileClockLag lagging(c.lag);
        ASSERT_TRUE(WriteBytesOver(path, c.atOpen));
        bool changed = false;
        int reached = 0;
        ScopedOpenSteps steps([&](Step step) {
            if (!changed && step == c.changedAt && ++reached == c.changedAtStep)
                changed = WriteBytesOver(path, c.changedTo);
        });
        QByteArray lastAsked;
        const auto mayBeFont = [&](std::span<const uint8_t> first) {
            lastAsked = QByteArray(reinterpret_cast<const char*>(first.data()), qsizetype(first.size()));
            if (first.empty() && c.rewrittenWhenFoundEmpty && changed)
                EXPECT_TRUE(WriteBytesOver(path, font));
            return first.size() >= 4 && std::equal(first.begin(), first.begin() + 4, "OTTO");
        };
        FontFileView view;
        FileException error;
        ASSERT_TRUE(view.Open(path, &error, mayBeFont)) << error.m_cause;
        EXPECT_TRUE(changed);
        const QByteArray opened = ViewBytes(view);
        EXPECT_EQ(opened, ReadWholeFile(path));
        EXPECT_EQ(lastAsked, opened.left(FontFileView::kFirstBytesLooked));
    }
}

// A file far larger than its tables (a small font followed by a hole to
// 40 GB, which costs no disk) where no private file can take a copy (here
// the process's file size limit) is refused as having no room for its copy,
// at once, instead of asking memory for all of it; a font that fits in
// memory is read into it.
TEST(FontFileView, AFileNoRoomCanTakeACopyOfIsRefused)
{
    const QByteArray font = ReadWholeFile(FixturePath("aj1-small.otf"));
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("small.otf"));
    const QString holed = folder.filePath(QStringLiteral("holed.otf"));
    ASSERT_TRUE(WriteBytesOver(small, font));
    ASSERT_TRUE(WriteBytesOver(holed, font));
    ASSERT_GT(qint64(40) << 30, qint64(FontFileView::InMemoryCopyLimit()));
    ASSERT_TRUE(QFile::resize(holed, qint64(40) << 30));
    FileSizeLimit noPrivateFile(4096);

    FontFileView view;
    FileException error;
    ASSERT_TRUE(view.Open(small, &error)) << error.m_cause;
    EXPECT_TRUE(view.HoldsPrivateCopy());
    EXPECT_EQ(view.PrivateCopyBytes(), 0u) << "no private file could take it";
    EXPECT_EQ(ViewBytes(view), font);

    EXPECT_FALSE(view.Open(holed, &error));
    EXPECT_EQ(error.m_cause, FileException::noRoomForCopy);
    EXPECT_EQ(error.m_strFileName, holed);
    EXPECT_FALSE(view.IsOpen());
}

} // namespace
