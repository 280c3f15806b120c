/*
 * Answers the mouse controller's questions and requests by reading and changing one CKivrelView
 * and its document, and keeps no state beyond the reference to the view. Metrics go out as a
 * snapshot through ReadMetrics and come back through WriteMetrics, which takes a fresh snapshot
 * and passes on only what differs. The previews only store what is to be shown, so they need a
 * repaint to become visible, whereas SetPlace asks for one itself.
 */
#include "editor/ViewToolHost.h"

#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"

namespace {

// Identity-ordered fonts keep every vertical advance free.
constexpr int kIdentityOrderedFontKind = 5;

} // namespace

// On false the context is left untouched: there is no document, or the view's glyph is not valid
// in it.
bool CViewToolHost::ReadMetrics(MetricDragContext& context) const
{
    CKivrelDoc* doc = m_toolView.GetKivrelDoc();
    if (!doc || !doc->IsValidGlyph(m_toolView.m_nGlyph))
        return false;
    // The marks and lines the user sees are the ones a press picks up.
    const ViewDrawState s = m_toolView.CurrentDrawState();
    MetricValues& v = context.values;
    v.advanceWidth = s.advanceWidth;
    v.vertOrigin = s.vertOrigin;
    v.advanceHeight = s.advanceHeight;
    v.hasPalt = s.palt;
    v.paltPlacement = s.paltPlacement;
    v.paltAdvance = s.paltAdvance;
    v.hasVpal = s.vpal;
    v.vpalPlacement = s.vpalPlacement;
    v.vpalAdvance = s.vpalAdvance;
    const bool identity = s.fontKind == kIdentityOrderedFontKind;
    const bool proportional = doc->IsVerticalProportionalGlyph(uint16_t(m_toolView.m_nGlyph));
    context.rules.unitsPerEm = doc->m_head.unitsPerEm;
    // At most one of these two rules holds. Font kind 5 turns both off; otherwise a vertically
    // proportional glyph makes the height follow the origin, and any other glyph makes the em box
    // follow the height.
    context.rules.emBoxFollowsHeight = !identity && !proportional;
    context.rules.heightFollowsOrigin = !identity && proportional;
    context.fixedWidth = s.fixedWidth;
    context.ownVerticalMetrics = s.ownVerticalMetrics;
    context.vertOriginMovable = !identity && s.vertOriginRecord;
    return true;
}

void CViewToolHost::WriteMetrics(const MetricValues& values)
{
    MetricDragContext now;
    if (!ReadMetrics(now))
        return;
    // These are copies taken before the first write, so a setter below that also changes another
    // metric cannot upset the later comparisons.
    const MetricValues& old = now.values;
    CKivrelDoc* doc = m_toolView.GetKivrelDoc();
    const uint16_t glyph = uint16_t(m_toolView.m_nGlyph);
    CCharData& record = doc->m_CharData[glyph];
    if (values.advanceWidth != old.advanceWidth) {
        // The width goes both into the glyph record and through the document's setter, and is
        // narrowed to 16 bits on the way, so callers must pass a value within 0 to 65535.
        record.m_AdvanceWidth = uint16_t(values.advanceWidth);
        doc->SetAdvanceWidth(glyph, uint16_t(values.advanceWidth));
    }
    if (values.vertOrigin != old.vertOrigin)
        doc->MoveVertOrigin(glyph, int16_t(values.vertOrigin));
    if (values.advanceHeight != old.advanceHeight)
        doc->SetAdvanceHeight(glyph, uint16_t(values.advanceHeight));
    // Placement and advance are written as a pair even when one of them changed. A glyph without
    // palt values gets none here, whatever the caller passes.
    if (old.hasPalt && (values.paltPlacement != old.paltPlacement || values.paltAdvance != old.paltAdvance)) {
        record.m_PaltPlacement = int16_t(values.paltPlacement);
        record.m_PaltAdvance = int16_t(values.paltAdvance);
        doc->SetPaltValues(glyph, record.m_PaltPlacement, record.m_PaltAdvance);
    }
    if (old.hasVpal && (values.vpalPlacement != old.vpalPlacement || values.vpalAdvance != old.vpalAdvance)) {
        record.m_VpalPlacement = int16_t(values.vpalPlacement);
        record.m_VpalAdvance = int16_t(values.vpalAdvance);
        doc->SetVpalValues(glyph, record.m_VpalPlacement, record.m_VpalAdvance);
    }
}

