// The glyph frame's drawing-tool, display-switch and zoom commands. Each acts
// on the frame's own view and the glyph it shows, and does nothing without
// them.

#include "app/ChildFrame.h"

#include "app/BarButtonTable.h"
#include "app/ChildFrameCommandIds.h"
#include "app/ChildFrameZoom.h"
#include "app/MainFrame.h"
#include "app/MainFrameBars.h"
#include "app/MeterStatusBar.h"
#include "app/SubToolBar.h"
#include "app/ViewToolBar.h"
#include "app/ZoomComboButton.h"
#include "editor/ActiveViewZoom.h"
#include "editor/GridView.h"
#include "editor/KivrelView.h"
#include "editor/ViewCursors.h"
#include "model/GlyphTool.h"
#include "model/KivrelDoc.h"
#include "platform/CmdTarget.h"
#include "platform/WinApp.h"

#include <QGuiApplication>

#include <array>

namespace {

// The frame's own tool commands; the alignment, knife, glue and rotate-box
// tools belong to the document.
constexpr std::array<unsigned, 15> kToolCommands{32772, 32807, 32808, 32805, 32806, 32809, 33078, 32850,
                                                 32811, 33076, 32810, 32804, 32803, 32821, 33079};
// One range covers both shapes, from the first rectangle variant to the eighth ellipse variant.
// Ids lying between the two groups are claimed too.
constexpr unsigned kFirstVariantCommand = FirstRectangleVariantCommand;
constexpr unsigned kLastVariantCommand = FirstEllipseVariantCommand + 7;

// Each id listed here needs its case in displayFlag: the two switch handlers use the returned
// pointer without testing it.
constexpr std::array<unsigned, 11> kDisplaySwitches{
    FrameCmd::DispFill,       FrameCmd::DispPointMark,    FrameCmd::DispPointText,        FrameCmd::DispConnectLine,
    FrameCmd::DispScale,      FrameCmd::DispGridLine,     FrameCmd::DispGuideLines,       FrameCmd::DispBoundingBox,
    FrameCmd::DispTemplateFont, FrameCmd::DispContourStartMark, FrameCmd::DispWallpaper};

// Returns the address of the view's own flag, so one function serves both for toggling and for
// reading. The guide line and wallpaper flags are members of the view itself, the others of its
// m_Display. The pointer is for immediate use, as it is valid no longer than the view.
bool* displayFlag(CKivrelView& view, unsigned id)
{
    switch (id) {
    case FrameCmd::DispFill: return &view.m_Display.fill;
    case FrameCmd::DispPointMark: return &view.m_Display.pointMark;
    case FrameCmd::DispPointText: return &view.m_Display.pointText;
    case FrameCmd::DispConnectLine: return &view.m_Display.connectLine;
    case FrameCmd::DispScale: return &view.m_Display.scale;
    case FrameCmd::DispGridLine: return &view.m_Display.gridLine;
    case FrameCmd::DispGuideLines: return &view.m_bGuideLinesShown;
    case FrameCmd::DispBoundingBox: return &view.m_Display.boundingBox;
    case FrameCmd::DispTemplateFont: return &view.m_Display.templateFont;
    case FrameCmd::DispContourStartMark: return &view.m_Display.contourStartMark;
    case FrameCmd::DispWallpaper: return &view.m_bWallpaperShown;
    default: return nullptr;
    }
}

bool shiftHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

// Null when there is no main window or it is of another class; the commands that need it then do
// nothing.
CMainFrame* mainFrameOf()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// The shape's sub tool bar goes away unless the shape was just chosen from
// the drawing tool bar (the bar was opened from that button).
void hideSubToolBar(CSubToolBar* bar, const CCharData& glyph, uint8_t tool)
{
    // With the rectangle tool active and m_bVariantFromMenu clear, the rectangle bar stays open;
    // with another tool active, or with the flag set, it is hidden.
    if (bar && bar->isVisible() && !(glyph.m_Edit->m_Tool == tool && !glyph.m_Edit->m_bVariantFromMenu))
        bar->hide();
}

} // namespace

// ---- Registration ----

