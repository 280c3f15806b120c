#pragma once
// The names the collection face dialog lists: one per face of a font
// collection, taken from each face's name table.

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct NameTable;

// The face's full name as the font information then shows it
// (NameStringReading.h): the Japanese full name, else the English one;
// "????" when there is none. Cut to 255 UTF-16 units, a pair kept whole.
QString CollectionFaceDisplayName(const NameTable& names);

// Reads the directory and name table of every face of the collection (its
// header read) and returns their names in face order; nullopt when a face's
// tables end beyond the file.
std::optional<QStringList> ReadCollectionFaceNames(const SfntCollection& collection, const ByteReader& file);

// The same reading with every full name of each face: its listed name first,
// then the text of each full-name record its own encoding reads (the
// installed font list may know a face by any of them).
std::optional<std::vector<QStringList>> ReadCollectionFaceFullNames(const SfntCollection& collection,
                                                                    const ByteReader& file);
