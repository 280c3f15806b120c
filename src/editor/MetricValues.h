#pragma once
// The glyph's metrics as a metric-line drag sees them, and the rules that tie
// the vertical ones together (editor/MetricDrag.h moves them).

// The glyph's metrics a drag reads and writes; palt and vpal values only
// count while their entry exists.
struct MetricValues {
    int advanceWidth = 0;
    int vertOrigin = 0;
    int advanceHeight = 0;
    bool hasPalt = false;
    int paltPlacement = 0, paltAdvance = 0;
    bool hasVpal = false;
    int vpalPlacement = 0, vpalAdvance = 0;

    bool operator==(const MetricValues&) const = default;
};

// How the vertical lines of this glyph are tied together.
struct MetricDragRules {
    int unitsPerEm = 1000;
    // The font has fixed vertical advances (not an identity-ordered font) and
    // the glyph is not vertically proportional: the em box follows the
    // advance-height line, which moves the vertical origin.
    bool emBoxFollowsHeight = false;
    // A vertically proportional glyph of such a font: moving the vertical
    // origin keeps the bottom of its advance where it was.
    bool heightFollowsOrigin = false;
};
