/*
 * Stores vertical and horizontal guide lines in a small little-endian file and reads them back. A
 * file is a signature, a version, a padded program version, then one block per non-empty list and
 * an end marker. EncodeGuideLineFile and DecodeGuideLineFile work on bytes alone;
 * WriteGuideLineFile and ReadGuideLineFile add the device and the messages to the user, and return
 * 1 for success and 0 for failure.
 */
#include "formats/GuideLineFile.h"

#include "formats/ByteReader.h"
#include "platform/FileErrors.h"
#include "platform/MessageService.h"

#include <QFileDevice>
#include <QIODevice>

#include <bit>
#include <cstring>

namespace {

constexpr char kSignature[] = "KivrelGuideLine";
// The 15 characters and their terminating NUL, so the encoder can copy all 16 bytes straight from
// the literal.
constexpr qsizetype kSignatureSize = 16;
constexpr char kProgramVersion[] = "14.0.0";
constexpr qsizetype kProgramVersionSize = 12;
constexpr uint8_t kVerticalKind = 0;
constexpr uint8_t kHorizontalKind = 1;
constexpr uint8_t kEndMarker = 0xFF;
// Colours joined the records in this version.
constexpr uint16_t kFirstVersionWithColours = 3;

const QString kNotGuideLineFile = QStringLiteral("補助線データファイルではありません。");
const QString kNewerVersion = QStringLiteral("上位バージョンで作成されたファイルのため読み込めません。");

// Lowest byte first: 0x0102 with width 2 is written as 02 01. Bytes above the width are dropped.
void appendLittleEndian(QByteArray& out, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i, value >>= 8)
        out.append(static_cast<char>(value & 0xFF));
}

uint64_t readLittleEndian(ByteReader& reader, size_t width)
{
    const auto bytes = reader.bytes(width);
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// A block is the kind, a zero byte, a 4-byte count and 20 bytes per guide. The order and widths
// must match readRecord, and a change to them needs a new file version.
void appendBlock(QByteArray& out, uint8_t kind, const std::vector<CGuideLine>& guides)
{
    if (guides.empty())
        return;
    out.append(static_cast<char>(kind));
    out.append('\0');
    appendLittleEndian(out, guides.size(), 4);
    for (const CGuideLine& guide : guides) {
        // Going through uint16_t keeps the two's complement bits: -2 is written as FE FF, and the
        // int16_t cast in readRecord restores it.
        appendLittleEndian(out, static_cast<uint16_t>(guide.offset), 2);
        appendLittleEndian(out, std::bit_cast<uint64_t>(guide.angle), 8);
        out.append(static_cast<char>(guide.locked ? 1 : 0));
        out.append(static_cast<char>(guide.showDimension ? 1 : 0));
        appendLittleEndian(out, guide.colour, 4);
        appendLittleEndian(out, guide.lockedColour, 4);
    }
}

CGuideLine readRecord(ByteReader& reader, uint16_t version)
{
    CGuideLine guide;
    guide.offset = static_cast<int16_t>(readLittleEndian(reader, 2));
    guide.angle = std::bit_cast<double>(readLittleEndian(reader, 8));
    guide.locked = reader.u8() != 0;
    guide.showDimension = reader.u8() != 0;
    // Records of versions before 3 are 12 bytes long, without colours; the guide then keeps the
    // colours it was constructed with.
    if (version >= kFirstVersionWithColours) {
        guide.colour = static_cast<uint32_t>(readLittleEndian(reader, 4));
        guide.lockedColour = static_cast<uint32_t>(readLittleEndian(reader, 4));
    }
    return guide;
}

bool hasSignature(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(kSignatureSize);
    const qsizetype nul = head.indexOf('\0');
    // Only the text before the first NUL is compared, so what follows the NUL does not matter.
    // Sixteen bytes without a NUL cannot match the 15 characters, and neither can an empty file.
    return (nul < 0 ? head : head.left(nul)) == kSignature;
}

QString fileNameOf(const QIODevice& file)
{
    const auto* fileDevice = qobject_cast<const QFileDevice*>(&file);
    return fileDevice ? fileDevice->fileName() : QString();
}

} // namespace

