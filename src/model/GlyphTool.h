#pragma once
// The drawing tools of the glyph editing view, as stored in a glyph record's
// tool and previous-tool fields, and the commands that choose them.

#include <cstdint>
#include <optional>

namespace GlyphTool {
inline constexpr uint8_t Select = 0;
inline constexpr uint8_t Rectangle = 3;
inline constexpr uint8_t Ellipse = 4;
inline constexpr uint8_t Line = 5;
inline constexpr uint8_t Polygon = 6;
inline constexpr uint8_t AlignVertical = 7;
inline constexpr uint8_t AlignHorizontal = 8;
inline constexpr uint8_t Pencil = 9;
inline constexpr uint8_t ThickPencil = 10;
inline constexpr uint8_t InsertPoint = 11;
// Temporary tools: choosing one remembers the previous tool to return to.
inline constexpr uint8_t GuideLine = 13;
inline constexpr uint8_t Ruler = 14;
inline constexpr uint8_t Eraser = 15;
inline constexpr uint8_t Zoom = 16;
inline constexpr uint8_t Scroll = 17;
inline constexpr uint8_t Lasso = 18;
inline constexpr uint8_t Pen = 19;
inline constexpr uint8_t CutOut = 20;
inline constexpr uint8_t Knife = 21;
inline constexpr uint8_t Glue = 22;
inline constexpr uint8_t RotateSkewBox = 23;
} // namespace GlyphTool

// Bits of the rectangle and ellipse variants.
namespace ShapeVariant {
inline constexpr uint8_t CounterClockwise = 0x01;
inline constexpr uint8_t EqualSides = 0x02;
inline constexpr uint8_t FromCentre = 0x04;
} // namespace ShapeVariant

// The command that chooses a tool; nullopt for the unused codes 1, 2, 12 and
// anything above 23.
std::optional<unsigned> ToolCommandId(uint8_t tool);
// The tool a command chooses (the main commands only, not the variants).
std::optional<uint8_t> ToolOfCommand(unsigned commandId);

// The variant commands of the rectangle (32832-32839) and ellipse
// (32840-32847) tools and the variant value each stores.
inline constexpr unsigned FirstRectangleVariantCommand = 32832;
inline constexpr unsigned FirstEllipseVariantCommand = 32840;
std::optional<uint8_t> ShapeVariantOfCommand(unsigned commandId);
