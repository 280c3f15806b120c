#pragma once
// The characters of a preview frame as the property dialogs show and take
// them: code points with their variation selectors, and glyphs without a code
// as glyph-number references "##1234;". The text of a list keeps its line
// feeds and carriage returns as line ends.

#include "sysfonts/GlyphPreviewWaku.h"

#include <QString>

#include <optional>
#include <vector>

// The text of one entry: its code (or the glyph-number reference) and its selector.
QString PreviewCharEditText(const GlyphPreviewChar& ch);
QString PreviewCharsEditText(const std::vector<GlyphPreviewChar>& chars);

// One character with an optional selector, or a glyph-number reference;
// nothing when the text holds more than that.
std::optional<GlyphPreviewChar> ParsePreviewChar(const QString& text);
// Every character of the text, selectors attached, line ends included as
// entries; stray selectors are dropped. Never fails.
std::vector<GlyphPreviewChar> ParsePreviewChars(const QString& text);
