// The point popup menu of the editing view: select, delete or reverse the
// contour of the point under the mouse, select the contour enclosing the
// mouse, and add that contour's extremum points.

#include "geometry/ContourDirection.h"
#include "geometry/ContourEdits.h"
#include "geometry/ContourNavigation.h"
#include "model/KivrelDoc.h"
#include "platform/CmdTarget.h"

#include <cmath>

namespace {

constexpr unsigned ID_SELECT_CONTOUR_AT_POINT = 33077;
constexpr unsigned ID_SELECT_POPUP_CONTOUR = 33187;
constexpr unsigned ID_DELETE_POPUP_CONTOUR = 33188;
constexpr unsigned ID_EXTREMUM_TOP = 33189;
constexpr unsigned ID_EXTREMUM_BOTTOM = 33190;
constexpr unsigned ID_EXTREMUM_LEFT = 33191;
constexpr unsigned ID_EXTREMUM_RIGHT = 33192;
constexpr unsigned ID_EXTREMUM_ALL = 33193;
constexpr unsigned ID_REVERSE_POPUP_CONTOUR = 33194;

// Marks first to last, both included, and leaves other flags and points alone. A caller that wants
// only this range selected has to clear the old selection itself, as OnSelectContourAtPoint does.
void SelectRange(std::vector<CGlyphPoint>& outline, size_t first, size_t last)
{
    for (size_t i = first; i <= last && i < outline.size(); ++i)
        outline[i].flags |= PointFlag::Selected;
}

} // namespace

// The commands work in two ways: select, delete, reverse and the extremum commands start from the
// point index m_nPopupPoint, while ID_SELECT_CONTOUR_AT_POINT searches by the mouse position and
// needs no point under it.
void CKivrelDoc::AddContourPopupCommands()
{
    OnActiveViewCommand(ID_SELECT_POPUP_CONTOUR, [this](CGlyphViewLink& view) { OnSelectPopupContour(view); });
    OnActiveViewCommand(ID_DELETE_POPUP_CONTOUR, [this](CGlyphViewLink& view) { OnDeletePopupContour(view); });
    OnActiveViewCommand(ID_REVERSE_POPUP_CONTOUR, [this](CGlyphViewLink& view) { OnReversePopupContour(view); });
    OnUpdateCommandUI(ID_REVERSE_POPUP_CONTOUR, [this](CCmdUI* cmdUI) {
        CGlyphViewLink* view = GetActiveEditView();
        cmdUI->Enable(view && CanReversePopupContour(*view));
    });
    OnActiveViewCommand(ID_SELECT_CONTOUR_AT_POINT, [this](CGlyphViewLink& view) { OnSelectContourAtPoint(view); });
    OnUpdateCommandUI(ID_SELECT_CONTOUR_AT_POINT, [this](CCmdUI* cmdUI) {
        CGlyphViewLink* view = GetActiveEditView();
        cmdUI->Enable(view && CanSelectContourAtPoint(*view));
    });
    using Side = ExtremumSide;
    // This table is local, so each handler captures its own copy of the side list. The "all" entry
    // passes four sides in one call, which makes it a single edit instead of four.
    const std::pair<unsigned, std::vector<Side>> extremumCommands[] = {
        {ID_EXTREMUM_TOP, {Side::Top}},
        {ID_EXTREMUM_BOTTOM, {Side::Bottom}},
        {ID_EXTREMUM_LEFT, {Side::Left}},
        {ID_EXTREMUM_RIGHT, {Side::Right}},
        {ID_EXTREMUM_ALL, {Side::Top, Side::Bottom, Side::Left, Side::Right}},
    };
    for (const auto& [id, sides] : extremumCommands)
        OnActiveViewCommand(id, [this, sides](CGlyphViewLink& view) { OnAddPopupExtremumPoints(view, sides); });
}

// Finds the first and last index of the contour that holds m_nPopupPoint. On false, start and end
// are left untouched. On true, ViewRecord(view) is not null and start is usable, but end may be
// negative: the callers take that as a contour still being drawn, which runs to the end of the
// outline.
bool CKivrelDoc::PopupContour(CGlyphViewLink& view, int& start, int& end)
{
    const CCharData* record = ViewRecord(view);
    // The menu may outlive an edit that removed the point it was opened on.
    if (!record || m_nPopupPoint < 0 || m_nPopupPoint >= int(record->m_Outline.size()))
        return false;
    start = FindContourStart(record->m_Outline, m_nPopupPoint);
    end = FindContourEnd(record->m_Outline, m_nPopupPoint);
    return true;
}

