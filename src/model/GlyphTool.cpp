/*
 * Translates between tools and menu commands and applies a tool command to the glyph's edit state.
 * ChooseTool tries the shape variants first, then looks the command up in the table and branches
 * on the tool; it changes m_Edit itself and hands back the effects the caller must carry out.
 * Temporary tools save the tool before them in m_PrevTool, which LeaveZoomTool reads back.
 * ToolCommandUI changes nothing and derives the menu state from the current tool and outline.
 */
#include "model/GlyphTool.h"

#include "model/CharData.h"

#include <array>

namespace {

struct ToolCommand {
    uint8_t tool;
    unsigned commandId;
};

// Each tool and each command stands in one row only, so the two lookups are inverses. The size
// must match the rows: a spare element would be {0, 0} and make command 0 choose Select.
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

// Command 32845 lies past the rectangle range, is offset 5 in the ellipse range and gives 3,
// counter-clockwise with equal sides. The value does not tell which shape it belongs to.
std::optional<uint8_t> ShapeVariantOfCommand(unsigned commandId)
{
    for (const unsigned first : {FirstRectangleVariantCommand, FirstEllipseVariantCommand}) {
        if (commandId >= first && commandId < first + kVariantOfCommandOffset.size())
            return kVariantOfCommandOffset[commandId - first];
    }
    return std::nullopt;
}

// ---- Choosing a tool ----

namespace {

// Choosing the tool again marks the choice; choosing another switches to it.
void standardChoice(CCharData& glyph, uint8_t tool, ToolChoiceEffects& effects)
{
    // Effects stay as they are here, so choosing the same tool again asks for no cursor update.
    if (glyph.m_Edit->m_Tool == tool) {
        glyph.m_Edit.Write().m_bToolChosenAgain = 1;
        return;
    }
    glyph.m_Edit.Set(&CharEditState::m_bToolChosenAgain, 0);
    glyph.m_Edit.Write().m_Tool = tool;
    effects.updateCursor = true;
}

// The temporary tools remember the tool to return to, unless they replace
// another temporary tool.
void rememberTool(CCharData& glyph, std::initializer_list<uint8_t> keepFor)
{
    // From Pencil to Ruler to Zoom, the ruler stores 9 and the zoom finds Ruler in its list and
    // keeps that 9, so leaving the zoom returns to the pencil and not to the ruler.
    for (uint8_t tool : keepFor) {
        if (glyph.m_Edit->m_Tool == tool)
            return;
    }
    glyph.m_Edit.Write().m_PrevTool = glyph.m_Edit->m_Tool;
}

// A temporary tool: chosen again, or entered remembering the tool before.
void temporaryChoice(CCharData& glyph, uint8_t tool, std::initializer_list<uint8_t> keepFor,
                     ToolChoiceEffects& effects)
{
    if (glyph.m_Edit->m_Tool == tool) {
        glyph.m_Edit.Write().m_bToolChosenAgain = 1;
        return;
    }
    glyph.m_Edit.Set(&CharEditState::m_bToolChosenAgain, 0);
    // Must run before m_Tool is overwritten, or the new tool would be remembered as its own
    // predecessor.
    rememberTool(glyph, keepFor);
    glyph.m_Edit.Write().m_Tool = tool;
    effects.updateCursor = true;
}

// An empty glyph shows the template font only under some tools: leaving or
// entering them repaints.
bool emptyWithoutTemplate(const CCharData& glyph, const ToolChoiceContext& context)
{
    return !context.templateFontShown && glyph.m_Outline.empty();
}

// An empty outline counts as closed, and testing for it first keeps back() off an empty container.
bool lastContourClosed(const CCharData& glyph)
{
    return glyph.m_Outline.empty() || glyph.m_Outline.back().HasFlag(PointFlag::ContourEnd);
}

void chooseSelectOrLasso(CCharData& glyph, uint8_t tool, const ToolChoiceContext& context,
                         ToolChoiceEffects& effects)
{
    // The repaint depends on the tool being left, so it is read before m_Tool changes.
    const uint8_t was = glyph.m_Edit->m_Tool;
    // The 0 is Select: an empty glyph repaints when Select is entered or left, but not when going
    // from Pencil to Lasso.
    const bool emptyRepaint = emptyWithoutTemplate(glyph, context) && (tool == GlyphTool::Select || was == 0);
    effects.repaint = (was == GlyphTool::Ruler && context.drawCoordinateValue) || was == GlyphTool::RotateSkewBox
        || emptyRepaint;
    if (tool == GlyphTool::Lasso)
        glyph.m_Edit.Set(&CharEditState::m_bToolChosenAgain, 0);
    glyph.m_Edit.Write().m_Tool = tool;
    effects.updateCursor = true;
}

// The main command puts the shape back to its plain counter-clockwise variant, even when the tool
// is already chosen, so a variant picked earlier from the menu is dropped.
void chooseShape(CCharData& glyph, uint8_t tool, ToolChoiceEffects& effects)
{
    standardChoice(glyph, tool, effects);
    CharEditState& edit = glyph.m_Edit.Write();
    edit.m_bVariantFromMenu = 0;
    (tool == GlyphTool::Rectangle ? edit.m_RectVariant : edit.m_EllipseVariant) = ShapeVariant::CounterClockwise;
    effects.clearSelection = true;
}

// Stores the variant and leaves m_Tool alone. The command is needed besides the variant because
// 32833 and 32841 both give 2, and only the command tells rectangle from ellipse.
void chooseVariant(CCharData& glyph, unsigned commandId, uint8_t variant, ToolChoiceEffects& effects)
{
    CharEditState& edit = glyph.m_Edit.Write();
    edit.m_bVariantFromMenu = 1;
    (commandId < FirstEllipseVariantCommand ? edit.m_RectVariant : edit.m_EllipseVariant) = variant;
    edit.m_bToolChosenAgain = 0;
    effects.clearSelection = true;
}

} // namespace

std::optional<ToolChoiceEffects> ChooseTool(CCharData& glyph, unsigned commandId, const ToolChoiceContext& context)
{
    ToolChoiceEffects effects;
    // Variants come first because the tool table lacks them: ToolOfCommand would give nullopt and
    // end the choice.
    if (const std::optional<uint8_t> variant = ShapeVariantOfCommand(commandId)) {
        chooseVariant(glyph, commandId, *variant, effects);
        return effects;
    }
    const std::optional<uint8_t> tool = ToolOfCommand(commandId);
    if (!tool)
        return std::nullopt;
    switch (*tool) {
    case GlyphTool::Select:
    case GlyphTool::Lasso:
        chooseSelectOrLasso(glyph, *tool, context, effects);
        break;
    case GlyphTool::CutOut:
        // The selection is cleared on entering the tool only; choosing it again keeps the
        // selection.
        if (glyph.m_Edit->m_Tool != GlyphTool::CutOut) {
            glyph.m_Edit.Set(&CharEditState::m_bToolChosenAgain, 0);
            effects.clearSelection = true;
        }
        glyph.m_Edit.Write().m_Tool = GlyphTool::CutOut;
        effects.updateCursor = true;
        break;
    case GlyphTool::Scroll:
        // Worked out before temporaryChoice, which overwrites the tool tested here.
        effects.repaint = emptyWithoutTemplate(glyph, context) && glyph.m_Edit->m_Tool == GlyphTool::Select;
        temporaryChoice(glyph, GlyphTool::Scroll, {GlyphTool::GuideLine, GlyphTool::Ruler, GlyphTool::Zoom}, effects);
        // Set even when Scroll is already the tool, as it is during a key-held scroll, so the
        // command turns that scroll into a lasting choice.
        effects.endTemporaryScroll = true;
        break;
    case GlyphTool::Pen:
        standardChoice(glyph, GlyphTool::Pen, effects);
        effects.clearCutPiece = true;
        break;
    case GlyphTool::Line:
    case GlyphTool::Polygon:
    case GlyphTool::Pencil:
    case GlyphTool::InsertPoint:
    case GlyphTool::Eraser:
        standardChoice(glyph, *tool, effects);
        effects.clearSelection = true;
        break;
    case GlyphTool::Rectangle:
    case GlyphTool::Ellipse:
        chooseShape(glyph, *tool, effects);
        break;
    case GlyphTool::ThickPencil:
        // Compares with the old tool, so it must precede the next write; after it the mark would
        // always be 1.
        glyph.m_Edit.Write().m_bToolChosenAgain = glyph.m_Edit->m_Tool == GlyphTool::ThickPencil ? 1 : 0;
        glyph.m_Edit.Write().m_Tool = GlyphTool::ThickPencil;
        effects.updateCursor = effects.clearSelection = effects.showThickPencilWindow = true;
        break;
    case GlyphTool::GuideLine:
        // The list leaves out the tool itself, since temporaryChoice returns before remembering
        // when it is chosen again.
        temporaryChoice(glyph, GlyphTool::GuideLine, {GlyphTool::Ruler, GlyphTool::Zoom, GlyphTool::Scroll}, effects);
        effects.clearSelection = true;
        break;
    case GlyphTool::Ruler:
        temporaryChoice(glyph, GlyphTool::Ruler, {GlyphTool::GuideLine, GlyphTool::Zoom, GlyphTool::Scroll}, effects);
        effects.clearSelection = true;
        break;
    // Reached by table tools without a case, such as Zoom, which goes through ChooseZoomTool; the
    // glyph is still unchanged at this point.
    default:
        return std::nullopt;
    }
    return effects;
}

// Unlike temporaryChoice, this leaves m_bToolChosenAgain as it was.
std::optional<ToolChoiceEffects> EnterTemporaryScroll(CCharData& glyph, const ToolChoiceContext& context)
{
    if (glyph.m_Edit->m_Tool == GlyphTool::Scroll)
        return std::nullopt;
    ToolChoiceEffects effects;
    effects.repaint = emptyWithoutTemplate(glyph, context) && glyph.m_Edit->m_Tool == GlyphTool::Select;
    rememberTool(glyph, {GlyphTool::GuideLine, GlyphTool::Ruler, GlyphTool::Zoom});
    glyph.m_Edit.Write().m_Tool = GlyphTool::Scroll;
    effects.updateCursor = true;
    return effects;
}

void ChooseZoomTool(CCharData& glyph)
{
    // Zoom is in its own list because nothing returns early here: zooming twice would otherwise
    // remember Zoom, and LeaveZoomTool would never get out of it.
    rememberTool(glyph, {GlyphTool::GuideLine, GlyphTool::Ruler, GlyphTool::Zoom, GlyphTool::Scroll});
    glyph.m_Edit.Write().m_Tool = GlyphTool::Zoom;
}

// A further call returns false and changes nothing, because the remembered tool is not Zoom.
bool LeaveZoomTool(CCharData& glyph)
{
    if (glyph.m_Edit->m_Tool != GlyphTool::Zoom)
        return false;
    glyph.m_Edit.Write().m_Tool = glyph.m_Edit->m_PrevTool;
    return true;
}

// Variant commands give nullopt, as they are not in the tool table.
std::optional<ToolCommandState> ToolCommandUI(const CCharData& glyph, unsigned commandId)
{
    const std::optional<uint8_t> tool = ToolOfCommand(commandId);
    if (!tool)
        return std::nullopt;
    ToolCommandState state{true, glyph.m_Edit->m_Tool == *tool};
    switch (*tool) {
    case GlyphTool::Rectangle:
    case GlyphTool::Ellipse:
    case GlyphTool::ThickPencil:
    case GlyphTool::CutOut:
        state.enabled = lastContourClosed(glyph);
        break;
    case GlyphTool::InsertPoint:
        // The outline is tested separately because lastContourClosed is true for an empty one.
        state.enabled = !glyph.m_Outline.empty() && lastContourClosed(glyph);
        break;
    case GlyphTool::Eraser:
        // Needs points but no closed contour, so it stays enabled while a contour is being drawn.
        state.enabled = !glyph.m_Outline.empty();
        break;
    default:
        break;
    }
    return state;
}
