#include "platform/ClipboardOwner.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_connection_t* XConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

xcb_atom_t ClipboardAtom(xcb_connection_t* connection)
{
    static xcb_connection_t* asked = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (asked != connection) {
        const char name[] = "CLIPBOARD";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        asked = connection;
    }
    return atom;
}

} // namespace

uint32_t ClipboardOwnerId(QClipboard::Mode mode)
{
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return 0;
    const xcb_atom_t selection = mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : ClipboardAtom(connection);
    if (selection == XCB_ATOM_NONE)
        return 0;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    if (!reply || reply->owner == XCB_WINDOW_NONE)
        return 0;
    // Every id a client makes shares the client's base: the bits outside
    // the server's resource mask.
    return reply->owner & ~xcb_get_setup(connection)->resource_id_mask;
}
