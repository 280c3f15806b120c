#pragma once
// The text forms of one character of the character table on the clipboard,
// built without a window: rich text naming the font, the Shift-JIS bytes
// (CF_TEXT) and the UTF-16 units (CF_UNICODETEXT), each with its terminator.
// Other programs read them to set the character in the font it came from.

#include <QByteArray>
#include <QString>

#include <cstdint>

// The MIME names of the text forms; the Linux flavour text/plain (UTF-8) goes
// with them.
inline constexpr const char* kCellRtfMime = "text/rtf";
inline constexpr const char* kCellAnsiTextMime = "text/plain;charset=Shift_JIS";
inline constexpr const char* kCellUnicodeTextMime = "text/plain;charset=UTF-16LE";

// A face name as rich text reads it inside the font table: code page 932
// bytes, with \ { } escaped and every byte of a double-byte character, and
// every byte above 0x7F, written as \'hh. A trail byte 0x5C (ソ, 表) is thus
// never taken for a backslash.
QByteArray RtfFontName(const QString& faceName);

// "{\rtf1\ansi{\fonttbl{\f0\fcharset<n> <name>;}}\f0<character>}" with
// charset 0 for Latin fonts, 2 for symbol fonts and 128 otherwise. A Unicode
// code is written as \u groups (surrogates for codes above U+FFFF, then the
// selector likewise); another code kind as the Shift-JIS bytes \'hh. Empty
// when the code has no Shift-JIS form.
QByteArray CellRichText(const QString& faceName, int fontKind, uint32_t code, int codeKind, uint32_t selector);

// The Shift-JIS code as one or two bytes and a zero byte; empty for code 0.
QByteArray CellAnsiText(uint32_t shiftJis);

// The code and a non-zero selector as UTF-16LE units and a zero unit; empty
// for code 0.
QByteArray CellUnicodeText(uint32_t unicode, uint32_t selector);
