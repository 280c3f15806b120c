#pragma once
// Laying a font image out again before the tables are rewritten, so that a
// table that grows never runs into the next one, whatever order the source
// file had its tables in.

#include "formats/SfntDirectory.h"

#include <QByteArray>

#include <cstdint>

// Keeps one record of each tag, the last, which is the one the known tags
// are indexed by and the table that was read; the others would only carry a
// stale copy into a saved font.
void DropRepeatedTables(SfntDirectory& directory);

// Builds a new single font from `base`, whose own directory (the offset
// table at `directoryOffset`: 0, or a face's offset inside a collection) says
// where its tables are: room for the offset table and directory at offset 0,
// then every table of `target` (records with the lengths the tables will
// have) in the order of their old offsets, each on a 4-byte boundary and
// zero-padded. A table starts out with its bytes in `base` (cut to its new
// length), so writers that rewrite part of it leave the rest as it was; a
// table `base` lacks starts out as zeros. The base's directory is read here,
// never taken from the caller, so a length the document has already changed
// cannot make the copy read past the table or the file. The table tagged
// `lastTag` is placed last and the image ends where it starts: its writer
// appends it. Sets the offsets and the binary-search fields of `target`,
// whose tags named twice keep their last record (DropRepeatedTables).
// Throws ByteReadError when a table lies outside `base` and
// std::length_error beyond 32-bit offsets.
QByteArray RelayoutSfntImage(const QByteArray& base, uint64_t directoryOffset, SfntDirectory& target,
                             uint32_t lastTag);

// searchRange, entrySelector and rangeShift for the directory's table count.
void SetDirectorySearchFields(SfntDirectory& directory);