void CChildFrame::AddToolCommands()
{
    for (unsigned id : kToolCommands) {
        // The id is captured by value, because the handler runs long after the loop variable has
        // gone.
        OnCommand(id, [this, id] { OnToolCommand(id); });
        OnUpdateCommandUI(id, [this](CCmdUI* cmdUI) { OnUpdateToolCommand(cmdUI); });
    }
    // The variants get a command handler here but no update handler, unlike the tools above.
    OnCommandRange(kFirstVariantCommand, kLastVariantCommand, [this](unsigned id) { OnToolCommand(id); });
}

void CChildFrame::AddViewCommands()
{
    for (unsigned id : kDisplaySwitches) {
        OnCommand(id, [this, id] { OnDisplaySwitch(id); });
        OnUpdateCommandUI(id, [this](CCmdUI* cmdUI) { OnUpdateDisplaySwitch(cmdUI); });
    }
    OnCommand(FrameCmd::ZoomIn, [this] { OnZoomIn(); });
    OnCommand(FrameCmd::ZoomOut, [this] { OnZoomOut(); });
    OnCommand(FrameCmd::ZoomStepUp, [this] { OnZoomStepUp(); });
    OnCommand(FrameCmd::ZoomStepDown, [this] { OnZoomStepDown(); });
    OnCommand(FrameCmd::FitToWindow, [this] { OnFitToWindow(); });
    OnCommand(FrameCmd::FitThenZoom, [this] {
        // OnZoomIn comes second and clears m_bFitToWindow, so the fit switch ends up off.
        OnFitToWindow();
        OnZoomIn();
    });
    OnCommand(FrameCmd::ZoomCombo, [this] { OnZoomCombo(); });
    OnCommand(FrameCmd::Wallpaper, [this] { OnWallpaper(); });
    OnCommand(FrameCmd::TemplateFont, [this] { OnTemplateFont(); });
    OnCommand(FrameCmd::CloseOtherWindows, [this] {
        if (CMainFrame* main = mainFrameOf())
            main->CloseOtherChildFrames(this);
    });
    OnUpdateCommandUI(FrameCmd::CloseOtherWindows, [](CCmdUI* cmdUI) {
        const CMainFrame* main = mainFrameOf();
        // With this frame as the only one there is nothing else to close.
        cmdUI->Enable(main && main->GetChildFrameCount() > 1);
    });

    OnUpdateCommandUI(FrameCmd::ZoomIn, [this](CCmdUI* cmdUI) {
        const CKivrelView* view = GetEditView();
        const CCharData* glyph = ShownGlyph();
        // Uses the same limit as OnZoomIn. The check mark shows that the zoom tool is chosen,
        // since without Shift the command picks that tool instead of changing the scale.
        cmdUI->Enable(view && view->m_geom.zoom < view->m_zoomLimits.Highest());
        cmdUI->SetCheck(glyph && glyph->m_Edit->m_Tool == GlyphTool::Zoom ? 1 : 0);
    });
    OnUpdateCommandUI(FrameCmd::ZoomOut, [this](CCmdUI* cmdUI) {
        const CKivrelView* view = GetEditView();
        // The same floor that OnZoomOut tests, so the command is disabled exactly where it would
        // not change the scale.
        cmdUI->Enable(view && view->m_geom.zoom > ZoomOutFloor(FontUnitsPerEm()));
    });
    OnUpdateCommandUI(FrameCmd::ZoomStepUp, [this](CCmdUI* cmdUI) {
        const CKivrelView* view = GetEditView();
        // Enabled only while there is a next step; OnZoomStepUp asks the same question with the
        // same values before it acts.
        cmdUI->Enable(view && ZoomStepUp(view->m_geom.zoom, FontUnitsPerEm()).has_value());
    });
    OnUpdateCommandUI(FrameCmd::ZoomStepDown, [this](CCmdUI* cmdUI) {
        const CKivrelView* view = GetEditView();
        cmdUI->Enable(view && ZoomStepDown(view->m_geom.zoom, FontUnitsPerEm()).has_value());
    });
    OnUpdateCommandUI(FrameCmd::FitToWindow, [this](CCmdUI* cmdUI) {
        const CKivrelView* view = GetEditView();
        cmdUI->SetCheck(view && view->m_bFitToWindow ? 1 : 0);
    });
}

