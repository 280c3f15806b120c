/*
 * Raises the main frame and then, unless its active view is already a CGlyphViewLink, climbs from
 * the document's last view through the parent widgets to the enclosing MDI subwindow and makes
 * that the active one.
 */
#include "chartable/FontWindowActivation.h"

#include "model/GlyphViewLink.h"
#include "model/KivrelDoc.h"
#include "platform/MDIFrameWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void ActivateLastFontWindow(CKivrelDoc& doc)
{
    CMDIFrameWnd* frame = AfxGetMainWnd();
    if (!frame)
        return;
    frame->raise();
    if (dynamic_cast<CGlyphViewLink*>(frame->GetActiveView()))
        return;
    CView* last = doc.GetLastView();
    for (QWidget* w = last; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
            return;
        }
    }
}
