#include "formats/FontFileView.h"

#include <cerrno>

#include <sys/stat.h>

struct FontFileView::Held {
    DiskFile descriptor;
    // Maps through the descriptor; declared after it, so it unmaps first.
    std::unique_ptr<QFile> mapper;
    QByteArray copy; // the file's bytes when they could not be mapped
    std::span<const uint8_t> bytes;
    QString path;
    struct stat opened {};

    bool Stat(struct stat& now) const { return ::fstat(mapper->handle(), &now) == 0; }
};

namespace {

bool SameStamp(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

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

bool FontFileView::StillAsOpened() const
{
    if (!m_held)
        return false;
    if (!m_held->copy.isEmpty())
        return true;
    struct stat now {};
    return m_held->Stat(now) && SameStamp(now, m_held->opened);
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
        try {
            // Read, not mapped: a file cut short fails the read instead of
            // faulting.
            if (held->descriptor.ReadAt(tableOffset + offset, bytes.data(), uint32_t(length)) == length)
                return bytes;
        } catch (const FileException&) {
        }
        return {};
    };
}
