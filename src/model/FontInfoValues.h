#pragma once
// What the font-information sheet is given and hands back: the font's
// vertical metrics, weight class and names. The document compares the
// returned values with those it gave to decide what changed.

#include "formats/FontNames.h"
#include "model/FontNameDerivation.h"

#include <QString>

#include <cstdint>

struct FontInfoValues {
    // Read-only facts the sheet shows or acts on.
    int fontKind = 0;
    bool editable = true;
    bool installedFont = false;
    bool systemFolder = false;
    bool singleCharFont = false;
    int unitsPerEm = 1000;

    // The metrics page's ascent and descent, and the same two values as the
    // sheet shows them beside usWinAscent and usWinDescent.
    int ascent = 0;
    int descent = 0;
    int winShownAscent = 0;
    int winShownDescent = 0;
    int lineGap = 0;
    int usWinAscent = 0;
    int usWinDescent = 0;
    int weightClass = 400;

    // The 21 name strings the sheet edits (the licence description and the
    // installed face name are not among them).
    FontNameStrings names;
    // The full names as they were when the other names last followed them;
    // a full name that differs from its copy renames the names that follow it.
    NameStringPair syncedFullName;
    // The languages the font gives a typographic family in: only those
    // follow a full name typed anew.
    TypoFamilyLanguages typoFamilyGiven;

    bool operator==(const FontInfoValues&) const = default;
};
