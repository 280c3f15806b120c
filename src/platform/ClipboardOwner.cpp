#include "platform/ClipboardOwner.h"

#include "platform/XcbReplies.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A local server answers in well under a millisecond; the first round
// (names and the extension) is given longer, on a machine busy as the
// program starts.
constexpr int kOwnerAskMs = 1000;
constexpr int kSetUpMs = 5000;

struct WatchedSelection {
    xcb_atom_t atom = XCB_ATOM_NONE;
    ClipboardOwnership now;
    // The client part of the owner's window id (the bits outside the
    // server's resource mask).
    uint32_t base = 0;
    uint64_t clients = 0;
};

// Follows both selections over a connection of its own: the server tells
// it of every new owner, of an owner's window destroyed and of an owner's
// client gone, in the order they came, ahead of the answer to any request
// asked after them.
class OwnershipWatch {
public:
    static OwnershipWatch* ForProgram();
    ~OwnershipWatch() { xcb_disconnect(m_connection); }
    OwnershipWatch(const OwnershipWatch&) = delete;
    OwnershipWatch& operator=(const OwnershipWatch&) = delete;

    ClipboardOwnership Now(QClipboard::Mode mode);

private:
    explicit OwnershipWatch(xcb_connection_t* connection);
    bool Usable() const { return m_clipboard.atom != XCB_ATOM_NONE && !xcb_connection_has_error(m_connection); }
    WatchedSelection* Of(xcb_atom_t selection);
    // Takes the announcements read so far; with `fromSocket`, those
    // waiting on the socket as well.
    void TakeAnnouncements(bool fromSocket);
    void Note(WatchedSelection& selection, xcb_window_t owner, uint32_t since) const;
    void WatchSocket();

    xcb_connection_t* m_connection;
    uint32_t m_resourceMask = 0;
    // The server's number of the announcements; 0 when it makes none (no
    // XFixes), and then only the answers tell an owner.
    uint8_t m_announcement = 0;
    WatchedSelection m_primary;
    WatchedSelection m_clipboard;
    QPointer<QSocketNotifier> m_socket;
};

OwnershipWatch* OwnershipWatch::ForProgram()
{
    static std::unique_ptr<OwnershipWatch> watch;
    static bool tried = false;
    if (xcb_connection_t* connection = OwnXConnectionOnce(tried))
        watch.reset(new OwnershipWatch(connection));
    if (!watch || !watch->Usable())
        return nullptr;
    watch->WatchSocket();
    return watch.get();
}

OwnershipWatch::OwnershipWatch(xcb_connection_t* connection) : m_connection(connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    m_resourceMask = setup->resource_id_mask;
    const QDeadlineTimer deadline(kSetUpMs);
    const char name[] = "XFIXES";
    const auto extensionCookie = xcb_query_extension(connection, uint16_t(std::strlen(name)), name);
    // Flushes the question above too.
    const auto atoms = XcbAtomsWithin(connection, {"CLIPBOARD"}, deadline);
    bool late = false;
    const auto extension =
        XcbReplyWithin<xcb_query_extension_reply_t>(connection, extensionCookie.sequence, deadline, late);
    if (!atoms || !screen || late)
        return;
    m_primary.atom = XCB_ATOM_PRIMARY;
    m_clipboard.atom = (*atoms)[0];
    if (!extension || !extension->present || m_clipboard.atom == XCB_ATOM_NONE)
        return;
    // The server takes no other request of the extension before this one.
    const auto versionCookie = xcb_xfixes_query_version(connection, 1, 0);
    xcb_flush(connection);
    const auto version =
        XcbReplyWithin<xcb_xfixes_query_version_reply_t>(connection, versionCookie.sequence, deadline, late);
    if (!version || version->major_version < 1)
        return;
    const uint32_t kinds = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
        | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
        | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
    for (const WatchedSelection* selection : {&m_primary, &m_clipboard})
        xcb_xfixes_select_selection_input(connection, screen->root, selection->atom, kinds);
    xcb_flush(connection);
    m_announcement = uint8_t(extension->first_event + XCB_XFIXES_SELECTION_NOTIFY);
}

WatchedSelection* OwnershipWatch::Of(xcb_atom_t selection)
{
    if (selection == m_primary.atom)
        return &m_primary;
    if (selection == m_clipboard.atom)
        return &m_clipboard;
    return nullptr;
}

void OwnershipWatch::Note(WatchedSelection& selection, xcb_window_t owner, uint32_t since) const
{
    const uint32_t base = owner & ~m_resourceMask;
    // Another client, or one after none: a client that ended held the
    // selection last, and the server may have given its slot to this one.
    if (owner != XCB_WINDOW_NONE && (selection.now.window == XCB_WINDOW_NONE || base != selection.base))
        ++selection.clients;
    selection.now = {owner, since, owner != XCB_WINDOW_NONE ? selection.clients : 0};
    selection.base = base;
}

void OwnershipWatch::TakeAnnouncements(bool fromSocket)
{
    while (xcb_generic_event_t* event =
               fromSocket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection)) {
        if (m_announcement != 0 && (event->response_type & 0x7F) == m_announcement) {
            const auto* change = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            if (WatchedSelection* selection = Of(change->selection)) {
                const bool taken = change->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
                Note(*selection, taken ? change->owner : xcb_window_t(XCB_WINDOW_NONE), change->selection_timestamp);
            }
        }
        std::free(event);
    }
}

void OwnershipWatch::WatchSocket()
{
    // Announcements are taken as they come, so that none piles up at the
    // server between two questions.
    if (m_socket || m_announcement == 0 || !QCoreApplication::instance())
        return;
    m_socket = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read,
                                   QCoreApplication::instance());
    QObject::connect(m_socket, &QSocketNotifier::activated, m_socket, [this] { TakeAnnouncements(true); });
}

ClipboardOwnership OwnershipWatch::Now(QClipboard::Mode mode)
{
    WatchedSelection& selection = mode == QClipboard::Selection ? m_primary : m_clipboard;
    const auto cookie = xcb_get_selection_owner(m_connection, selection.atom);
    xcb_flush(m_connection);
    bool late = false;
    const auto reply = XcbReplyWithin<xcb_get_selection_owner_reply_t>(m_connection, cookie.sequence,
                                                                       QDeadlineTimer(kOwnerAskMs), late);
    if (!reply)
        return {};
    // Every announcement made before the answer came ahead of it.
    TakeAnnouncements(false);
    // An owner since before the watch began, or a server that announces
    // nothing.
    if (reply->owner != selection.now.window)
        Note(selection, reply->owner, 0);
    return selection.now;
}

} // namespace

ClipboardOwnership ClipboardOwnerNow(QClipboard::Mode mode)
{
    OwnershipWatch* watch = OwnershipWatch::ForProgram();
    return watch ? watch->Now(mode) : ClipboardOwnership();
}
