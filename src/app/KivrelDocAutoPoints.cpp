// The point and selection members of the document object.

#include "app/KivrelDocAuto.h"

#include "app/AutomationError.h"
#include "app/AutomationOutline.h"
#include "editor/KivrelView.h"
#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"

void CKivrelDocAuto::MovePoint(int index, double x, double y)
{
    const CGlyphPoint* found = PointAt(index);
    if (!found)
        return;
    // Range-checked as long long before the casts to int16_t, which would otherwise wrap a large
    // value into a wrong position.
    const long long newX = MacroWholeNumber(x), newY = MacroWholeNumber(y);
    if (!InMacroEditRange(newX) || !InMacroEditRange(newY)) {
        Raise(kAutoErrOutOfRange);
        return;
    }
    // PointAt gives only a const point, so the glyph is looked up again for writing. PointAt has
    // already refused a bad index, so the subscript is within the outline.
    const ActiveGlyph active = FindActiveGlyph();
    CGlyphPoint& point = active.record->m_Outline[size_t(index)];
    point.x = int16_t(newX);
    point.y = int16_t(newY);
    // The selection rectangle depends on selected points only, so moving another point leaves it
    // valid.
    if (point.HasFlag(PointFlag::Selected))
        active.view->RecalcSelectionRect();
    FinishPointChange(active);
}

void CKivrelDocAuto::MoveSelectedPoint(double dx, double dy)
{
    const ActiveGlyph active = FindActiveGlyph();
    if (!active.record)
        return;
    const long long moveX = MacroWholeNumber(dx), moveY = MacroWholeNumber(dy);
    std::vector<CGlyphPoint>& outline = active.record->m_Outline;
    // All selected points are checked in a first pass and moved in a second, so that a refusal
    // cannot leave half the selection moved. Points that are not selected are not tested.
    for (const CGlyphPoint& point : outline) {
        if (point.HasFlag(PointFlag::Selected) && (!InMacroEditRange(point.x + moveX) || !InMacroEditRange(point.y + moveY))) {
            Raise(kAutoErrOutOfRange);
            return;
        }
    }
    for (CGlyphPoint& point : outline) {
        if (!point.HasFlag(PointFlag::Selected))
            continue;
        point.x = int16_t(point.x + moveX);
        point.y = int16_t(point.y + moveY);
    }
    active.view->RecalcSelectionRect();
    FinishPointChange(active);
}

void CKivrelDocAuto::SelectAll()
{
    if (FindClosedGlyph(false).record)
        m_document->OnEditSelectAll();
}

// Adds to the selection: flags are only set, and points selected before stay so. UnSelectAll has
// to come first for a fresh selection.
void CKivrelDocAuto::Select(double first, double last)
{
    const ActiveGlyph active = FindClosedGlyph(false);
    if (!active.record)
        return;
    std::vector<CGlyphPoint>& outline = active.record->m_Outline;
    // With 10 points, Select(7, 20) is cut to 7..9. A negative first, or a first beyond the last,
    // fails the loop condition at once and selects nothing.
    const long long from = MacroWholeNumber(first), to = std::min<long long>(MacroWholeNumber(last), (long long)outline.size() - 1);
    for (long long index = from; index >= 0 && index <= to; ++index)
        outline[size_t(index)].flags |= PointFlag::Selected;
    active.view->UpdatePointSelection(true);
    active.view->update();
    SyncActivePointTable();
    // update() only schedules drawing; repaint() draws at once, so the selection shows while the
    // macro is still running.
    active.view->repaint();
}

void CKivrelDocAuto::UnSelectAll()
{
    if (FindClosedGlyph(false).record)
        m_document->ClearPointSelection();
}

// Needs only an active glyph; unlike the selecting members it does not ask for closed contours.
void CKivrelDocAuto::MoveSelectedPointToCenter(bool horizontal, bool vertical)
{
    if (FindActiveGlyph().record)
        m_document->CenterSelectedPoints(horizontal, vertical);
}
