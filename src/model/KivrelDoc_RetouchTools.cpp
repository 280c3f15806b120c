// The outline retouch tool bar: the alignment, glue and knife tools (which
// only choose the tool; the view's mouse handling does the work), centring
// (the Edit menu's CenterSelectedPoints), mirroring and the rotate and skew box. Also the message map of the
// retouch, contour popup, guide-line, zoom and history commands.

#include "geometry/ContourEdits.h"
#include "geometry/PointEdits.h"
#include "model/KivrelDoc.h"
#include "platform/CmdTarget.h"

#include <algorithm>

namespace {

constexpr unsigned ID_CENTER_HORIZONTAL = 32785;
constexpr unsigned ID_CENTER_VERTICAL = 32786;
constexpr unsigned ID_MIRROR_HORIZONTAL = 32787;
constexpr unsigned ID_MIRROR_VERTICAL = 32788;
constexpr unsigned ID_ALIGN_HORIZONTAL = 32789;
constexpr unsigned ID_ALIGN_VERTICAL = 32790;
constexpr unsigned ID_GLUE = 32791;
constexpr unsigned ID_KNIFE = 32792;
constexpr unsigned kRetouchRotateSlantCommand = 33176;

// Mirrored points stay inside the range every editing transform keeps to.
constexpr int kEditRangeLimit = 20000;

// False for an empty outline, and while the last contour still lacks its end point.
bool LastPointEndsContour(const std::vector<CGlyphPoint>& outline)
{
    return !outline.empty() && outline.back().HasFlag(PointFlag::ContourEnd);
}

} // namespace

// Null when the view shows no valid glyph, so callers test the result before they use it. The
// pointer leads into m_CharData itself: edits made through it change the document.
CCharData* CKivrelDoc::ViewRecord(const CGlyphViewLink& view)
{
    const int glyph = view.GetShownGlyph();
    return IsValidGlyph(glyph) ? &m_CharData[size_t(glyph)] : nullptr;
}

void CKivrelDoc::FinishViewEdit(CGlyphViewLink& view)
{
    FinishGlyphEdit(view.GetShownGlyph(), false);
    // The edited view is the active one when a command runs; the repaint
    // goes to it whichever window is active.
    view.RefreshGlyphView();
}

// The active view is looked up each time the command runs, not when it is registered, so one
// registration serves whichever view is active then. Without one the command does nothing.
void CKivrelDoc::OnActiveViewCommand(unsigned id, std::function<void(CGlyphViewLink&)> handler)
{
    OnCommand(id, [this, handler = std::move(handler)] {
        if (CGlyphViewLink* view = GetActiveEditView())
            handler(*view);
    });
}

