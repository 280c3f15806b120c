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
// value. When the font is renamed (its family or typographic family
// replaced in every language the editor writes), a record of a name that
// names the font (family, typographic and WWS family, full names, unique
// identifier) and was itself so replaced is stale whatever it holds: a
// translation of the old name names the old font. Where the user changed one
// language alone (the Japanese family, say), or a full name followed a new
// PostScript name in a family left alone, the other languages' own words
// stay. A full name that only copies a PostScript name the user left alone
// (the name table's OK makes that copy) is no change. In a font of English
// names alone, the Japanese records are not the user's to rename: they go
// only where they hold an old value. A
// record that holds a present value of its name is never stale, nor one
// whose bytes do not read as text (it is kept as read), and the records of
// names left alone stay. The save names every record it drops as stale.

#include "formats/FontNames.h"
#include "formats/NameTable.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

class StaleNameRecords {
public:
    // `saved` the names as they will be saved, `asRead` as the file held them.
    // Latin and symbol fonts take their Japanese names from the English ones
    // whenever their names are edited, so only their English names count.
    // `langTags` are the table's, which name the language of a record of
    // the Unicode platform that has one.
    StaleNameRecords(const FontNameStrings& saved, const FontNameStrings& asRead, int fontKind,
                     std::vector<sfnt_LangTagRecord> langTags);

    // Whether the record is stale. Its name ID is one the editor edits, or
    // a WWS family or subfamily, a Macintosh full name or a CID font name
    // that follows one. Of the records the editor writes, one whose bytes a
    // save would keep (the name it would be made of is unchanged) is asked
    // too: a Macintosh family that held the family, where the editor writes
    // the typographic family, holds the old family after a rename.
    bool Holds(const sfnt_NameRecord& record) const;

private:
    struct Values {
        QStringList present;
        QStringList old;
        // No old value is among the present ones.
        bool renamed = false;
    };
    // The values of each name ID whose values changed.
    std::map<uint16_t, Values> m_changed;
    // The family or typographic family was renamed.
    bool m_fontRenamed = false;
    // Only the English names count (a Latin or symbol font).
    bool m_englishOnly = false;
    std::vector<sfnt_LangTagRecord> m_langTags;
};
