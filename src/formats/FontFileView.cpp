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
    QByteArray inMemory; // the bytes as opened where no private file could take them
    std::span<const uint8_t> bytes;
    QString path;
    // Which file was opened, with its size and times then.
    FileStamp openedStamp;
    // The file's stamp when its bytes were last found to be those of the
    // copy, though its change time had moved.
    std::optional<FileStamp> provenStamp;

    bool TakeCopy(const DiskFile& file, FileException* error);
    bool CopyInto(const DiskFile& file, uint64_t length, FileException* error);
    bool MapCopy(FileException* error);
    bool FileHoldsCopy(const DiskFile& file) const;
};

namespace {

// Copies made again when the file changes while it is copied; a file that
// changes all the time is not opened.
constexpr int kCopyAttempts = 4;
constexpr uint32_t kCompareChunk = 1u << 20;
constexpr uint64_t kReadPart = 1u << 30;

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

} // namespace

bool FontFileView::Held::CopyInto(const DiskFile& file, uint64_t length, FileException* error)
{
    if (copy.IsOpen()) {
        try {
            copy.SetLength(0);
            copy.CopyFrom(file, length);
            return true;
        } catch (const FileException&) {
            // No room for it (a full disk, a file size limit), or the file
            // cut short: read whole below, where the reason shows.
            copy.Abort();
        }
    }
    inMemory = QByteArray(qsizetype(length), Qt::Uninitialized);
    if (ReadWholeInto(file, inMemory))
        return true;
    inMemory.clear();
    if (error)
        *error = FileException(FileException::endOfFile, path);
    return false;
}

bool FontFileView::Held::TakeCopy(const DiskFile& file, FileException* error)
{
    // Where no private file can be made, the bytes are kept in memory.
    copy.CreateInTemporaryFolder();
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0)
            WaitForTheNextFileClockTick();
        const std::optional<FileStamp> before = FileStamp::OfDescriptor(file.Handle());
        if (!before) {
            if (error)
                *error = FileException(FileException::accessDenied, path, EACCES);
            return false;
        }
        const timespec started = FileClockNow();
        if (!CopyInto(file, uint64_t(before->size), error))
            continue; // cut short while it was copied
        // The same stamp after as before, older than the copy: no write can
        // have landed in it unseen.
        const std::optional<FileStamp> after = FileStamp::OfDescriptor(file.Handle());
        if (after && *after == *before && StampTimeBefore(after->changed, started)
            && StampTimeBefore(after->modified, started)) {
            openedStamp = *after;
            return true;
        }
        inMemory.clear();
    }
    if (error)
        *error = FileException(FileException::sharingViolation, path, EBUSY);
    return false;
}

bool FontFileView::Held::MapCopy(FileException* error)
{
    if (!inMemory.isEmpty() || openedStamp.size == 0) {
        bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(inMemory.constData()), size_t(inMemory.size()));
        return true;
    }
    const auto size = size_t(openedStamp.size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, copy.Handle(), 0);
    if (mapped != MAP_FAILED) {
        mapping.at = mapped;
        mapping.length = size;
        bytes = std::span<const uint8_t>(static_cast<const uint8_t*>(mapped), size);
        return true;
    }
    inMemory = QByteArray(qsizetype(size), Qt::Uninitialized);
    if (!ReadWholeInto(copy, inMemory)) {
        if (error)
            *error = FileException(FileException::hardIO, path, EIO);
        return false;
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
    if (!file.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, error) || !held->TakeCopy(file, error)
        || !held->MapCopy(error))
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
