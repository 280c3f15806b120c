#pragma once
// The values of the character-information sheet that reach the glyph: what
// the document filled in (and keeps, to apply only what changed since) and
// what the pages hand back on Apply or OK.

#include <QString>

struct CharInfoValues {
    // Horizontal page.
    int advance = 0;
    int leftSideBearing = 0;
    int palt = 0;
    int paltPlacement = 0;
    int paltAdvance = 0;
    // Vertical page.
    int topLine = 0;
    int bottomLine = 0;
    int vpal = 0;
    int vpalPlacement = 0;
    int vpalAdvance = 0;
    // The two "set by side bearings" switches, kept in the settings.
    int setWidthBySideBearing = 0;
    int setHeightBySideBearing = 0;

    bool operator==(const CharInfoValues&) const = default;
};

// What the document filled in for the pages beyond the applied values.
struct CharInfoFill {
    CharInfoValues values;
    int rightSideBearing = 0;
    bool fixedWidth = false;
    bool paltAllowed = false;
    int emHeight = 1000;
    int yMax = 0;
    int yMin = 0;
    bool verticalReadOnly = false;
    bool freeHeight = false;
    bool topLineLock = false;
    bool vpalAllowed = false;
    bool startOnVertical = false;
    bool hasVerticalPage = true;
    // The glyph's charstring could not be decoded: it shows empty, but its
    // outline is the file's, which cannot be moved. The left side bearing
    // and yMax are the edges the file's metrics give; the right and bottom
    // side bearings are not known.
    bool outlineUnknown = false;
};

// The outcome of applying: whether the glyph changed, and when the values
// were refused the message that says why (nothing changed then).
struct CharInfoApplyResult {
    bool changed = false;
    // Its proportional metrics (palt or vpal) changed.
    bool proportionalChanged = false;
    QString refusal;
};