// ---- Shared steps ----

CCharData* CChildFrame::ShownGlyph() const
{
    const CKivrelView* view = GetEditView();
    CKivrelDoc* doc = GetKivrelDoc();
    // The glyph number is checked before it is used as an index. The result points into the
    // document's own table, so callers fetch it again for each command and do not keep it.
    if (!view || !doc || !doc->IsValidGlyph(view->m_nGlyph))
        return nullptr;
    return &doc->m_CharData[size_t(view->m_nGlyph)];
}

int CChildFrame::FontUnitsPerEm() const
{
    const CKivrelView* view = GetEditView();
    // The value 1000 stands in when there is no view, so callers can compute limits without a test
    // of their own.
    return view ? view->m_zoomLimits.unitsPerEm : 1000;
}

void CChildFrame::ClearGlyphSelection()
{
    CKivrelView* view = GetEditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph)
        return;
    // The view's selection and the glyph's m_bSelection flag are cleared together; clearing one
    // alone would leave the two disagreeing. A shown point table is repainted as well.
    if (view->HasSelectedPoint()) {
        view->ClearPointSelection();
        glyph->m_Edit.Set(&CharEditState::m_bSelection, 0);
        if (m_bPointTable && m_pointTable)
            m_pointTable->update();
    }
    // The pieces of a cut are dropped even when no point was selected.
    glyph->m_Edit.Set(&CharEditState::m_CutPiece, {});
    glyph->m_Edit.Set(&CharEditState::m_CutRemainder, {});
}

// Carries out what ChooseTool or EnterTemporaryScroll decided for the glyph. The flags are
// independent and several may be set at once, so each is tested separately.
void CChildFrame::ApplyToolEffects(const ToolChoiceEffects& effects)
{
    CKivrelView* view = GetEditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph)
        return;
    if (effects.updateCursor)
        view->UpdateToolCursor();
    if (effects.endTemporaryScroll)
        view->m_bTemporaryScroll = false;
    if (effects.clearSelection)
        ClearGlyphSelection();
    // This clears the cut piece alone; the remainder goes only with clearSelection, through
    // ClearGlyphSelection.
    if (effects.clearCutPiece)
        glyph->m_Edit.Set(&CharEditState::m_CutPiece, {});
    // ClearGlyphSelection does not repaint the view, so the repaint is requested here, once for
    // all the changes above.
    if (effects.repaint || effects.clearSelection || effects.clearCutPiece)
        view->viewport()->update();
    if (effects.showThickPencilWindow)
        if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            main->OpenThickPenWindow();
}

int CChildFrame::GetThickPenSelection() const
{
    const auto* main = dynamic_cast<const CMainFrame*>(AfxGetMainWnd());
    return main ? main->GetThickPenSelection() : 3;
}

// ---- Tools ----

void CChildFrame::OnToolCommand(unsigned id)
{
    CKivrelView* view = GetEditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph)
        return;
    // A glyph was found, which means ShownGlyph had a document, so the document is used here
    // without another test.
    const ToolChoiceContext context{view->m_Display.templateFont,
                                    GetKivrelDoc()->m_Settings.bDrawCoordinateValue != 0};
    // An empty result means the choice asks for nothing to be done, and the view stays as it is.
    if (const std::optional<ToolChoiceEffects> effects = ChooseTool(*glyph, id, context))
        ApplyToolEffects(*effects);
}

void CChildFrame::OnUpdateToolCommand(CCmdUI* cmdUI)
{
    const CCharData* glyph = ShownGlyph();
    if (!glyph) {
        cmdUI->Enable(false);
        return;
    }
    // An id for which there is no state leaves the item exactly as it was, neither enabled nor
    // disabled here.
    const std::optional<ToolCommandState> state = ToolCommandUI(*glyph, cmdUI->id());
    if (!state)
        return;
    cmdUI->Enable(state->enabled);
    cmdUI->SetCheck(state->checked ? 1 : 0);
    CMainFrame* main = mainFrameOf();
    if (!main)
        return;
    // Updating these three items also moves windows: the sub tool bars are hidden and the
    // thick-pen window is shown or hidden to match the glyph's tool. They therefore follow the
    // tool however it was changed, as long as the items keep being updated.
    if (cmdUI->id() == 32807)
        hideSubToolBar(main->bars().rectangleBar, *glyph, GlyphTool::Rectangle);
    else if (cmdUI->id() == 32808)
        hideSubToolBar(main->bars().ellipseBar, *glyph, GlyphTool::Ellipse);
    else if (cmdUI->id() == *ToolCommandId(GlyphTool::ThickPencil))
        main->ShowThickPenWindow(glyph->m_Edit->m_Tool == GlyphTool::ThickPencil);
}

