// The view's side of the drawing tools: the size dialogs of a shape click,
// the thick pen's width from the frame, the polygon's hold on the mouse and
// the figures a drag draws over the finished picture.

#include "editor/CircleSizeDlg.h"
#include "editor/GlyphFrameLink.h"
#include "editor/KivrelView.h"
#include "editor/RectSizeDlg.h"
#include "model/KivrelDoc.h"
#include "platform/MessageService.h"

#include <QPainter>

int CKivrelView::ThickPenSelection() const
{
    const CGlyphFrameLink* frame = GetFrameLink();
    return frame ? frame->GetThickPenSelection() : 3;
}

std::optional<ShapeSizeAnswer> CKivrelView::AskShapeSize(bool ellipse)
{
    std::unique_ptr<CShapeSizeDlg> dialog;
    if (ellipse)
        dialog = std::make_unique<CCircleSizeDlg>(this);
    else
        dialog = std::make_unique<CRectSizeDlg>(this);
    dialog->m_nWidth = dialog->m_nHeight = 100;
    if (dialog->DoModal() != IDOK)
        return std::nullopt;
    return ShapeSizeAnswer{int(dialog->m_nWidth), int(dialog->m_nHeight), dialog->m_bAltAtOk};
}

void CKivrelView::HoldMouseCapture(bool on)
{
    if (on)
        viewport()->grabMouse();
    else
        viewport()->releaseMouse();
}

void CKivrelView::MarkGlyphModified()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (!doc || !doc->IsValidGlyph(m_nGlyph))
        return;
    doc->m_CharData[size_t(m_nGlyph)].m_bModified = 1;
    doc->SetModifiedFlag(true);
}

void CKivrelView::DrawToolFeedbackLayer(QPainter& painter)
{
    if (!m_Mouse)
        return;
    const DrawToolFeedback f = m_Mouse->DrawFeedback();
    if (f.kind == DrawToolFeedback::Kind::None)
        return;
    painter.save();
    if (m_Display.scale)
        painter.setClipRect(QRect(QPoint(m_RulerSize.width(), m_RulerSize.height()), viewport()->rect().bottomRight()));
    switch (f.kind) {
    case DrawToolFeedback::Kind::Rectangle: DrawXorRect(painter, f.from.x(), f.from.y(), f.to.x(), f.to.y()); break;
    case DrawToolFeedback::Kind::Line: DrawXorLine(painter, f.from.x(), f.from.y(), f.to.x(), f.to.y()); break;
    case DrawToolFeedback::Kind::Ellipse: DrawXorEllipse(painter, f.from, f.to); break;
    case DrawToolFeedback::Kind::Trace: {
        // The stroke inverts what it crosses, as a black pen in not-mode would.
        QPen pen(Qt::white, 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPolygon line;
        for (const QPoint& p : *f.trace)
            line << LogicalToClient(p.x(), p.y());
        painter.drawPolyline(line);
        break;
    }
    default: break;
    }
    painter.restore();
}
