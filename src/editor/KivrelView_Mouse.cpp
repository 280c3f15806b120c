// The view's side of the select tool: Qt's mouse events become the
// controller's abstract events, and the controller's requests become the
// view's and the document's services. Qt's implicit grab stands for the
// capture, the event's modifiers for the Alt key's state and its timestamp
// for the tick count.

#include "editor/KivrelView.h"

#include "editor/SelectionOps.h"
#include "editor/ViewToolHost.h"
#include "model/KivrelDoc.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

class ViewMouseHost : public CViewToolHost {
public:
    explicit ViewMouseHost(CKivrelView& view) : CViewToolHost(view), m_view(view) {}

    CCharData* Glyph() override
    {
        CKivrelDoc* doc = m_view.GetKivrelDoc();
        if (!doc || !doc->IsValidGlyph(m_view.m_nGlyph))
            return nullptr;
        return &doc->m_CharData[size_t(m_view.m_nGlyph)];
    }
    const CEditSettings& Settings() const override { return m_view.GetKivrelDoc()->m_Settings; }
    ViewScale Scale() const override { return ViewScale::OnScreen(m_view.m_geom.zoom); }
    void CompleteEdit() override
    {
        CKivrelDoc* doc = m_view.GetKivrelDoc();
        doc->m_CharData[size_t(m_view.m_nGlyph)].m_bModified = 1;
        doc->SetModifiedFlag(true);
        doc->SaveUndo(m_view.m_nGlyph);
        m_view.viewport()->update();
        m_view.RefreshPointTable();
        CKivrelDoc::RepaintCharTableWindow();
    }
    void RunCommand(unsigned id) override { m_view.OnCmdMsg(id, CmdCode::Command, nullptr); }
    void SetCurrentPoint(int index) override { m_view.GetKivrelDoc()->m_nCurrentPoint = index; }
    void Repaint() override { m_view.viewport()->update(); }
    void SyncPointTable() override { m_view.SyncPointTable(); }
    void SetCursorCode(int code) override
    {
        m_view.m_nHoverCursor = code;
        m_view.UpdateToolCursor();
    }
    void ShowCursorPosition(int x, int y) override { m_view.ShowCursorPosition(x, y); }

    // ---- The drawing tools (KivrelView_DrawTools.cpp) ----
    bool PaletteToolContinue() const override { return m_view.m_bPaletteToolContinue; }
    int UnitsPerEm() const override { return m_view.m_zoomLimits.unitsPerEm; }
    int ThickPenSelection() const override { return m_view.ThickPenSelection(); }
    std::optional<ShapeSizeAnswer> AskShapeSize(bool ellipse) override { return m_view.AskShapeSize(ellipse); }
    void HoldCapture(bool on) override { m_view.HoldMouseCapture(on); }
    void MarkModified() override { m_view.MarkGlyphModified(); }
    void ToolChanged() override { m_view.UpdateToolCursor(); }
    void ShowCutRemainder(bool on) override { m_view.m_bShowCutRemainder = on; }

private:
    CKivrelView& m_view;
};

} // namespace

CMouseController& CKivrelView::MouseController()
{
    if (!m_Mouse) {
        m_MouseHost = std::make_unique<ViewMouseHost>(*this);
        m_Mouse = std::make_unique<CMouseController>(*m_MouseHost);
    }
    return *m_Mouse;
}

void CKivrelView::SnapPointToGrid(CKivrelDoc* doc, QPoint* point) const
{
    ::SnapPointToGrid(doc->m_Settings.nGridSize, *point);
}

QPoint CKivrelView::ClientToLogical(QPoint client) const
{
    const QPoint origin = ViewportOrigin();
    return {client.x() - origin.x(), origin.y() - client.y()};
}

void CKivrelView::OnViewportMouse(QMouseEvent* event)
{
    if (!GetKivrelDoc() || m_geom.zoom <= 0)
        return;
    MouseInput in;
    in.device = event->position().toPoint();
    in.logical = ClientToLogical(in.device);
    in.shift = event->modifiers().testFlag(Qt::ShiftModifier);
    in.ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    in.alt = event->modifiers().testFlag(Qt::AltModifier);
    in.time = event->timestamp();
    CMouseController& mouse = MouseController();
    // A number typed into the point table lands before the click looks at
    // the outline, so that the click sees, and the undo history keeps, the
    // moved point.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        CommitPointTable();
    if (event->type() == QEvent::MouseButtonPress)
        m_bRightPressTaken = false;
    if (OnOtherButtons(event, in))
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton)
            mouse.OnLButtonDown(in);
        else if (event->button() == Qt::RightButton)
            m_bRightPressTaken = mouse.OnRButtonDown(in);
        break;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton)
            mouse.OnLButtonDblClk(in);
        break;
    case QEvent::MouseMove:
        mouse.OnMouseMove(in);
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton)
            mouse.OnLButtonUp(in);
        break;
    default:
        return;
    }
    event->accept();
}

void CKivrelView::DrawMouseFeedback(QPainter& painter)
{
    DrawToolFeedbackLayer(painter);
    if (DrawViewToolFeedback(painter))
        return;
    if (!m_Mouse || !m_Mouse->IsTracking())
        return;
    painter.save();
    // Feedback stays off the rulers.
    if (m_Display.scale)
        painter.setClipRect(QRect(QPoint(m_RulerSize.width(), m_RulerSize.height()), viewport()->rect().bottomRight()));
    if (m_Mouse->IsRubberBand()) {
        const GlyphRect band = m_Mouse->RubberBand();
        DrawSelectionRubberBand(painter, band.right, band.top);
    } else if (m_Mouse->IsBoxDrag() && m_Mouse->HandleCodeNow() != HandleCode::Centre) {
        DrawXorQuad(painter, m_Mouse->BoxPreview());
    } else if (m_Mouse->DraggedPoint() >= 0) {
        DrawPointDragFeedback(painter, m_Mouse->DraggedPoint());
    }
    painter.restore();
}

void CKivrelView::DrawPointDragFeedback(QPainter& painter, int index)
{
    const CCharData* record = ShownRecord();
    // One dragged point: the curves it reshapes, and lines through it across
    // the drawing area, so that its place can be read off both rulers.
    if (!record || index >= int(record->m_Outline.size()) || CountSelected(record->m_Outline) != 1)
        return;
    const CGlyphPoint& p = record->m_Outline[size_t(index)];
    if (m_Display.scale)
        DrawCrossHair(painter, p.x, p.y);
    DrawDraggedPointHandles(painter);
}
