#include "formats/MacJapanese.h"

#include "platform/Cp932.h"

#include <cstdint>

namespace {

// The character of a byte that stands alone in Macintosh Japanese and has
// none in code page 932; 0 for every other byte.
char16_t MacOnlyCharacter(uint8_t byte)
{
    switch (byte) {
    case 0x80: return u'\\';
    case 0xA0: return 0x00A0;
    case 0xFD: return 0x00A9;
    case 0xFE: return 0x2122;
    case 0xFF: return 0x2026;
    default: return 0;
    }
}

// The byte of a character written alone; 0 for every character that takes
// its code page 932 code (the backslash and the ellipsis have one there).
char MacOnlyByte(char16_t unit)
{
    switch (unit) {
    case 0x00A0: return char(0xA0);
    case 0x00A9: return char(0xFD);
    case 0x2122: return char(0xFE);
    default: return 0;
    }
}

// Runs of code page 932 bytes read by `read`, the Macintosh bytes between them
// by their own characters; nullopt when `read` fails on a run.
template<typename Read>
std::optional<QString> DecodeWith(const QByteArray& bytes, Read read)
{
    QString text;
    QByteArray run;
    auto flush = [&run, &text, &read] {
        if (run.isEmpty())
            return true;
        const std::optional<QString> part = read(run);
        run.clear();
        if (!part)
            return false;
        text += *part;
        return true;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t byte = uint8_t(bytes[i]);
        if (Cp932::isLeadByte(byte) && i + 1 < bytes.size()) {
            run += bytes.mid(i, 2);
            ++i;
        } else if (const char16_t own = MacOnlyCharacter(byte)) {
            if (!flush())
                return std::nullopt;
            text += QChar(own);
        } else {
            run += char(byte);
        }
    }
    if (!flush())
        return std::nullopt;
    return text;
}

} // namespace

namespace MacJapanese {

std::optional<QString> decode(const QByteArray& bytes)
{
    return DecodeWith(bytes, [](const QByteArray& run) { return Cp932::decode(run); });
}

QString decodeLenient(const QByteArray& bytes)
{
    return *DecodeWith(bytes, [](const QByteArray& run) { return std::optional<QString>(Cp932::decodeLenient(run)); });
}

std::optional<QByteArray> encode(const QString& text)
{
    QByteArray bytes;
    QString run;
    auto flush = [&run, &bytes] {
        if (run.isEmpty())
            return true;
        const std::optional<QByteArray> part = Cp932::encode(run);
        run.clear();
        if (!part)
            return false;
        bytes += *part;
        return true;
    };
    for (QChar c : text) {
        if (const char own = MacOnlyByte(c.unicode())) {
            if (!flush())
                return std::nullopt;
            bytes += own;
        } else {
            run += c;
        }
    }
    if (!flush())
        return std::nullopt;
    return bytes;
}

} // namespace MacJapanese
