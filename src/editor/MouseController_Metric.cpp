// The select tool on the rulers, the metric lines and the guide lines: a
// press on a ruler mark (or, with Shift, on the line itself) drags a metric
// line; a press on the ruler corner or a ruler makes new guides; a press on
// an unlocked guide lifts it. Moves and releases use the unsnapped point.

#include "editor/MouseController.h"

#include "editor/GuideCommands.h"
#include "editor/GuideDrag.h"
#include "editor/MetricDrag.h"
#include "editor/Selection.h"
#include "editor/SelectionOps.h"
#include "geometry/CurveMath.h"
#include "formats/GuideLineFile.h"

#include <QRect>

#include <algorithm>

namespace {

// The palt and vpal records are filled only under their flags, the same flags by which
// draggableLines offers those lines.
GlyphMetricLines linesOf(const MetricValues& v)
{
    GlyphMetricLines m;
    m.advanceWidth = uint16_t(v.advanceWidth);
    m.vertOrigin = int16_t(v.vertOrigin);
    m.advanceHeight = uint16_t(v.advanceHeight);
    if (v.hasPalt)
        m.palt = GPOS_palt {0, int16_t(v.paltPlacement), int16_t(v.paltAdvance)};
    if (v.hasVpal)
        m.vpal = GPOS_vpal {0, int16_t(v.vpalPlacement), int16_t(v.vpalAdvance)};
    return m;
}

// The lines a press may pick up, in the order they are tried: top-ruler lines
// first, then the left ruler's.
std::vector<MetricLine> draggableLines(const MetricDragContext& m, bool onLines)
{
    // onLines is false for marks on the rulers and true for a Shift press on the lines. The origin
    // can be taken only on its line, and Shift also offers the vertical lines of a glyph without
    // its own vertical metrics. Callers stop at the first hit, so where two lines coincide the one
    // listed earlier is dragged.
    std::vector<MetricLine> lines;
    if (!m.fixedWidth)
        lines.push_back(MetricLine::Advance);
    if (onLines)
        lines.push_back(MetricLine::Origin);
    if (m.values.hasPalt)
        lines.insert(lines.end(), {MetricLine::PaltAdvance, MetricLine::PaltPlacement});
    if (m.values.hasVpal)
        lines.insert(lines.end(), {MetricLine::VpalPlacement, MetricLine::VpalAdvance});
    if (onLines || m.ownVerticalMetrics) {
        if (m.vertOriginMovable)
            lines.push_back(MetricLine::VertOrigin);
        lines.push_back(MetricLine::VertAdvance);
    }
    return lines;
}

struct XExtent {
    int min = 0, max = 0;
    // Tells an outline without points from one whose points all lie at x 0; both have min and max
    // 0.
    bool empty = true;
};

// Handles count as well as on-curve points, so the extent can be wider than the drawn shape.
XExtent xExtent(const std::vector<CGlyphPoint>& outline)
{
    XExtent e;
    for (const CGlyphPoint& p : outline) {
        // The first point sets both ends, so the initial 0 does not take part: points at 50 and 80
        // give 50 to 80, not 0 to 80.
        e.min = e.empty ? p.x : std::min<int>(e.min, p.x);
        e.max = e.empty ? p.x : std::max<int>(e.max, p.x);
        e.empty = false;
    }
    return e;
}

// Shared by MetricMove and MetricRelease, so the previewed line and the applied shift follow the
// same rule. A null glyph counts as an empty outline.
int originShift(const CCharData* glyph, int x, int advance)
{
    const XExtent e = glyph ? xExtent(glyph->m_Outline) : XExtent();
    return OriginLineShift(x, advance, e.min, e.max, e.empty);
}

// The guides under the cursor across the client area.
GuideTarget guidesUnder(const GuideLineLists& lists, const ViewScale& scale, const MouseInput& in, QSize client)
{
    // Device y grows downwards and logical y upwards, hence the minus for x and the plus for y.
    // Device (300, 200) with logical (100, 50) puts the origin at (200, 250); a client area of 800
    // by 600 then spans -200 to 600 across and -350 to 250 upwards.
    const QPoint origin(in.device.x() - in.logical.x(), in.device.y() + in.logical.y());
    return GuidesAt(lists, scale, in.logical, -origin.x(), client.width() - origin.x(), origin.y() - client.height(),
                    origin.y());
}

} // namespace

