#include "formats/FontFileView.h"

#include "formats/LittleEndian.h"
#include "platform/PrivateFile.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

struct FontFileView::Held {
    // A read-only shared mapping of the whole private copy, unmapped when it goes.
    struct Mapping {
        void* at = nullptr;
        size_t length = 0;

        Mapping() = default;
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;
        ~Mapping() { Release(); }
        void Release()
        {
            if (at)
                ::munmap(at, length);
            at = nullptr;
            length = 0;
        }
    };
    using Deadline = std::chrono::steady_clock::time_point;

    PrivateFile copy;
    Mapping mapping;
    QByteArray inMemory; // the bytes as opened where no private file could take them
    std::span<const uint8_t> bytes;
    QString path;
    // Which file was opened, with its size and times then.
    FileStamp openedStamp;
    // Whether that stamp was taken settled (see ChangeTimeSettled), so that a
    // file with that stamp later still holds the bytes; a save's is not.
    bool openedStampSettled = true;
    // The file's stamp when its bytes were last proved to be those of the
    // copy, though its stamp was not the settled one of the open.
    std::optional<FileStamp> provenStamp;

    enum class CopyOutcome { Taken, Changed, Failed };
    enum class CopyResult { Copied, CutShort, NoRoom };

    CopyOutcome TakeCopy(const DiskFile& file, Deadline deadline, FileException* error);
    CopyResult CopyInto(const DiskFile& file, uint64_t length);
    bool MakeRoomInMemory(uint64_t length);
    std::span<const uint8_t> FirstBytesOfCopy() const;
    bool MapCopy(uint64_t length, FileException* error);
    void DropCopy();
    bool FileHoldsCopy(const DiskFile& file) const;
    std::optional<FileStamp> ProveFileHoldsCopy(const DiskFile& file, Deadline deadline) const;
};

namespace {

// How long the open waits for a file another program is writing to stand
// still before it is refused as in use.
constexpr std::chrono::milliseconds kFileSettlePatience {2000};
// A file last changed this long before its copy began, with the same stamp
// after the copy, took no write while it was copied: a write begun that long
// before and still arriving is one held up mid-way, which no reader can tell
// from a file at rest. Such a file (every font not written a moment ago) is
// taken without reading it a second time.
constexpr int64_t kQuietFileAgeNs = 1'000'000'000;
constexpr uint32_t kCompareChunk = 1u << 20;
constexpr uint64_t kReadPart = 1u << 30;
// Every table of a font starts within its first 4 GB and is at most 4 GB
// long: no read of a font reaches further.
constexpr uint64_t kFurthestFontRead = uint64_t(8) << 30;

std::function<void(FontFileView::OpenStep)> openStepHookForTesting;
std::atomic<int64_t> patienceClockAheadNs {0};

void ReachOpenStep(FontFileView::OpenStep step)
{
    if (openStepHookForTesting)
        openStepHookForTesting(step);
}

// The clock the patience with a changing file is counted on.
std::chrono::steady_clock::time_point PatienceClockNow()
{
    return std::chrono::steady_clock::now()
        + std::chrono::nanoseconds(patienceClockAheadNs.load(std::memory_order_relaxed));
}

// Sleeps about a tick of the file clock, never past the deadline; false
// once the deadline has come.
bool WaitAFileClockTick(std::chrono::steady_clock::time_point deadline)
{
    const auto now = PatienceClockNow();
    if (now >= deadline)
        return false;
    timespec resolution {};
    ::clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    const auto tick = std::chrono::nanoseconds(resolution.tv_nsec) + std::chrono::milliseconds(1);
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(tick, deadline - now));
    return true;
}

// Read through descriptors: a file cut short fails the read instead of faulting.
bool ReadExactlyAt(const DiskFile& file, uint64_t offset, char* to, uint32_t length)
{
    try {
        return file.ReadAt(offset, to, length) == length;
    } catch (const FileException&) {
        return false;
    }
}

bool ReadWholeInto(const DiskFile& file, QByteArray& to)
{
    for (uint64_t done = 0; done < uint64_t(to.size());) {
        const auto part = uint32_t(std::min<uint64_t>(uint64_t(to.size()) - done, kReadPart));
        if (!ReadExactlyAt(file, done, to.data() + done, part))
            return false;
        done += part;
    }
    return true;
}

// Whether the file's last change lies well before `moment`.
bool QuietSince(const FileStamp& stamp, const timespec& moment)
{
    const int64_t changed = int64_t(stamp.changed.tv_sec) * 1'000'000'000 + stamp.changed.tv_nsec;
    const int64_t at = int64_t(moment.tv_sec) * 1'000'000'000 + moment.tv_nsec;
    return at - changed > kQuietFileAgeNs;
}

