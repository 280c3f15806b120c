/*
 * Tells from a window's WM_STATE and _NET_WM_STATE properties, read over Qt's own X connection,
 * whether the window manager keeps it out of view, and calls listeners when either property
 * changes. The two halves are separate: a notification carries no state, so a listener has to call
 * ReadHeldOutOfView to learn the new one. Both share the atoms interned on first use, and both
 * give up without a live X connection or a native window.
 */
#include "platform/WindowManagerHold.h"

#include "platform/XcbReplies.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWindowStateRoundMs = 1000;
constexpr uint32_t kIconicState = 3;

struct HoldAtoms {
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t shaded = XCB_ATOM_NONE;
    xcb_atom_t hidden = XCB_ATOM_NONE;
};

// Interned once; nothing while the server has not answered.
const std::optional<HoldAtoms>& TheHoldAtoms(xcb_connection_t* c)
{
    // Stays empty after a round without an answer, so the next call asks again and may again wait
    // up to a second.
    static std::optional<HoldAtoms> atoms;
    if (!atoms) {
        const auto found = XcbAtomsWithin(
            c, {"WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_SHADED", "_NET_WM_STATE_HIDDEN"},
            QDeadlineTimer(kWindowStateRoundMs));
        if (found)
            atoms = HoldAtoms{(*found)[0], (*found)[1], (*found)[2], (*found)[3]};
    }
    return atoms;
}

struct StateListener {
    QPointer<QObject> receiver;
    std::function<void()> changed;
};

// Passes the window manager's changes of the followed windows' state
// properties on to their listeners.
class WindowStateChanges : public QAbstractNativeEventFilter {
public:
    explicit WindowStateChanges(const HoldAtoms& atoms) : m_atoms(atoms) {}
    void Add(xcb_window_t window, QObject& receiver, std::function<void()> changed)
    {
        m_listeners[window].push_back({&receiver, std::move(changed)});
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // The type is tested first because the cast holds for xcb events alone. The mask drops the
        // bit that marks an event sent by a client: a sent PropertyNotify arrives as 28 + 128 =
        // 156, and 156 & 0x7F is 28 again.
        if (eventType != "xcb_generic_event_t"
            || (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->atom != m_atoms.wmState && change->atom != m_atoms.netWmState)
            return false;
        const auto found = m_listeners.find(change->window);
        if (found == m_listeners.end())
            return false;
        std::vector<StateListener>& listeners = found.value();
        // Entries of destroyed receivers go first, so the loop below never meets a null receiver.
        listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                       [](const StateListener& l) { return l.receiver.isNull(); }),
                        listeners.end());
        // Queued calls run after this loop has ended, so a listener that registers another one
        // cannot change the vector while it is walked.
        for (const StateListener& listener : listeners)
            QMetaObject::invokeMethod(listener.receiver.data(), listener.changed, Qt::QueuedConnection);
        if (listeners.empty())
            m_listeners.erase(found);
        return false;
    }

private:
    HoldAtoms m_atoms;
    QHash<xcb_window_t, std::vector<StateListener>> m_listeners;
};

} // namespace

bool ReadHeldOutOfView(const QWidget& window)
{
    xcb_connection_t* c = ProgramXConnection();
    // Without a native window, winId() below would create one as a side effect.
    if (!c || !window.windowHandle())
        return false;
    const std::optional<HoldAtoms>& atoms = TheHoldAtoms(c);
    if (!atoms)
        return false;
    const auto id = xcb_window_t(window.winId());
    // Both requests leave before either answer is awaited, so they cost one round trip. Lengths
    // count 32-bit units: 2 values here, up to 64 atoms below.
    const auto stateCookie = xcb_get_property(c, 0, id, atoms->wmState, atoms->wmState, 0, 2);
    const auto netCookie = xcb_get_property(c, 0, id, atoms->netWmState, XCB_ATOM_ATOM, 0, 64);
    xcb_flush(c);
    const QDeadlineTimer deadline(kWindowStateRoundMs);
    bool late = false;
    const auto state = XcbReplyWithin<xcb_get_property_reply_t>(c, stateCookie.sequence, deadline, late);
    const auto net = XcbReplyWithin<xcb_get_property_reply_t>(c, netCookie.sequence, deadline, late);
    const std::vector<uint32_t> icccm = XcbPropertyValues(state.get(), atoms->wmState);
    const std::vector<uint32_t> ewmh = XcbPropertyValues(net.get(), XCB_ATOM_ATOM);
    const auto holds = [&](xcb_atom_t atom) { return std::find(ewmh.begin(), ewmh.end(), atom) != ewmh.end(); };
    // A missing or late property gives an empty list and so counts as not held. A WM_STATE of {3,
    // 0} gives true whatever the EWMH list says.
    return (!icccm.empty() && icccm[0] == kIconicState) || holds(atoms->shaded) || holds(atoms->hidden);
}

void OnWindowManagerStateChange(const QWidget& window, QObject& receiver, std::function<void()> changed)
{
    xcb_connection_t* c = ProgramXConnection();
    if (!c || !window.windowHandle() || !QCoreApplication::instance())
        return;
    const std::optional<HoldAtoms>& atoms = TheHoldAtoms(c);
    if (!atoms)
        return;
    // One filter serves all followed windows; it is never deleted, so it stays installed while the
    // application lives.
    static WindowStateChanges* changes = nullptr;
    if (!changes) {
        changes = new WindowStateChanges(*atoms);
        QCoreApplication::instance()->installNativeEventFilter(changes);
    }
    changes->Add(xcb_window_t(window.winId()), receiver, std::move(changed));
}
