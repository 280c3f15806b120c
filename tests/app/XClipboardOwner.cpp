/*
 * Plays another X client that owns a selection and answers its readers as the test says: at once,
 * late, in parts or not at all. The constructor starts a thread that runs Serve on a connection of
 * its own, and returns once the selection is taken or the connection has failed. Serve takes one
 * request at a time: WaitToAnswer decides whether and when, the answer goes into the reader's
 * property, whole or through SendInParts, and Notify tells the reader. Setting m_stop ends every
 * wait, and the counters tell the test what was asked and taken.
 */
#include "XClipboardOwner.h"

#include "platform/ClipboardOwner.h"

#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The atoms of the names, asked for all at once (an owner may list many).
std::vector<xcb_atom_t> InternXAtoms(xcb_connection_t* connection, const std::vector<QByteArray>& names)
{
    // All requests go out before the first reply is read, so a long list costs about one round
    // trip instead of one for each name.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const QByteArray& name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()));
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        // A failed reply still adds an entry, which keeps the atoms in step with the names by
        // index.
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

xcb_atom_t InternXAtom(xcb_connection_t* connection, const QByteArray& name)
{
    return InternXAtoms(connection, {name}).front();
}

// The window is never mapped; it only stands for the owner of the selection. The caller destroys
// it.
xcb_window_t NewWindow(xcb_connection_t* connection, const xcb_screen_t* screen)
{
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    return window;
}

// Tells the reader that its answer is ready. The property must be written before this is sent,
// since the reader may fetch it as soon as the event arrives.
void Notify(xcb_connection_t* connection, const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

} // namespace

XClipboardOwner::XClipboardOwner(const QString& display, std::vector<std::vector<QByteArray>> typeLists, bool takeBack,
                                 Answers answers)
    : m_typeLists(std::move(typeLists)), m_takeBack(takeBack), m_answers(std::move(answers))
{
    // The display's name is copied into the thread, which therefore does not depend on the
    // caller's string. The members Serve reads are set before the thread starts.
    m_thread = std::thread([this, name = display.toLocal8Bit()] { Serve(name); });
    // Serve sets m_running once it owns the clipboard, or m_stop when it
    // could not connect.
    while (!m_running && !m_stop)
        std::this_thread::yield();
}

XClipboardOwner::~XClipboardOwner()
{
    // The flag has to come before the join, or Serve would go on for good; and the join before the
    // members go, as Serve uses them to its end.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// False means the request gets no answer at all, not even a refusal. The wait holds up the serving
// thread, so later requests queue behind it.
bool XClipboardOwner::WaitToAnswer(bool forData) const
{
    if (m_answers.never || (forData && m_answers.dataNever))
        return false;
    // With delayMs 100 and dataDelayMs 500 the list of types comes after 100 ms and the data after
    // 500; without dataDelayMs both take 100.
    const int delayMs = forData ? m_answers.dataDelayMs.value_or(m_answers.delayMs) : m_answers.delayMs;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    while (!m_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !m_stop;
}

void XClipboardOwner::SendInParts(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                                  xcb_atom_t property, const QByteArray& bytes, xcb_atom_t incr)
{
    // Asked for before the transfer is announced, so that the reader's first deletion of the
    // property cannot be missed.
    const uint32_t watched = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &watched);
    const uint32_t size = uint32_t(bytes.size());
    // The INCR protocol starts with a property of type INCR holding the total size; the bytes
    // follow in the same property.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, incr, 32, 1, &size);
    Notify(connection, request, property);
    xcb_flush(connection);
    const int parts = m_answers.parts;
    // Rounded up so that no byte is left over: 10 bytes in 3 parts give a step of 4 and pieces of
    // 4, 4 and 2.
    const qsizetype step = (bytes.size() + parts - 1) / parts;
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    // Each part, and the final empty one, is written once the reader
    // deleted what came before; the reader's window gone, it stopped taking.
    for (int written = 0; !m_stop && !xcb_connection_has_error(connection);) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            poll(&socket, 1, 50);
            continue;
        }
        const uint8_t kind = event->response_type & 0x7F;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Writing a part raises a property event too, with the state for a new value; only a
        // deletion means the reader took it.
        const bool taken = kind == XCB_PROPERTY_NOTIFY && change->window == request.requestor && change->atom == property
            && change->state == XCB_PROPERTY_DELETE;
        std::free(event);
        // Kind 0 is an X error, such as one for a window that no longer exists.
        if (kind == 0 || kind == XCB_DESTROY_NOTIFY)
            return;
        if (!taken)
            continue;
        // The first deletion takes the announcement, not a part. With 3 parts the count ends at 4,
        // as the closing empty one is counted too.
        if (written > 0)
            ++m_partsTaken;
        if (written > parts)
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_answers.partDelayMs);
        while (!m_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A property of no length tells the reader that the data is complete.
        const QByteArray piece = written < parts ? bytes.mid(written * step, step) : QByteArray();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                            uint32_t(piece.size()), piece.constData());
        xcb_flush(connection);
        ++written;
    }
}