// The file's first bytes, up to `count`; none when they cannot be read.
std::optional<QByteArray> FirstBytesOf(const DiskFile& file, uint32_t count)
{
    QByteArray first(qsizetype(count), Qt::Uninitialized);
    try {
        first.resize(qsizetype(file.ReadAt(0, first.data(), count)));
    } catch (const FileException&) {
        return std::nullopt;
    }
    return first;
}

enum class FirstBytesVerdict { Taken, TurnedDown, TurnedDownWhileChanging, Unreadable };

// Asks `check` about the file's first bytes, kept in `looked`. A turn-down
// stands only for bytes the file held still under one settled stamp: the
// bytes of a file cut to nothing and about to be written again, or half
// written, are looked at again.
FirstBytesVerdict LookAtFirstBytes(const DiskFile& file, const FontFileView::FirstBytesCheck& check,
                                   std::optional<QByteArray>& looked)
{
    const timespec now = FileClockNow();
    const std::optional<FileStamp> before = FileStamp::OfDescriptor(file.Handle());
    looked = FirstBytesOf(file, FontFileView::kFirstBytesLooked);
    ReachOpenStep(FontFileView::OpenStep::FirstBytesLooked);
    if (!looked)
        return FirstBytesVerdict::Unreadable;
    if (check(BytesOf(*looked)))
        return FirstBytesVerdict::Taken;
    const std::optional<FileStamp> after = FileStamp::OfDescriptor(file.Handle());
    return before && after == before && ChangeTimeSettled(before->changed, now)
        ? FirstBytesVerdict::TurnedDown
        : FirstBytesVerdict::TurnedDownWhileChanging;
}

} // namespace

FontFileView::Held::CopyResult FontFileView::Held::CopyInto(const DiskFile& file, uint64_t length)
{
    if (copy.IsOpen()) {
        try {
            copy.SetLength(0);
            copy.CopyFrom(file, length);
            return CopyResult::Copied;
        } catch (const FileException&) {
            // No room for it (a full disk, a file size limit), or the file
            // cut short: read whole below, where the reason shows.
            copy.Abort();
        }
    }
    if (!MakeRoomInMemory(length))
        return CopyResult::NoRoom;
    if (ReadWholeInto(file, inMemory))
        return CopyResult::Copied;
    inMemory.clear();
    return CopyResult::CutShort;
}

bool FontFileView::Held::MakeRoomInMemory(uint64_t length)
{
    // Never more than the process can spare: a font followed by a hole of
    // tens of gigabytes would take all of its memory, or end it.
    if (length > InMemoryCopyLimit())
        return false;
    try {
        inMemory = QByteArray(qsizetype(length), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

FontFileView::Held::CopyOutcome FontFileView::Held::TakeCopy(const DiskFile& file, Deadline deadline,
                                                             FileException* error)
{
    const std::optional<FileStamp> before = FileStamp::OfDescriptor(file.Handle());
    if (!before) {
        if (error)
            *error = FileException(FileException::accessDenied, path, EACCES);
        return CopyOutcome::Failed;
    }
    const timespec started = FileClockNow();
    ReachOpenStep(OpenStep::CopyStarting);
    switch (CopyInto(file, uint64_t(before->size))) {
    case CopyResult::Copied: break;
    case CopyResult::CutShort: return CopyOutcome::Changed; // cut short while it was copied
    case CopyResult::NoRoom:
        if (error)
            *error = FileException(FileException::noRoomForCopy, path, ENOMEM);
        return CopyOutcome::Failed;
    }
    if (!MapCopy(uint64_t(before->size), error))
        return CopyOutcome::Failed;
    ReachOpenStep(OpenStep::CopyTaken);
    if (QuietSince(*before, started) && FileStamp::OfDescriptor(file.Handle()) == before) {
        openedStamp = *before;
        return CopyOutcome::Taken;
    }
    if (const std::optional<FileStamp> proven = ProveFileHoldsCopy(file, deadline)) {
        openedStamp = *proven;
        return CopyOutcome::Taken;
    }
    DropCopy();
    return CopyOutcome::Changed;
}

std::span<const uint8_t> FontFileView::Held::FirstBytesOfCopy() const
{
    return bytes.first(std::min<size_t>(bytes.size(), kFirstBytesLooked));
}

bool FontFileView::Held::MapCopy(uint64_t length, FileException* error)
{
    if (!inMemory.isEmpty() || length == 0) {
        bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(inMemory.constData()), size_t(inMemory.size()));
        return true;
    }
    const auto size = size_t(length);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, copy.Handle(), 0);
    if (mapped != MAP_FAILED) {
        mapping.at = mapped;
        mapping.length = size;
        bytes = std::span<const uint8_t>(static_cast<const uint8_t*>(mapped), size);
        return true;
    }
    if (!MakeRoomInMemory(length)) {
        if (error)
            *error = FileException(FileException::noRoomForCopy, path, ENOMEM);
        return false;
    }
    if (!ReadWholeInto(copy, inMemory)) {
        inMemory.clear();
        if (error)
            *error = FileException(FileException::hardIO, path, EIO);
        return false;
    }
    bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(inMemory.constData()), size);
    return true;
}

