#pragma once
// The template font: an installed face drawn faintly behind the glyph being
// edited. The document keeps its description, the face chosen and that
// face's metrics in its own design units (all zero when the face is not
// installed or cannot be read).

#include <QString>

#include <cstdint>

struct TemplateFontMetrics {
    int emSize = 0;
    int ascent = 0;  // Windows ascent (hhea's without OS/2)
    int descent = 0; // Windows descent, positive
    int height = 0;  // ascent + descent
    int internalLeading = 0;
    int externalLeading = 0;
    int avgCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;

    bool operator==(const TemplateFontMetrics&) const = default;
};

struct TemplateFontDesc {
    QString faceName;
    uint8_t charSet = 128; // Shift-JIS
    TemplateFontMetrics metrics;
};

// The metrics of an installed face, read with FreeType; zero when none.
TemplateFontMetrics ReadTemplateFontMetrics(const QString& faceName);
