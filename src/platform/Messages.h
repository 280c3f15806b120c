#pragma once
// Window messages of the design as Qt events.
//
// The program's private messages (WM_USER + n) keep their numbers: the event
// type of a private message is the message number itself, which lies in Qt's
// user range. The few system messages the design posts between windows
// (WM_COMMAND with a command id, WM_CLOSE) get event types of their own.
// SendKvMessage delivers at once and returns the handler's result; PostKvMessage
// queues the message behind everything already posted, so posting keeps its order.

#include <QEvent>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;

constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_USER = 0x0400;

class KvMessageEvent : public QEvent {
public:
    KvMessageEvent(unsigned message, uintptr_t wParam, intptr_t lParam);

    unsigned message() const { return m_message; }
    uintptr_t wParam() const { return m_wParam; }
    intptr_t lParam() const { return m_lParam; }

    // The handler's answer to a sent message.
    intptr_t result() const { return m_result; }
    void setResult(intptr_t result) { m_result = result; }

    // The event type that carries a message; QEvent::None for a number no
    // event can carry (above the user range).
    static QEvent::Type typeFor(unsigned message);
    // The message an event carries, or nullptr when it is no message event.
    static KvMessageEvent* from(QEvent* event);

private:
    unsigned m_message;
    uintptr_t m_wParam;
    intptr_t m_lParam;
    intptr_t m_result = 0;
};

// Delivers the message to the target now and returns the handler's result
// (0 when nobody handled it).
intptr_t SendKvMessage(QObject* target, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Queues the message for the target; it arrives after everything posted before it.
void PostKvMessage(QObject* target, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Posts WM_COMMAND with the command id in wParam, as a menu choice would arrive.
void PostKvCommand(QObject* target, unsigned commandId);

// The private messages one window handles: number -> handler(wParam, lParam).
class MessageMap {
public:
    using Handler = std::function<intptr_t(uintptr_t wParam, intptr_t lParam)>;

    void add(unsigned message, Handler handler);
    // Runs the handler of a message event and stores its result in the event;
    // false when the event is no message or no handler is registered for it.
    bool dispatch(QEvent* event) const;

private:
    struct Entry {
        unsigned message;
        Handler handler;
    };
    std::vector<Entry> m_entries;
};

class QWidget;
class CCmdTarget;

// Delivers a message event to a frame: its own handlers first, then the system
// messages every frame understands: WM_COMMAND runs the command (id in the low
// word of wParam) through the frame's routing, WM_CLOSE closes the window.
// False for any other event.
bool DispatchFrameMessage(QWidget& window, CCmdTarget& routing, const MessageMap& handlers, QEvent* event);
