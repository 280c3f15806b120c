// The Edit menu of the glyph window: undo and redo, deleting points and
// contours, selecting, bolder and thinner, contour directions, overlap
// removal and the centring of the selected points.

#include "geometry/ContourDirection.h"
#include "geometry/ExtremumPoints.h"
#include "geometry/OutlineFilters.h"
#include "geometry/OverlapRemoval.h"
#include "geometry/PointEdits.h"
#include "model/DocumentWindows.h"
#include "model/GlyphClipboardHooks.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"

#include <algorithm>
#include <functional>

namespace {

constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_DELETE = 32815;
constexpr unsigned ID_EDIT_DELCONTOUR = 33073;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
constexpr unsigned ID_EDIT_DESELECT = 32818;
constexpr unsigned ID_ADD_TOP_EXTREMUM = 33072;
constexpr unsigned ID_EDIT_BOLD = 33197;
constexpr unsigned ID_EDIT_THIN = 33198;
constexpr unsigned ID_EDIT_BOLD_THIN_SETTINGS = 33199;
constexpr unsigned ID_REVERSE_DIRECTION = 32849;
constexpr unsigned ID_FIX_DIRECTION = 32887;
constexpr unsigned ID_DELETE_OVERLAP = 32888;
constexpr unsigned ID_ROTATE_SLANT = 33176;

const QString kSettings = QStringLiteral("Settings");
const QString kBoldThinValue = QStringLiteral("EditSetBoldThinValu");

// A cut-out piece is held beside m_Outline, with the points outside it in m_CutRemainder. While it
// exists, copy, cut, delete and deselect are enabled even if no point is selected.
bool HasCutPiece(const CCharData& record)
{
    return !record.m_Edit->m_CutPiece.empty();
}

// The tools that work on points that a deletion may have taken away.
void LeavePointTools(CCharData& record)
{
    if (record.m_Edit->m_Tool == GlyphTool::RotateSkewBox || record.m_Edit->m_Tool == GlyphTool::InsertPoint)
        record.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
}

} // namespace

// One table shared by all callers, created at the first call. The hooks may be unset, so the
// handlers below test each one before calling it.
GlyphClipboardHooks& KvGlyphClipboardHooks()
{
    static GlyphClipboardHooks hooks;
    return hooks;
}

// Returns -1 both without an active view and when the view shows no valid glyph. A result of 0 or
// more therefore also proves that GetActiveEditView() is not null, and the handlers below rely on
// this when they use the view without testing it.
int CKivrelDoc::ActiveEditGlyph() const
{
    const CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return -1;
    return view->GetShownGlyph();
}

void CKivrelDoc::RepaintCharTableWindow()
{
    if (QWidget* table = KvDocumentShell().state.pCharTableWnd.data())
        table->update();
}

// The common last step of an edit. Call it once, after the outline and the edit state have their
// final values, because SaveUndo runs here. The glyph index must be valid, as it is used without a
// check. Pass charTable as true to repaint the character table at once too.
void CKivrelDoc::FinishGlyphEdit(int glyph, bool charTable)
{
    m_CharData[size_t(glyph)].m_bModified = 1;
    SetModifiedFlag(true);
    SaveUndo(glyph);
    if (CGlyphViewLink* view = GetActiveEditView())
        view->RefreshGlyphView();
    if (charTable)
        RepaintCharTableWindow();
}