void FontFileView::Held::DropCopy()
{
    bytes = {};
    mapping.Release();
    inMemory.clear();
}

bool FontFileView::Held::FileHoldsCopy(const DiskFile& file) const
{
    QByteArray chunk(qsizetype(std::min<uint64_t>(bytes.size(), kCompareChunk)), Qt::Uninitialized);
    for (uint64_t done = 0; done < bytes.size();) {
        const auto length = uint32_t(std::min<uint64_t>(bytes.size() - done, kCompareChunk));
        if (!ReadExactlyAt(file, done, chunk.data(), length)
            || !std::equal(bytes.begin() + qsizetype(done), bytes.begin() + qsizetype(done + length),
                           reinterpret_cast<const uint8_t*>(chunk.constData())))
            return false;
        done += length;
    }
    return true;
}

std::optional<FileStamp> FontFileView::Held::ProveFileHoldsCopy(const DiskFile& file, Deadline deadline) const
{
    for (;;) {
        // The clock is read first: a write after this moment gets a change
        // time at or after it, so a settled stamp the same after the
        // comparison saw no write begin in between. A write begun before
        // whose bytes were still arriving shows as bytes other than the
        // copy's, taken earlier.
        const timespec now = FileClockNow();
        const std::optional<FileStamp> before = FileStamp::OfDescriptor(file.Handle());
        if (!before || uint64_t(before->size) != bytes.size())
            return std::nullopt;
        if (!ChangeTimeSettled(before->changed, now)) {
            if (!WaitAFileClockTick(deadline))
                return std::nullopt;
            continue;
        }
        ReachOpenStep(OpenStep::Comparing);
        if (!FileHoldsCopy(file))
            return std::nullopt;
        ReachOpenStep(OpenStep::Compared);
        const std::optional<FileStamp> after = FileStamp::OfDescriptor(file.Handle());
        if (after && *after == *before)
            return after;
        if (!WaitAFileClockTick(deadline))
            return std::nullopt;
    }
}

FontFileView::~FontFileView()
{
    Close();
}

bool FontFileView::Open(const QString& path, FileException* error, const FirstBytesCheck& check)
{
    Close();
    auto held = std::make_shared<Held>();
    held->path = path;
    DiskFile file;
    // The disk file names the system's reason when the open fails.
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, error))
        return false;
    const Held::Deadline deadline = PatienceClockNow() + kFileSettlePatience;
    std::optional<QByteArray> looked;
    bool privateFileTried = false;
    for (;;) {
        // A file that is no font is turned down before a byte of it is
        // copied. Where they cannot be read, the copy says why.
        if (check) {
            switch (LookAtFirstBytes(file, check, looked)) {
            case FirstBytesVerdict::Taken:
            case FirstBytesVerdict::Unreadable: break;
            case FirstBytesVerdict::TurnedDown: return false;
            case FirstBytesVerdict::TurnedDownWhileChanging:
                if (!WaitAFileClockTick(deadline))
                    return false;
                continue;
            }
        }
        // Where no private file can be made, the bytes are kept in memory.
        if (!privateFileTried)
            held->copy.CreateInTemporaryFolder();
        privateFileTried = true;
        switch (held->TakeCopy(file, deadline, error)) {
        case Held::CopyOutcome::Failed: return false;
        case Held::CopyOutcome::Changed:
            if (!WaitAFileClockTick(deadline)) {
                if (error)
                    *error = FileException(FileException::sharingViolation, path, EBUSY);
                return false;
            }
            continue;
        case Held::CopyOutcome::Taken: break;
        }
        // Written over between the look and the copy: the copy's own first
        // bytes are the ones that count, and a copy of a file cut to nothing
        // (or to another kind of file) for a moment is taken again.
        const std::span<const uint8_t> copied = held->FirstBytesOfCopy();
        if (check && (!looked || !std::ranges::equal(copied, BytesOf(*looked)))) {
            looked = QByteArray(reinterpret_cast<const char*>(copied.data()), qsizetype(copied.size()));
            if (!check(copied)) {
                held->DropCopy();
                if (!WaitAFileClockTick(deadline))
                    return false;
                continue;
            }
        }
        m_held = std::move(held);
        return true;
    }
}

