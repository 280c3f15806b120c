#pragma once
// The texts that name a glyph: the glyph window's caption, the fields of its
// code bar and the items of its recently-shown menu. All come from one set of
// codes per glyph, worked out the same way for each.

#include <QString>

#include <cstdint>

class CKivrelDoc;

struct GlyphCodes {
    // The Unicode value (0 = none) and, for a glyph reached only through a
    // variation sequence, its selector.
    uint32_t unicode = 0;
    uint32_t selector = 0;
    uint32_t shiftJis = 0;
    uint32_t jis = 0;
};

GlyphCodes GetGlyphCodes(const CKivrelDoc& doc, int glyph);

struct GlyphCaptionTexts {
    QString caption;
    QString character; // the code bar's sample
    QString shiftJis;
    QString jis;
    QString unicode;
    QString glyphIndex;
};

GlyphCaptionTexts MakeGlyphCaption(const CKivrelDoc& doc, int glyph);

// One item of the recently-shown menu; the character leads only when the
// edited font is not installed (the menu could not show it otherwise).
QString MakeHistoryItemText(const CKivrelDoc& doc, int glyph, bool fontInstalled);
