// The view's pop-up menus and the commands of the guide-line menu, and the
// middle button's hand. A right click (or the menu key, at the last mouse
// position) first lets the path tools close their contour; otherwise the tool
// and what lies under the mouse choose one menu of the command table, whose
// items go through the normal command route, disabled while nothing handles
// them.

#include "editor/KivrelView.h"

#include "editor/CoincidentPoint.h"
#include "editor/GuideLinePropertyDlg.h"
#include "editor/HitTest.h"
#include "editor/SelectionOps.h"
#include "editor/ViewContextMenu.h"
#include "model/KivrelDoc.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/PopupMenus.h"
#include "platform/WinApp.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <utility>
#include <QMouseEvent>

#include <algorithm>

void CKivrelView::AddViewMenuCommands()
{
    OnCommand(GuideCommand::Delete, [this] { OnGuideLineDelete(); });
    OnCommand(GuideCommand::Properties, [this] { OnGuideLineProperties(); });
    OnCommand(GuideCommand::Lock, [this] { OnGuideLineLock(); });
    OnUpdateCommandUI(GuideCommand::Lock, [this](CCmdUI* cmdUI) { OnUpdateGuideLineLock(cmdUI); });
    // Touch events of the viewport come to the view, whose two-finger gesture
    // pans; the scroll area's own pan gesture would scroll a second time.
    viewport()->installEventFilter(this);
    viewport()->ungrabGesture(Qt::PanGesture);
}

bool CKivrelView::OnOtherButtons(QMouseEvent* event, const MouseInput& in)
{
    // A two-finger gesture owns the view while it lasts.
    if (event->type() == QEvent::MouseMove && m_Touch.IsActive()) {
        event->accept();
        return true;
    }
    if (event->button() != Qt::MiddleButton)
        return false;
    if (event->type() == QEvent::MouseButtonPress)
        MouseController().OnMButtonDown(in);
    else if (event->type() == QEvent::MouseButtonRelease)
        MouseController().OnMButtonUp(in);
    event->accept();
    return true;
}

void CKivrelView::contextMenuEvent(QContextMenuEvent* event)
{
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QPoint client = keyboard ? m_LastMousePos : viewport()->mapFrom(this, event->pos());
    OnContextMenuAt(client, keyboard ? viewport()->mapToGlobal(client) : event->globalPos());
    event->accept();
}

void CKivrelView::OnContextMenuAt(QPoint client, QPoint global)
{
    CKivrelDoc* doc = GetKivrelDoc();
    CCharData* record = ShownRecord();
    if (!doc || !record || m_geom.zoom <= 0)
        return;
    MouseInput in;
    in.device = client;
    in.logical = ClientToLogical(client);
    m_PopupPos = in.logical;
    // A right press that closed the contour being drawn opens no menu.
    if (std::exchange(m_bRightPressTaken, false) || MouseController().OnRButtonDown(in))
        return;
    ContextMenuInput menu;
    menu.tool = record->m_Edit->m_Tool;
    menu.selection = record->m_Edit->m_bSelection != 0;
    menu.cutPiece = !record->m_Edit->m_CutPiece.empty();
    if (menu.tool == GlyphTool::Select && !menu.selection && !menu.cutPiece) {
        const ViewScale scale = ViewScale::OnScreen(m_geom.zoom);
        menu.point = PreferCoincidentAnchor(record->m_Outline, PointAt(record->m_Outline, in.logical, 3, scale));
        SegmentHit hit;
        if (menu.point < 0 && HitTestGlyphSegment(*record, in.logical.x(), in.logical.y(), scale, &hit))
            menu.segment = hit.index;
        // The contour commands of the menu act on the point (or the segment's
        // first point) that was right-clicked.
        const int clicked = menu.point >= 0 ? menu.point : menu.segment;
        doc->m_nPopupPoint = clicked;
        if (clicked >= 0) {
            doc->m_nCurrentPoint = clicked;
        } else if (m_bGuideLinesShown) {
            const QRect area = LogicalClientRect(false);
            m_GuideTarget = GuidesAt(m_GuideLines, scale, in.logical, area.left(), area.right(), area.top(),
                                     area.bottom());
            menu.guide = m_GuideTarget.vertical >= 0 || m_GuideTarget.horizontal >= 0;
        }
    }
    ShowViewPopupMenu(ChooseContextMenu(menu), global);
}

void CKivrelView::ShowViewPopupMenu(int menu, QPoint global)
{
    m_nLastPopupMenu = menu;
    if (menu == ViewPopupMenu::None)
        return;
    // Owned by the main window, the menu's commands take the whole route.
    CMDIFrameWnd* main = AfxGetMainWnd();
    QMenu* popup = main ? CreatePopupMenu(unsigned(menu), *main, main) : CreatePopupMenu(unsigned(menu), *this, this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    m_pPopupMenu = popup;
    popup->popup(global);
}

// ---- Guide-line commands ----

void CKivrelView::OnGuideLineLock()
{
    if (ToggleGuideLock(m_GuideLines, m_GuideTarget))
        viewport()->update();
}

void CKivrelView::OnUpdateGuideLineLock(CCmdUI* cmdUI)
{
    cmdUI->Enable(GuideToEdit(m_GuideLines, m_GuideTarget) != nullptr);
    cmdUI->SetCheck(IsGuideLocked(m_GuideLines, m_GuideTarget) ? 1 : 0);
}

void CKivrelView::OnGuideLineDelete()
{
    const auto confirm = [] {
        return KvMessageBox(QStringLiteral("ロックされています。削除しますか？"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    if (DeleteGuides(m_GuideLines, m_GuideTarget, confirm))
        viewport()->update();
    // The stored indexes named the guides just removed.
    m_GuideTarget = {};
}

void CKivrelView::OnGuideLineProperties()
{
    bool vertical = false;
    const CGuideLine* guide = GuideToEdit(m_GuideLines, m_GuideTarget, &vertical);
    if (!guide)
        return;
    CGuideLinePropertyDlg dlg(this);
    dlg.m_bVertical = vertical;
    dlg.m_nOffset = guide->offset;
    dlg.m_dAngle = guide->angle;
    dlg.m_bShowDimension = guide->showDimension;
    dlg.m_NormalColour = guide->colour;
    dlg.m_LockedColour = guide->lockedColour;
    if (dlg.DoModal() != IDOK)
        return;
    // The lists may have changed while the dialog was open.
    CGuideLine* target = GuideToEdit(m_GuideLines, m_GuideTarget);
    if (!target)
        return;
    target->offset = int16_t(std::clamp(dlg.m_nOffset, -32768, 32767));
    target->angle = dlg.m_dAngle;
    target->showDimension = dlg.m_bShowDimension;
    target->colour = dlg.m_NormalColour;
    target->lockedColour = dlg.m_LockedColour;
    viewport()->update();
}