// The order sets the priority: rulers, then metric lines with Shift, then existing guides. If the
// metrics cannot be read, the press is declined altogether, guides included.
bool CMouseController::MetricOrGuidePress(const MouseInput& in)
{
    MetricDragContext m;
    if (!m_host.ReadMetrics(m))
        return false;
    if (m_host.RulersShown() && RulerPress(m, in))
        return true;
    if (in.shift && ShiftLinePress(m, in))
        return true;
    return m_host.GuidesShown() && LiftGuides(in);
}

bool CMouseController::RulerPress(const MetricDragContext& m, const MouseInput& in)
{
    const QSize ruler = m_host.RulerSize();
    const QSize client = m_host.ClientSize();
    const QPoint d = in.device;
    // The corner also lies in the top and left strips, so it has to be handled before either of
    // them.
    const bool corner = QRect(QPoint(0, 0), ruler).contains(d);
    const bool top = QRect(0, 0, client.width(), ruler.height()).contains(d);
    const bool left = QRect(0, 0, ruler.width(), client.height()).contains(d);
    if (!corner && !top && !left)
        return false;
    const FontPoint p = ToFont(in, false);
    if (corner) {
        if (!m_host.GuidesShown())
            return false;
        StartNewGuides(true, true, p.raw, in.logical);
        return true;
    }
    // The device position of the logical origin: lines are marked from it.
    const QPoint origin(in.device.x() - in.logical.x(), in.device.y() + in.logical.y());
    const double zoom = m_host.Scale().zoom;
    const GlyphMetricLines lines = linesOf(m.values);
    for (MetricLine line : draggableLines(m, false)) {
        // The top ruler carries the marks of x lines, the left ruler those of the others; lines of
        // the other ruler are passed over.
        if (IsXLine(line) != top)
            continue;
        const std::optional<int> at = MetricLinePosition(lines, line);
        // With the origin at (200, 250) and zoom 0.5, position 500 is marked at device x 450 on
        // the top ruler, and position 100 at device y 200 on the left one.
        const int logical = RoundToFontUnit(*at * zoom);
        const int device = top ? origin.x() + logical : origin.y() - logical;
        if (HitTestRulerMark(top, device, in.device, m_host.Scale())) {
            StartMetricDrag(int(line));
            return true;
        }
    }
    if (!m_host.GuidesShown())
        return false;
    // A top-ruler press makes a horizontal guide, a left-ruler one a vertical.
    StartNewGuides(!top, top, p.raw, in.logical);
    return true;
}

bool CMouseController::ShiftLinePress(const MetricDragContext& m, const MouseInput& in)
{
    // Unlike the rulers, this tests lines of both directions, and in logical coordinates, so the
    // press may be anywhere along a line.
    const GlyphMetricLines lines = linesOf(m.values);
    for (MetricLine line : draggableLines(m, true)) {
        if (HitTestMetricLine(lines, line, m_host.Scale().zoom, in.logical)) {
            StartMetricDrag(int(line));
            return true;
        }
    }
    return false;
}

void CMouseController::StartMetricDrag(int line)
{
    // Starting from a fresh state clears the guide flags and lines that an earlier drag may have
    // left.
    m_Tool = ToolState();
    m_Tool.drag = ToolDrag::Metric;
    m_Tool.metric = line;
    m_host.SetCapture(true);
}

