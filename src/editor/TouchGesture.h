#pragma once
// Two-finger zooming and panning of the editing view, fed with the touch
// points of each touch event and answering what the view should do. The
// gesture runs from the first event in which two fingers are down and one of
// them has just touched, to the first finger that lifts. Fingers must first
// move 10 pixels; then fingers moving apart or together (their movements more
// than 45 degrees apart) zoom from the zoom at the start around the middle of
// the start points, and fingers moving together pan with the one that moved
// farther.

#include <QPointF>

#include <optional>
#include <vector>

struct TouchInput {
    int id = 0;
    // Client pixels.
    QPointF pos;
    bool down = false;
    bool up = false;
    bool moved = false;
};

struct TouchStep {
    enum class Kind { None, Zoom, Pan, End };
    Kind kind = Kind::None;
    // Zoom: the new zoom and the client point it keeps in place.
    double zoom = 0;
    QPointF fixedPoint;
    // Pan: the new scroll position (before clamping).
    QPointF scroll;
    // End: the zoom the gesture started from.
    double startZoom = 0;
};

class CTouchGesture {
public:
    // One event's points, with the view's zoom and scroll position now.
    TouchStep Feed(const std::vector<TouchInput>& inputs, double zoom, QPointF scroll);
    // After a step: the view's scroll position as it is now.
    void RefreshScroll(QPointF scroll) { m_Scroll = scroll; }

    bool IsActive() const { return m_bActive; }

private:
    std::optional<QPointF> Find(const std::vector<TouchInput>& inputs, int id) const;

    bool m_bActive = false;
    bool m_bThresholdPending = false;
    int m_nFinger1 = 0, m_nFinger2 = 0;
    QPointF m_Start1, m_Start2;
    double m_dStartZoom = 0;
    QPointF m_Scroll;
};

// The zoom history when a gesture ends: a zoom-in remembers where it started
// (once), a zoom-out forgets the entries it went back past.
void EndTouchZoom(std::vector<double>& history, double startZoom, double zoom);