QByteArray EncodeGuideLineFile(const GuideLineLists& lists)
{
    QByteArray out(kSignature, kSignatureSize);
    appendLittleEndian(out, kGuideLineFileVersion, 2);
    QByteArray programVersion(kProgramVersion);
    programVersion.resize(kProgramVersionSize, '\0');
    out.append(programVersion);
    appendBlock(out, kVerticalKind, lists.vertical);
    appendBlock(out, kHorizontalKind, lists.horizontal);
    out.append(static_cast<char>(kEndMarker));
    return out;
}

// The lists stay untouched when the signature or the version is refused. They are cleared after
// that, so a Truncated result leaves the guides read up to the break in them.
GuideLineReadResult DecodeGuideLineFile(const QByteArray& bytes, GuideLineLists& lists)
{
    if (!hasSignature(bytes))
        return GuideLineReadResult::NotGuideLineFile;
    ByteReader reader(bytes);
    try {
        reader.skip(kSignatureSize);
        const auto version = static_cast<uint16_t>(readLittleEndian(reader, 2));
        if (version > kGuideLineFileVersion)
            return GuideLineReadResult::NewerVersion;
        reader.skip(kProgramVersionSize);
        lists.vertical.clear();
        lists.horizontal.clear();
        for (;;) {
            const uint8_t kind = reader.u8();
            if (kind == kEndMarker)
                return GuideLineReadResult::Ok;
            reader.skip(1);
            const uint32_t count = static_cast<uint32_t>(readLittleEndian(reader, 4));
            // Nothing is reserved from count, so an overlarge one simply runs into the end of the
            // data and gives Truncated. Records of an unknown kind are still read, then discarded,
            // to keep the reader aligned with the next block.
            for (uint32_t i = 0; i < count; ++i) {
                const CGuideLine guide = readRecord(reader, version);
                if (kind == kVerticalKind)
                    lists.vertical.push_back(guide);
                else if (kind == kHorizontalKind)
                    lists.horizontal.push_back(guide);
            }
        }
    } catch (const ByteReadError&) {
        return GuideLineReadResult::Truncated;
    }
}

int WriteGuideLineFile(QIODevice& file, const GuideLineLists& lists)
{
    const QByteArray bytes = EncodeGuideLineFile(lists);
    bool written = file.write(bytes) == bytes.size();
    // Written bytes may still sit in the device's buffer, so a failure can first show in the
    // flush. It stands before the && so that it runs even after a short write.
    if (auto* fileDevice = qobject_cast<QFileDevice*>(&file))
        written = fileDevice->flush() && written;
    if (written)
        return 1;
    ShowFileWriteError(FileException(FileException::genericException, fileNameOf(file)));
    return 0;
}

// A device that is not a file has no name to give, so the message would show an empty one; the
// overload below lets the caller supply it.
int ReadGuideLineFile(QIODevice& file, GuideLineLists& lists, bool report)
{
    return ReadGuideLineFile(file, fileNameOf(file), lists, report);
}

int ReadGuideLineFile(QIODevice& file, const QString& fileName, GuideLineLists& lists, bool report)
{
    // The name serves the Truncated message alone. Without report a failure shows only in the
    // returned 0.
    switch (DecodeGuideLineFile(file.readAll(), lists)) {
    case GuideLineReadResult::Ok:
        return 1;
    case GuideLineReadResult::NotGuideLineFile:
        if (report)
            KvMessageBox(kNotGuideLineFile);
        return 0;
    case GuideLineReadResult::NewerVersion:
        if (report)
            KvMessageBox(kNewerVersion);
        return 0;
    case GuideLineReadResult::Truncated:
        if (report)
            ShowFileReadError(FileException(FileException::endOfFile, fileName));
        return 0;
    }
    return 0;
}
