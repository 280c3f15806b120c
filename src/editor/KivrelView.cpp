#include "editor/KivrelView.h"

#include "geometry/GlyphDrawing.h"
#include "model/KivrelDoc.h"
#include "platform/MDIChildWnd.h"

#include <QMdiArea>
#include <QPainter>

CKivrelView::CKivrelView(QWidget* parent) : CView(parent)
{
    setMinimumSize(200, 200);
}

CKivrelView::~CKivrelView() = default;

CKivrelDoc* CKivrelView::GetKivrelDoc() const
{
    return qobject_cast<CKivrelDoc*>(GetDocument());
}

void CKivrelView::OnInitialUpdate()
{
    if (CKivrelDoc* doc = GetKivrelDoc())
        m_nGlyph = doc->m_CurrentGlyph;
    CView::OnInitialUpdate();
}

void CKivrelView::ShowCurrentGlyph()
{
    if (CKivrelDoc* doc = GetKivrelDoc())
        m_nGlyph = doc->m_CurrentGlyph;
    update();
}

void CKivrelView::RefreshGlyphView()
{
    update();
}

void CKivrelView::ActivateFrame()
{
    CMDIChildWnd* frame = GetParentFrame();
    if (!frame)
        return;
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
}

void CKivrelView::ClearPointSelection()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (!doc || !doc->IsValidGlyph(m_nGlyph))
        return;
    for (CGlyphPoint& point : doc->m_CharData[size_t(m_nGlyph)].m_Outline)
        point.flags &= ~PointFlag::Selected;
}

int CKivrelView::HasSelectedPoint() const
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (!doc || !doc->IsValidGlyph(m_nGlyph))
        return 0;
    for (const CGlyphPoint& point : doc->m_CharData[size_t(m_nGlyph)].m_Outline)
        if (point.flags & PointFlag::Selected)
            return 1;
    return 0;
}

void CKivrelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    CKivrelDoc* doc = GetKivrelDoc();
    if (!doc || !doc->IsValidGlyph(m_nGlyph))
        return;
    const int size = std::min(width(), height());
    painter.setRenderHint(QPainter::Antialiasing);
    DrawGlyphOutlineScaled(painter, doc->m_CharData[size_t(m_nGlyph)].m_Outline, doc->m_Ascent, doc->m_Descent,
                           (width() - size) / 2, (height() - size) / 2, size, true, true);
}
