// The bitmap view's mouse: every point becomes logical units first; presses
// with a drawing tool must hit the image, the right button draws white, and
// the selection tools' right button opens the pop-up menu.

#include "bitmap/FontBitmapView.h"

#include "bitmap/FontBitmapDoc.h"
#include "platform/MDIChildWnd.h"
#include "platform/PopupMenus.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace {

// The selection tools' pop-up menu (cut, copy, paste, clear, select all).
constexpr unsigned kBitmapPopupMenu = 288;

// Routes the canvas widget's events to painting, resizing and the tools. A press goes to the
// selection tools, the text tool, the zoom step or m_tools; the capture flags m_bSelectionCapture,
// m_bTextCapture and m_tools.capture then decide who receives the moves and the release. Positions
// become logical units before a tool sees them, except for zooming, which takes the device point.
// Presses and double clicks are swallowed while a trace runs.
bool IsSelectionTool(int tool)
{
    return tool == FreeFormSelect || tool == RectSelect;
}

bool ShiftHeld(const QMouseEvent* event)
{
    return event->modifiers() & Qt::ShiftModifier;
}

} // namespace

// Watches the canvas only. Returning true ends the event here, while false lets the canvas handle
// it as well.
bool CFontBitmapView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != canvas())
        return CView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        const QRect clip = static_cast<QPaintEvent*>(event)->rect();
        QPainter screen(canvas());
        // A buffer of another size cannot hold this frame, so the layers are then painted straight
        // onto the canvas.
        if (m_backBuffer.size() != canvas()->size()) {
            Paint(screen, clip);
            return true;
        }
        {
            // The inner block ends this painter before the buffer is read; an image should not be
            // drawn from while a painter is still active on it.
            QPainter buffer(&m_backBuffer);
            Paint(buffer, clip);
        }
        screen.drawImage(clip, m_backBuffer, clip);
        return true;
    }
    case QEvent::Resize:
        UpdateScrollSizes();
        RebuildBackBuffer(static_cast<QResizeEvent*>(event)->size());
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            return MousePress(mouse, mouse->button() == Qt::RightButton);
        // Buttons other than left and right are left to the canvas.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            MouseRelease(mouse, mouse->button() == Qt::RightButton);
        return true;
    }
    // Qt sends this event in place of the second press of a quick pair, so that press never
    // reaches MousePress.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        MouseDoubleClick(mouse, mouse->button() == Qt::RightButton);
        return true;
    }
    case QEvent::MouseMove: MouseMove(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::Leave:
        // No tool outline without the pointer over the image.
        m_hcurCurrent = 0;
        // With the cursor id at 0, Paint leaves out the tool outline, and this repaint removes the
        // one still on screen.
        canvas()->update();
        return false;
    case QEvent::ContextMenu:
        if (IsSelectionTool(m_nTool) && !IsTraceBusy())
            ShowPopupMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default: return CView::eventFilter(watched, event);
    }
}

void CFontBitmapView::ShowPopupMenu(QPoint global)
{
    // The QPointer turns null when its menu is destroyed, so only a menu that still exists is
    // scheduled for deletion.
    if (m_popupMenu)
        m_popupMenu->deleteLater();
    // Through the parent frame, so that the commands reach the document.
    CCmdTarget* route = GetParentFrame();
    m_popupMenu = CreatePopupMenu(kBitmapPopupMenu, route ? *route : *this, this);
    m_popupMenu->popup(global);
}

// The result becomes the event filter's answer: true consumes the press, false passes it on to the
// canvas.
bool CFontBitmapView::MousePress(QMouseEvent* event, bool rightButton)
{
    CFontBitmapDoc* doc = GetDocument();
    if (!doc || IsTraceBusy())
        return true;
    // The selection tools leave the right button to the pop-up menu.
    if (rightButton && IsSelectionTool(m_nTool))
        return false;
    const QPoint device = event->position().toPoint();
    const QPoint logical = LogicalPointOf(device);
    // Must come before the tests below: SelectionPress and the outside check both read
    // m_hcurCurrent, which has to match this point rather than the last move.
    UpdateCursor(logical);
    if (IsSelectionTool(m_nTool))
        return SelectionPress(logical);
    // The range test depends on the numeric order of the tool codes from Eraser to ZoomTool. With
    // the move cursor (283) showing, a press off the image is let through; otherwise it only sets
    // m_bPressOutside until the release.
    if (m_hcurCurrent != 283 && (m_nTool >= Eraser && m_nTool <= ZoomTool) && !Mapping().InImage(Mapping().PixelOf(logical))) {
        m_bPressOutside = true;
        return true;
    }
    // The right button does nothing with the text tool, but its press is still consumed.
    if (m_nTool == TextTool)
        return rightButton || TextPress(logical);
    if (m_nTool == ZoomTool) {
        ZoomToolPress(device, !rightButton);
        return true;
    }
    // Stays set for the whole stroke, so the brush outline is painted in white too, until the
    // right button's release clears it.
    m_tools.white = rightButton;
    m_tools.Press(*doc, logical, ShiftHeld(event));
    RefreshCanvas();
    return true;
}

void CFontBitmapView::MouseRelease(QMouseEvent* event, bool rightButton)
{
    m_bPressOutside = false;
    CFontBitmapDoc* doc = GetDocument();
    if (doc && m_bSelectionCapture)
        SelectionRelease(LogicalPointOf(event->position().toPoint()));
    if (doc && m_bTextCapture && !rightButton)
        TextRelease(LogicalPointOf(event->position().toPoint()));
    if (doc && m_tools.capture) {
        m_tools.Release(*doc, LogicalPointOf(event->position().toPoint()), ShiftHeld(event));
        RefreshCanvas();
    }
    // Cleared after m_tools.Release, so the stroke still ends in the colour it began with.
    if (rightButton)
        m_tools.white = false;
}

void CFontBitmapView::MouseMove(QMouseEvent* event)
{
    const QPoint logical = LogicalPointOf(event->position().toPoint());
    m_ptPointer = logical;
    UpdateStatusPosition(Mapping().PixelOf(logical));
    UpdateCursor(logical);
    // These two tools show an outline under the pointer, so each move needs a repaint even with no
    // button down.
    if (m_nTool == Eraser || m_nTool == Brush) {
        canvas()->update();
        m_pointerTimer->start();
    }
    CFontBitmapDoc* doc = GetDocument();
    if (doc && m_bSelectionCapture)
        SelectionDrag(logical);
    if (doc && m_bTextCapture)
        TextDrag(logical);
    if (doc && m_tools.capture) {
        m_tools.Drag(*doc, logical, ShiftHeld(event));
        RefreshCanvas();
    }
}

void CFontBitmapView::MouseDoubleClick(QMouseEvent* event, bool rightButton)
{
    CFontBitmapDoc* doc = GetDocument();
    if (!doc || IsTraceBusy() || IsSelectionTool(m_nTool))
        return;
    m_tools.white = rightButton;
    m_tools.DoubleClick(*doc, LogicalPointOf(event->position().toPoint()));
    if (rightButton)
        m_tools.white = false;
    RefreshCanvas();
}
