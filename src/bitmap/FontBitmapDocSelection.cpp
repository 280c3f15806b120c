// The bitmap document's selection commands. The floating selection belongs
// to the document, how it is dropped (transparency, the free-form mask) to
// the paint view, so these go through the view when it exists.

#include "bitmap/FontBitmapDoc.h"

#include "bitmap/BitmapSelection.h"
#include "bitmap/FontBitmapView.h"

void CFontBitmapDoc::AddSelectionCommands()
{
    enum : unsigned { Cut = 57635, Clear = 32815, SelectAll = 57642 };
    OnCommand(Cut, [this] { OnEditCut(); });
    OnUpdateCommandUI(Cut, [this](CCmdUI* ui) { ui->Enable(m_bSelection); });
    OnCommand(Clear, [this] { OnEditClear(); });
    OnUpdateCommandUI(Clear, [this](CCmdUI* ui) { ui->Enable(m_bSelection); });
    OnCommand(SelectAll, [this] { OnEditSelectAll(); });
    OnUpdateCommandUI(SelectAll, [this](CCmdUI* ui) { ui->Enable(!m_bTraced && !m_bTracing); });
}

CFontBitmapView* CFontBitmapDoc::PaintView() const
{
    for (CView* view : GetViews())
        if (auto* paint = qobject_cast<CFontBitmapView*>(view))
            return paint;
    return nullptr;
}

void CFontBitmapDoc::OnEditCut()
{
    if (!m_bSelection)
        return;
    OnEditCopy();
    OnEditClear();
}

void CFontBitmapDoc::OnEditClear()
{
    if (!m_bSelection)
        return;
    // The lifted pixels are discarded; the image already shows white there.
    m_bSelection = false;
    PushUndoSnapshot(m_dib);
    UpdateAllViews(nullptr);
}

void CFontBitmapDoc::OnEditSelectAll()
{
    if (m_bTraced || m_bTracing || m_dib.IsEmpty())
        return;
    if (CFontBitmapView* view = PaintView()) {
        view->FinishPendingOperations();
        view->EnterSelectionMode();
        view->m_bMoveUnrecorded = true;
    }
    const QRect whole(0, 0, m_dib.Width(), m_dib.Height());
    m_dibSelection = CDib();
    if (!LiftRectSelection(m_dib, m_dibSelection, whole))
        return;
    m_rcSelection = whole;
    m_bSelection = true;
    UpdateAllViews(nullptr);
}