void CViewToolHost::PreviewOriginLine(std::optional<int> x)
{
    // The flag is kept apart from the position because 0 is a valid place for the line.
    m_toolView.m_bOriginDragging = x.has_value();
    m_toolView.m_nOriginDragX = x.value_or(0);
}

GuideLineLists* CViewToolHost::GuideLines()
{
    // The view keeps ownership, and edits through this pointer change its lists directly.
    return &m_toolView.m_GuideLines;
}

bool CViewToolHost::GuidesShown() const
{
    return m_toolView.m_bGuideLinesShown;
}

bool CViewToolHost::RulersShown() const
{
    return m_toolView.m_Display.scale;
}

QSize CViewToolHost::RulerSize() const
{
    return m_toolView.m_RulerSize;
}

QSize CViewToolHost::ClientSize() const
{
    return m_toolView.viewport()->size();
}

void CViewToolHost::ShowWorkingGuides(const CGuideLine* vertical, const CGuideLine* horizontal)
{
    // A null pointer hides that preview and leaves its old line stored but unused. Lines are
    // copied, so the caller's objects need not outlive the call.
    m_toolView.m_bVertGuidePreview = vertical != nullptr;
    m_toolView.m_bHorzGuidePreview = horizontal != nullptr;
    if (vertical)
        m_toolView.m_VertGuidePreviewLine = *vertical;
    if (horizontal)
        m_toolView.m_HorzGuidePreviewLine = *horizontal;
}

ViewPlace CViewToolHost::Place() const
{
    const ViewGeometry& g = m_toolView.m_geom;
    ViewPlace place;
    place.zoom = g.zoom;
    place.maxZoom = m_toolView.m_zoomLimits.Highest();
    place.scroll = QPoint(g.scrollX, g.scrollY);
    place.maxScroll = QPoint(MaxScrollX(g), MaxScrollY(g));
    place.usable = m_toolView.UsableClientSize();
    return place;
}

void CViewToolHost::SetPlace(double zoom, QPoint scroll)
{
    m_toolView.m_geom.zoom = zoom;
    // A place chosen here ends fit-to-window.
    m_toolView.m_bFitToWindow = false;
    m_toolView.SetScrollGeometry(scroll.x(), scroll.y());
    m_toolView.viewport()->update();
}

void CViewToolHost::SetScroll(QPoint scroll)
{
    m_toolView.SetHScrollPos(scroll.x());
    m_toolView.SetVScrollPos(scroll.y());
}

void CViewToolHost::PushZoomHistory(double zoom)
{
    m_toolView.m_ZoomHistory.push_back(zoom);
}

bool CViewToolHost::PaletteToolContinue() const
{
    return m_toolView.m_bPaletteToolContinue;
}

bool CViewToolHost::EndTemporaryScroll()
{
    // Reading also clears the flag, so a second call returns false until a temporary scroll starts
    // again.
    const bool was = m_toolView.m_bTemporaryScroll;
    m_toolView.m_bTemporaryScroll = false;
    return was;
}

void CViewToolHost::ShowViewCursor(int id)
{
    // Id 0 stands for no special cursor and brings back that of the current tool.
    if (id)
        m_toolView.SetViewCursor(id);
    else
        m_toolView.UpdateToolCursor();
}

void CViewToolHost::UpdateNow()
{
    // Qt's update() schedules a paint and returns, so several calls before the event loop runs end
    // in one repaint.
    m_toolView.viewport()->update();
}

void CViewToolHost::OpenGuideProperties(int vertical, int horizontal)
{
    // The target is stored first because the handler takes no arguments.
    m_toolView.m_GuideTarget = {vertical, horizontal};
    m_toolView.OnGuideLineProperties();
}
