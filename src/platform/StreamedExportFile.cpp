/*
 * Collects appended bytes in a 1 MiB buffer that goes to the mirror file each time it fills. The
 * first write exception is kept in m_failure; from then on Append drops its input, and Finish
 * aborts the file and shows the error instead of closing it.
 */
#include "platform/StreamedExportFile.h"

#include "platform/FileErrors.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace {

constexpr size_t kExportBufferBytes = size_t(1) << 20;
size_t g_largestExportWrite = 0;

size_t LargestExportWrite()
{
    const size_t largest = g_largestExportWrite != 0 ? g_largestExportWrite : kExportBufferBytes;
    // Write takes its count as a uint32_t, so a larger limit would be cut short by the cast in
    // WriteBuffer.
    return std::min<size_t>(largest, std::numeric_limits<uint32_t>::max());
}

} // namespace

void StreamedExportFile::SetLargestWriteForTesting(size_t bytes)
{
    g_largestExportWrite = bytes;
}

StreamedExportFile::StreamedExportFile()
{
    m_buffer.reserve(qsizetype(kExportBufferBytes));
}

StreamedExportFile::~StreamedExportFile()
{
    if (m_open)
        m_file.Abort();
}

bool StreamedExportFile::Open(const QString& path)
{
    FileException error;
    if (!m_file.Open(path, DiskFile::modeCreate | DiskFile::modeWrite, &error)) {
        ShowFileOpenError(error);
        return false;
    }
    m_open = true;
    return true;
}

void StreamedExportFile::Append(const char* bytes, size_t count)
{
    while (count > 0 && !m_failure) {
        // At least 1, because a full buffer is emptied before the next pass; so every pass takes
        // some bytes and the loop ends.
        const size_t room = kExportBufferBytes - size_t(m_buffer.size());
        const size_t taken = std::min(room, count);
        m_buffer.append(bytes, qsizetype(taken));
        bytes += taken;
        count -= taken;
        if (size_t(m_buffer.size()) >= kExportBufferBytes)
            WriteBuffer();
    }
}

void StreamedExportFile::AppendUtf16LE(QStringView text)
{
    // On a little-endian host the units already lie in the file's byte order and go over in one
    // piece; elsewhere each is split low byte first, U+3042 giving 42 30.
    if constexpr (std::endian::native == std::endian::little) {
        Append(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2);
    } else {
        for (const QChar unit : text) {
            const char bytes[2] = {char(unit.unicode() & 0xFF), char(unit.unicode() >> 8)};
            Append(bytes, 2);
        }
    }
}

void StreamedExportFile::WriteBuffer()
{
    const size_t largest = LargestExportWrite();
    try {
        for (size_t at = 0; at < size_t(m_buffer.size()); at += largest) {
            const size_t count = std::min(largest, size_t(m_buffer.size()) - at);
            m_file.Write(m_buffer.constData() + at, uint32_t(count));
        }
    } catch (const FileException& failure) {
        m_failure = failure;
    }
    // Emptied after a failure too, so the call from Finish then has nothing left to write.
    m_buffer.resize(0);
}

bool StreamedExportFile::Finish()
{
    if (!m_open)
        return false;
    WriteBuffer();
    if (!m_failure) {
        try {
            m_file.Close();
        } catch (const FileException& failure) {
            m_failure = failure;
        }
    }
    // Cleared on both outcomes, so the destructor does not abort a file that was closed or aborted
    // here.
    m_open = false;
    if (!m_failure)
        return true;
    m_file.Abort();
    ShowFileWriteError(*m_failure);
    return false;
}
