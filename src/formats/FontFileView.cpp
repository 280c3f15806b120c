#include "formats/FontFileView.h"

#include "formats/FontNumbers.h"
#include "formats/SfntDirectory.h"
#include "platform/PrivateFile.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

struct FontFileView::Held {
    // A read-only shared mapping of the whole file, unmapped when it goes.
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

    DiskFile descriptor;
    Mapping mapping;
    QByteArray inMemory; // the file's bytes when they could not be mapped
    std::span<const uint8_t> bytes;
    QString path;
    // Which file was opened, with its size and times then.
    FileStamp openedStamp;
    // The same, or as it was when its tables were last found unchanged.
    FileStamp lastSeen;
    // Set once the descriptor and the mapping read the private copy.
    bool privateCopy = false;
    // The offset table and table records kept by KeepTableDirectory, as
    // bytes and as records, and where they lie; and once TakeTableSums has
    // run, each table's sum as the file held it then.
    QByteArray directory;
    uint64_t directoryAt = 0;
    std::vector<sfnt_TableDirectoryEntry> tables;
    std::vector<uint32_t> sums;

    std::optional<FileStamp> Stat() const { return FileStamp::OfDescriptor(descriptor.Handle()); }
    bool ReadWhole(FileException* error);
    bool HoldsKeptTables(const DiskFile& file) const;
    bool StillAsOpened();
    bool CopyHoldsWhatWasRead(const DiskFile& copy);
    bool SwitchToCopy(const PrivateFile& copy);
};

namespace {

// Read through a descriptor rather than the mapping: a file cut short fails
// the read instead of faulting.
bool ReadExactlyAt(const DiskFile& file, uint64_t offset, char* to, uint32_t length)
{
    try {
        return file.ReadAt(offset, to, length) == length;
    } catch (const FileException&) {
        return false;
    }
}

// The checksum of the table as the file holds it now, head's without its
// checkSumAdjustment (which a save rewrites). Empty when it cannot be read
// whole.
std::optional<uint32_t> ChecksumInFile(const DiskFile& file, const sfnt_TableDirectoryEntry& table)
{
    constexpr uint32_t kChunk = 1u << 20;
    QByteArray chunk(qsizetype(std::min(table.length, kChunk)), Qt::Uninitialized);
    TableChecksum sum;
    for (uint32_t done = 0; done < table.length;) {
        const uint32_t length = std::min(table.length - done, kChunk);
        if (!ReadExactlyAt(file, uint64_t(table.offset) + done, chunk.data(), length))
            return std::nullopt;
        sum.Add(reinterpret_cast<const uint8_t*>(chunk.constData()), length);
        done += length;
    }
    uint32_t adjustment = 0;
    if (table.tag == SfntTagValue(SfntTag::head) && table.length >= 12) {
        uint8_t word[4];
        if (!ReadExactlyAt(file, uint64_t(table.offset) + 8, reinterpret_cast<char*>(word), 4))
            return std::nullopt;
        adjustment = ReadU32BE(word);
    }
    return sum.Sum() - adjustment;
}

} // namespace

bool FontFileView::Held::ReadWhole(FileException* error)
{
    inMemory = QByteArray(qsizetype(openedStamp.size), Qt::Uninitialized);
    constexpr uint64_t kPart = 1u << 30;
    for (uint64_t done = 0; done < uint64_t(inMemory.size());) {
        const auto part = uint32_t(std::min<uint64_t>(uint64_t(inMemory.size()) - done, kPart));
        if (!ReadExactlyAt(descriptor, done, inMemory.data() + done, part)) {
            if (error)
                *error = FileException(FileException::hardIO, path, EIO);
            return false;
        }
        done += part;
    }
    bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(inMemory.constData()), size_t(inMemory.size()));
    return true;
}

bool FontFileView::Held::HoldsKeptTables(const DiskFile& file) const
{
    if (tables.empty())
        return false;
    QByteArray now(directory.size(), Qt::Uninitialized);
    if (!ReadExactlyAt(file, directoryAt, now.data(), uint32_t(now.size())) || now != directory)
        return false;
    for (size_t i = 0; i < tables.size(); ++i) {
        const uint32_t opened = sums.empty() ? tables[i].checkSum : sums[i];
        if (ChecksumInFile(file, tables[i]) != opened)
            return false;
    }
    return true;
}

bool FontFileView::Held::StillAsOpened()
{
    if (privateCopy || !inMemory.isEmpty())
        return true;
    const std::optional<FileStamp> now = Stat();
    if (!now)
        return false;
    if (*now == lastSeen)
        return true;
    // Taken before the tables are read: a write while they are changes the
    // times again and is caught by the next check.
    if (now->size != lastSeen.size || !HoldsKeptTables(descriptor))
        return false;
    lastSeen = *now;
    return true;
}

bool FontFileView::Held::CopyHoldsWhatWasRead(const DiskFile& copy)
{
    // Checked after the copy: a file that shows no change since the open
    // was not written while it was copied either.
    const std::optional<FileStamp> now = Stat();
    if (!now)
        return false;
    if (*now == lastSeen)
        return true;
    // Changed since: only touched, or set by a sync tool, the copy still
    // holds every table as read.
    return now->size == lastSeen.size && HoldsKeptTables(copy);
}

