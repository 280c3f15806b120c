#pragma once
// The names the collection face dialog lists: one per face of a font
// collection, taken from each face's name table.

#include "model/ByteReader.h"

#include <QString>
#include <QStringList>

#include <optional>

class CKivrelDoc;
struct NameTable;

// The face's full name: the first Windows Japanese full name, else the first
// Macintosh Japanese, else any Windows, else any Macintosh one; "????" when
// there is none. It passes through Shift-JIS and is cut to 511 bytes there.
QString CollectionFaceDisplayName(const NameTable& names);

// Reads the directory and name table of every face of the document's
// collection (its header read) and returns their names in face order;
// nullopt when a face's tables end beyond the file. Leaves the document's
// face index at the number of faces read.
std::optional<QStringList> ReadCollectionFaceNames(CKivrelDoc& doc, const ByteReader& file);
