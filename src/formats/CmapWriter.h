#pragma once
// Writing the cmap table from the document's slots.

#include "formats/CmapTable.h"

#include <QByteArray>

// The table's bytes: the header, every encoding record, and each present
// subtable at its record's offset (gaps are zero). Lengths and counts are
// written as the caller set them; only the format-14 offsets are computed.
QByteArray WriteCmap(const CmapTable& cmap);
