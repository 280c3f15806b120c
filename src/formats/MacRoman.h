#pragma once
// The Macintosh Roman encoding of English Macintosh name records: ASCII plus
// 128 characters in the upper half.

#include <QByteArray>
#include <QString>

#include <optional>

namespace MacRoman {

// nullopt when a character has no Macintosh Roman code; nothing is replaced
// by a look-alike or a question mark.
std::optional<QByteArray> encode(const QString& text);
// Every byte has a character, so every string decodes.
QString decode(const QByteArray& bytes);

} // namespace MacRoman