void CKivrelDoc::AddRetouchCommands()
{
    // Enables by a test on the active view; disabled without one.
    auto enableOnView = [this](unsigned id, auto test) {
        // The test is captured by value because the handler runs long after enableOnView and its
        // arguments are gone.
        OnUpdateCommandUI(id, [this, test](CCmdUI* cmdUI) {
            CGlyphViewLink* view = GetActiveEditView();
            cmdUI->Enable(view && test(*view));
        });
    };
    for (uint8_t tool : {GlyphTool::AlignHorizontal, GlyphTool::AlignVertical}) {
        const unsigned id = tool == GlyphTool::AlignHorizontal ? ID_ALIGN_HORIZONTAL : ID_ALIGN_VERTICAL;
        OnActiveViewCommand(id, [this, tool](CGlyphViewLink& view) { OnAlignTool(view, tool); });
        OnUpdateCommandUI(id, [this, tool](CCmdUI* cmdUI) {
            if (CGlyphViewLink* view = GetActiveEditView())
                OnUpdateAlignTool(*view, tool, cmdUI);
            else
                cmdUI->Enable(false);
        });
    }
    for (uint8_t tool : {GlyphTool::Glue, GlyphTool::Knife}) {
        const unsigned id = tool == GlyphTool::Glue ? ID_GLUE : ID_KNIFE;
        OnActiveViewCommand(id, [this, tool](CGlyphViewLink& view) { OnCutTool(view, tool); });
        OnUpdateCommandUI(id, [this, tool](CCmdUI* cmdUI) {
            CGlyphViewLink* view = GetActiveEditView();
            // Without a view the record is null too, so the item ends up disabled and unchecked.
            // The check mark follows the current tool alone: a knife already chosen stays checked
            // even while CanUseCutTool disables its item.
            const CCharData* record = view ? ViewRecord(*view) : nullptr;
            cmdUI->Enable(view && CanUseCutTool(*view, tool));
            cmdUI->SetCheck(record && record->m_Edit->m_Tool == tool ? 1 : 0);
        });
    }
    auto hasSelection = [this](CGlyphViewLink& view) {
        const CCharData* record = ViewRecord(view);
        return record && OutlineFactsOf(*record).hasSelectedPoint;
    };
    OnCommand(ID_CENTER_HORIZONTAL, [this] { CenterSelectedPoints(true, false); });
    OnCommand(ID_CENTER_VERTICAL, [this] { CenterSelectedPoints(false, true); });
    enableOnView(ID_CENTER_HORIZONTAL, hasSelection);
    enableOnView(ID_CENTER_VERTICAL, hasSelection);
    OnActiveViewCommand(ID_MIRROR_HORIZONTAL, [this](CGlyphViewLink& view) { OnMirror(view, true); });
    OnActiveViewCommand(ID_MIRROR_VERTICAL, [this](CGlyphViewLink& view) { OnMirror(view, false); });
    enableOnView(ID_MIRROR_HORIZONTAL, [this](CGlyphViewLink& view) { return CanMirror(view); });
    enableOnView(ID_MIRROR_VERTICAL, [this](CGlyphViewLink& view) { return CanMirror(view); });
    OnActiveViewCommand(kRetouchRotateSlantCommand, [this](CGlyphViewLink& view) { OnRotateSlant(view); });
    OnUpdateCommandUI(kRetouchRotateSlantCommand, [this](CCmdUI* cmdUI) {
        CGlyphViewLink* view = GetActiveEditView();
        const CCharData* record = view ? ViewRecord(*view) : nullptr;
        cmdUI->Enable(view && CanRotateSlant(*view));
        cmdUI->SetCheck(record && record->m_Edit->m_Tool == GlyphTool::RotateSkewBox ? 1 : 0);
    });
    AddContourPopupCommands();
    AddGuideLineCommands();
    AddZoomCommands();
    AddHistoryCharCommands();
}

// Arms the tool and leaves the outline and its selected points as they are. Without a selected
// point the current tool stays.
void CKivrelDoc::OnAlignTool(CGlyphViewLink& view, uint8_t tool)
{
    CCharData* record = ViewRecord(view);
    if (!record || !HasSelectedPoint(record->m_Outline))
        return;
    record->m_Edit.Write().m_Tool = tool;
    // CanMirror and CanRotateSlant both require m_bSelection, so mirroring and the rotate and skew
    // box are disabled from here until it is set again.
    record->m_Edit.Set(&CharEditState::m_bSelection, 0);
    view.UpdateToolCursor();
    view.RefreshGlyphView();
}

// Besides setting the item's state, this can change the glyph's current tool, so it is not a pure
// query. With AlignHorizontal current, the AlignHorizontal item follows the selection alone, while
// the AlignVertical item goes through the list below, which holds AlignHorizontal: the user can
// switch straight from one to the other.
void CKivrelDoc::OnUpdateAlignTool(CGlyphViewLink& view, uint8_t tool, CCmdUI* cmdUI)
{
    CCharData* record = ViewRecord(view);
    if (!record) {
        cmdUI->Enable(false);
        return;
    }
    const bool selected = OutlineFactsOf(*record).hasSelectedPoint;
    if (record->m_Edit->m_Tool == tool) {
        cmdUI->Enable(selected);
        cmdUI->SetCheck(selected ? 1 : 0);
        // The selection went while the tool waited for its click: back to selecting.
        if (!selected)
            record->m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
        return;
    }
    // Tools from which alignment may be started. Glue and Knife are not among them, so while
    // either is current both alignment items are disabled, even with points selected.
    static constexpr uint8_t kFrom[] = {GlyphTool::Select, GlyphTool::AlignVertical, GlyphTool::AlignHorizontal,
                                        GlyphTool::Scroll, GlyphTool::Lasso, GlyphTool::RotateSkewBox};
    cmdUI->Enable(selected && std::find(std::begin(kFrom), std::end(kFrom), record->m_Edit->m_Tool) != std::end(kFrom));
    cmdUI->SetCheck(0);
}