// A tool without a command id has no prompt, so the message is cleared instead of leaving the last
// tool's text.
void CChildFrame::ShowToolPrompt(uint8_t tool)
{
    CMainFrame* main = mainFrameOf();
    if (!main)
        return;
    // The temporary message is the one a pointed-at button leaves behind, so
    // a stale tool name goes and the next pointed-at item replaces this one.
    const std::optional<unsigned> command = ToolCommandId(tool);
    if (command)
        main->statusBar()->showMessage(CommandPrompt(int(*command)));
    else
        main->statusBar()->clearMessage();
}

void CChildFrame::BeginTemporaryScroll()
{
    CKivrelView* view = GetEditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph)
        return;
    // An empty result means that temporary scrolling does not start; the view's flag is then left
    // alone.
    const std::optional<ToolChoiceEffects> effects = EnterTemporaryScroll(*glyph, {view->m_Display.templateFont, false});
    if (!effects)
        return;
    ApplyToolEffects(*effects);
    // Set after the effects, because ApplyToolEffects clears this flag when endTemporaryScroll is
    // among them.
    view->m_bTemporaryScroll = true;
}

// ---- Display switches ----

void CChildFrame::OnDisplaySwitch(unsigned id)
{
    CKivrelView* view = GetEditView();
    if (!view || !GetKivrelDoc())
        return;
    // Without a loaded wallpaper there is nothing to switch, and the flag keeps its value for when
    // one is loaded.
    if (id == FrameCmd::DispWallpaper && view->m_Wallpaper.IsEmpty())
        return;
    // The command is registered just for the ids in kDisplaySwitches, and displayFlag has a flag
    // for each of them, so the pointer is not null.
    bool* flag = displayFlag(*view, id);
    *flag = !*flag;
    view->viewport()->update();
}

void CChildFrame::OnUpdateDisplaySwitch(CCmdUI* cmdUI)
{
    CKivrelView* view = GetEditView();
    if (!view) {
        cmdUI->Enable(false);
        return;
    }
    if (cmdUI->id() == FrameCmd::DispWallpaper && view->m_Wallpaper.IsEmpty()) {
        cmdUI->Enable(false);
        // The item shows as off without a wallpaper, even if m_bWallpaperShown is still true.
        cmdUI->SetCheck(0);
        return;
    }
    cmdUI->SetCheck(*displayFlag(*view, cmdUI->id()) ? 1 : 0);
}

// ---- Zoom ----

void CChildFrame::OnZoomIn()
{
    CKivrelView* view = GetEditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph)
        return;
    const double scale = view->m_geom.zoom;
    // When the zoom tool is already chosen or the scale is at its limit, only the fit switch below
    // changes.
    if (scale < view->m_zoomLimits.Highest() && glyph->m_Edit->m_Tool != GlyphTool::Zoom) {
        if (shiftHeld()) {
            // With Shift the scale doubles at once: at 1.5 the history receives 1.5 and the view
            // is asked for 3.0. The old scale has to be stored before SetZoom replaces it.
            view->m_ZoomHistory.push_back(scale);
            view->SetZoom(scale * 2, true, 0, 0);
        } else {
            // Without Shift the scale stays as it is: the command selects the zoom tool and shows
            // its cursor.
            ChooseZoomTool(*glyph);
            view->SetViewCursor(ViewCursor::Zoom);
        }
    }
    view->m_bFitToWindow = false;
}

