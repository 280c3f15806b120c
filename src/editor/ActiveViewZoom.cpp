#include "editor/ActiveViewZoom.h"

#include "editor/KivrelView.h"
#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/WinApp.h"

#include <cmath>

CKivrelView* GetActiveGlyphView()
{
    CMDIFrameWnd* main = AfxGetMainWnd();
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    if (!child)
        return nullptr;
    if (auto* view = dynamic_cast<CKivrelView*>(child->GetActiveView()))
        return view;
    return child->findChild<CKivrelView*>();
}

void SetActiveViewZoom(ViewZoomRequest request)
{
    CKivrelView* view = GetActiveGlyphView();
    if (!view)
        return;
    view->m_bFitToWindow = false;
    view->SetZoom(request.nPercent / 100.0, true, 0, 0);
    const double zoom = view->m_geom.zoom;
    if (request.bCommit && std::abs(request.dPrevScale - zoom) >= 1e-11) {
        // Zooming in remembers where it came from; zooming out drops what it passed.
        if (request.dPrevScale < zoom)
            view->m_ZoomHistory.push_back(request.dPrevScale);
        else
            view->TrimZoomHistory(zoom);
    }
    view->viewport()->update();
}
