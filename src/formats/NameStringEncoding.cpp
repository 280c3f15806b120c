#include "formats/NameStringEncoding.h"

#include "formats/MacJapanese.h"
#include "formats/MacRoman.h"
#include "platform/IconvText.h"

#include <utility>

namespace {

enum NamePlatform : uint16_t { kNameUnicode = 0, kNameMacintosh = 1, kNameIso = 2, kNameWindows = 3 };

// How a record's bytes are read.
enum class NameScript { Utf16, MacRoman, MacJapanese, CodePage, Latin1, Ascii };

struct NameReading {
    NameScript script;
    // The Windows multi-byte encodings were also stored one character a
    // 16-bit unit: zero bytes are padding there, never text.
    bool zeroPadded = false;
    // The iconv name of a Windows code page.
    const char* codePage = nullptr;
};

// The Windows Japanese, Chinese and Korean encodings (Shift-JIS, PRC, Big5,
// Wansung, Johab) by the code pages that hold them.
const char* WindowsCodePage(uint16_t encodingID)
{
    switch (encodingID) {
    case 2: return "CP932";
    case 3: return "CP936";
    case 4: return "CP950";
    case 5: return "CP949";
    case 6: return "JOHAB";
    default: return nullptr;
    }
}

NameReading ReadingOf(uint16_t platformID, uint16_t encodingID)
{
    switch (platformID) {
    case kNameUnicode:
        return {NameScript::Utf16};
    case kNameMacintosh:
        if (encodingID == 0)
            return {NameScript::MacRoman};
        return {encodingID == 1 ? NameScript::MacJapanese : NameScript::Ascii};
    case kNameIso:
        if (encodingID == 1)
            return {NameScript::Utf16};
        return {encodingID == 2 ? NameScript::Latin1 : NameScript::Ascii};
    case kNameWindows:
        // Symbol, Unicode BMP and Unicode full repertoire; the others are
        // double-byte code pages.
        if (encodingID == 0 || encodingID == 1 || encodingID == 10)
            return {NameScript::Utf16};
        if (const char* codePage = WindowsCodePage(encodingID))
            return {NameScript::CodePage, true, codePage};
        return {NameScript::Ascii, true};
    default:
        return {NameScript::Ascii};
    }
}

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

// Whole code units only; a trailing odd byte is left out.
QString NameUnitsOf(const QByteArray& bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t((uint8_t(bytes[2 * i]) << 8) | uint8_t(bytes[2 * i + 1])));
    return text;
}

bool IsWellFormedUtf16(const QByteArray& bytes)
{
    if (bytes.size() % 2 != 0)
        return false;
    bool expectLow = false;
    for (QChar unit : NameUnitsOf(bytes)) {
        if (unit.isLowSurrogate() != expectLow)
            return false;
        expectLow = unit.isHighSurrogate();
    }
    return !expectLow;
}

// ASCII as it is, every other byte U+FFFD; `whole` tells whether all were ASCII.
QString NameAsciiOf(const QByteArray& bytes, bool& whole)
{
    whole = true;
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t byte = uint8_t(bytes[i]);
        whole = whole && byte < 0x80;
        text[i] = byte < 0x80 ? QChar(char16_t(byte)) : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// The text and whether the bytes were well formed in the reading.
std::pair<QString, bool> ReadNameBytes(NameReading reading, QByteArray bytes)
{
    if (reading.zeroPadded)
        bytes.removeIf([](char byte) { return byte == '\0'; });
    switch (reading.script) {
    case NameScript::Utf16:
        return {NameUnitsOf(bytes), IsWellFormedUtf16(bytes)};
    case NameScript::MacRoman:
        return {MacRoman::decode(bytes), true};
    case NameScript::Latin1:
        return {QString::fromLatin1(bytes), true};
    case NameScript::MacJapanese:
        if (std::optional<QString> text = MacJapanese::decode(bytes))
            return {*text, true};
        return {MacJapanese::decodeLenient(bytes), false};
    case NameScript::CodePage:
        if (std::optional<QString> text = Iconv::decode(reading.codePage, bytes))
            return {*text, true};
        return {Iconv::decodeLenient(reading.codePage, bytes), false};
    case NameScript::Ascii:
        break;
    }
    bool whole = false;
    QString text = NameAsciiOf(bytes, whole);
    return {text, whole};
}

} // namespace

std::optional<QByteArray> EncodeNameString(uint16_t platformID, uint16_t encodingID, const QString& text)
{
    const NameReading reading = ReadingOf(platformID, encodingID);
    // Nothing is written in a Windows multi-byte code page.
    if (reading.zeroPadded)
        return std::nullopt;
    switch (reading.script) {
    case NameScript::Utf16:
        return NameUtf16BE(text);
    case NameScript::MacRoman:
        return MacRoman::encode(text);
    case NameScript::MacJapanese:
        return MacJapanese::encode(text);
    case NameScript::CodePage:
    case NameScript::Latin1:
    case NameScript::Ascii:
        break;
    }
    return NameAscii(text);
}

std::optional<QString> DecodeNameString(uint16_t platformID, uint16_t encodingID, const QByteArray& bytes)
{
    auto [text, wellFormed] = ReadNameBytes(ReadingOf(platformID, encodingID), bytes);
    if (!wellFormed)
        return std::nullopt;
    return text;
}

QString DecodeNameStringLeniently(uint16_t platformID, uint16_t encodingID, const QByteArray& bytes)
{
    return ReadNameBytes(ReadingOf(platformID, encodingID), bytes).first;
}
