#pragma once
// What the character-code entry dialog checks of a typed text: whether it
// has the form its input kind asks for, the code (and variation selector)
// it names, and whether the open font has a glyph for it.
//
// Input kinds: 0 a typed character, 1 Shift-JIS, 2 JIS, 3 Unicode (hex,
// optionally a blank and a selector), 4 CID (decimal).

#include <QString>

#include <cstdint>

class CKivrelDoc;

struct CodeEntryValue {
    uint32_t code = 0;
    uint32_t selector = 0; // 0 none
};

// The text as the dialog checks it: trimmed at both ends, except a single
// character of kind 0 (a lone blank is a character).
QString TrimCodeEntryText(int inputKind, const QString& text);

// Whether the (trimmed) text has its kind's form. A Unicode code has at most
// six digits and lies in U+0000-10FFFF; its selector, when given, lies in
// U+FE00-FE0F or U+E0100-E01EF.
bool ValidateInput(int inputKind, const QString& text);

// The code and selector a valid text names.
CodeEntryValue ParseCodeEntry(int inputKind, const QString& text);

// Whether the font has the character (its vertical form with `vertical`).
bool CodeExists(const CKivrelDoc& doc, int inputKind, const CodeEntryValue& value, bool vertical);
