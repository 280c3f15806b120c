#pragma once
// The character-list text file: every character the font maps, in code
// order, as one run of characters without separators: raw Shift-JIS bytes
// (one byte below 0x100, else two, high byte first) or UTF-16 little-endian
// after a byte-order mark, optionally only characters whose glyph has an
// outline and, for Unicode, with the font's non-default variation sequences.

#include <QByteArray>
#include <QString>

class CKivrelDoc;

struct CharListTextChoices {
    bool existGlyphOnly = false;
    int codeKind = 1; // 1 Shift-JIS, 3 Unicode
    bool writeIvs = false;
};

// The file's bytes. With existGlyphOnly the outline test reads glyphs from
// the font's saved file.
QByteArray MakeCharListText(CKivrelDoc& doc, const CharListTextChoices& choices);
// "文字一覧_" and the Japanese full name, with the characters a file name
// cannot hold replaced by "_".
QString DefaultCharListTextName(const CKivrelDoc& doc);
// The choices as the settings keep them, and back.
CharListTextChoices ReadCharListTextChoices();
void WriteCharListTextChoices(const CharListTextChoices& choices);
// Whether the outline test can run: the font has been saved and has no
// unsaved changes (a read-only font always can).
bool CanTestSavedOutlines(const CKivrelDoc& doc);
