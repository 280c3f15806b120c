/*
 * Waits for X replies with a time limit, which xcb's blocking reply calls lack, and supplies the
 * connections to ask on. A caller sends its requests, flushes, then collects each reply with the
 * same deadline and `late` flag. Once one reply is late, the rest are discarded without waiting,
 * so a whole batch stays within one limit.
 */
#include "platform/XcbReplies.h"

#include <QGuiApplication>

#include <xcb/xcbext.h>

#include <poll.h>

#include <algorithm>
#include <cstring>

xcb_connection_t* ProgramXConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

// `tried` is set only when a connection is really attempted, so a call made before Qt has its own
// does not use up the one try. The caller owns the result.
xcb_connection_t* OwnXConnectionOnce(bool& tried)
{
    if (tried || !ProgramXConnection())
        return nullptr;
    tried = true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection))
        return connection;
    // xcb_connect returns an object even on failure, and that has to be released as well.
    xcb_disconnect(connection);
    return nullptr;
}

// Does not flush, so a request still in the buffer would wait in vain. The caller frees the reply.
void* XcbAnyReplyWithin(xcb_connection_t* c, unsigned int sequence, const QDeadlineTimer& deadline, bool& late)
{
    if (late) {
        xcb_discard_reply(c, sequence);
        return nullptr;
    }
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Also true when the server answered with an error: the result is then null with `late`
        // unchanged, which tells a refusal from a time-out.
        if (xcb_poll_for_reply(c, sequence, &reply, &error)) {
            std::free(error);
            return reply;
        }
        if (xcb_connection_has_error(c) || deadline.hasExpired()) {
            late = true;
            // Lets xcb free the answer if it still comes, instead of keeping it for a caller that
            // has gone.
            xcb_discard_reply(c, sequence);
            return nullptr;
        }
        // Qt's own reader may take the answer off the socket first: look
        // again soon rather than wait on the socket for the whole time.
        pollfd socket{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&socket, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 2)));
    }
}

std::optional<std::vector<xcb_atom_t>> XcbAtomsWithin(xcb_connection_t* c, std::initializer_list<const char*> names,
                                                      const QDeadlineTimer& deadline)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : names)
        cookies.push_back(xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name));
    xcb_flush(c);
    bool late = false;
    std::vector<xcb_atom_t> atoms;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const auto reply = XcbReplyWithin<xcb_intern_atom_reply_t>(c, cookie.sequence, deadline, late);
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    // One late answer voids the whole list. Otherwise the atoms match `names` in number and order,
    // with XCB_ATOM_NONE for one refused, so callers may use fixed indexes.
    if (late)
        return std::nullopt;
    return atoms;
}

std::vector<uint32_t> XcbPropertyValues(const xcb_get_property_reply_t* reply, xcb_atom_t type)
{
    // A property that is not set answers with format 0 and so gives an empty list, as a null reply
    // does.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 8 bytes give 2 values. They are copied, so the reply may be freed
    // afterwards.
    return {values, values + xcb_get_property_value_length(reply) / 4};
}
