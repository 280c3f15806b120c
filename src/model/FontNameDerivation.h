#pragma once
// The names that follow the full names. A user edits the full name of a
// language; when it differs from the copy taken when the names were last
// synchronised, the family, unique identifier and trademark of that language
// (and, in English, the PostScript name) take it over, and so does the
// preferred family when the font has one in that language. Otherwise they
// keep their values.

#include "formats/FontNames.h"
#include "formats/NameTable.h"

// The languages a font gives its typographic (preferred) family in. Where it
// gives none in Japanese, the Japanese field shows the English one in its
// place; that stand-in is no Japanese family, and following the Japanese full
// name it would make one without its subfamily.
struct TypoFamilyLanguages {
    bool japanese = true;
    bool english = true;

    bool operator==(const TypoFamilyLanguages&) const = default;
};

// A readable, non-blank name ID 16 record of the language (Windows or
// Macintosh) gives it.
TypoFamilyLanguages TypoFamilyLanguagesOf(const NameTable& table);

FontNameStrings DeriveFontNames(const FontNameStrings& edited, const NameStringPair& syncedFullName,
                                const TypoFamilyLanguages& typoFamilyGiven = {});
