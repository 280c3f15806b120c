#pragma once
// Byte conversions through glibc's iconv, by the encoding's iconv name.

#include <QByteArray>
#include <QString>

#include <optional>

namespace Iconv {

// Runs the whole input from one encoding to another. On an invalid or cut
// short sequence it fails when `substitute` is null; otherwise it writes the
// substitute, skips `unitSize` input bytes and goes on.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& input,
                                  const QByteArray* substitute, int unitSize);

// Text in the named encoding: nullopt when any sequence is invalid or cut
// short, or when iconv does not know the encoding.
std::optional<QString> decode(const char* encoding, const QByteArray& bytes);
// The same reading with every byte the encoding cannot read as U+FFFD.
QString decodeLenient(const char* encoding, const QByteArray& bytes);

// The text's UTF-16 units in machine order, and back.
QByteArray utf16Bytes(const QString& text);
QString fromUtf16Bytes(const QByteArray& bytes);

} // namespace Iconv