void CKivrelDoc::AddEditCommands()
{
    // Each rule: the item is enabled when the active glyph passes the test;
    // without an active glyph window every item is disabled.
    auto rule = [this](unsigned id, std::function<bool(const CCharData&, int)> test) {
        // The test is copied into the rule and runs whenever the item's state is asked for, so it
        // has to stay cheap and must not change the record. The glyph is looked up anew each time
        // because the active window may have changed.
        OnUpdateCommandUI(id, [this, test](CCmdUI* cmdUI) {
            const int glyph = ActiveEditGlyph();
            cmdUI->Enable(glyph >= 0 && test(m_CharData[size_t(glyph)], glyph));
        });
    };
    auto hasSelectedPoint = [this](const CCharData& r, int) { return OutlineFactsOf(r).hasSelectedPoint; };
    // A few selected points are not enough for copying: it takes a cut-out piece or at least one
    // contour selected as a whole. Cut uses the same test, while delete is content with a single
    // selected point.
    auto canCopy = [this](const CCharData& r, int) { return HasCutPiece(r) || OutlineFactsOf(r).hasSelectedWholeContour; };

    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    rule(ID_EDIT_UNDO, [this](const CCharData&, int g) { return CanUndoGlyph(g); });
    OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    rule(ID_EDIT_REDO, [this](const CCharData&, int g) { return CanRedoGlyph(g); });
    OnCommand(ID_EDIT_COPY, [this] {
        if (ActiveEditGlyph() >= 0 && KvGlyphClipboardHooks().copy)
            KvGlyphClipboardHooks().copy(*this);
    });
    rule(ID_EDIT_COPY, canCopy);
    OnCommand(ID_EDIT_CUT, [this] {
        if (ActiveEditGlyph() < 0)
            return;
        // Copying has to come before OnEditDelete, which removes the very points or cut-out piece
        // to be copied.
        if (KvGlyphClipboardHooks().copy)
            KvGlyphClipboardHooks().copy(*this);
        OnEditDelete();
    });
    rule(ID_EDIT_CUT, canCopy);
    OnCommand(ID_EDIT_PASTE, [this] {
        if (ActiveEditGlyph() >= 0 && KvGlyphClipboardHooks().paste)
            KvGlyphClipboardHooks().paste(*this);
    });
    // Pasting is refused while the last contour is still being drawn, so that new points cannot
    // land behind an open contour. canPaste is tested for being set before it is called.
    rule(ID_EDIT_PASTE, [this](const CCharData& r, int g) {
        const auto& canPaste = KvGlyphClipboardHooks().canPaste;
        return EndsWithFinishedContour(r.m_Outline) && canPaste && canPaste(*this, g);
    });
    OnCommand(ID_EDIT_DELETE, [this] { OnEditDelete(); });
    rule(ID_EDIT_DELETE, [this](const CCharData& r, int) { return HasCutPiece(r) || OutlineFactsOf(r).hasSelectedPoint; });
    OnCommand(ID_EDIT_DELCONTOUR, [this] { OnEditDeleteContour(); });
    OnCommand(ID_EDIT_SELECT_ALL, [this] { OnEditSelectAll(); });
    rule(ID_EDIT_SELECT_ALL, [this](const CCharData& r, int) { return OutlineFactsOf(r).hasUnselectedPoint; });
    OnCommand(ID_EDIT_DESELECT, [this] { OnEditDeselect(); });
    rule(ID_EDIT_DESELECT, [this](const CCharData& r, int) { return HasCutPiece(r) || OutlineFactsOf(r).hasSelectedPoint; });
    OnCommand(ID_ADD_TOP_EXTREMUM, [this] { OnAddTopExtremumPoint(); });
    // More than two points is the same limit as the size test in OnAddTopExtremumPoint; change
    // both together.
    rule(ID_ADD_TOP_EXTREMUM, [](const CCharData& r, int) { return r.m_Outline.size() > 2; });
    OnCommand(ID_EDIT_BOLD, [this] { OnEditBoldThin(+1); });
    rule(ID_EDIT_BOLD, hasSelectedPoint);
    OnCommand(ID_EDIT_THIN, [this] { OnEditBoldThin(-1); });
    rule(ID_EDIT_THIN, hasSelectedPoint);
    OnCommand(ID_EDIT_BOLD_THIN_SETTINGS, [this] { OnEditBoldThinSettings(); });
    OnCommand(ID_REVERSE_DIRECTION, [this] { OnReverseDirection(); });
    rule(ID_REVERSE_DIRECTION, [this](const CCharData& r, int) { return OutlineFactsOf(r).hasSelectedWholeContour; });
    OnCommand(ID_FIX_DIRECTION, [this] { OnFixDirection(); });
    rule(ID_FIX_DIRECTION, [](const CCharData& r, int) { return !r.m_Outline.empty(); });
    OnCommand(ID_DELETE_OVERLAP, [this] { OnDeleteOverlapOutline(); });
    rule(ID_DELETE_OVERLAP, [](const CCharData& r, int) {
        return !r.m_Outline.empty() && EndsWithFinishedContour(r.m_Outline);
    });
}

