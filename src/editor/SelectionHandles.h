#pragma once
// What part of the selection box lies under the cursor, by the codes the
// mouse controller acts on: they double as the cursor ids the view shows. The
// cursor is in logical pixels (font units times the zoom, y up).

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

// The code under the cursor and, over a size, rotate or skew handle, its
// type clockwise from the top-left corner: 1 top-left, 2 top middle,
// 3 top-right, 4 right middle, 5 bottom-right, 6 bottom middle,
// 7 bottom-left, 8 left middle.
struct HandleHit {
    int code = HandleCode::None;
    int type = 0;
};

// `box`: the rotate/skew box's marks are live (tool 23); `internalClickMoves`
// ("bEnableInternalClickSelRect"): the whole selection rectangle moves,
// otherwise only selected segments and points do.
HandleHit HitTestSelectionHandle(const CCharData& glyph, QPoint cursor, const ViewScale& view, bool box,
                                 bool internalClickMoves);