void CKivrelDoc::OnCutTool(CGlyphViewLink& view, uint8_t tool)
{
    CCharData* record = ViewRecord(view);
    if (!record)
        return;
    // Compared before m_Tool is overwritten on the next line; afterwards the two would always
    // match and each choice would count as a repeated one.
    record->m_Edit.Write().m_bToolChosenAgain = record->m_Edit->m_Tool == tool ? 1 : 0;
    record->m_Edit.Write().m_Tool = tool;
    view.UpdateToolCursor();
    bool cleared = false;
    // Cutting starts without selected points. The loop also notes whether there were any, since
    // m_bSelection is reset only if a point really lost its flag.
    for (CGlyphPoint& p : record->m_Outline) {
        cleared = cleared || p.HasFlag(PointFlag::Selected);
        p.flags &= static_cast<uint16_t>(~PointFlag::Selected);
    }
    if (cleared)
        record->m_Edit.Set(&CharEditState::m_bSelection, 0);
    ClearCutOutline(view.GetShownGlyph());
    view.RefreshGlyphView();
}

// Both tools need an outline whose last point ends a contour; glue also needs two finished
// contours to join. With one closed contour the knife is enabled and glue is not; with two closed
// and a third still being drawn, neither is.
bool CKivrelDoc::CanUseCutTool(CGlyphViewLink& view, uint8_t tool)
{
    const CCharData* record = ViewRecord(view);
    if (!record || !LastPointEndsContour(record->m_Outline))
        return false;
    return tool != GlyphTool::Glue || OutlineFactsOf(*record).finishedContours >= 2;
}

// Selected points are not enough: at least one contour must be selected as a whole.
bool CKivrelDoc::CanMirror(CGlyphViewLink& view)
{
    const CCharData* record = ViewRecord(view);
    return record && record->m_Edit->m_bSelection && OutlineFactsOf(*record).hasSelectedWholeContour;
}

void CKivrelDoc::OnMirror(CGlyphViewLink& view, bool horizontal)
{
    CCharData* record = ViewRecord(view);
    if (!record)
        return;
    // The horizontal mirror takes the X of the stored transform centre, the vertical one its Y.
    const int centre = horizontal ? record->m_Edit->m_TransformCenterX : record->m_Edit->m_TransformCenterY;
    // When the mirroring is refused, the method leaves before FinishViewEdit, so the edit is not
    // finished as a step.
    if (!MirrorSelectedContours(record->m_Outline, horizontal, centre, kEditRangeLimit))
        return;
    ClearCutOutline(view.GetShownGlyph());
    // The points have moved, so the selection rectangle is worked out again before the view is
    // repainted.
    view.RecalcSelectionRect();
    FinishViewEdit(view);
}

// The selection rectangle must have both width and height. Points on one vertical line, say left
// 100 and right 100, give no box to turn or skew, and the item is disabled.
bool CKivrelDoc::CanRotateSlant(CGlyphViewLink& view)
{
    const CCharData* record = ViewRecord(view);
    return record && record->m_Edit->m_bSelection && record->m_Edit->m_rcSelection.left != record->m_Edit->m_rcSelection.right
        && record->m_Edit->m_rcSelection.top != record->m_Edit->m_rcSelection.bottom;
}

void CKivrelDoc::OnRotateSlant(CGlyphViewLink& view)
{
    if (!CanRotateSlant(view))
        return;
    // CanRotateSlant has just found a record for this view, so the pointer needs no test of its
    // own here.
    ViewRecord(view)->m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    view.RefreshGlyphView();
}

// For callers that have no view at hand: it acts on the active one and does nothing without it.
void CKivrelDoc::OnRotateSlant()
{
    if (CGlyphViewLink* view = GetActiveEditView())
        OnRotateSlant(*view);
}
