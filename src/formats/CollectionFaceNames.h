#pragma once
// The names the collection face dialog lists: one per face of a font
// collection, taken from each face's name table.

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"

#include <QString>
#include <QStringList>

#include <optional>

struct NameTable;

// The face's full name: the first Windows Japanese full name, else the first
// Macintosh Japanese, else any Windows, else any Macintosh one; "????" when
// there is none. It passes through Shift-JIS and is cut to 511 bytes there.
QString CollectionFaceDisplayName(const NameTable& names);

// Reads the directory and name table of every face of the collection (its
// header read) and returns their names in face order; nullopt when a face's
// tables end beyond the file.
std::optional<QStringList> ReadCollectionFaceNames(const SfntCollection& collection, const ByteReader& file);
