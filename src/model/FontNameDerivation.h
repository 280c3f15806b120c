#pragma once
// The names that follow the full names. A user edits the full name of a
// language; when it differs from the copy taken when the names were last
// synchronised, the family, unique identifier and trademark of that language
// (and, in English, the PostScript name) take it over, and so does the
// preferred family when the font has one. Otherwise they keep their values.

#include "formats/FontNames.h"

FontNameStrings DeriveFontNames(const FontNameStrings& edited, const NameStringPair& syncedFullName);
