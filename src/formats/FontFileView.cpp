#include "formats/FontFileView.h"

#include "platform/PrivateFile.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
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
        ~Mapping()
        {
            if (at)
                ::munmap(at, length);
        }
    };

    PrivateFile copy;
    Mapping mapping;
    QByteArray inMemory; // the copy's bytes when they could not be mapped
    std::span<const uint8_t> bytes;
    QString path;
    // Which file was opened, with its size and times then.
    FileStamp openedStamp;
    // The file's stamp when its bytes were last found to be those of the
    // copy, though its change time had moved.
    std::optional<FileStamp> provenStamp;

    bool MapCopy(FileException* error);
    bool FileHoldsCopy(const DiskFile& file) const;
};

namespace {

// Copies made again when the file changes while it is copied; a file that
// changes all the time is not opened.
constexpr int kCopyAttempts = 4;
constexpr uint32_t kCompareChunk = 1u << 20;

bool SameStampTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool StampTimeBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The clock the system stamps files with: a file written after this moment
// gets a change time at or after it.
timespec FileClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

// Waits for the file clock to move on, so that a write in the tick a copy
// started in shows as a new change time.
void WaitForTheNextFileClockTick()
{
    timespec resolution {};
    ::clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    resolution.tv_nsec = std::min<long>(resolution.tv_nsec + 1000000, 999999999);
    ::nanosleep(&resolution, nullptr);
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

// Copies `file` whole into `copy` and gives the file's stamp as copied:
// the same before and after, and older than the copy, so that no write can
// have landed in it unseen. Empty when the file changed meanwhile.
std::optional<FileStamp> CopyWhileUnchanged(const DiskFile& file, PrivateFile& copy, FileException* error)
{
    const std::optional<FileStamp> before = FileStamp::OfDescriptor(file.Handle());
    if (!before) {
        if (error)
            *error = FileException(FileException::accessDenied, file.GetFilePath(), EACCES);
        return std::nullopt;
    }
    const timespec started = FileClockNow();
    try {
        copy.SetLength(0);
        copy.CopyFrom(file, uint64_t(before->size));
    } catch (const FileException& failed) {
        // Cut short while it was copied, or a read that failed.
        if (error)
            *error = failed;
        return std::nullopt;
    }
    const std::optional<FileStamp> after = FileStamp::OfDescriptor(file.Handle());
    if (!after || *after != *before || !StampTimeBefore(after->changed, started)
        || !StampTimeBefore(after->modified, started))
        return std::nullopt;
    return after;
}

} // namespace

bool FontFileView::Held::MapCopy(FileException* error)
{
    const auto size = size_t(openedStamp.size);
    if (size == 0)
        return true;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, copy.Handle(), 0);
    if (mapped != MAP_FAILED) {
        mapping.at = mapped;
        mapping.length = size;
        bytes = std::span<const uint8_t>(static_cast<const uint8_t*>(mapped), size);
        return true;
    }
    inMemory = QByteArray(qsizetype(size), Qt::Uninitialized);
    constexpr uint64_t kPart = 1u << 30;
    for (uint64_t done = 0; done < size;) {
        const auto part = uint32_t(std::min<uint64_t>(size - done, kPart));
        if (!ReadExactlyAt(copy, done, inMemory.data() + done, part)) {
            if (error)
                *error = FileException(FileException::hardIO, path, EIO);
            return false;
        }
        done += part;
    }
    bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(inMemory.constData()), size);
    return true;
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

FontFileView::~FontFileView()
{
    Close();
}

bool FontFileView::Open(const QString& path, FileException* error)
{
    Close();
    auto held = std::make_shared<Held>();
    held->path = path;
    DiskFile file;
    // The disk file names the system's reason when the open fails.
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, error))
        return false;
    if (!held->copy.CreateInTemporaryFolder(error))
        return false;
    std::optional<FileStamp> copied;
    for (int attempt = 0; attempt < kCopyAttempts && !copied; ++attempt) {
        if (attempt > 0)
            WaitForTheNextFileClockTick();
        copied = CopyWhileUnchanged(file, held->copy, error);
    }
    if (!copied) {
        if (error && error->m_cause == FileException::none)
            *error = FileException(FileException::sharingViolation, path, EBUSY);
        return false;
    }
    held->openedStamp = *copied;
    if (!held->MapCopy(error))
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

std::span<const uint8_t> FontFileView::BytesStillInFile(uint64_t offset, uint64_t length) const
{
    if (!m_held || offset > m_held->bytes.size() || length > m_held->bytes.size() - offset)
        return {};
    return m_held->bytes.subspan(size_t(offset), size_t(length));
}

bool FontFileView::HoldsPrivateCopy() const
{
    return IsOpen();
}

uint64_t FontFileView::PrivateCopyBytes() const
{
    struct stat copy {};
    if (!m_held || ::fstat(m_held->copy.Handle(), &copy) != 0)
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
    if (*there == held.openedStamp || there == held.provenStamp)
        return true;
    DiskFile file;
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone))
        return false;
    // Compared whole, with its stamp the same before and after: a write
    // while it was read shows as a new one.
    const std::optional<FileStamp> before = FileStamp::OfDescriptor(file.Handle());
    if (!before || *before != *there || !held.FileHoldsCopy(file)
        || FileStamp::OfDescriptor(file.Handle()) != before)
        return false;
    held.provenStamp = before;
    return true;
}

const DiskFile& FontFileView::Descriptor() const
{
    static const DiskFile closed;
    return m_held ? m_held->copy : closed;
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
