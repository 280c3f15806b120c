#include "formats/FontFileView.h"

#include "platform/DiskFile.h"

#include <cerrno>

#include <sys/stat.h>

FontFileView::~FontFileView()
{
    Close();
}

bool FontFileView::Open(const QString& path, FileException* error)
{
    Close();
    {
        // The disk file names the system's reason when the open fails.
        DiskFile probe;
        if (!probe.Open(path, DiskFile::modeRead | DiskFile::shareDenyNone, error))
            return false;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = FileException(FileException::accessDenied, path, EACCES);
        return false;
    }
    const qint64 size = file->size();
    if (size > 0) {
        if (uchar* mapped = file->map(0, size)) {
            m_bytes = std::span<const uint8_t>(mapped, static_cast<size_t>(size));
        } else {
            m_copy = file->readAll();
            if (m_copy.size() != size) {
                if (error)
                    *error = FileException(FileException::hardIO, path, EIO);
                m_copy.clear();
                return false;
            }
            m_bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(m_copy.constData()),
                                               static_cast<size_t>(m_copy.size()));
        }
    }
    m_file = std::move(file);
    m_path = path;
    m_open = true;
    return true;
}

void FontFileView::Close()
{
    m_bytes = {};
    m_copy.clear();
    m_file.reset(); // unmaps
    m_path.clear();
    m_open = false;
}

std::span<const uint8_t> FontFileView::BytesStillInFile(uint64_t offset, uint64_t length) const
{
    if (!m_open || offset > m_bytes.size() || length > m_bytes.size() - offset)
        return {};
    // A copy read whole cannot change; a mapping follows the file.
    if (m_copy.isEmpty()) {
        struct stat now {};
        if (!m_file || ::fstat(m_file->handle(), &now) != 0 || uint64_t(now.st_size) < offset + length)
            return {};
    }
    return m_bytes.subspan(size_t(offset), size_t(length));
}
