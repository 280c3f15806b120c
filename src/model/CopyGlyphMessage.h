#pragma once
// The glyph a running copy tells the copies that follow it, and the glyph a
// copy shows for what it is told: both sides read the message here.
//
// A glyph shown by a code goes as that code and code kind. A glyph shown by
// itself (code kind 4) goes as the character this font gives it (0 for
// none) beside a number for the glyph in wParam's low 16 bits. That number
// is the glyph's CID where the font's CIDs mean the same glyph in every font
// of its collection (a CID-keyed font whose ordering is not Identity); then
// lParam bit 28 says so and wParam's high 16 bits fingerprint the
// collection (CRC-16 of "Registry-Ordering"). Anywhere else it is the
// glyph number, as copies always sent it. A copy of the build before reads
// the number as a glyph number where its own character for that glyph is
// the message's, else goes by the character: in a font numbered by CID, as
// the fonts this program makes are, that is the glyph of the CID.
//
// A copy told a CID shows its glyph of that CID where its font is of the
// same collection, else the character; a glyph without a character and
// without that CID here is not shown, rather than another glyph of that
// number.

#include "model/GlyphShowRequest.h"

#include <cstdint>
#include <optional>

class CKivrelDoc;

struct CopyGlyphMessage {
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

// The code by which the font knows a glyph: its Type 1 code, else its
// preferred Unicode, else the Unicode of its variation sequence; 0 for none.
uint32_t CodeOfGlyphForCopies(const CKivrelDoc& doc, uint16_t glyph);

// The message to the copies for a glyph shown by a code of a kind (4: by
// the glyph itself), in a new window or not, as its vertical form or not.
CopyGlyphMessage GlyphMessageForCopies(const CKivrelDoc& doc, uint16_t glyph, uint32_t code, int codeKind,
                                       bool newWindow, bool vertical);

// What a copy's message asks this font to show; nothing when the font has
// no glyph the message can name.
std::optional<GlyphShowRequest> GlyphRequestFromCopy(const CKivrelDoc& doc, uint32_t wParam, uint32_t lParam);
