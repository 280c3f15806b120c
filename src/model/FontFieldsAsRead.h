#pragma once
// The values of the fields a user edits (names, weight, subfamily) as the
// font file held them when it was read or last saved. A save writes what is
// derived from a field only when the user changed that field: the font's
// own name records, CFF strings and OS/2 style fields may say more than the
// editor's rules would derive (a Macintosh full name with the style, a CFF
// Notice with a trademark line, the maker's panose weight), and they stay.

#include "formats/FontNames.h"

#include <cstdint>

struct FontFieldsAsRead {
    FontNameStrings names;
    uint16_t weightClass = 0;
};
