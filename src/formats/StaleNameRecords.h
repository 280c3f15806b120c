#pragma once
// The records a changed name leaves behind. The editor rebuilds the records
// of the platforms and languages it writes, but a font may name itself in
// others too: a Korean or Chinese family, a Unicode-platform full name, a
// WWS family that repeats the family. After an edit those would still hold
// the old name, and every program that lists a font under all its names
// (fontconfig among them) would list a renamed font under its old name as
// well. Such a record is dropped rather than given the new name: there is no
// translation of the new name to put there, and readers fall back to the
// records the editor writes.
//
// A record of a name whose value changed is stale when it holds the old
// value. When the family itself changed, the records of the changed names
// that name the font (family, typographic and WWS family, full names, unique
// identifier) are stale whatever they hold: a translation of the old family
// names the old font. A record that holds a present value of its name is
// never stale, and the records of names left alone stay.

#include "formats/FontNames.h"
#include "formats/NameTable.h"

#include <QStringList>

#include <cstdint>
#include <map>

class StaleNameRecords {
public:
    // `now` the names as they will be saved, `asRead` as the file held them.
    // Latin and symbol fonts take their Japanese names from the English ones
    // whenever their names are edited, so only their English names count.
    StaleNameRecords(const FontNameStrings& now, const FontNameStrings& asRead, int fontKind);

    // Whether the record, one the editor does not write, is stale. Its name
    // ID is one the editor edits, or a WWS family or subfamily, a Macintosh
    // full name or a CID font name that follows one.
    bool Holds(const sfnt_NameRecord& record) const;

private:
    struct Values {
        QStringList present;
        QStringList old;
    };
    // The values of each name ID whose values changed.
    std::map<uint16_t, Values> m_changed;
    bool m_familyChanged = false;
};