// Adds the contour to the current selection; points selected earlier in other contours stay
// selected.
void CKivrelDoc::OnSelectPopupContour(CGlyphViewLink& view)
{
    int start = 0, end = 0;
    if (!PopupContour(view, start, end))
        return;
    std::vector<CGlyphPoint>& outline = ViewRecord(view)->m_Outline;
    // With 10 points, start 7 and end -1, the points 7 to 9 are selected. With end 8 it would be 7
    // and 8.
    SelectRange(outline, size_t(start), end < 0 ? outline.size() - 1 : size_t(end));
    view.UpdatePointSelection(true);
    view.RefreshGlyphView();
    if (m_Settings.bAutoOnRetouchRotate)
        OnRotateSlant(view);
}

void CKivrelDoc::OnDeletePopupContour(CGlyphViewLink& view)
{
    int start = 0, end = 0;
    if (!PopupContour(view, start, end))
        return;
    CCharData& record = *ViewRecord(view);
    const auto first = record.m_Outline.begin() + start;
    // erase() leaves out its second iterator, hence the + 1: start 4 and end 6 remove the points
    // 4, 5 and 6, and the old point 7 moves to index 4. Indices taken before this line are no
    // longer valid afterwards.
    record.m_Outline.erase(first, end < 0 ? record.m_Outline.end() : record.m_Outline.begin() + end + 1);
    // The contour being drawn is gone: the next click starts a new one.
    if (end < 0)
        record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    FinishViewEdit(view);
}

// Only a finished contour can be reversed, as ReverseContour needs a real last index.
bool CKivrelDoc::CanReversePopupContour(CGlyphViewLink& view)
{
    int start = 0, end = 0;
    return PopupContour(view, start, end) && end >= 0;
}

void CKivrelDoc::OnReversePopupContour(CGlyphViewLink& view)
{
    int start = 0, end = 0;
    // The end test is repeated from the update rule because a negative end, cast to size_t below,
    // would become a huge index.
    if (!PopupContour(view, start, end) || end < 0)
        return;
    ReverseContour(ViewRecord(view)->m_Outline, {size_t(start), size_t(end)});
    FinishViewEdit(view);
}

namespace {

// The popup position in font units: the view's logical units over its zoom,
// truncated.
bool PopupFontPosition(const CGlyphViewLink& view, int& x, int& y)
{
    const double zoom = view.GetZoomScale();
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // values before the divisions. x and y then stay unset by this function.
    if (!(zoom > 0))
        return false;
    const QPoint logical = view.GetPopupPosition();
    // trunc() rounds toward zero on both sides of the origin: at zoom 2, a logical 305 gives 152
    // and -305 gives -152, where floor would give -153.
    x = static_cast<int>(std::trunc(logical.x() / zoom));
    y = static_cast<int>(std::trunc(logical.y() / zoom));
    return true;
}

} // namespace

// The tests run from left to right: the record must exist before its cut piece is read, and
// PopupFontPosition must have filled x and y before the search uses them. The item is disabled
// while a cut-out piece exists.
bool CKivrelDoc::CanSelectContourAtPoint(CGlyphViewLink& view)
{
    const CCharData* record = ViewRecord(view);
    int x = 0, y = 0;
    return record && record->m_Edit->m_CutPiece.empty() && PopupFontPosition(view, x, y)
        && FindContourAtPosition(record->m_Outline, x, y).has_value();
}

void CKivrelDoc::OnSelectContourAtPoint(CGlyphViewLink& view)
{
    CCharData* record = ViewRecord(view);
    int x = 0, y = 0;
    if (!record || !PopupFontPosition(view, x, y))
        return;
    const std::optional<ContourRange> contour = FindContourAtPosition(record->m_Outline, x, y);
    if (!contour)
        return;
    // The old selection is cleared only once a contour has been found, so a click that hits none
    // leaves it as it was.
    for (CGlyphPoint& p : record->m_Outline)
        p.flags &= static_cast<uint16_t>(~PointFlag::Selected);
    SelectRange(record->m_Outline, contour->first, contour->last);
    view.UpdatePointSelection(true);
    view.RefreshGlyphView();
    if (m_Settings.bAutoOnRetouchRotate)
        OnRotateSlant(view);
}

// When AddContourExtremumPoints returns false, nothing is finished as an edit. Otherwise
// FinishViewEdit runs once, however many sides were asked for.
void CKivrelDoc::OnAddPopupExtremumPoints(CGlyphViewLink& view, const std::vector<ExtremumSide>& sides)
{
    CCharData* record = ViewRecord(view);
    if (!record || !AddContourExtremumPoints(record->m_Outline, m_nPopupPoint, sides))
        return;
    FinishViewEdit(view);
}
