// The zoom commands the document answers: the status bar's zoom menu, its
// preset items and the view tool bar's zoom slider. Each ends in the view's
// zoom change, which keeps the zoom history.

#include "model/KivrelDoc.h"
#include "model/ZoomSteps.h"
#include "platform/CmdTarget.h"
#include "platform/DocumentShell.h"

#include <cmath>

namespace {

constexpr unsigned ID_ZOOM_MENU = 546;
constexpr unsigned ID_ZOOM_SLIDER = 33138;
constexpr unsigned ID_ZOOM_PRESET_FIRST = kZoomPresetFirstCommand;
constexpr unsigned ID_ZOOM_PRESET_LAST = ID_ZOOM_PRESET_FIRST + kZoomStepCount - 1;

// Scales closer than this are the same scale.
constexpr double kSameScale = 1e-11;

} // namespace

void CKivrelDoc::AddZoomCommands()
{
    OnCommand(ID_ZOOM_MENU, [this] {
        if (CGlyphViewLink* view = GetActiveEditView())
            OnZoomMenu(*view);
    });
    OnCommandRange(ID_ZOOM_PRESET_FIRST, ID_ZOOM_PRESET_LAST, [this](unsigned id) {
        if (CGlyphViewLink* view = GetActiveEditView())
            OnZoomPreset(*view, id);
    });
    OnUpdateCommandUIRange(ID_ZOOM_PRESET_FIRST, ID_ZOOM_PRESET_LAST, [this](CCmdUI* cmdUI) {
        if (CGlyphViewLink* view = GetActiveEditView())
            OnUpdateZoomPreset(*view, cmdUI);
    });
    OnCommand(ID_ZOOM_SLIDER, [this] {
        CDocumentShell& shell = KvDocumentShell();
        const int position = shell.GetZoomSliderPosition();
        CGlyphViewLink* view = GetActiveEditView();
        if (view && position >= 0)
            OnZoomSlider(*view, position, !shell.IsZoomSliderDown());
    });
}

void CKivrelDoc::OnZoomMenu(CGlyphViewLink&)
{
    KvDocumentShell().TrackZoomMenu(ZoomMenuItems(m_head.unitsPerEm));
}

void CKivrelDoc::OnZoomPreset(CGlyphViewLink& view, unsigned id)
{
    if (id < ID_ZOOM_PRESET_FIRST || id > ID_ZOOM_PRESET_LAST)
        return;
    view.ApplyZoom(ZoomStepPercent(int(id - ID_ZOOM_PRESET_FIRST), m_head.unitsPerEm), true, view.GetZoomScale());
}

void CKivrelDoc::OnUpdateZoomPreset(CGlyphViewLink& view, CCmdUI* cmdUI)
{
    const int percent = ZoomStepPercent(int(cmdUI->id() - ID_ZOOM_PRESET_FIRST), m_head.unitsPerEm);
    cmdUI->Enable(true);
    cmdUI->SetCheck(std::fabs(percent / 100.0 - view.GetZoomScale()) < kSameScale ? 1 : 0);
}

void CKivrelDoc::OnZoomSlider(CGlyphViewLink& view, int position, bool released)
{
    const int percent = ZoomSliderPositionToPercent(position, m_head.unitsPerEm);
    // A whole drag is one step of the history, from the scale before it.
    if (std::fabs(view.GetZoomDragStart()) < kSameScale)
        view.SetZoomDragStart(view.GetZoomScale());
    view.ApplyZoom(percent, released, view.GetZoomDragStart());
    if (released)
        view.SetZoomDragStart(0.0);
}
