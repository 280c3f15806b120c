#pragma once
// The one record that stands for a name key. A font may hold several records
// of one platform, encoding, language and name ID (tools that append rather
// than replace leave them), and programs differ in which of them they read.
// The editor settles on one: the last in table order whose bytes are well
// formed in its encoding, or the last of all when none is. The names are
// read from that record and a save keeps it alone, so that what the font
// information shows is what the saved file holds.

#include "formats/NameTable.h"

#include <QString>

#include <cstddef>
#include <vector>

// The record's text as the editor reads it: UTF-16BE on the Unicode and
// Windows platforms, the Japanese code page on the others (bytes it cannot
// decode are taken one per character).
QString NameRecordText(const sfnt_NameRecord& record);

// Whether the record's bytes are well formed: whole UTF-16BE code units with
// every surrogate paired on the Unicode and Windows platforms, bytes the
// Japanese code page decodes in a Macintosh Japanese record. Other scripts
// cannot be checked and count as well formed.
bool IsDecodableNameRecord(const sfnt_NameRecord& record);

// For each record, the index of the record that stands for its key; a record
// that stands gives its own index.
std::vector<size_t> NameRecordStandIns(const std::vector<sfnt_NameRecord>& records);