void XClipboardOwner::Serve(const QByteArray& display)
{
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        // Releases the constructor, which waits for either flag.
        m_stop = true;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_window_t window = NewWindow(connection, screen);
    const xcb_atom_t selection = InternXAtom(connection, m_answers.selection);
    const xcb_atom_t targets = InternXAtom(connection, "TARGETS");
    const xcb_atom_t incr = InternXAtom(connection, "INCR");
    std::map<xcb_atom_t, QByteArray> contents;
    for (const auto& [type, bytes] : m_answers.contents)
        contents[InternXAtom(connection, type)] = bytes;
    std::vector<std::vector<xcb_atom_t>> lists;
    for (const auto& names : m_typeLists)
        lists.push_back(InternXAtoms(connection, names));
    size_t offered = 0;
    // Holds the window by reference, so after a retake it claims the selection for the new one.
    const auto take = [&] {
        xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    };
    take();
    m_window = window;
    // Owned once the server has taken the request.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    m_running = true;
    auto lastTaken = std::chrono::steady_clock::now();
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!m_stop && !xcb_connection_has_error(connection)) {
        if (m_answers.retakeEveryMs > 0
            && std::chrono::steady_clock::now() - lastTaken >= std::chrono::milliseconds(m_answers.retakeEveryMs)) {
            const xcb_window_t old = window;
            // The new window takes the selection before the old one is destroyed; the other way
            // round there would be a moment with no owner.
            window = NewWindow(connection, screen);
            take();
            m_window = window;
            xcb_destroy_window(connection, old);
            xcb_flush(connection);
            lastTaken = std::chrono::steady_clock::now();
            ++m_retakes;
        }
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            // The short timeout bounds how late a stop or a due retake is noticed when no events
            // come.
            poll(&watched, 1, 20);
            continue;
        }
        const bool requested = (event->response_type & 0x7F) == XCB_SELECTION_REQUEST;
        // Counted before the wait, so requests left unanswered are included; m_reads counts only
        // those answered.
        if (requested)
            ++m_requests;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (requested && WaitToAnswer(request->target != targets)) {
            // The lists are offered in turn: with two, offered 0, 1, 2 picks 0, 1, 0. At least one
            // list is needed, for data requests too.
            const std::vector<xcb_atom_t>& types = lists[offered % lists.size()];
            // Old clients may name no property; by convention the answer then goes into one named
            // after the target.
            xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
            if (request->target == targets) {
                std::vector<xcb_atom_t> answer{targets};
                answer.insert(answer.end(), types.begin(), types.end());
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                                    uint32_t(answer.size()), answer.data());
                Notify(connection, *request, property);
            } else {
                const auto held = contents.find(request->target);
                // A type without contents of its own is not refused but answered with one byte.
                const QByteArray bytes = held == contents.end() ? QByteArray("A") : held->second;
                if (m_answers.parts > 1) {
                    SendInParts(connection, *request, property, bytes, incr);
                } else {
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target,
                                        8, uint32_t(bytes.size()), bytes.constData());
                    Notify(connection, *request, property);
                }
            }
            ++m_reads;
            if (m_takeBack) {
                // Taking the selection again after each answer, the list of types included, makes
                // the owner change between a reader's look at the types and its request for data.
                ++offered;
                take();
            }
        }
        std::free(event);
        xcb_flush(connection);
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    xcb_disconnect(connection);
}

// The reset joins the serving thread, which closes its connection; the loop then waits until no
// owner is known any more. Should another client own the selection, this runs to the timeout and
// gives false, with the owner gone all the same.
bool EndAndWaitUntilUnowned(std::unique_ptr<XClipboardOwner>& owner, QClipboard::Mode mode, int timeoutMs)
{
    owner.reset();
    const QDeadlineTimer deadline(timeoutMs);
    while (ClipboardOwnerNow(mode).Known()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
