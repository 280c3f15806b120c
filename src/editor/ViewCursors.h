#pragma once
// The editing view's cursors by their resource ids, the cursor of each
// drawing tool, and the nine transform-handle icons of the rotate/skew box.
// The images are SVGs beside the tool-bar images.

#include <QCursor>
#include <QIcon>

#include <array>
#include <cstdint>
#include <optional>

namespace ViewCursor {
inline constexpr int InsertPoint = 145;
inline constexpr int AlignHorizontal = 146;
inline constexpr int AlignVertical = 147;
inline constexpr int Cross = 148;
inline constexpr int Eraser = 149;
inline constexpr int Lasso = 150;
inline constexpr int Pencil = 153;
inline constexpr int Scroll = 154;
inline constexpr int Zoom = 155;
inline constexpr int Pen = 185;
inline constexpr int Knife = 299;
inline constexpr int Glue = 300;
inline constexpr int Select = 333;
} // namespace ViewCursor

// The cursor of a resource id; the arrow for an id without an image.
QCursor LoadViewCursor(int id);
// The cursor id of a tool; the select and rotate/skew tools show the hover
// cursor; nullopt for a tool without a cursor of its own.
std::optional<int> ToolCursorId(uint8_t tool, int hoverCursor);

// In the order: corners at (min x, max y), (max x, max y), (max x, min y),
// (min x, min y), the centre, then the middles of the max-x, min-y, min-x and
// max-y edges.
std::array<QIcon, 9> LoadTransformHandleIcons();
