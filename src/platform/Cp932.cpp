#include "platform/Cp932.h"

#include "platform/IconvText.h"

namespace Cp932 {

std::optional<QString> decode(const QByteArray& bytes)
{
    return Iconv::decode("CP932", bytes);
}

QString decodeLenient(const QByteArray& bytes)
{
    return Iconv::decodeLenient("CP932", bytes);
}

std::optional<QByteArray> encode(const QString& text)
{
    const auto bytes = Iconv::convert("CP932", "UTF-16LE", Iconv::utf16Bytes(text), nullptr, 2);
    if (!bytes)
        return std::nullopt;
    // glibc maps some characters to look-alikes (U+00A5 -> 0x5C); only an
    // exact round trip counts as a code of that character.
    const auto back = decode(*bytes);
    if (!back || *back != text)
        return std::nullopt;
    return bytes;
}

QByteArray encodeLenient(const QString& text)
{
    static const QByteArray question("?");
    const auto bytes = Iconv::convert("CP932//TRANSLIT", "UTF-16LE", Iconv::utf16Bytes(text), &question, 2);
    return bytes.value_or(QByteArray());
}

} // namespace Cp932
