#pragma once
// The name records a saved font gets. The ones the editor manages are rebuilt
// from the document's name strings rather than patched: Macintosh English,
// then (for Japanese kinds) Macintosh Japanese, Windows English and Windows
// Japanese, each in name ID order. Every other record of the font (IDs 10 to
// 15 and beyond, the licence among them, other languages and platforms) is
// carried over as it was, unless it holds a name the user has since changed.

#include "formats/FontNames.h"
#include "formats/NameTable.h"

#include <QString>

#include <vector>

// Name strings longer than this are refused on save, unless the file held
// them so (NameLengthLimit.h).
inline constexpr qsizetype kMaxNameStringLength = 255;

// The PostScript name with spaces and [ ] ( ) { } < > / % made hyphens.
QString CleanPostScriptName(const QString& name);

// Every record with a non-empty string, offsets laid out in record order and
// lengths set; records of equal strings (the same bytes) share one. Windows records are UTF-16BE; a Macintosh record (Roman for
// English, the Japanese code page for Japanese) is left out when its encoding
// cannot hold every character of the string.
NameTable BuildNameRecords(const FontNameStrings& names, int fontKind);
// Whether the record is one that BuildNameRecords writes (or leaves out when
// its string is empty) for the font kind. The licence (ID 13) is never the
// editor's: a font keeps its licence records whatever else is edited.
bool IsManagedNameRecord(const sfnt_NameRecord& record, int fontKind);
// BuildNameRecords plus every record of `source` the editor does not manage
// (descriptions, URLs, licence, other languages and platforms), unchanged,
// all in the order the table requires. With `asRead`, the names `source` was
// read as: a managed record whose string the names give exactly as `asRead`
// gives it keeps the source's own bytes (a Macintosh full name that names
// the style, say), and a managed record that neither gives is kept while what
// it would be made of is unchanged; only records whose names the user
// changed are written anew. A record the editor does not manage that names
// something the user changed, and holds none of its present values, is
// dropped (StaleNameRecords): no platform or language keeps an old name.
// Of several source records with one key only the one that stands for it
// (NameRecordChoice.h) is the font's own; the others are left out, and those
// whose bytes differ from it and read as text are listed in `leftOut`. A
// managed record whose bytes do not read as text gave no name: it is kept as
// it is while the user has not changed what it would be made of, whatever
// other records give that name. No record is ever made of text that could
// not be read, and no Japanese record of a name that no Japanese record gave
// (the names show the English one in its place) until the user types one.
// The records of language tags (format 1)
// are kept as the others are, with the font's tags, and the table is then
// of format 1. A record the save adds of a name the user left alone (under a
// key the font lacks, a Macintosh copy of a Windows notice, say) is written
// only while the strings stay within the 64 KB that 16-bit offsets address
// (equal strings are stored once, and count once):
// a save never fails on a record it adds itself. One whose strings cannot
// all be placed even so (the font's own and those of names the user
// changed) throws std::length_error.
struct NameRecordsLeftOut {
    // Readable records that repeat a key in other bytes than the one kept.
    std::vector<sfnt_NameRecord> duplicates;
    // Readable records that hold a name as it was before the user changed
    // it: stale ones, and managed ones whose encoding cannot hold the new
    // name.
    std::vector<sfnt_NameRecord> stale;
};
NameTable BuildNameRecordsKeeping(const FontNameStrings& names, int fontKind, const NameTable& source,
                                  const FontNameStrings* asRead, NameRecordsLeftOut* leftOut = nullptr);

// The records of `source` that do not read as text (ReadNameRecordText), split
// into those `saved` holds byte for byte under their key and the others, and
// apart from them the blank records (IsBlankNameText: only spaces, tabs or
// line breaks, wherever their name allows line breaks or not) that `saved`
// holds byte for byte. A blank record holds no name to read, so it is never
// called unreadable; one the user replaced by typing its name is not listed.
struct UnreadableNameRecords {
    std::vector<sfnt_NameRecord> kept;
    std::vector<sfnt_NameRecord> dropped;
    std::vector<sfnt_NameRecord> blankKept;
};
UnreadableNameRecords FindUnreadableNameRecords(const NameTable& source, const NameTable& saved);

// The table's length: header, records, tags and strings, each stored string
// once.
size_t NameTableLength(const NameTable& table);
