/*
 * Moves integers between files and memory by reversing the bytes of each unit, and also writes
 * byte arrays, copies whole files and appends text. Reads and writes start at the file's current
 * position and advance it, so callers decide the layout by the order of their calls. Totals are
 * worked out in 64 bits before they are narrowed to the 32-bit counts the file calls take.
 */
#include "formats/BigEndianFile.h"

#include "formats/ByteReader.h"
#include "platform/Cp932.h"
#include "platform/DiskFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The upper limit of 8 is the size of the local unit buffer in both callers; raising it here alone
// would overrun that buffer.
bool isReversedUnit(uint32_t unitSize)
{
    return unitSize >= 2 && unitSize <= 8;
}

// Large copies go in blocks so that a whole font never needs a second buffer.
constexpr uint32_t kCopyBlock = 1u << 20;

} // namespace

uint32_t ReadBigEndian(BinaryFile& file, void* buffer, uint32_t unitSize, uint32_t count)
{
    if (count == 0 || unitSize == 0)
        return 0;
    const uint64_t total = static_cast<uint64_t>(unitSize) * count;
    // The product can pass 32 bits even though both factors fit, for example 8 * 0x20000000.
    if (total > UINT32_MAX)
        throw ByteReadError();
    auto* out = static_cast<uint8_t*>(buffer);
    if (!isReversedUnit(unitSize)) {
        if (file.Read(out, static_cast<uint32_t>(total)) != total)
            throw ByteReadError();
        return static_cast<uint32_t>(total);
    }
    uint8_t unit[8];
    // File bytes 12 34 land in memory as 34 12, which a little-endian processor reads as 0x1234. A
    // short read throws with the earlier units already stored in the buffer.
    for (uint32_t i = 0; i < count; ++i) {
        if (file.Read(unit, unitSize) != unitSize)
            throw ByteReadError();
        std::reverse_copy(unit, unit + unitSize, out + static_cast<size_t>(i) * unitSize);
    }
    return static_cast<uint32_t>(total);
}

void WriteBigEndian(BinaryFile& file, const void* buffer, uint32_t unitSize, uint32_t count)
{
    if (count == 0 || unitSize == 0)
        return;
    const auto* in = static_cast<const uint8_t*>(buffer);
    // Raw units go out in one write, so 3-byte units must already be in file order.
    if (!isReversedUnit(unitSize) || unitSize == 3) {
        const uint64_t total = static_cast<uint64_t>(unitSize) * count;
        if (total > UINT32_MAX)
            throw FileException(FileException::genericException, file.GetFilePath());
        file.Write(in, static_cast<uint32_t>(total));
        return;
    }
    uint8_t unit[8];
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* source = in + static_cast<size_t>(i) * unitSize;
        std::reverse_copy(source, source + unitSize, unit);
        file.Write(unit, unitSize);
    }
}

uint32_t WriteByteArray(BinaryFile& file, const std::vector<uint8_t>& bytes)
{
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return static_cast<uint32_t>(bytes.size());
}

uint32_t WriteByteArray(BinaryFile& file, const QByteArray& bytes)
{
    file.Write(bytes.constData(), static_cast<uint32_t>(bytes.size()));
    return static_cast<uint32_t>(bytes.size());
}

void CopyFileContents(BinaryFile& source, BinaryFile& target)
{
    const uint64_t length = source.GetLength();
    source.SeekToBegin();
    target.SeekToBegin();
    // An empty source gives an empty block and no loop pass; SetLength below then empties the
    // target.
    std::vector<uint8_t> block(static_cast<size_t>(std::min<uint64_t>(length, kCopyBlock)));
    uint64_t copied = 0;
    while (copied < length) {
        const auto want = static_cast<uint32_t>(std::min<uint64_t>(length - copied, kCopyBlock));
        if (source.Read(block.data(), want) != want)
            throw FileException(FileException::endOfFile, source.GetFilePath());
        target.Write(block.data(), want);
        copied += want;
    }
    // Cuts off what remains of a target that was longer than the source.
    target.SetLength(length);
}

int AppendTextToFile(const QString& path, const QString& text)
{
    DiskFile file(path, DiskFile::modeReadWrite | DiskFile::modeNoTruncate | DiskFile::shareDenyNone);
    file.SeekToEnd();
    QString crlf = text;
    // The text is expected with bare LF ends, since the LF of an existing CR LF would gain a
    // second CR.
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QByteArray bytes = Cp932::encodeLenient(crlf);
    file.Write(bytes.constData(), static_cast<uint32_t>(bytes.size()));
    file.Close();
    return 1;
}