void CKivrelDoc::OnEditUndo()
{
    StepGlyphHistory(false);
}

void CKivrelDoc::OnEditRedo()
{
    StepGlyphHistory(true);
}

// Moves the active glyph one step through its history, forward for redo and back for undo. Without
// a step to take it returns before any redraw.
void CKivrelDoc::StepGlyphHistory(bool forward)
{
    CGlyphViewLink* view = GetActiveEditView();
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    // Commits the point table before the step, while the outline it belongs to is still in place.
    view->CommitPointTable();
    // Noted before the step because undo or redo may replace the whole edit state, and the
    // comparison below needs the earlier tool.
    const uint8_t tool = m_CharData[size_t(glyph)].m_Edit->m_Tool;
    if (!(forward ? RedoGlyph(glyph) : UndoGlyph(glyph)))
        return;
    view->UpdatePointSelection(true);
    view->RefreshGlyphView();
    // The snapshot carries the tool it was taken with.
    if (m_CharData[size_t(glyph)].m_Edit->m_Tool != tool)
        view->ShowRestoredTool();
}

// Deletes the cut-out piece if there is one, otherwise the selected points. Both ways end with the
// selection flag cleared, the point tools left and one finished edit. With neither a piece nor a
// selected point it returns without recording anything.
void CKivrelDoc::OnEditDelete()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    GetActiveEditView()->CommitPointTable();
    CCharData& record = m_CharData[size_t(glyph)];
    if (HasCutPiece(record)) {
        // The piece is what gets deleted: the remainder becomes the outline.
        record.m_Outline = record.m_Edit->m_CutRemainder;
        // Must follow the assignment above, since ClearCutOutline empties m_CutRemainder as well
        // as m_CutPiece.
        ClearCutOutline(glyph);
    } else {
        if (!HasSelectedPoint(record.m_Outline))
            return;
        DeleteSelectedPoints(record.m_Outline);
        // If the deletion left the last contour unfinished, the flag is not touched and drawing
        // can go on from that contour.
        if (EndsWithFinishedContour(record.m_Outline))
            record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    }
    record.m_Edit.Set(&CharEditState::m_bSelection, 0);
    LeavePointTools(record);
    FinishGlyphEdit(glyph, true);
}

// Unlike OnEditDelete, this does nothing while a cut-out piece exists. The checks come before
// CommitPointTable, so a refused command leaves the point table alone as well.
void CKivrelDoc::OnEditDeleteContour()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    CCharData& record = m_CharData[size_t(glyph)];
    if (!HasSelectedPoint(record.m_Outline) || HasCutPiece(record))
        return;
    GetActiveEditView()->CommitPointTable();
    DeleteSelectedContours(record.m_Outline);
    if (EndsWithFinishedContour(record.m_Outline))
        record.m_Edit.Set(&CharEditState::m_bStartNewContour, 1);
    record.m_Edit.Set(&CharEditState::m_bSelection, 0);
    LeavePointTools(record);
    FinishGlyphEdit(glyph, true);
}

void CKivrelDoc::OnEditSelectAll()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0 || m_CharData[size_t(glyph)].m_Outline.empty())
        return;
    CCharData& record = m_CharData[size_t(glyph)];
    for (CGlyphPoint& p : record.m_Outline)
        p.flags |= PointFlag::Selected;
    CGlyphViewLink* view = GetActiveEditView();
    // Has to run before the tool is chosen, because the fallback below reads m_bSelection and
    // m_rcSelection, which must describe the new selection by then.
    view->UpdatePointSelection(true);
    if (m_Settings.bAutoOnRetouchRotate && !OnCmdMsg(ID_ROTATE_SLANT, CmdCode::Command, nullptr)) {
        // The rotate-and-skew command's own rule, for when no handler of it is routed.
        const GlyphRect& r = record.m_Edit->m_rcSelection;
        // The box needs both width and height. Points that all lie on one vertical line, say with
        // left and right both 100, leave the current tool unchanged.
        if (record.m_Edit->m_bSelection && r.left != r.right && r.top != r.bottom)
            record.m_Edit.Write().m_Tool = GlyphTool::RotateSkewBox;
    }
    // Drops the piece and its remainder but leaves m_Outline as it is, so no points are lost.
    ClearCutOutline(glyph);
    view->RefreshGlyphView();
}

