#pragma once
// Small text helpers: numeric character references, hexadecimal text, the
// escapes of a rich-text font name, full-width digits typed into numeric
// fields, blanks, file-name characters, splitting and character classes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

// The value of a hexadecimal digit (either case); -1 for anything else.
int HexDigitValue(char16_t c);

// Parses "&#digits" or "&#xhexdigits" at pos (the index of the "&"). On
// success returns 1, stores the value and moves pos to the closing ";" when
// one follows the digits, else to the last digit; otherwise returns 0 and
// leaves pos. Values beyond 0x7FFFFFFF are clamped to it.
int ParseNumericCharRef(const QString& text, int& pos, uint32_t& value);

// Decodes hexadecimal digits in pairs, skipping CR and LF; the first other
// character ends the text, and a final unpaired digit is dropped.
QByteArray HexTextToBytes(QByteArrayView text);

// Decodes the escapes \'hh (one byte), \\ (a backslash) and \uN (N written as
// two bytes, high first) of a rich-text fragment, which ends at its first NUL
// byte; a backslash before anything else is dropped with that character.
// Returns 1 when a \u escape was met, else 0.
int DecodeRtfEscapes(QByteArrayView fragment, QByteArray& decoded);

// Full-width digits, full stop, plus and minus become their ASCII forms.
QString NormalizeFullWidthNumber(const QString& text);

// Removes blanks (U+0020 only) from the end.
void TrimTrailingSpaces(QString& text);
// The text without any blank (U+0020).
QString RemoveSpaces(const QString& text);

// Replaces every character that may not stand in a file name (control
// characters, " < > | / * ? \ :) with the replacement; true when any was replaced.
bool ReplaceInvalidPathChars(QString& text, QChar replacement);

// The non-empty pieces between separators, in order, into pieces (emptied first).
void SplitStringAtChar(const QString& text, QChar separator, QStringList& pieces);

// Character classes; the empty string belongs to each.
bool IsAsciiString(const QString& text);
bool IsDecimalString(const QString& text);
bool IsHexString(const QString& text);
