#include "formats/NameStringEncoding.h"

#include "formats/MacRoman.h"
#include "platform/Cp932.h"

namespace {

enum NamePlatform : uint16_t { kNameUnicode = 0, kNameMacintosh = 1, kNameIso = 2, kNameWindows = 3 };

QByteArray NameUtf16BE(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

std::optional<QByteArray> NameAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    return text.toLatin1();
}

} // namespace

std::optional<QByteArray> EncodeNameString(uint16_t platformID, uint16_t encodingID, const QString& text)
{
    switch (platformID) {
    case kNameUnicode:
        return NameUtf16BE(text);
    case kNameWindows:
        // Symbol, Unicode BMP and Unicode full repertoire; the others are
        // double-byte code pages.
        if (encodingID == 0 || encodingID == 1 || encodingID == 10)
            return NameUtf16BE(text);
        return std::nullopt;
    case kNameMacintosh:
        if (encodingID == 0)
            return MacRoman::encode(text);
        if (encodingID == 1)
            return Cp932::encode(text);
        return NameAscii(text);
    case kNameIso:
        return NameAscii(text);
    default:
        return std::nullopt;
    }
}