bool FontFileView::Held::SwitchToCopy(const PrivateFile& copy)
{
    if (mapping.at) {
        void* fresh = ::mmap(nullptr, mapping.length, PROT_READ, MAP_SHARED, copy.Handle(), 0);
        if (fresh == MAP_FAILED)
            return false;
        // Moved over the file's mapping in one step: a reader handed out
        // before reads the same bytes at the same place, now the copy's.
        if (::mremap(fresh, mapping.length, mapping.length, MREMAP_MAYMOVE | MREMAP_FIXED, mapping.at) == MAP_FAILED) {
            ::munmap(fresh, mapping.length);
            return false;
        }
    }
    // The descriptor's number stays, so a reader holding it reads the copy.
    int moved = -1;
    do
        moved = ::dup2(copy.Handle(), descriptor.Handle());
    while (moved < 0 && errno == EINTR);
    if (moved < 0)
        return false;
    privateCopy = true;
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
    // The disk file names the system's reason when the open fails.
    if (!held->descriptor.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, error))
        return false;
    const std::optional<FileStamp> opened = held->Stat();
    if (!opened) {
        if (error)
            *error = FileException(FileException::accessDenied, path, EACCES);
        return false;
    }
    held->openedStamp = held->lastSeen = *opened;
    const auto size = size_t(opened->size);
    if (size > 0) {
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, held->descriptor.Handle(), 0);
        if (mapped != MAP_FAILED) {
            held->mapping.at = mapped;
            held->mapping.length = size;
            held->bytes = std::span<const uint8_t>(static_cast<const uint8_t*>(mapped), size);
        } else if (!held->ReadWhole(error)) {
            return false;
        }
    }
    m_held = std::move(held);
    return true;
}

void FontFileView::Share(const FontFileView& other)
{
    m_held = other.m_held;
}

void FontFileView::Close()
{
    m_held.reset(); // the last view unmaps and closes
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
    // Bytes in memory and the private copy cannot change; a mapping of the
    // file follows it.
    if (!m_held->privateCopy && m_held->inMemory.isEmpty()) {
        const std::optional<FileStamp> now = m_held->Stat();
        if (!now || uint64_t(now->size) < offset + length)
            return {};
    }
    return m_held->bytes.subspan(size_t(offset), size_t(length));
}

void FontFileView::KeepTableDirectory(uint64_t offsetTableOffset)
{
    if (!m_held)
        return;
    Held& held = *m_held;
    held.directory.clear();
    held.tables.clear();
    held.sums.clear();
    try {
        const ByteReader file = Reader();
        SfntDirectory directory;
        ReadSfntOffsetTable(file, offsetTableOffset, directory);
        ReadSfntTableDirectory(file, offsetTableOffset, directory);
        if (!SfntTablesWithinFile(directory, file.size()))
            return;
        const std::span<const uint8_t> bytes =
            file.sub(offsetTableOffset,
                     SfntDirectory::kOffsetTableSize + uint64_t(directory.numTables) * SfntDirectory::kRecordSize)
                .data();
        held.directory = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        held.directoryAt = offsetTableOffset;
        held.tables.assign(directory.entries.begin(), directory.entries.begin() + directory.numTables);
    } catch (const ByteReadError&) {
        // Nothing kept: all was cleared above and is set only at the end.
    }
}

bool FontFileView::TakeTableSums()
{
    if (!m_held || m_held->privateCopy || m_held->tables.empty())
        return false;
    Held& held = *m_held;
    std::vector<uint32_t> sums;
    sums.reserve(held.tables.size());
    for (const sfnt_TableDirectoryEntry& table : held.tables) {
        const std::optional<uint32_t> sum = ChecksumInFile(held.descriptor, table);
        if (!sum)
            return false;
        sums.push_back(*sum);
    }
    // Sums of a file that changed before or while they were taken would
    // pass another file for this one.
    if (held.Stat() != held.lastSeen)
        return false;
    held.sums = std::move(sums);
    return true;
}

bool FontFileView::KeepPrivateCopy()
{
    if (!m_held)
        return false;
    Held& held = *m_held;
    if (held.privateCopy)
        return true;
    PrivateFile copy;
    if (!copy.Create(QDir::tempPath()))
        return false;
    try {
        copy.CopyFrom(held.descriptor, uint64_t(held.openedStamp.size));
    } catch (const FileException&) {
        return false;
    }
    return held.CopyHoldsWhatWasRead(copy) && held.SwitchToCopy(copy);
}

bool FontFileView::HoldsPrivateCopy() const
{
    return m_held && m_held->privateCopy;
}

uint64_t FontFileView::PrivateCopyBytes() const
{
    struct stat copy {};
    if (!HoldsPrivateCopy() || ::fstat(m_held->descriptor.Handle(), &copy) != 0)
        return 0;
    return uint64_t(copy.st_blocks) * 512;
}

bool FontFileView::StillAsOpened() const
{
    return m_held && m_held->StillAsOpened();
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

const DiskFile& FontFileView::Descriptor() const
{
    static const DiskFile closed;
    return m_held ? m_held->descriptor : closed;
}

TableSource FontFileView::TableReads(uint64_t tableOffset, uint64_t tableLength) const
{
    return [held = m_held, tableOffset, tableLength](uint64_t offset, uint64_t length) -> QByteArray {
        if (!held || offset > tableLength || length > tableLength - offset)
            return {};
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        // Checked after the read: bytes the file still holds as opened once
        // read were the ones it was opened with.
        if (!ReadExactlyAt(held->descriptor, tableOffset + offset, bytes.data(), uint32_t(length))
            || !held->StillAsOpened())
            return {};
        return bytes;
    };
}
