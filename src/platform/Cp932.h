#pragma once
// Code page 932 (Microsoft's Shift-JIS) over glibc's iconv "CP932".
// Strict conversions reject every byte sequence or character the code page
// cannot carry exactly; nothing is silently replaced.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace Cp932 {

// Decodes bytes; nullopt when any sequence is invalid or cut short.
std::optional<QString> decode(const QByteArray& bytes);
// Decodes bytes the lenient way: every invalid or cut-short byte becomes
// U+FFFD and decoding goes on with the next byte.
QString decodeLenient(const QByteArray& bytes);
// Encodes text; nullopt when a character has no exact code (no best-fit
// substitutes such as U+00A5 -> 0x5C, no default character).
std::optional<QByteArray> encode(const QString& text);
// Encodes text the lenient way the system's default conversion does: best-fit
// substitutes allowed, characters without any code become '?'.
QByteArray encodeLenient(const QString& text);
// Whether a byte opens a two-byte character (81-9F, E0-FC).
constexpr bool isLeadByte(uint32_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace Cp932
