#pragma once
// What part of the selection box lies under the cursor: the codes double as
// the cursor ids the view shows for them. The cursor is in logical pixels
// (font units times the zoom, y up); sizes are 96-dpi pixels scaled by the
// view's resolution.

#include "geometry/ViewScale.h"
#include "model/CharData.h"

#include <QPoint>

namespace HandleCode {
inline constexpr int None = 333;
inline constexpr int Point = 303;
inline constexpr int Move = 152;
inline constexpr int ScaleHorizontal = 334;
inline constexpr int ScaleVertical = 335;
inline constexpr int ScaleCornerRising = 336;  // top-left and bottom-right
inline constexpr int ScaleCornerFalling = 337; // bottom-left and top-right
inline constexpr int Rotate = 157;
inline constexpr int SkewHorizontal = 156;
inline constexpr int SkewVertical = 158;
inline constexpr int Centre = 144;
inline constexpr int Hand = 151;
} // namespace HandleCode

inline bool IsScaleHandle(int code)
{
    return code >= HandleCode::ScaleHorizontal && code <= HandleCode::ScaleCornerFalling;
}

// The handle types clockwise from the top-left corner: 1 top-left, 2 top
// middle, 3 top-right, 4 right middle, 5 bottom-right, 6 bottom middle,
// 7 bottom-left, 8 left middle.
struct HandleHit {
    int code = HandleCode::None;
    int type = 0;
};

struct HandleHitOptions {
    // The rotate/skew box's marks are live (tool 23).
    bool box = false;
    // The whole selection rectangle moves; otherwise only selected segments
    // and points do.
    bool internalClickMoves = true;
    int handleDistance = 10;
    int handleRadius = 4;
    int iconSize = 32;
    int pointMark = 3;
};

HandleHit HitTestSelectionHandle(const CCharData& glyph, QPoint cursor, const ViewScale& view,
                                 const HandleHitOptions& options);
