#pragma once
// The bytes a name record holds for a string, by its platform and encoding.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Unicode, Windows Unicode and ISO 10646 records in UTF-16BE; Macintosh
// Roman and Japanese records in their scripts (MacRoman.h, MacJapanese.h); records of other Macintosh
// scripts and of the other ISO encodings in ASCII, which those share. nullopt when the
// encoding cannot hold every character exactly (nothing is replaced by a
// look-alike or a question mark) or is one of the legacy Windows multi-byte
// encodings.
std::optional<QByteArray> EncodeNameString(uint16_t platformID, uint16_t encodingID, const QString& text);

// The text a record's bytes hold, read by the record's own platform and
// encoding: UTF-16BE on the Unicode platform, in the Windows Unicode encodings
// and in ISO 10646; Macintosh Roman; Macintosh Japanese; Windows Shift-JIS
// through the Japanese code page and the Windows Chinese and Korean
// encodings through theirs (PRC 936, Big5 950, Wansung 949, Johab), these
// also in 16-bit units (a single-byte character with a zero high byte);
// ISO 8859-1; ASCII alone for the scripts this program does not read (other
// Macintosh scripts, ISO ASCII). nullopt when the bytes
// are not well formed in that encoding: a UTF-16 string of odd length or
// with an unpaired surrogate, a byte sequence the code page has no character
// for, a byte beyond ASCII in a script read as ASCII.
std::optional<QString> DecodeNameString(uint16_t platformID, uint16_t encodingID, const QByteArray& bytes);

// The same reading carried through whatever the bytes hold: a UTF-16 string
// as far as its whole units go, every byte the encoding cannot read as
// U+FFFD.
QString DecodeNameStringLeniently(uint16_t platformID, uint16_t encodingID, const QByteArray& bytes);
