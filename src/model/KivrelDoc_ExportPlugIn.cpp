// The export plug-ins as the font document runs them: the glyph of the
// active editing window goes to the plug-in of the chosen menu item. The
// libraries and their records belong to the exchange wing, reached through
// the document windows; the menu item is always enabled.

#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"

void CKivrelDoc::RunExportPlugIn(int plugInIndex)
{
    CGlyphViewLink* view = GetActiveEditView();
    if (!view || !IsValidGlyph(view->GetShownGlyph()))
        return;
    KvDocumentWindows().RunExportPlugIn(*this, uint16_t(view->GetShownGlyph()), plugInIndex);
}

void CKivrelDoc::OnUpdateExportPlugIn(int plugInIndex, CCmdUI* cmdUI)
{
    Q_UNUSED(plugInIndex);
    cmdUI->Enable(true);
}
