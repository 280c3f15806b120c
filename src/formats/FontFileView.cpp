#include "formats/FontFileView.h"

#include "formats/FontNumbers.h"
#include "formats/SfntDirectory.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include <sys/stat.h>

struct FontFileView::Held {
    DiskFile descriptor;
    // Maps through the descriptor; declared after it, so it unmaps first.
    std::unique_ptr<QFile> mapper;
    QByteArray copy; // the file's bytes when they could not be mapped
    std::span<const uint8_t> bytes;
    QString path;
    // The size and time the file had when it was opened, or when its tables
    // were last found unchanged.
    struct stat opened {};
    // The offset table and table records kept by KeepTableDirectory, as
    // bytes and as records, and where they lie; and once TakeTableSums has
    // run, each table's sum as the file held it then.
    QByteArray directory;
    uint64_t directoryAt = 0;
    std::vector<sfnt_TableDirectoryEntry> tables;
    std::vector<uint32_t> sums;

    bool Stat(struct stat& now) const { return ::fstat(mapper->handle(), &now) == 0; }
    bool HoldsKeptTables() const;
    bool StillAsOpened();
};

namespace {

bool SameStamp(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Read through the descriptor rather than the mapping: a file cut short
// fails the read instead of faulting.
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

bool FontFileView::Held::HoldsKeptTables() const
{
    if (tables.empty())
        return false;
    QByteArray now(directory.size(), Qt::Uninitialized);
    if (!ReadExactlyAt(descriptor, directoryAt, now.data(), uint32_t(now.size())) || now != directory)
        return false;
    for (size_t i = 0; i < tables.size(); ++i) {
        const uint32_t opened = sums.empty() ? tables[i].checkSum : sums[i];
        if (ChecksumInFile(descriptor, tables[i]) != opened)
            return false;
    }
    return true;
}

bool FontFileView::Held::StillAsOpened()
{
    if (!copy.isEmpty())
        return true;
    struct stat now {};
    if (!Stat(now))
        return false;
    if (SameStamp(now, opened))
        return true;
    // Taken before the tables are read: a write while they are changes the
    // time again and is caught by the next check.
    if (now.st_size != opened.st_size || !HoldsKeptTables())
        return false;
    opened = now;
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
    // The disk file names the system's reason when the open fails.
    if (!held->descriptor.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, error))
        return false;
    held->mapper = std::make_unique<QFile>();
    if (!held->mapper->open(held->descriptor.Handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
        || !held->Stat(held->opened)) {
        if (error)
            *error = FileException(FileException::accessDenied, path, EACCES);
        return false;
    }
    const qint64 size = held->opened.st_size;
    if (size > 0) {
        if (uchar* mapped = held->mapper->map(0, size)) {
            held->bytes = std::span<const uint8_t>(mapped, static_cast<size_t>(size));
        } else {
            held->copy = held->mapper->readAll();
            if (held->copy.size() != size) {
                if (error)
                    *error = FileException(FileException::hardIO, path, EIO);
                return false;
            }
            held->bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(held->copy.constData()),
                                                   static_cast<size_t>(held->copy.size()));
        }
    }
    held->path = path;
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
    // A copy read whole cannot change; a mapping follows the file.
    if (m_held->copy.isEmpty()) {
        struct stat now {};
        if (!m_held->Stat(now) || uint64_t(now.st_size) < offset + length)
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
    if (!m_held || m_held->tables.empty())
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
    struct stat now {};
    if (!held.Stat(now) || !SameStamp(now, held.opened))
        return false;
    held.sums = std::move(sums);
    return true;
}

bool FontFileView::StillAsOpened() const
{
    return m_held && m_held->StillAsOpened();
}

bool FontFileView::IsFileAt(const QString& path) const
{
    struct stat there {};
    return m_held && ::stat(QFile::encodeName(path).constData(), &there) == 0
        && there.st_dev == m_held->opened.st_dev && there.st_ino == m_held->opened.st_ino;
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