void CMouseController::StartNewGuides(bool vertical, bool horizontal, QPoint font, QPoint logical)
{
    m_Tool = ToolState();
    m_Tool.drag = ToolDrag::Guide;
    m_Tool.vertGuide = vertical;
    m_Tool.horzGuide = horizontal;
    // The offset has 16 bits. Without the clamp a position of 40000 would wrap round to -25536 and
    // put the guide on the other side.
    m_Tool.vertLine.offset = int16_t(std::clamp(font.x(), -32768, 32767));
    m_Tool.horzLine.offset = int16_t(std::clamp(font.y(), -32768, 32767));
    m_Tool.vertBackup = m_Tool.vertLine;
    m_Tool.horzBackup = m_Tool.horzLine;
    m_Tool.pressLogical = logical;
    // The host is given addresses inside m_Tool, so the lines must be filled in first;
    // GuideRelease withdraws them with null pointers.
    m_host.ShowWorkingGuides(vertical ? &m_Tool.vertLine : nullptr, horizontal ? &m_Tool.horzLine : nullptr);
    m_host.SetCapture(true);
    m_host.UpdateNow();
}

bool CMouseController::LiftGuides(const MouseInput& in)
{
    GuideLineLists* lists = m_host.GuideLines();
    if (!lists)
        return false;
    // Both indices are found before anything is erased. They refer to separate lists, so lifting
    // the vertical guide does not upset the horizontal index.
    const GuideTarget under = guidesUnder(*lists, m_host.Scale(), in, m_host.ClientSize());
    const auto lift = [&](std::vector<CGuideLine>& list, int index, CGuideLine& into, CGuideLine& backup) {
        // A negative index means no guide there. A locked guide stays in its list, yet an unlocked
        // one crossing it can still be lifted.
        if (index < 0 || list[size_t(index)].locked)
            return false;
        // The guide leaves the list for the length of the drag. It must be copied before the
        // erase, and GuideRelease puts it back unless the drop deletes it.
        into = backup = list[size_t(index)];
        list.erase(list.begin() + index);
        return true;
    };
    ToolState state;
    state.vertGuide = lift(lists->vertical, under.vertical, state.vertLine, state.vertBackup);
    state.horzGuide = lift(lists->horizontal, under.horizontal, state.horzLine, state.horzBackup);
    if (!state.vertGuide && !state.horzGuide)
        return false;
    state.drag = ToolDrag::Guide;
    state.pressLogical = in.logical;
    // The state is built locally, so a press that lifts nothing leaves m_Tool as it was. It is
    // copied before the host is given addresses, because the local lines end with this function.
    m_Tool = state;
    m_host.ShowWorkingGuides(state.vertGuide ? &m_Tool.vertLine : nullptr,
                             state.horzGuide ? &m_Tool.horzLine : nullptr);
    m_host.SetCapture(true);
    m_host.UpdateNow();
    return true;
}

void CMouseController::MetricMove(const MouseInput& in)
{
    MetricDragContext m;
    if (!m_host.ReadMetrics(m))
        return;
    const FontPoint p = ToFont(in, true);
    // The origin line is only previewed while it moves; outline and metrics stay unchanged until
    // MetricRelease. Other lines write their values during the drag.
    if (MetricLine(m_Tool.metric) == MetricLine::Origin) {
        m_host.PreviewOriginLine(originShift(m_host.Glyph(), p.raw.x(), m.values.advanceWidth));
        m_host.UpdateNow();
        return;
    }
    MetricValues values = m.values;
    // The drag starts from the values just read, and they are written back only if something
    // changed.
    if (DragMetricLine(MetricLine(m_Tool.metric), m.rules, p.raw.x(), p.raw.y(), values) && values != m.values)
        m_host.WriteMetrics(values);
    m_host.UpdateNow();
}

