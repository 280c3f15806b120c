#pragma once
// The two fonts an intermediate-weight blend reads: each file opened and read
// whole into a document of its own (no window), then the refusals both the
// one-character blend and the whole-font job make, each with its message:
// a font without CFF outlines, and fonts of different em sizes.

#include "exchange/GlyphMeaning.h"
#include "formats/FontFileView.h"
#include "model/KivrelDoc.h"

#include <QString>

#include <memory>

struct MiddleFontSources {
    std::unique_ptr<CKivrelDoc> font1;
    std::unique_ptr<CKivrelDoc> font2;
    // Kept open for the glyph loads of the blend.
    FontFileView file1;
    FontFileView file2;
};

// Opens and reads both fonts and checks them; false after the message (the
// file-open error box, the reader's messages or the refusal).
bool OpenMiddleFontSources(const QString& font1Path, const QString& font2Path, MiddleFontSources& sources);

// Reads one font file into a new document kept apart from the windows; null
// after the message. `which` (1 or 2) names the font in the refusals of a
// file that holds no outlines this program reads.
std::unique_ptr<CKivrelDoc> ReadMiddleFontFile(FontFileView& file, const QString& path, int which);

// Font 2's glyph for a glyph of font 1. Two weights of one family keep one
// glyph order: where every glyph of both fonts has the same character (or
// none) under the same number, a glyph is font 2's glyph of its number,
// unencoded alternates too. Otherwise the glyph that means the same, by CID
// in one collection or by character (GlyphMeaning.h).
class CFontTwoGlyphs {
public:
    // The documents outlive the map.
    CFontTwoGlyphs(const CKivrelDoc& font1, const CKivrelDoc& font2);
    // kNoGlyph where font 2 has nothing that means the same.
    uint16_t Of(uint16_t glyph) const;

private:
    const CKivrelDoc& m_font2;
    bool m_sameOrder = false;
    CGlyphMeaningMap m_meaning;
};
