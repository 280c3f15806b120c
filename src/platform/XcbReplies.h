#pragma once
// Requests to the program's own X server answered within a time limit: a
// server that does not answer costs the caller the limit once, never a hang.

#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

struct XcbReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbReplyFree>;

// The program's connection to its X server; null where it runs on none
// (offscreen, Wayland).
xcb_connection_t* ProgramXConnection();

// A connection of its own to the program's X server, for a client that
// reads its own events and replies; the caller disconnects it. Asked once:
// the first call after the program has an X connection sets `tried` and
// gives the connection, or null where the server refused it; every other
// call gives null.
xcb_connection_t* OwnXConnectionOnce(bool& tried);

// The reply to a request, waited for until the deadline: null when the
// server answered with an error (a window gone meanwhile), or did not answer
// in time, which sets `late`; once `late` is set, every reply is dropped
// without waiting.
void* XcbAnyReplyWithin(xcb_connection_t* c, unsigned int sequence, const QDeadlineTimer& deadline, bool& late);

template <typename T>
XcbReply<T> XcbReplyWithin(xcb_connection_t* c, unsigned int sequence, const QDeadlineTimer& deadline, bool& late)
{
    return XcbReply<T>(static_cast<T*>(XcbAnyReplyWithin(c, sequence, deadline, late)));
}

// The atoms of those names, asked for at once; nothing when the server did
// not answer in time.
std::optional<std::vector<xcb_atom_t>> XcbAtomsWithin(xcb_connection_t* c, std::initializer_list<const char*> names,
                                                      const QDeadlineTimer& deadline);

// The 32-bit values of a property reply of that type; none for another type.
std::vector<uint32_t> XcbPropertyValues(const xcb_get_property_reply_t* reply, xcb_atom_t type);
