// The export plug-ins as the font document reaches them: the least the
// document needs until the export tools are built. Running a plug-in on the
// current glyph comes with them; its menu item is always enabled.

#include "model/KivrelDoc.h"

void CKivrelDoc::RunExportPlugIn(int plugInIndex)
{
    Q_UNUSED(plugInIndex);
}

void CKivrelDoc::OnUpdateExportPlugIn(int plugInIndex, CCmdUI* cmdUI)
{
    Q_UNUSED(plugInIndex);
    cmdUI->Enable(true);
}
