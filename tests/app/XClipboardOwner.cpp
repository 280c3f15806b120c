#include "XClipboardOwner.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t InternXAtom(xcb_connection_t* connection, const QByteArray& name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

XClipboardOwner::XClipboardOwner(const QString& display, std::vector<std::vector<QByteArray>> typeLists, bool takeBack,
                                 Answers answers)
    : m_typeLists(std::move(typeLists)), m_takeBack(takeBack), m_answers(std::move(answers))
{
    m_thread = std::thread([this, name = display.toLocal8Bit()] { Serve(name); });
    // Serve sets m_running once it owns the clipboard, or m_stop when it
    // could not connect.
    while (!m_running && !m_stop)
        std::this_thread::yield();
}

XClipboardOwner::~XClipboardOwner()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool XClipboardOwner::WaitToAnswer(bool forData) const
{
    if (m_answers.never || (forData && m_answers.dataNever))
        return false;
    const int delayMs = forData ? m_answers.dataDelayMs.value_or(m_answers.delayMs) : m_answers.delayMs;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    while (!m_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !m_stop;
}

void XClipboardOwner::Serve(const QByteArray& display)
{
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_stop = true;
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t clipboard = InternXAtom(connection, "CLIPBOARD");
    const xcb_atom_t targets = InternXAtom(connection, "TARGETS");
    std::map<xcb_atom_t, QByteArray> contents;
    for (const auto& [type, bytes] : m_answers.contents)
        contents[InternXAtom(connection, type)] = bytes;
    std::vector<std::vector<xcb_atom_t>> lists;
    for (const auto& names : m_typeLists) {
        lists.emplace_back();
        for (const QByteArray& name : names)
            lists.back().push_back(InternXAtom(connection, name));
    }
    size_t offered = 0;
    const auto take = [&] {
        xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
        xcb_flush(connection);
    };
    take();
    // Owned once the server has taken the request.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    m_running = true;
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!m_stop && !xcb_connection_has_error(connection)) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            poll(&watched, 1, 50);
            continue;
        }
        const bool requested = (event->response_type & 0x7F) == XCB_SELECTION_REQUEST;
        if (requested)
            ++m_requests;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (requested && WaitToAnswer(request->target != targets)) {
            const std::vector<xcb_atom_t>& types = lists[offered % lists.size()];
            xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
            if (request->target == targets) {
                std::vector<xcb_atom_t> answer{targets};
                answer.insert(answer.end(), types.begin(), types.end());
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                                    uint32_t(answer.size()), answer.data());
            } else {
                const auto held = contents.find(request->target);
                const QByteArray bytes = held == contents.end() ? QByteArray("A") : held->second;
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target, 8,
                                    uint32_t(bytes.size()), bytes.constData());
            }
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = property;
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            ++m_reads;
            if (m_takeBack) {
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
