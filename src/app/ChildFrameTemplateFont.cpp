// File > テンプレートフォント: the installed face drawn behind the glyph.

#include "app/ChildFrame.h"

#include "editor/KivrelView.h"
#include "exchange/FontNoSizeDlg.h"
#include "model/KivrelDoc.h"
#include "platform/Settings.h"

// The dialog opens on the face the document draws now, or on the saved setting while it has none.
// Cancelling changes nothing, because everything is stored in ApplyTemplateFont.
void CChildFrame::OnTemplateFont()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (!GetEditView() || !doc)
        return;
    const QString current =
        doc->m_TemplateFont.faceName.isEmpty() ? doc->m_Settings.TemplateFontName : doc->m_TemplateFont.faceName;
    CFontNoSizeDlg dialog(current, this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    ApplyTemplateFont(dialog.GetFaceName());
}

void CChildFrame::ApplyTemplateFont(const QString& faceName)
{
    CKivrelDoc* doc = GetKivrelDoc();
    CKivrelView* view = GetEditView();
    if (!doc || !view)
        return;
    doc->m_TemplateFont.faceName = faceName;
    // The metrics belong to the face just named, so both are replaced together, before any
    // repaint.
    doc->m_TemplateFont.metrics = ReadTemplateFontMetrics(faceName);
    doc->m_Settings.TemplateFontName = faceName;
    WriteSettingString(QStringLiteral("Settings"), QStringLiteral("TemplateFontName"), faceName);
    view->m_Display.templateFont = true;
    // The face is shared by the document's views, so all are repainted; a glyph view draws on its
    // viewport, which has to be updated itself.
    for (CView* each : doc->GetViews()) {
        if (auto* glyphView = dynamic_cast<CKivrelView*>(each))
            glyphView->viewport()->update();
        else
            each->update();
    }
}
