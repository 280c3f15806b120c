#pragma once
// The name records a saved font gets, rebuilt from the document's name
// strings rather than patched: Macintosh English, then (for Japanese kinds)
// Macintosh Japanese, Windows English and Windows Japanese, each in name ID
// order, so that the records come out sorted as the table requires.

#include "formats/FontNames.h"
#include "formats/NameTable.h"

#include <QString>

#include <vector>

// Name strings longer than this are refused on save.
inline constexpr qsizetype kMaxNameStringLength = 255;

// The PostScript name with spaces and [ ] ( ) { } < > / % made hyphens.
QString CleanPostScriptName(const QString& name);

// The first name string a save writes that is longer than
// kMaxNameStringLength, or an empty string. The licence description is never
// written, so never checked.
QString FindOverlongNameString(const FontNameStrings& names);

// Every record with a non-empty string, offsets laid out in record order and
// lengths set. Strings go through the Japanese code page (characters it lacks
// become its replacement) and, on Windows records, on to UTF-16BE.
NameTable BuildNameRecords(const FontNameStrings& names, int fontKind);

// The table's length: header, records and strings.
size_t NameTableLength(const NameTable& table);