// A change of selection is not an edit: the document is not marked as modified and no undo step is
// saved. If no point was selected, it returns without touching m_bSelection or redrawing.
void CKivrelDoc::ClearPointSelection()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    CCharData& record = m_CharData[size_t(glyph)];
    bool cleared = false;
    for (CGlyphPoint& p : record.m_Outline) {
        // The flag has to be read before the next line removes it; once true, cleared stays true.
        cleared = cleared || p.HasFlag(PointFlag::Selected);
        p.flags &= ~PointFlag::Selected;
    }
    if (!cleared)
        return;
    record.m_Edit.Set(&CharEditState::m_bSelection, 0);
    GetActiveEditView()->RefreshGlyphView();
}

void CKivrelDoc::OnEditDeselect()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    CCharData& record = m_CharData[size_t(glyph)];
    if (HasCutPiece(record)) {
        ClearCutOutline(glyph);
        // Needed here because ClearPointSelection redraws only if it found a selected point, and a
        // cut-out piece can exist without one.
        GetActiveEditView()->RefreshGlyphView();
    }
    ClearPointSelection();
    if (record.m_Edit->m_Tool == GlyphTool::RotateSkewBox)
        record.m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
}

// Gives the facts kept by m_outlineFacts for this outline. The update rules read one field
// straight away; do not hold the reference across a change to an outline.
const OutlineFacts& CKivrelDoc::OutlineFactsOf(const CCharData& record) const
{
    return m_outlineFacts.Of(record.m_Outline);
}

// Moves the selected contours by the stored amount, outward or inward as given by sign, which is
// +1 for bold and -1 for thin. Fewer than three points or an empty selection ends the command
// before the setting is read.
void CKivrelDoc::OnEditBoldThin(int sign)
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    CCharData& record = m_CharData[size_t(glyph)];
    if (record.m_Outline.size() < 3 || !HasSelectedPoint(record.m_Outline))
        return;
    // 1 is the amount used if the read below stores nothing.
    uint32_t amount = 1;
    ReadSettingDword(kSettings, kBoldThinValue, amount);
    // A stored value outside the dialog's range is not trusted to move points.
    const int d = sign * int(std::clamp<uint32_t>(amount, 1, 9));
    if (!ThickenContours(record.m_Outline, d, d, true))
        return;
    FinishGlyphEdit(glyph, false);
    GetActiveEditView()->UpdatePointSelection(true);
}

void CKivrelDoc::OnEditBoldThinSettings()
{
    uint32_t stored = 1;
    ReadSettingDword(kSettings, kBoldThinValue, stored);
    // The dialog starts with the clamped value, the same one OnEditBoldThin would use: a stored 0
    // is offered as 1 and a stored 20 as 9. The setting is written only if the dialog returns
    // true.
    int amount = int(std::clamp<uint32_t>(stored, 1, 9));
    if (KvDocumentWindows().AskBoldThinAmount(amount))
        WriteSettingDword(kSettings, kBoldThinValue, uint32_t(amount));
}

void CKivrelDoc::OnReverseDirection()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    if (!ReverseContourDirection(m_CharData[size_t(glyph)].m_Outline, true))
        return;
    // The piece and the remainder were taken before the reversal. If they stayed, a later
    // OnEditDelete would put the remainder back in its old direction.
    ClearCutOutline(glyph);
    FinishGlyphEdit(glyph, false);
}

// The cut-out piece is dropped even when no direction needs changing, so the view is redrawn in
// either case, while an undo step is saved only for a real change.
void CKivrelDoc::OnFixDirection()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    ClearCutOutline(glyph);
    if (FixContourDirections(m_CharData[size_t(glyph)].m_Outline))
        FinishGlyphEdit(glyph, false);
    GetActiveEditView()->RefreshGlyphView();
}

