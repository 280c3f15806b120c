#pragma once
// Laying a font image out again before the tables are rewritten, so that a
// table that grows never runs into the next one, whatever order the source
// file had its tables in.

#include "formats/SfntDirectory.h"

#include <QByteArray>

#include <cstdint>

// Builds a new image from `base`, whose tables `source` describes: room for
// the offset table and directory, then every table of `target` (the same
// records with the lengths the tables will have) in the order of their old
// offsets, each on a 4-byte boundary and zero-padded. A table starts out with
// its old bytes (cut to its new length), so writers that rewrite part of it
// leave the rest as it was. The table tagged `lastTag` is placed last and
// the image ends where it starts: its writer appends it. Sets the offsets and
// the binary-search fields of `target`. Throws ByteReadError when a table
// lies outside `base` and std::length_error beyond 32-bit offsets.
QByteArray RelayoutSfntImage(const QByteArray& base, const SfntDirectory& source, SfntDirectory& target,
                             uint32_t lastTag);

// searchRange, entrySelector and rangeShift for the directory's table count.
void SetDirectorySearchFields(SfntDirectory& directory);
