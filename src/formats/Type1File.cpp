/*
 * Splits a PFB, PFA or POST container into clear and encrypted parts and hands them to
 * ParseFontProgram in file order. Encrypted parts go through ParseEncrypted, whose key depends on
 * the flag left by the part parsed before, so the clear part has to come first. All parts fill the
 * same m_Font and share m_SeenKeys. What was parsed before a failure stays in the font.
 */
#include "formats/Type1File.h"

#include "formats/Type1Encryption.h"
#include "platform/StringHelpers.h"

#include <cctype>
#include <cstring>

namespace {

// Does no bounds check: the caller makes sure that four bytes are left at `at`.
uint32_t LittleEndian32(Type1Text bytes, size_t at)
{
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16)
        | (uint32_t(bytes[at + 3]) << 24);
}

uint32_t BigEndian32(Type1Text bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8)
        | uint32_t(bytes[at + 3]);
}

// A view into the array's storage; the array must outlive it and stay unchanged.
Type1Text Span(const QByteArray& bytes)
{
    return Type1Text(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

// One PFB segment header at `pos`: 0x80, the type, a little-endian length.
// The segment's bytes, checked against the file before they are taken.
enum class Segment { ok, wrongType, truncated };
// `markerRead` is set for the first segment, whose 0x80 the caller has already checked. After a
// failure `pos` may stand inside the header.
Segment ReadSegment(Type1Text file, size_t& pos, uint8_t type, Type1Text& bytes, bool markerRead)
{
    if (!markerRead) {
        if (pos >= file.size())
            return Segment::truncated;
        if (file[pos++] != 0x80)
            return Segment::wrongType;
    }
    if (pos >= file.size())
        return Segment::truncated;
    if (file[pos++] != type)
        return Segment::wrongType;
    if (file.size() - pos < 4)
        return Segment::truncated;
    const uint32_t length = LittleEndian32(file, pos);
    pos += 4;
    // Compared with the bytes left rather than adding to `pos`, so a huge length cannot overflow
    // the test.
    if (length > file.size() - pos)
        return Segment::truncated;
    bytes = file.subspan(pos, length);
    pos += length;
    return Segment::ok;
}

// Meant for failures only: Segment::ok would come out as unknownPfbLayout.
CType1File::ReadResult FromSegment(Segment segment)
{
    return segment == Segment::truncated ? CType1File::ReadResult::truncated
                                         : CType1File::ReadResult::unknownPfbLayout;
}

// One character that is no hex digit among the first four after white space marks the part as
// binary.
bool IsHexStart(QByteArrayView text)
{
    qsizetype at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    // Too short to judge, so it is treated as hexadecimal.
    if (text.size() - at < 4)
        return true;
    for (qsizetype i = at; i < at + 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace

CType1File::ReadResult CType1File::Read(Type1Text file, bool pfb)
{
    m_bEexec = false;
    return pfb ? ReadPFB(file) : ReadPFA(file);
}

// Taken by value because decryption overwrites the bytes; the caller's array keeps its content.
void CType1File::ParseEncrypted(QByteArray bytes)
{
    CType1Encryption cipher;
    cipher.Decrypt(m_bEexec, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), size_t(bytes.size())));
    // With four bytes or fewer nothing is parsed, and m_bEexec keeps its value.
    if (bytes.size() > 4)
        ParseFontProgram(Span(bytes).subspan(4));
}

CType1File::ReadResult CType1File::ReadPFB(Type1Text file)
{
    if (file.empty() || file[0] != 0x80)
        return ReadResult::notPfb;
    size_t pos = 1;
    Type1Text ascii;
    if (const Segment s = ReadSegment(file, pos, 1, ascii, true); s != Segment::ok)
        return FromSegment(s);
    ParseFontProgram(ascii);
    Type1Text binary;
    if (const Segment s = ReadSegment(file, pos, 2, binary, false); s != Segment::ok)
        return FromSegment(s);
    // Only the first two segments are used; whatever follows them is ignored.
    ParseEncrypted(QByteArray(reinterpret_cast<const char*>(binary.data()), qsizetype(binary.size())));
    return ReadResult::ok;
}

CType1File::ReadResult CType1File::ReadPFA(Type1Text file)
{
    if (file.size() < 2 || file[0] != '%' || file[1] != '!')
        return ReadResult::notPfa;
    const int64_t found = FindType1TokenPair(file, "currentfile", "eexec");
    // Without the pair the font has no encrypted part: its clear text is all there is.
    const size_t clearEnd = found < 0 ? file.size() : size_t(found);
    ParseFontProgram(file.first(clearEnd));
    if (found < 0)
        return ReadResult::ok;
    QByteArrayView hex(reinterpret_cast<const char*>(file.data()) + clearEnd, qsizetype(file.size() - clearEnd));
    // Twenty zero digits are taken as the start of the trailer, and everything from there on is
    // cut off before decoding.
    const qsizetype zeros = hex.indexOf(QByteArrayView("00000000000000000000"));
    if (zeros >= 0)
        hex = hex.first(zeros);
    // The eexec part is usually hexadecimal text; Debian's .t1 files carry it
    // in binary, which its first four bytes tell apart.
    ParseEncrypted(IsHexStart(hex) ? HexTextToBytes(hex) : hex.toByteArray());
    return ReadResult::ok;
}

// Joins neighbouring resources of one type before parsing, since a token or the cipher may run
// across their border. Types 1, 1, 2, 2, 5 give one clear run, then one encrypted run, then the
// end.
bool CType1File::ReadPOSTResources(Type1Text data, const std::vector<uint32_t>& offsets)
{
    QByteArray run;
    int runType = -1;
    auto handleRun = [&] {
        if (runType == 2)
            ParseEncrypted(run);
        else if (runType == 1)
            ParseFontProgram(Span(run));
        run.clear();
    };
    for (const uint32_t offset : offsets) {
        // Six bytes are the header: four of length, the type and one more.
        if (offset > data.size() || data.size() - offset < 6)
            return false;
        const uint32_t length = BigEndian32(data, offset);
        const uint8_t type = data[offset + 4];
        // The length counts the last two header bytes, so less than 2 is malformed and the data is
        // `length - 2` bytes long.
        if (length < 2 || length - 2 > data.size() - offset - 6)
            return false;
        // Skipped without ending the run, so data on either side of it is still joined.
        if (type == 0)
            continue;
        if (type != runType)
            handleRun();
        // The run before this end mark was parsed just above.
        if (type == 3 || type == 5)
            return true;
        runType = type;
        run.append(reinterpret_cast<const char*>(data.data() + offset + 6), qsizetype(length - 2));
    }
    // The list may stop without an end mark, which leaves the last run pending.
    handleRun();
    return true;
}

int CType1File::GetGlyphCode(const QByteArray& name) const
{
    if (m_Font.standardEncoding)
        return LatinGlyphCode(name);
    const QByteArray slashed = '/' + name;
    // Entries keep their slash, hence `slashed`. The lowest code wins when a name appears twice.
    for (int code = 0; code < 256; ++code) {
        if (m_Font.Encoding[size_t(code)] == slashed)
            return code;
    }
    return -1;
}
