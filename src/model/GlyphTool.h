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

// ---- Choosing a tool: the state machine over a glyph's edit state ----

class CCharData;

// What the window around the glyph must do after a tool command changed the
// glyph's edit state.
struct ToolChoiceEffects {
    bool repaint = false;
    // Clear the point selection and the lasso cut, then repaint.
    bool clearSelection = false;
    // Empty only the lasso cut's piece (the selection stays), then repaint.
    bool clearCutPiece = false;
    bool updateCursor = false;
    // The scroll tool was chosen for good: the key-held scroll ends.
    bool endTemporaryScroll = false;
    bool showThickPencilWindow = false;
};

// What the choice depends on besides the glyph.
struct ToolChoiceContext {
    bool templateFontShown = false;
    // The document shows coordinate values while the ruler measures.
    bool drawCoordinateValue = false;
};

// Applies a tool command (a main tool command or a rectangle or ellipse
// variant) to the glyph's edit state; nullopt for a command that is not one
// of the frame's tool commands (the alignment, knife, glue and rotate-box
// tools are the document's).
std::optional<ToolChoiceEffects> ChooseTool(CCharData& glyph, unsigned commandId, const ToolChoiceContext& context);
// The temporary scroll tool while a key is held: nothing when the tool is
// already the scroll tool.
std::optional<ToolChoiceEffects> EnterTemporaryScroll(CCharData& glyph, const ToolChoiceContext& context);
// The zoom tool, chosen by the zoom-in command without Shift.
void ChooseZoomTool(CCharData& glyph);
// Back to the remembered tool after the zoom tool; true when it was the zoom tool.
bool LeaveZoomTool(CCharData& glyph);

// The menu state of a main tool command for the glyph: checked while it is
// the tool; the shapes, thick pencil and cut-out selection only while no
// contour is being drawn.
struct ToolCommandState {
    bool enabled = true;
    bool checked = false;
};
std::optional<ToolCommandState> ToolCommandUI(const CCharData& glyph, unsigned commandId);
