/*
 * Carries numbered window messages as Qt events: typeFor turns the number into an event type and
 * from recovers the message on arrival. A send keeps its event on the stack and reads the
 * handler's result afterwards; a post has no result. Frames try their own MessageMap before the
 * common WM_COMMAND and WM_CLOSE handling.
 */
#include "platform/Messages.h"

#include "platform/CmdTarget.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// System messages the design posts between windows ride on event types above
// every private number the program uses.
constexpr unsigned kSystemMessageBase = 0xF000;

} // namespace

KvMessageEvent::KvMessageEvent(unsigned message, uintptr_t wParam, intptr_t lParam)
    : QEvent(typeFor(message)), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type KvMessageEvent::typeFor(unsigned message)
{
    // Small numbers would clash with Qt's own event types, so WM_COMMAND (0x0111) becomes 0xF111.
    // Numbers from 0xF000 up are refused because they would overlap these shifted ones.
    if (message < WM_USER)
        return static_cast<QEvent::Type>(kSystemMessageBase + message);
    if (message >= kSystemMessageBase)
        return QEvent::None;
    return static_cast<QEvent::Type>(message);
}

KvMessageEvent* KvMessageEvent::from(QEvent* event)
{
    if (!event || event->type() < QEvent::Type(WM_USER) || event->type() > QEvent::Type(kSystemMessageBase + WM_USER))
        return nullptr;
    // Other events may use a type in this range too, so the class decides.
    return dynamic_cast<KvMessageEvent*>(event);
}

intptr_t SendKvMessage(QObject* target, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (!target || KvMessageEvent::typeFor(message) == QEvent::None)
        return 0;
    KvMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    return event.result();
}

void PostKvMessage(QObject* target, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (!target || KvMessageEvent::typeFor(message) == QEvent::None)
        return;
    // Qt takes ownership of a posted event.
    QCoreApplication::postEvent(target, new KvMessageEvent(message, wParam, lParam));
}

void PostKvCommand(QObject* target, unsigned commandId)
{
    PostKvMessage(target, WM_COMMAND, commandId, 0);
}

void MessageMap::add(unsigned message, Handler handler)
{
    m_entries.push_back({message, std::move(handler)});
}

bool MessageMap::dispatch(QEvent* event) const
{
    KvMessageEvent* message = KvMessageEvent::from(event);
    if (!message)
        return false;
    // The first entry for a number wins, so adding a second handler for it has no effect. A
    // handler must not add to this map while it runs, since that can move the entries.
    for (const Entry& entry : m_entries) {
        if (entry.message == message->message()) {
            message->setResult(entry.handler(message->wParam(), message->lParam()));
            return true;
        }
    }
    return false;
}

bool DispatchFrameMessage(QWidget& window, CCmdTarget& routing, const MessageMap& handlers, QEvent* event)
{
    if (handlers.dispatch(event))
        return true;
    KvMessageEvent* message = KvMessageEvent::from(event);
    if (!message)
        return false;
    if (message->message() == WM_COMMAND) {
        // Only the low 16 bits count: 0x18003 runs command 0x8003. The event is reported as
        // handled even if no target took the command.
        routing.OnCmdMsg(static_cast<unsigned>(message->wParam() & 0xFFFF), CmdCode::Command, nullptr);
        return true;
    }
    if (message->message() == WM_CLOSE) {
        // Goes through the window's closeEvent, which can still refuse.
        window.close();
        return true;
    }
    return false;
}
