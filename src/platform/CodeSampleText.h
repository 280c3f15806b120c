#pragma once
// The character a code stands for, as the character table's samples and the
// glyph sheet's reference characters show it beside the code's glyph: the
// character the glyph is looked up by, in a form that can be seen.

#include <QString>

#include <cstdint>

// A code point as it is seen: nothing for a control (fallback fonts draw C1
// controls as pictures of their abbreviations), a soft hyphen as the hyphen
// its glyph is, which text layout would hide.
QString VisibleCodeText(uint32_t code);
// A byte of a single-byte font: the character its glyph is found by in a
// Latin font; in a symbol font, whose glyphs stand for the bytes
// themselves, the byte's character in Windows-1252, Ž and ž included.
QString SingleByteFontByteText(uint32_t byte, int fontKind);
// A code of a double-byte font read from its Shift-JIS bytes as code page
// 932; nothing where the code page has no character for them (0x80, 0xA0,
// 0xFD-0xFF).
QString ShiftJisCodeText(uint32_t sjis);
