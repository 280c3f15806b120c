/*
 * Asks for a window's return with two client messages to the root window: first a move to the
 * current desktop, then the removal of the shaded and hidden states. The lookups they need, atoms
 * and desktop number, each wait for the server's reply. The messages themselves get no answer, so
 * a true result means that they were sent, not that the window manager complied.
 */
#include "platform/WindowManagerRequests.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t WindowManagerAtom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void SendToWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                         const uint32_t (&data)[5])
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    // `data` is a reference to an array, so sizeof gives 5 * 4 = 20 bytes, exactly the message's
    // payload; with a pointer parameter it would give the pointer's size.
    std::memcpy(message.data.data32, data, sizeof data);
    // The event goes to the root with the substructure masks because that is where a window
    // manager listens; message.window names the window meant.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

} // namespace

bool AskWindowManagerToBringBack(const QWidget& window)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto id = xcb_window_t(window.winId());
    constexpr uint32_t kFromAPager = 2;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> current(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root,
                                                WindowManagerAtom(connection, "_NET_CURRENT_DESKTOP"),
                                                XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // A root without the property answers with format 0; the move is then skipped and the state
    // request still goes out.
    if (current && current->format == 32 && xcb_get_property_value_length(current.get()) >= 4) {
        const uint32_t desktop = *static_cast<const uint32_t*>(xcb_get_property_value(current.get()));
        SendToWindowManager(connection, root, id, WindowManagerAtom(connection, "_NET_WM_DESKTOP"),
                            {desktop, kFromAPager, 0, 0, 0});
    }
    constexpr uint32_t kRemove = 0;
    // One state message can name two states, so both go at once. The source stands in the fourth
    // word here, but in the second word of the desktop message.
    SendToWindowManager(connection, root, id, WindowManagerAtom(connection, "_NET_WM_STATE"),
                        {kRemove, WindowManagerAtom(connection, "_NET_WM_STATE_SHADED"),
                         WindowManagerAtom(connection, "_NET_WM_STATE_HIDDEN"), kFromAPager, 0});
    xcb_flush(connection);
    return true;
}
