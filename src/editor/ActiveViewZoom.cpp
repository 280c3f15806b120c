/*
 * Passes a zoom request to the glyph view of the active MDI child, or drops it when there is none.
 */
#include "editor/ActiveViewZoom.h"

#include "editor/KivrelView.h"
#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"


CKivrelView* GetActiveGlyphView()
{
    CMDIFrameWnd* main = AfxGetMainWnd();
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    if (!child)
        return nullptr;
    if (auto* view = dynamic_cast<CKivrelView*>(child->GetActiveView()))
        return view;
    // The active view may be of another type; a glyph view elsewhere in the child then serves.
    return child->findChild<CKivrelView*>();
}

void SetActiveViewZoom(ViewZoomRequest request)
{
    if (CKivrelView* view = GetActiveGlyphView())
        view->ApplyZoom(request.nPercent, request.bCommit != 0, request.dPrevScale);
}