// With Shift it halves the scale; otherwise ZoomOutScale picks the target from the current scale,
// the font's units and the zoom history. Either way the zoom tool is then left.
void CChildFrame::OnZoomOut()
{
    CKivrelView* view = GetEditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph)
        return;
    view->m_bFitToWindow = false;
    const double scale = view->m_geom.zoom;
    // At the floor it returns early, with the fit switch already off but the zoom tool still
    // chosen.
    if (scale <= ZoomOutFloor(FontUnitsPerEm()))
        return;
    if (shiftHeld()) {
        view->SetZoom(scale / 2, true, 0, 0);
        // The history is trimmed against the zoom the view really took, read back after SetZoom,
        // and not against the one asked for.
        view->TrimZoomHistory(view->m_geom.zoom);
    } else if (const std::optional<double> target = ZoomOutScale(scale, FontUnitsPerEm(), view->m_ZoomHistory)) {
        view->SetZoom(*target, true, 0, 0);
    }
    // The cursor is refreshed only if leaving the zoom tool is reported, so another tool's cursor
    // is not disturbed.
    if (LeaveZoomTool(*glyph))
        view->UpdateToolCursor();
}

void CChildFrame::OnZoomStepUp()
{
    CKivrelView* view = GetEditView();
    if (!view || !ShownGlyph())
        return;
    // Steps are whole percentages while the view keeps a factor, so a step of 150 is passed on as
    // 1.5.
    const std::optional<int> step = ZoomStepUp(view->m_geom.zoom, FontUnitsPerEm());
    if (!step)
        return;
    // Stored before the change, so the history holds the scale that was left and not the new one.
    view->m_ZoomHistory.push_back(view->m_geom.zoom);
    view->SetZoom(*step / 100.0, true, 0, 0);
    view->m_bFitToWindow = false;
}

void CChildFrame::OnZoomStepDown()
{
    CKivrelView* view = GetEditView();
    if (!view || !ShownGlyph())
        return;
    const std::optional<int> step = ZoomStepDown(view->m_geom.zoom, FontUnitsPerEm());
    if (!step)
        return;
    view->SetZoom(*step / 100.0, true, 0, 0);
    view->m_bFitToWindow = false;
    // Zooming out adds no entry; it trims the history against the new, smaller zoom instead.
    view->TrimZoomHistory(view->m_geom.zoom);
}

void CChildFrame::OnFitToWindow()
{
    CKivrelView* view = GetEditView();
    CCharData* glyph = ShownGlyph();
    if (!view || !glyph)
        return;
    // The command is a toggle. Switching it off keeps the current scale and position; only
    // switching it on fits the glyph.
    view->m_bFitToWindow = !view->m_bFitToWindow;
    if (!view->m_bFitToWindow)
        return;
    view->FitGlyphToWindow();
    if (LeaveZoomTool(*glyph))
        view->UpdateToolCursor();
    // Runs after the fit, so the history is compared with the zoom the fit produced.
    view->TrimZoomHistory(view->m_geom.zoom);
}

void CChildFrame::OnZoomCombo()
{
    CKivrelView* view = GetEditView();
    CMainFrame* main = mainFrameOf();
    if (!view || !main || !main->bars().viewBar || !main->bars().viewBar->zoomCombo())
        return;
    // The text is read while the box still has the focus; moving the focus below lets the box
    // replace what was typed.
    const int percent = ZoomComboPercent(main->bars().viewBar->zoomCombo()->text());
    // An explicit zoom ends fitting, as in the other zoom commands.
    view->m_bFitToWindow = false;
    SetActiveViewZoom({percent, 1, view->m_geom.zoom});
    // The zoom asked for is applied: the view takes the keys again, and the
    // box, left, shows the zoom the view took (a typed 99999 shows the
    // highest) instead of what was typed.
    view->setFocus(Qt::OtherFocusReason);
}

void CChildFrame::HideFloatingPane()
{
    // The glyph view reaches this through the CGlyphFrameLink interface; the pane belongs to the
    // main frame, so the request is only passed on.
    if (CMainFrame* main = mainFrameOf())
        main->HideFloatingPane();
}

void CChildFrame::BringCharListForward(int glyph)
{
    if (CMainFrame* main = mainFrameOf())
        main->BringCharListForward(glyph);
}
