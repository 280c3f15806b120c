// The keys the editing view handles itself: Tab cycling, Escape, the arrow
// keys that nudge the selection, the display toggles held down with Space,
// B, C and V, N for the temporary scroll tool, and M for the character list.
//
// Auto-repeat arrives as release and press pairs; the releases that belong to
// auto-repeat are ignored, so that a held arrow key records one undo step when
// it is really let go, and a held toggle stays on.

#include "editor/GlyphFrameLink.h"
#include "editor/KivrelView.h"
#include "editor/SelectionTransform.h"
#include "editor/ViewCursors.h"
#include "model/KivrelDoc.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isHeldToggleKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_B || key == Qt::Key_C || key == Qt::Key_V;
}

} // namespace

bool CKivrelView::event(QEvent* event)
{
    // A polygon being drawn lets the mouse go with the focus.
    if (event->type() == QEvent::FocusOut && m_Mouse)
        m_Mouse->OnCaptureLost();
    // Tab belongs to the selection here, not to the focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return CView::event(event);
}

void CKivrelView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    SyncCtrlHeld(event, true);
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        CycleSelection(key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier));
    } else if (key == Qt::Key_Escape) {
        OnEscape();
    } else if (isArrowKey(key)) {
        OnArrowKeyDown(key, event->modifiers());
    } else if (isHeldToggleKey(key)) {
        OnHeldKey(event, true);
    } else if (key == Qt::Key_M && !event->isAutoRepeat() && !event->modifiers().testFlag(Qt::ControlModifier)) {
        if (CGlyphFrameLink* frame = GetFrameLink())
            frame->BringCharListForward(m_nGlyph);
    } else if (key == Qt::Key_N && !event->isAutoRepeat() && !IsCtrlHeld()) {
        if (CGlyphFrameLink* frame = GetFrameLink())
            frame->BeginTemporaryScroll();
        SetViewCursor(ViewCursor::Scroll);
    } else {
        CView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CKivrelView::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    SyncCtrlHeld(event, false);
    if (event->isAutoRepeat() && (isArrowKey(key) || isHeldToggleKey(key))) {
        event->accept();
        return;
    }
    if (isArrowKey(key))
        OnArrowKeyUp();
    else if (isHeldToggleKey(key))
        OnHeldKey(event, false);
    else
        CView::keyReleaseEvent(event);
}

// Ctrl held turns the display toggles off; the painting asks the key set.
// Every key event carries the modifiers, so a release missed while the view
// had no focus is put right by the next key.
void CKivrelView::SyncCtrlHeld(QKeyEvent* event, bool down)
{
    const bool held = event->key() == Qt::Key_Control ? down : event->modifiers().testFlag(Qt::ControlModifier);
    if (held)
        m_HeldKeys.insert(Qt::Key_Control);
    else
        m_HeldKeys.remove(Qt::Key_Control);
}

bool CKivrelView::IsHeldToggle(int key) const
{
    return m_HeldKeys.contains(key) && !IsCtrlHeld();
}

bool CKivrelView::IsFillShown() const
{
    return m_Display.fill != IsHeldToggle(Qt::Key_Space);
}

bool CKivrelView::IsBoundingBoxShown() const
{
    return m_Display.boundingBox != IsHeldToggle(Qt::Key_B);
}

bool CKivrelView::IsPointMarkShown() const
{
    return m_Display.pointMark != IsHeldToggle(Qt::Key_C);
}

void CKivrelView::OnHeldKey(QKeyEvent* event, bool down)
{
    if (event->isAutoRepeat())
        return;
    if (down)
        m_HeldKeys.insert(event->key());
    else
        m_HeldKeys.remove(event->key());
    if (!IsCtrlHeld())
        viewport()->repaint();
}

void CKivrelView::OnEscape()
{
    CCharData* record = ShownRecord();
    if (m_bDragging || !record)
        return;
    if (record->m_Edit->m_Tool != GlyphTool::Select) {
        record->m_Edit.Set(&CharEditState::m_Tool, GlyphTool::Select);
        record->m_Edit.Set(&CharEditState::m_bToolChosenAgain, 0);
        SetViewCursor(ViewCursor::Select);
        if (CGlyphFrameLink* frame = GetFrameLink())
            frame->HideFloatingPane();
    }
    bool changed = false;
    if (HasSelectedPoint()) {
        ClearPointSelection();
        record->m_Edit.Set(&CharEditState::m_bSelection, 0);
        SyncPointTable();
        changed = true;
    }
    if (!record->m_Edit->m_CutPiece.empty()) {
        GetKivrelDoc()->ClearCutOutline(m_nGlyph);
        changed = true;
    }
    if (changed)
        viewport()->update();
}

void CKivrelView::OnArrowKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    CCharData* record = ShownRecord();
    if (!record || !HasSelectedPoint())
        return;
    const int step = ArrowKeyStep(m_geom.zoom, modifiers.testFlag(Qt::ShiftModifier),
                                  modifiers.testFlag(Qt::ControlModifier));
    const int dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
    const int dy = key == Qt::Key_Down ? -step : key == Qt::Key_Up ? step : 0;
    // A step that would leave the edit range moves nothing and leaves nothing to record.
    if (!MoveSelection(*record, dx, dy))
        return;
    const auto selected = std::count_if(record->m_Outline.begin(), record->m_Outline.end(), [](const CGlyphPoint& p) {
        return (p.flags & PointFlag::Selected) != 0;
    });
    if (selected == 1) {
        for (const CGlyphPoint& point : record->m_Outline)
            if (point.flags & PointFlag::Selected)
                ShowCursorPosition(point.x, point.y);
    }
    m_bKeyboardMove = true;
    viewport()->repaint();
}

void CKivrelView::OnArrowKeyUp()
{
    if (!m_bKeyboardMove || !ShownRecord())
        return;
    m_bKeyboardMove = false;
    FinishOutlineEdit();
}
