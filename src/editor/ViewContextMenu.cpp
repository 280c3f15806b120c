/*
 * Tests what lies under the click in a fixed order, where the first match wins: with the select
 * tool a selection hides a cut piece, point, segment or guide line.
 */
#include "editor/ViewContextMenu.h"

#include "model/GlyphTool.h"

int ChooseContextMenu(const ContextMenuInput& in)
{
    if (in.tool == GlyphTool::RotateSkewBox)
        return in.selection ? ViewPopupMenu::RotateSkew : ViewPopupMenu::None;
    if (in.tool != GlyphTool::Select)
        return ViewPopupMenu::None;
    if (in.selection)
        return ViewPopupMenu::Selection;
    if (in.cutPiece)
        return ViewPopupMenu::Default;
    if (in.point >= 0)
        return ViewPopupMenu::Point;
    if (in.segment >= 0)
        return ViewPopupMenu::Segment;
    return in.guide ? ViewPopupMenu::GuideLine : ViewPopupMenu::Default;
}