void CMouseController::MetricRelease(CCharData& glyph, const MouseInput& in)
{
    MetricDragContext m;
    if (!m_host.ReadMetrics(m))
        return;
    if (MetricLine(m_Tool.metric) == MetricLine::Origin) {
        // Ends the preview before the shift is worked out and applied for good.
        m_host.PreviewOriginLine(std::nullopt);
        const int shift = originShift(&glyph, ToFont(in, true).raw.x(), m.values.advanceWidth);
        // Moving the origin right means moving the points left. With a shift of 30, a point at 100
        // goes to 70 and an advance of 1000 to 970, so the distance from the point to the advance
        // line stays 900.
        for (CGlyphPoint& point : glyph.m_Outline)
            point.x = int16_t(point.x - shift);
        MetricValues values = m.values;
        values.advanceWidth -= shift;
        m_host.WriteMetrics(values);
    }
    // The points may have moved, so the selection rectangle is worked out again before the edit is
    // completed.
    CalcSelectionRect(glyph);
    m_host.CompleteEdit();
    m_host.SyncPointTable();
}

void CMouseController::GuideMove(const MouseInput& in)
{
    const QPoint p = ToFont(in, true).raw;
    if (m_Tool.vertGuide)
        m_Tool.vertLine.offset = GuideOffsetThrough(m_Tool.vertLine, true, p);
    if (m_Tool.horzGuide)
        m_Tool.horzLine.offset = GuideOffsetThrough(m_Tool.horzLine, false, p);
    m_host.ShowWorkingGuides(m_Tool.vertGuide ? &m_Tool.vertLine : nullptr,
                             m_Tool.horzGuide ? &m_Tool.horzLine : nullptr);
    m_host.UpdateNow();
}

void CMouseController::GuideRelease(const MouseInput& in)
{
    GuideLineLists* lists = m_host.GuideLines();
    const QSize ruler = m_host.RulerSize();
    const QSize client = m_host.ClientSize();
    const bool rulers = m_host.RulersShown();
    const QPoint font = ToFont(in, true).raw;
    const auto drop = [&](bool vertical, CGuideLine& line, const CGuideLine& backup) {
        // Each guide is tested against the ruler it is drawn from: the left one for a vertical
        // guide, the top one for a horizontal one.
        const bool onRuler = vertical ? QRect(0, 0, ruler.width(), client.height()).contains(in.device)
                                      : QRect(0, 0, client.width(), ruler.height()).contains(in.device);
        // Returning here is the whole deletion, as a lifted guide has already been taken out of
        // its list.
        if (!lists || GuideDropDeletes(line, rulers, onRuler))
            return;
        // The guide goes to the end of its list, so a guide that was lifted from the middle comes
        // back under another index.
        line.offset = ReleasedGuideOffset(backup, line, vertical, m_Tool.pressLogical, in.logical, font);
        (vertical ? lists->vertical : lists->horizontal).push_back(line);
    };
    if (m_Tool.vertGuide)
        drop(true, m_Tool.vertLine, m_Tool.vertBackup);
    if (m_Tool.horzGuide)
        drop(false, m_Tool.horzLine, m_Tool.horzBackup);
    m_host.ShowWorkingGuides(nullptr, nullptr);
    m_host.Repaint();
}

bool CMouseController::ToolDoubleClick(const MouseInput& in)
{
    CCharData* glyph = m_host.Glyph();
    GuideLineLists* lists = m_host.GuideLines();
    if (!glyph || !lists || !m_host.GuidesShown() || glyph->m_Edit->m_Tool != GlyphTool::Select)
        return false;
    const ViewScale scale = m_host.Scale();
    SegmentHit hit;
    // Points, segments and the handles of a shown selection take precedence over a guide beneath
    // them.
    if (PointAt(glyph->m_Outline, in.logical, 3, scale) >= 0 || SegmentAt(*glyph, in.logical, hit, 3.0) ||
        (glyph->m_Edit->m_bSelection && HandleAt(*glyph, in.logical).code != HandleCode::None))
        return false;
    // Locked guides are not left out here, so their properties can be opened although LiftGuides
    // will not move them.
    const GuideTarget under = guidesUnder(*lists, scale, in, m_host.ClientSize());
    if (under.vertical < 0 && under.horizontal < 0)
        return false;
    m_LastDblClk = in.time;
    m_host.OpenGuideProperties(under.vertical, under.horizontal);
    return true;
}
