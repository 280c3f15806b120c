#include "WindowManagerState.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct WmConnection {
    WmConnection() : connection(xcb_connect(nullptr, nullptr)) {}
    ~WmConnection() { xcb_disconnect(connection); }
    bool ok() const { return connection && !xcb_connection_has_error(connection); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }
    xcb_atom_t atom(const char* name) const
    {
        const auto cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // The 32-bit values of a property, none when it is not set.
    std::vector<uint32_t> values(xcb_window_t window, const char* name) const
    {
        const auto cookie = xcb_get_property(connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return {data, data + xcb_get_property_value_length(reply.get()) / 4};
    }
    xcb_connection_t* connection;
};

bool HoldsAtom(const std::vector<uint32_t>& values, uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

bool ShownInViewByTheWindowManager(WId window)
{
    const WmConnection x;
    if (!x.ok())
        return false;
    const auto w = xcb_window_t(window);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(x.connection, xcb_get_window_attributes(x.connection, w), nullptr), &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    constexpr uint32_t kNormalState = 1;
    constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
    const std::vector<uint32_t> state = x.values(w, "WM_STATE");
    const std::vector<uint32_t> netState = x.values(w, "_NET_WM_STATE");
    const std::vector<uint32_t> desktop = x.values(w, "_NET_WM_DESKTOP");
    const std::vector<uint32_t> current = x.values(x.root(), "_NET_CURRENT_DESKTOP");
    return !state.empty() && state[0] == kNormalState && !HoldsAtom(netState, x.atom("_NET_WM_STATE_HIDDEN"))
        && !HoldsAtom(netState, x.atom("_NET_WM_STATE_SHADED"))
        && (desktop.empty() || current.empty() || desktop[0] == current[0] || desktop[0] == kAllDesktops);
}

bool AskTheWindowManagerToShade(WId window)
{
    const WmConnection x;
    if (!x.ok())
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window);
    message.type = x.atom("_NET_WM_STATE");
    constexpr uint32_t kAdd = 1;
    constexpr uint32_t kFromAPager = 2;
    message.data.data32[0] = kAdd;
    message.data.data32[1] = x.atom("_NET_WM_STATE_SHADED");
    message.data.data32[3] = kFromAPager;
    xcb_send_event(x.connection, 0, x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // A round trip: the server has passed the request on once it answers.
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
    return !xcb_connection_has_error(x.connection);
}

std::string WindowManagerStateText(WId window)
{
    const WmConnection x;
    if (!x.ok())
        return "no connection";
    const auto w = xcb_window_t(window);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(x.connection, xcb_get_window_attributes(x.connection, w), nullptr), &std::free);
    std::string text = "map state " + std::to_string(attributes ? int(attributes->map_state) : -1);
    const auto list = [&](const char* name, const std::vector<uint32_t>& values) {
        text += std::string(", ") + name + ":";
        for (const uint32_t value : values)
            text += " " + std::to_string(value);
    };
    list("WM_STATE", x.values(w, "WM_STATE"));
    list("_NET_WM_STATE", x.values(w, "_NET_WM_STATE"));
    list("_NET_WM_DESKTOP", x.values(w, "_NET_WM_DESKTOP"));
    list("_NET_CURRENT_DESKTOP", x.values(x.root(), "_NET_CURRENT_DESKTOP"));
    return text;
}

bool MarkWindowManagerState(WId window, const std::vector<const char*>& states)
{
    const WmConnection x;
    if (!x.ok())
        return false;
    std::vector<xcb_atom_t> atoms;
    for (const char* state : states)
        atoms.push_back(x.atom(state));
    const auto w = xcb_window_t(window);
    if (atoms.empty())
        xcb_delete_property(x.connection, w, x.atom("_NET_WM_STATE"));
    else
        xcb_change_property(x.connection, XCB_PROP_MODE_REPLACE, w, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.data());
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
    return !xcb_connection_has_error(x.connection);
}

namespace {

// Maps a dock over the place on a connection of its own, with its struts
// (property name and values); past the window manager when `unmanaged`.
// Whether it was mapped.
bool MapDock(xcb_connection_t* c, const QRect& place, bool unmanaged,
             const std::vector<std::pair<const char*, std::vector<uint32_t>>>& struts)
{
    if (!c || xcb_connection_has_error(c))
        return false;
    const auto atom = [c](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t dock = xcb_generate_id(c);
    const uint32_t overrideRedirect = unmanaged ? 1 : 0;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, dock, screen->root, int16_t(place.x()), int16_t(place.y()),
                      uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    for (const auto& [name, values] : struts)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, atom(name), XCB_ATOM_CARDINAL, 32, uint32_t(values.size()),
                            values.data());
    xcb_map_window(c, dock);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return !xcb_connection_has_error(c);
}

} // namespace

WholeEdgeDock::WholeEdgeDock(const QRect& place, const std::vector<uint32_t>& strut)
    : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
{
    m_mapped = strut.size() == 4 && MapDock(m_connection.get(), place, true, {{"_NET_WM_STRUT", strut}});
}

// Its connection closed, the server destroys the dock.
WholeEdgeDock::~WholeEdgeDock() = default;

PanelAtTheBottom::PanelAtTheBottom(const QRect& place) : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
{
    xcb_connection_t* c = m_connection.get();
    if (!c || xcb_connection_has_error(c))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto reach = uint32_t(screen->height_in_pixels - place.top());
    m_mapped = MapDock(c, place, false,
                       {{"_NET_WM_STRUT", {0, 0, 0, reach}},
                        {"_NET_WM_STRUT_PARTIAL",
                         {0, 0, 0, reach, 0, 0, 0, 0, 0, 0, uint32_t(place.left()), uint32_t(place.right())}}});
}

PanelAtTheBottom::~PanelAtTheBottom() = default;
