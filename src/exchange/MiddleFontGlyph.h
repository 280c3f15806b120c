#pragma once
// One glyph of the intermediate-weight font: the blended outline of font 1's
// and font 2's glyph into the output document, then font 1's metrics and
// pair data for it. A glyph whose outlines do not correspond, or one of
// whose charstrings cannot be decoded, keeps the output's own outline and
// gets a line in the log.

#include <QString>

#include <cstdint>

class CFontTwoGlyphs;
class CKivrelDoc;
class FontFileView;
class Utf16LogFile;

struct MiddleFontGlyphJob {
    double rate = 50;   // percent from font 1 towards font 2
    double scale = 1.0; // font 1's units to the output's
    bool fixOrder = false;
    CKivrelDoc* font1 = nullptr;
    CKivrelDoc* font2 = nullptr;
    CKivrelDoc* output = nullptr;
    FontFileView* file1 = nullptr;
    FontFileView* file2 = nullptr;
    Utf16LogFile* log = nullptr;
    // The output is a copy of font 1: a glyph left unblended stays as font 1
    // holds it.
    bool outputOnFont1 = false;
    // Font 1's glyphs to font 2's.
    const CFontTwoGlyphs* font2Glyphs = nullptr;
};

// Blends font 1's `glyph`, which is the output's glyph of the same number,
// with font 2's glyph for it (CFontTwoGlyphs). False only when the file of font 1 or 2 cannot be
// opened (the loader has told the user); a glyph beyond font 1 or the
// output, or one font 2 has nothing of, is passed over.
bool BlendGlyph(uint16_t glyph, const MiddleFontGlyphJob& job);

