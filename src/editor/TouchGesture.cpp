/*
 * Turns the touch points of successive events into zoom, pan and end steps. Feed looks first for a
 * lifted finger, then for a starting gesture, and last compares the two remembered fingers with
 * their start points. A zoom leaves those points alone and is measured from the start, while a pan
 * moves them on to the current positions. A pan does not store its result in m_Scroll, so the
 * caller has to pass the view's new position to RefreshScroll before the next event.
 */
#include "editor/TouchGesture.h"

#include "editor/Selection.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kThreshold = 10.0;
constexpr double kZoomAngle = 45.0;

// The angle between two movements in degrees; 0 when either is none.
double angleBetween(QPointF a, QPointF b)
{
    const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
    if (la == 0 || lb == 0)
        return 0;
    // Rounding can push the quotient just past 1 or -1, where acos gives NaN.
    const double c = std::clamp((a.x() * b.x() + a.y() * b.y()) / (la * lb), -1.0, 1.0);
    return std::acos(c) * 180 / std::numbers::pi;
}

} // namespace

std::optional<QPointF> CTouchGesture::Find(const std::vector<TouchInput>& inputs, int id) const
{
    for (const TouchInput& in : inputs)
        if (in.id == id)
            return in.pos;
    return std::nullopt;
}

TouchStep CTouchGesture::Feed(const std::vector<TouchInput>& inputs, double zoom, QPointF scroll)
{
    TouchStep step;
    if (std::any_of(inputs.begin(), inputs.end(), [](const TouchInput& in) { return in.up; })) {
        if (m_bActive) {
            step.kind = TouchStep::Kind::End;
            step.startZoom = m_dStartZoom;
        }
        m_bActive = false;
        return step;
    }
    const bool anyDown = std::any_of(inputs.begin(), inputs.end(), [](const TouchInput& in) { return in.down; });
    // A further finger touching down during a gesture restarts it from the current positions, zoom
    // and scroll, with the threshold to pass again.
    if (inputs.size() >= 2 && anyDown) {
        m_Scroll = scroll;
        m_dStartZoom = zoom;
        m_bActive = m_bThresholdPending = true;
        m_nFinger1 = inputs[0].id;
        m_nFinger2 = inputs[1].id;
        m_Start1 = inputs[0].pos;
        m_Start2 = inputs[1].pos;
    }
    const bool anyMoved = std::any_of(inputs.begin(), inputs.end(), [](const TouchInput& in) { return in.moved; });
    const std::optional<QPointF> p1 = Find(inputs, m_nFinger1), p2 = Find(inputs, m_nFinger2);
    if (!anyMoved || !m_bActive || !p1 || !p2)
        return step;
    const QPointF v1 = *p1 - m_Start1, v2 = *p2 - m_Start2;
    const double d1 = std::hypot(v1.x(), v1.y()), d2 = std::hypot(v2.x(), v2.y());
    if (m_bThresholdPending) {
        if (d1 < kThreshold && d2 < kThreshold)
            return step;
        m_bThresholdPending = false;
    }
    // A finger that stays still gives an angle of 0, so moving one finger alone pans.
    if (angleBetween(v1, v2) > kZoomAngle) {
        const double startDistance = QLineF(m_Start1, m_Start2).length();
        if (startDistance <= 0)
            return step;
        step.kind = TouchStep::Kind::Zoom;
        // Fingers 100 pixels apart at the start and 150 now, from a start zoom of 2, give a zoom
        // of 3.
        step.zoom = QLineF(*p1, *p2).length() / startDistance * m_dStartZoom;
        step.fixedPoint = (m_Start1 + m_Start2) / 2;
        return step;
    }
    step.kind = TouchStep::Kind::Pan;
    step.scroll = d2 > d1 ? m_Scroll + (m_Start2 - *p2) : m_Scroll + (m_Start1 - *p1);
    m_Start1 = *p1;
    m_Start2 = *p2;
    // A zoom that follows this pan is measured from here, as the start points were just moved too.
    m_dStartZoom = zoom;
    return step;
}

void EndTouchZoom(std::vector<double>& history, double startZoom, double zoom)
{
    if (zoom > startZoom) {
        // A start within 0.001 of the last entry is not stored twice.
        if (history.empty() || std::abs(history.back() - startZoom) >= 0.001)
            history.push_back(startZoom);
        return;
    }
    TrimZoomHistory(history, zoom);
}
