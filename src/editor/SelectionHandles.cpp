/*
 * Repackages the select tool's cursor lookup as a HandleHit, with type 0 where the lookup reports
 * no handle type.
 */
#include "editor/SelectionHandles.h"

#include "editor/PointHitTest.h"

HandleHit HitTestSelectionHandle(const CCharData& glyph, QPoint cursor, const ViewScale& view, bool box,
                                 bool internalClickMoves)
{
    const SelectToolCursor hit = GetSelectToolCursor(glyph, view, cursor, box, internalClickMoves);
    return {hit.cursorId, hit.handleType.value_or(0)};
}