void CKivrelDoc::OnDeleteOverlapOutline()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    CWaitCursor wait;
    ClearPointSelection();
    ClearCutOutline(glyph);
    // The new outline is built apart from the old one, which is replaced only on success. After a
    // failure the glyph keeps its points, but the selection and the cut-out piece are already
    // gone, hence the redraw at the end.
    std::vector<CGlyphPoint> result;
    if (RemoveOutlineOverlaps(m_CharData[size_t(glyph)].m_Outline, result)) {
        m_CharData[size_t(glyph)].m_Outline = std::move(result);
        FinishGlyphEdit(glyph, false);
    }
    GetActiveEditView()->RefreshGlyphView();
}

void CKivrelDoc::OnAddTopExtremumPoint()
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0 || m_CharData[size_t(glyph)].m_Outline.size() < 3)
        return;
    CWaitCursor wait;
    ClearPointSelection();
    ClearCutOutline(glyph);
    std::vector<CGlyphPoint>& outline = m_CharData[size_t(glyph)].m_Outline;
    // Each split adds one point; a split that rounds back onto the same
    // integers must not repeat for ever, so the rounds are bounded.
    const size_t rounds = outline.size();
    bool inserted = false;
    // The limit was taken before the loop because the outline grows inside it: a glyph of 12
    // points gets at most 12 rounds. The loop ends sooner once AddTopExtremumPoint finds nothing
    // more to add.
    for (size_t n = 0; n < rounds && AddTopExtremumPoint(outline); ++n)
        inserted = true;
    // All the added points together make one edit, so a single undo takes them back.
    if (inserted)
        FinishGlyphEdit(glyph, false);
    GetActiveEditView()->RefreshGlyphView();
}

// Moves the selected points as one block so that the middle of their bounding box meets the middle
// of the glyph's space. Each axis is moved only if its argument is true, and the distances between
// the points do not change.
void CKivrelDoc::CenterSelectedPoints(bool horizontal, bool vertical)
{
    const int glyph = ActiveEditGlyph();
    if (glyph < 0)
        return;
    CCharData& record = m_CharData[size_t(glyph)];
    if (!HasSelectedPoint(record.m_Outline))
        return;
    // The limits start reversed so that the first selected point replaces all four. The check
    // above guarantees that there is one.
    int minX = INT16_MAX, maxX = INT16_MIN, minY = INT16_MAX, maxY = INT16_MIN;
    for (const CGlyphPoint& p : record.m_Outline) {
        if (!p.HasFlag(PointFlag::Selected))
            continue;
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
        minY = std::min<int>(minY, p.y);
        maxY = std::max<int>(maxY, p.y);
    }
    // With an advance width of 1000 and points from x 100 to 500, the middle is 300 and dx is 500
    // - 300 = 200.
    const int dx = GetAdvanceWidth(uint16_t(glyph)) / 2 - (minX + maxX) / 2;
    const int cy = (minY + maxY) / 2;
    // A glyph flagged PreRotated is centred in its advance height, measured down from the ascent;
    // others are centred between ascent and descent. With ascent 880, descent 120, height 1000 and
    // points from y 0 to 700, the first way gives 880 - 500 - 350 = 30 and the second 380 - 350 =
    // 30. The two differ when the height is not ascent plus descent.
    const int dy = (record.m_Flags & CharFlag::PreRotated) != 0
                       ? m_Ascent - GetAdvanceHeight(uint16_t(glyph)) / 2 - cy
                       : (int(m_Ascent) - int(m_Descent)) / 2 - cy;
    if (dx == 0 && dy == 0)
        return;
    const int moveX = horizontal ? dx : 0;
    const int moveY = vertical ? dy : 0;
    // A move that would carry a point out of the edit range is refused whole.
    auto inRange = [](int v) { return v >= kFilterRangeMin && v <= kFilterRangeMax; };
    // Testing the four edges of the box is enough, since every selected point lies inside it and
    // moves by the same distance.
    if (!inRange(minX + moveX) || !inRange(maxX + moveX) || !inRange(minY + moveY) || !inRange(maxY + moveY))
        return;
    for (CGlyphPoint& p : record.m_Outline) {
        if (p.HasFlag(PointFlag::Selected)) {
            p.x = int16_t(p.x + moveX);
            p.y = int16_t(p.y + moveY);
        }
    }
    FinishGlyphEdit(glyph, false);
    GetActiveEditView()->UpdatePointSelection(true);
}
