#pragma once
// The font's names as the document shows and edits them, derived from the
// name records: a Japanese and an English string for most name IDs, one
// string for the rest.

#include <QString>

struct NameStringPair {
    QString japanese;
    QString english;

    bool operator==(const NameStringPair&) const = default;
};

struct FontNameStrings {
    NameStringPair copyright;    // name ID 0
    NameStringPair family;       // 1
    QString subfamily;           // 2, ASCII only
    NameStringPair uniqueId;     // 3
    NameStringPair fullName;     // 4
    QString version;             // 5
    QString postScriptName;      // 6
    NameStringPair trademark;    // 7
    NameStringPair manufacturer; // 8, no English copy
    NameStringPair designer;     // 9, no English copy
    QString licenseDescription;  // 13
    NameStringPair typoFamily;   // 16
    NameStringPair typoSubfamily; // 17
    // The face name under which the file is installed.
    QString installedFaceName;

    bool operator==(const FontNameStrings&) const = default;
};
