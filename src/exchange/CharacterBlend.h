#pragma once
// The one-character blend: the glyph a typed text names in two fonts,
// blended at a rate, as an outline of selected points ready for the
// clipboard. Every refusal shows its message and gives nothing.

#include "geometry/GlyphPoint.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CKivrelDoc;

// The glyph id the text names in font 1: one character (a surrogate pair
// counts as one), or a CID in decimal, through font 1's charset, for two
// units starting with a digit (its leading digits) and for three or more
// digits. `glyphCount` bounds the ids. Nothing after the message.
std::optional<uint16_t> CharacterBlendGlyph(const CKivrelDoc& font1, const QString& text, uint32_t glyphCount);

struct CharacterBlendRequest {
    QString font1Path;
    QString font2Path;
    QString characters;
    double rate = 50;
    bool fixOrder = false;
};

struct CharacterBlendResult {
    std::vector<CGlyphPoint> points; // every point selected
    uint16_t ascent = 0;
    uint16_t descent = 0;
    uint16_t unitsPerEm = 0;
};

// Reads both fonts and blends the named glyph with font 2's glyph that means
// the same; nothing after the message.
std::optional<CharacterBlendResult> BlendCharacter(const CharacterBlendRequest& request);
