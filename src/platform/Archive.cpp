/*
 * Writes and reads counts and narrow strings as little-endian integers and raw bytes on an open
 * device. The private Write and Read turn integers into bytes, WriteBytes and ReadBytes turn a
 * short transfer into a FileException, and the count and length codecs are built on these. Values
 * must be read back in the order they were written. None of these methods consults the mode, so
 * the caller picks the direction.
 */
#include "platform/Archive.h"

#include "platform/Cp932.h"
#include "platform/FileException.h"

#include <QFileDevice>
#include <QString>

#include <algorithm>
#include <limits>

namespace {

constexpr uint8_t kArchiveLengthEscape8 = 0xFF;
constexpr uint16_t kArchiveWideMarker = 0xFFFE;

QString ArchiveFileName(const QIODevice& file)
{
    const auto* named = qobject_cast<const QFileDevice*>(&file);
    return named ? named->fileName() : QString();
}

} // namespace

// A short or failed write is reported as diskFull, whatever the device's own error was.
void CArchive::WriteBytes(const void* data, qint64 size)
{
    if (m_file.write(static_cast<const char*>(data), size) != size)
        throw FileException(FileException::diskFull, ArchiveFileName(m_file));
}

void CArchive::ReadBytes(void* data, qint64 size)
{
    if (m_file.read(static_cast<char*>(data), size) != size)
        throw FileException(FileException::endOfFile, ArchiveFileName(m_file));
}

template <class Unsigned>
void CArchive::Write(Unsigned value)
{
    uint8_t bytes[sizeof(Unsigned)];
    // Shifting, not copying memory, fixes the byte order on any host: 0x1234 is stored as 34 12.
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        bytes[i] = uint8_t(uint64_t(value) >> (8 * i));
    WriteBytes(bytes, sizeof bytes);
}

template <class Unsigned>
Unsigned CArchive::Read()
{
    uint8_t bytes[sizeof(Unsigned)];
    ReadBytes(bytes, sizeof bytes);
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    return Unsigned(value);
}

uint64_t CArchive::Remaining() const
{
    // A sequential device has no meaningful size or position, so only the bytes already available
    // count as remaining.
    if (m_file.isSequential())
        return uint64_t(m_file.bytesAvailable());
    return uint64_t(std::max<qint64>(0, m_file.size() - m_file.pos()));
}

void CArchive::WriteCount(uint64_t count)
{
    // The test is strict because 0xFFFF is the escape: 65534 fits the u16, while 65535 is stored
    // as FF FF followed by the u32 FF FF 00 00.
    if (count < 0xFFFF) {
        Write<uint16_t>(uint16_t(count));
        return;
    }
    Write<uint16_t>(0xFFFF);
    if (count < 0xFFFFFFFF) {
        Write<uint32_t>(uint32_t(count));
        return;
    }
    Write<uint32_t>(0xFFFFFFFF);
    Write<uint64_t>(count);
}

uint64_t CArchive::ReadCount(uint64_t minElementBytes)
{
    uint64_t count = Read<uint16_t>();
    if (count == 0xFFFF) {
        count = Read<uint32_t>();
        if (count == 0xFFFFFFFF)
            count = Read<uint64_t>();
    }
    // Dividing avoids the overflow that multiplying a huge count could cause. With 10 bytes left
    // and 4 per element the limit is 2, so a count of 3 throws. A minimum of 0 skips the check.
    if (minElementBytes > 0 && count > Remaining() / minElementBytes)
        throw FileException(FileException::endOfFile, ArchiveFileName(m_file));
    return count;
}

void CArchive::WriteLength(uint64_t length)
{
    if (length < kArchiveLengthEscape8) {
        Write<uint8_t>(uint8_t(length));
        return;
    }
    Write<uint8_t>(kArchiveLengthEscape8);
    // The limit is one lower than in WriteCount, because 0xFFFE here would read back as the wide
    // marker. Length 300 becomes FF 2C 01; 65534 goes on to the u32 form.
    if (length < 0xFFFE) {
        Write<uint16_t>(uint16_t(length));
        return;
    }
    Write<uint16_t>(0xFFFF);
    if (length < 0xFFFFFFFF) {
        Write<uint32_t>(uint32_t(length));
        return;
    }
    Write<uint32_t>(0xFFFFFFFF);
    Write<uint64_t>(length);
}

uint64_t CArchive::ReadLength(bool& wide)
{
    wide = false;
    for (;;) {
        const uint8_t short8 = Read<uint8_t>();
        if (short8 < kArchiveLengthEscape8)
            return short8;
        const uint16_t short16 = Read<uint16_t>();
        if (short16 == kArchiveWideMarker && !wide) {
            // The marker comes once, before the length proper.
            wide = true;
            // The length after the marker starts again from its u8 step. Once wide is set, a
            // second 0xFFFE is taken as an ordinary length.
            continue;
        }
        if (short16 < 0xFFFF)
            return short16;
        const uint32_t long32 = Read<uint32_t>();
        if (long32 < 0xFFFFFFFF)
            return long32;
        return Read<uint64_t>();
    }
}

void CArchive::WriteStringA(const QByteArray& text)
{
    WriteLength(uint64_t(text.size()));
    WriteBytes(text.constData(), text.size());
}

QByteArray CArchive::ReadStringA()
{
    bool wide = false;
    const uint64_t length = ReadLength(wide);
    const uint64_t bytes = wide ? length * 2 : length;
    // Checked before anything is allocated, so a corrupt length cannot ask for a huge buffer. The
    // first test catches a doubling that wrapped round.
    if ((wide && length > std::numeric_limits<uint64_t>::max() / 2) || bytes > Remaining())
        throw FileException(FileException::endOfFile, ArchiveFileName(m_file));
    QByteArray stored(qsizetype(bytes), Qt::Uninitialized);
    ReadBytes(stored.data(), stored.size());
    if (!wide)
        return stored;
    QString text(qsizetype(length), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(uint16_t(uint8_t(stored[2 * i]) | uint8_t(stored[2 * i + 1]) << 8));
    return Cp932::encodeLenient(text);
}