bool FontFileView::HoldWritten(const DiskFile& written, const QString& path)
{
    Close();
    const std::optional<FileStamp> stamp = FileStamp::OfDescriptor(written.Handle());
    if (!stamp)
        return false;
    auto held = std::make_shared<Held>();
    held->path = path;
    held->openedStamp = *stamp;
    held->openedStampSettled = false;
    held->copy.CreateInTemporaryFolder();
    if (held->CopyInto(written, uint64_t(stamp->size)) != Held::CopyResult::Copied
        || !held->MapCopy(uint64_t(stamp->size), nullptr))
        return false;
    m_held = std::move(held);
    return true;
}

void FontFileView::Share(const FontFileView& other)
{
    m_held = other.m_held;
}

void FontFileView::Close()
{
    m_held.reset(); // the last view unmaps and frees the copy
}

ByteReader FontFileView::Reader() const
{
    return m_held ? ByteReader(m_held->bytes) : ByteReader();
}

uint64_t FontFileView::GetLength() const
{
    return m_held ? m_held->bytes.size() : 0;
}

QString FontFileView::GetFilePath() const
{
    return m_held ? m_held->path : QString();
}

std::span<const uint8_t> FontFileView::BytesAsOpened(uint64_t offset, uint64_t length) const
{
    if (!m_held || offset > m_held->bytes.size() || length > m_held->bytes.size() - offset)
        return {};
    return m_held->bytes.subspan(size_t(offset), size_t(length));
}

bool FontFileView::HoldsPrivateCopy() const
{
    return m_held && (m_held->copy.IsOpen() || !m_held->inMemory.isEmpty());
}

uint64_t FontFileView::PrivateCopyBytes() const
{
    struct stat copy {};
    if (!m_held || !m_held->copy.IsOpen() || ::fstat(m_held->copy.Handle(), &copy) != 0)
        return 0;
    return uint64_t(copy.st_blocks) * 512;
}

std::optional<FileStamp> FontFileView::OpenedStamp() const
{
    return m_held ? std::optional<FileStamp>(m_held->openedStamp) : std::nullopt;
}

bool FontFileView::IsFileAt(const QString& path) const
{
    const std::optional<FileStamp> there = FileStamp::OfPath(path);
    return m_held && there && there->SameFile(m_held->openedStamp);
}

bool FontFileView::FileAtStillHoldsCopy(const QString& path) const
{
    if (!m_held)
        return false;
    Held& held = *m_held;
    const std::optional<FileStamp> there = FileStamp::OfPath(path);
    if (!there || !there->SameFile(held.openedStamp) || there->size != held.openedStamp.size
        || !SameStampTime(there->modified, held.openedStamp.modified))
        return false;
    if ((*there == held.openedStamp && held.openedStampSettled) || there == held.provenStamp)
        return true;
    DiskFile file;
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone))
        return false;
    const std::optional<FileStamp> proven =
        held.ProveFileHoldsCopy(file, PatienceClockNow() + kFileSettlePatience);
    // Remembered only once the bytes are proved: the next save would
    // otherwise take a file another program wrote for the one opened.
    if (!proven || !proven->SameFile(held.openedStamp) || !SameStampTime(proven->modified, held.openedStamp.modified))
        return false;
    held.provenStamp = proven;
    return true;
}

TableSource FontFileView::TableReads(uint64_t tableOffset, uint64_t tableLength) const
{
    return [held = m_held, tableOffset, tableLength](uint64_t offset, uint64_t length) -> QByteArray {
        if (!held || offset > tableLength || length > tableLength - offset || tableOffset > held->bytes.size()
            || tableOffset + offset + length > held->bytes.size())
            return {};
        const auto bytes = held->bytes.subspan(size_t(tableOffset + offset), size_t(length));
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    };
}

uint64_t FontFileView::InMemoryCopyLimit()
{
    // A quarter of the machine's memory, and no more than a font's reads reach.
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return kFurthestFontRead;
    return std::min(kFurthestFontRead, uint64_t(pages) * uint64_t(pageSize) / 4);
}

void FontFileView::SetOpenStepHookForTesting(std::function<void(OpenStep)> hook)
{
    openStepHookForTesting = std::move(hook);
}

void FontFileView::SetPatienceClockAheadForTesting(std::chrono::nanoseconds ahead)
{
    patienceClockAheadNs.store(int64_t(ahead.count()), std::memory_order_relaxed);
}
