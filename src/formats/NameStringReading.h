#pragma once
// The name strings a font's records give: one Japanese and one English
// string for a name ID, each from the record its rules find first. The font
// information, the collection face list and the automation objects all read
// names through here, so a face is listed as the document then shows it.

#include "formats/FontNames.h"
#include "formats/NameTable.h"

#include <cstdint>

// Japanese: the Windows Japanese record, else the Macintosh Japanese one,
// else one of the Unicode platform in Japanese (NameRecordLanguage: by its
// tag or its text). English: every English record comes before another
// language's: the Windows United States English record, else the
// Macintosh English one, else a Windows record of another English language
// ID (0x0809, 0x0C09...), else one of the Unicode platform in English, each
// only where its text is English; else the Windows United States English
// record whatever its text, the Macintosh English one, another Windows
// English one; else a Macintosh record of any language, else a Windows one
// of any language. Of several records a rule finds, one in the
// encoding a save writes comes before one in another encoding, and the later
// in table order before the earlier; a record whose bytes its own encoding
// cannot read gives no name at all (a save would otherwise write what was
// never read). With `copyEnglish` an empty Japanese string takes the English
// one.
NameStringPair ReadNameStringPair(const NameTable& table, uint16_t nameID, bool copyEnglish);

// The English name the records a save writes give (a record becomes English
// only when its text is): the Windows United States English record, else
// the Macintosh English one, by the same rules, else, where no Macintosh or
// Windows record of any language gives the name, one of the Unicode
// platform in English. Empty where the font gives the name in another
// language or in another English record alone (the English field then
// shows that record's text, which a save writes into those records only
// once the user types it).
QString ReadEnglishNameString(const NameTable& table, uint16_t nameID);
