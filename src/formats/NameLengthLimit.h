#pragma once
// The length a save lets a name reach. The name fields cut what a user types
// to their own limits; a name longer than kMaxNameStringLength that no field
// let through is refused by the save, but a name the file itself held is
// written as read, however long.

#include "formats/FontNames.h"
#include "formats/NameRecordsBuild.h"

#include <QString>

#include <optional>

// The first name string a save writes that is longer than
// kMaxNameStringLength and is not as `asRead` gives it (every one without
// `asRead`), with the words the font information labels it by
// ("著作権[英語用]"); nullopt when there is none. The licence description is
// not written from the names (its records are the font's own), so never
// checked.
struct OverlongName {
    QString label;
    QString text;
};
std::optional<OverlongName> FindOverlongNameString(const FontNameStrings& names, const FontNameStrings* asRead);
