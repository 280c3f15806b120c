#include "model/GlyphTool.h"

#include <array>

namespace {

struct ToolCommand {
    uint8_t tool;
    unsigned commandId;
};

constexpr std::array<ToolCommand, 21> kToolCommands{{
    {GlyphTool::Select, 32772},        {GlyphTool::Rectangle, 32807},   {GlyphTool::Ellipse, 32808},
    {GlyphTool::Line, 32805},          {GlyphTool::Polygon, 32806},     {GlyphTool::AlignVertical, 32790},
    {GlyphTool::AlignHorizontal, 32789}, {GlyphTool::Pencil, 32809},    {GlyphTool::ThickPencil, 33078},
    {GlyphTool::InsertPoint, 32850},   {GlyphTool::GuideLine, 32811},   {GlyphTool::Ruler, 33076},
    {GlyphTool::Eraser, 32810},        {GlyphTool::Zoom, 32793},        {GlyphTool::Scroll, 32804},
    {GlyphTool::Lasso, 32803},         {GlyphTool::Pen, 32821},         {GlyphTool::CutOut, 33079},
    {GlyphTool::Knife, 32792},         {GlyphTool::Glue, 32791},        {GlyphTool::RotateSkewBox, 33176},
}};

// Variant commands run through the plain shapes first, then the
// counter-clockwise ones; the value is the variant's bit pattern.
constexpr std::array<uint8_t, 8> kVariantOfCommandOffset{0, 2, 4, 6, 1, 3, 5, 7};

} // namespace

std::optional<unsigned> ToolCommandId(uint8_t tool)
{
    for (const ToolCommand& entry : kToolCommands) {
        if (entry.tool == tool)
            return entry.commandId;
    }
    return std::nullopt;
}

std::optional<uint8_t> ToolOfCommand(unsigned commandId)
{
    for (const ToolCommand& entry : kToolCommands) {
        if (entry.commandId == commandId)
            return entry.tool;
    }
    return std::nullopt;
}

std::optional<uint8_t> ShapeVariantOfCommand(unsigned commandId)
{
    for (const unsigned first : {FirstRectangleVariantCommand, FirstEllipseVariantCommand}) {
        if (commandId >= first && commandId < first + kVariantOfCommandOffset.size())
            return kVariantOfCommandOffset[commandId - first];
    }
    return std::nullopt;
}
