// What the document's retouch, contour popup, zoom and guide-line commands
// ask of the editing view.

#include "editor/KivrelView.h"
#include "editor/Selection.h"
#include "model/KivrelDoc.h"

#include <cmath>

void CKivrelView::RecalcSelectionRect()
{
    CKivrelDoc* doc = GetKivrelDoc();
    if (doc && doc->IsValidGlyph(m_nGlyph))
        CalcSelectionRect(doc->m_CharData[size_t(m_nGlyph)]);
}

double CKivrelView::GetZoomScale() const
{
    return m_geom.zoom;
}

void CKivrelView::ApplyZoom(int percent, bool commit, double previousScale)
{
    m_bFitToWindow = false;
    SetZoom(percent / 100.0, true, 0, 0);
    const double zoom = m_geom.zoom;
    if (commit && std::abs(previousScale - zoom) >= 1e-11) {
        // Zooming in remembers where it came from; zooming out drops what it passed.
        if (previousScale < zoom)
            m_ZoomHistory.push_back(previousScale);
        else
            TrimZoomHistory(zoom);
    }
    viewport()->update();
}
