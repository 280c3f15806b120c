#pragma once
// The Macintosh Japanese encoding of Japanese Macintosh name records: Shift-JIS
// as code page 932 reads it, plus the single bytes the Macintosh gives
// characters the code page lacks there: 0x80 backslash, 0xA0 no-break space,
// 0xFD copyright sign, 0xFE trade mark sign, 0xFF horizontal ellipsis.

#include <QByteArray>
#include <QString>

#include <optional>

namespace MacJapanese {

// nullopt when a byte sequence is neither Shift-JIS nor one of those bytes.
std::optional<QString> decode(const QByteArray& bytes);
// The same reading with every byte it cannot read as U+FFFD.
QString decodeLenient(const QByteArray& bytes);
// nullopt when a character has no exact code. The copyright sign, the trade
// mark sign and the no-break space take their single bytes; every other
// character takes its code page 932 code.
std::optional<QByteArray> encode(const QString& text);

} // namespace MacJapanese
