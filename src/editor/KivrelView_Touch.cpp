// Two-finger gestures on the editing view: the viewport's touch events become
// the gesture's inputs, and its steps zoom around a client point or scroll
// the view. Without a touch screen the events are left to Qt.

#include "editor/KivrelView.h"

#include <QInputDevice>
#include <QTouchEvent>

#include <algorithm>

namespace {

// The device list is read on each call, so a touch screen connected later counts from the next
// event. Touch pads have another device type and do not count.
bool hasTouchScreen()
{
    const QList<const QInputDevice*> devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

// Each finger keeps its id, with one flag for what it did. A finger that is resting stays in the
// list with all three flags false.
std::vector<TouchInput> touchInputs(const QTouchEvent& event)
{
    std::vector<TouchInput> inputs;
    for (const QEventPoint& point : event.points()) {
        TouchInput in;
        in.id = point.id();
        in.pos = point.position();
        in.down = point.state() == QEventPoint::Pressed;
        in.up = point.state() == QEventPoint::Released;
        in.moved = point.state() == QEventPoint::Updated;
        inputs.push_back(in);
    }
    return inputs;
}

} // namespace

// Touch events on the viewport go to OnTouch alone, and its result decides their fate: true ends
// the event here, false lets Qt deliver it as usual. Other events take the base class's route.
bool CKivrelView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport()) {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: return OnTouch(static_cast<QTouchEvent*>(event));
        default: break;
        }
    }
    return CView::eventFilter(watched, event);
}

bool CKivrelView::OnTouch(QTouchEvent* event)
{
    if (!hasTouchScreen() || m_geom.zoom <= 0)
        return false;
    std::vector<TouchInput> inputs = touchInputs(*event);
    // A cancelled sequence is fed as a single lifted finger with id 0, in place of the points the
    // event carries.
    if (event->type() == QEvent::TouchCancel)
        inputs = {TouchInput {0, {}, false, true, false}};
    const TouchStep step = m_Touch.Feed(inputs, m_geom.zoom, QPointF(m_geom.scrollX, m_geom.scrollY));
    switch (step.kind) {
    // The zoom from the gesture's start is passed along with the one now in force.
    case TouchStep::Kind::End: EndTouchZoom(m_ZoomHistory, step.startZoom, m_geom.zoom); break;
    case TouchStep::Kind::Zoom:
        SetZoom(step.zoom, false, qRound(step.fixedPoint.x()), qRound(step.fixedPoint.y()));
        m_bFitToWindow = false;
        break;
    case TouchStep::Kind::Pan:
        SetHScrollPos(qRound(step.scroll.x()));
        SetVScrollPos(qRound(step.scroll.y()));
        viewport()->update();
        break;
    case TouchStep::Kind::None: break;
    }
    // Reads the scroll position back after the step, since zooming or scrolling may leave it
    // elsewhere than the gesture asked, and the next step should start from the real one.
    m_Touch.RefreshScroll(QPointF(m_geom.scrollX, m_geom.scrollY));
    event->accept();
    return true;
}
