#pragma once
// Text files the user brings in (kerning and character lists, glyph tables,
// macros, preset files) come from any editor. One rule reads them all: a
// byte-order mark decides (UTF-8, UTF-16 little- or big-endian); without one,
// bytes that are valid UTF-8 throughout are UTF-8, and anything else is code
// page 932, the encoding of older files. ASCII reads the same either way.
// What the program writes keeps the encoding each file always had.

#include <QByteArray>
#include <QString>

// The text of a user's file. UTF-16 units are taken as they stand (an
// unpaired surrogate stays for the reader to judge; a last odd byte is
// dropped); a bad UTF-8 sequence after a mark and a bad code page 932 byte
// read as U+FFFD, so no line is lost to one bad byte.
QString DecodeUserText(const QByteArray& bytes);

// Whether the bytes start with a byte-order mark: such a file says what it
// is even when nothing follows the mark.
bool UserTextHasMark(const QByteArray& bytes);
