/*
 * Reads another client's selection over a private connection, using a short-lived window as the
 * requestor of each read. Types reads the target list through Read and names it through AtomNames;
 * XSelectionData later turns a type name back into a target with TargetFor and reads its data
 * through Read. Read sends the request and Receive collects the answer, whole or in parts, under
 * the deadline passed in. All reads share one connection, one property atom and one name cache,
 * and each read begins by dropping queued events, so they have to run one after another.
 */
#include "platform/XSelectionReader.h"

#include "platform/XcbReplies.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace {

// The names cached stay few: an owner that lists new junk atoms each time
// starts the cache afresh instead of growing it.
constexpr size_t kMaxCachedNames = 8192;

// The unused atom parameter gives this the signature WaitForEvent expects of its test.
bool IsSelectionNotify(const xcb_generic_event_t& event, xcb_atom_t)
{
    return (event.response_type & 0x7F) == XCB_SELECTION_NOTIFY;
}

bool IsNewValueOf(const xcb_generic_event_t& event, xcb_atom_t property)
{
    if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    // Deleting the property raises the same event with another state, so TakeProperty's own
    // deletions are not mistaken for a new part.
    return change.atom == property && change.state == XCB_PROPERTY_NEW_VALUE;
}

// Other events, X errors among them, give no window, so WaitForEvent matches them to no read and
// frees them.
xcb_window_t EventWindow(const xcb_generic_event_t& event)
{
    switch (event.response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY:
        return reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor;
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
    default:
        return XCB_WINDOW_NONE;
    }
}

// The whole property, deleted as it is read (which asks the owner of a
// transfer in parts for its next part); nothing when the server did not
// answer in time or the value is larger than any transfer taken.
XcbReply<xcb_get_property_reply_t> TakeProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                               const QDeadlineTimer& deadline, bool& tooLarge)
{
    // The request counts in 32-bit units: 768 MiB is 805306368 bytes, or 201326592 units.
    const auto words = uint32_t(XSelectionReader::kMaxTransferBytes / 4);
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words);
    xcb_flush(c);
    bool late = false;
    auto reply = XcbReplyWithin<xcb_get_property_reply_t>(c, cookie.sequence, deadline, late);
    // Set only when there is a reply, so callers test the reply first. The server deletes a
    // property only once it is read to its end; a value too large stays until the window is
    // destroyed.
    tooLarge = reply && reply->bytes_after != 0;
    return reply;
}

QByteArray ValueOf(const xcb_get_property_reply_t& reply)
{
    const int length = xcb_get_property_value_length(&reply);
    // QByteArray takes a negative size as "measure up to the first zero byte", which binary data
    // does not promise, hence the floor of 0.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(&reply)), std::max(length, 0));
}

XSelectionRead TimedOut()
{
    XSelectionRead read;
    read.outcome = XSelectionRead::Outcome::timedOut;
    return read;
}

} // namespace

XSelectionReader* XSelectionReader::ForProgram()
{
    static std::unique_ptr<XSelectionReader> reader;
    static bool tried = false;
    // Gives a connection at most once. While the program has no X connection `tried` stays false
    // and a later call tries again; after one attempt, failed or not, there is no other.
    if (xcb_connection_t* connection = OwnXConnectionOnce(tried))
        reader.reset(new XSelectionReader(connection));
    // The constructor sets m_property last and only with all the other atoms, so this one test
    // tells whether setup succeeded. A reader that failed is kept but no longer handed out.
    if (reader && (xcb_connection_has_error(reader->m_connection) || reader->m_property == XCB_ATOM_NONE))
        return nullptr;
    return reader.get();
}

XSelectionReader::XSelectionReader(xcb_connection_t* connection) : m_connection(connection)
{
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data)
        m_root = screen->root;
    const auto atoms = XcbAtomsWithin(connection, {"CLIPBOARD", "TARGETS", "INCR", "UTF8_STRING", "TEXT", "KIVREL_SELECTION"},
                                      QDeadlineTimer(5000));
    // Leaves every atom at XCB_ATOM_NONE, which ForProgram takes as unusable.
    if (!atoms || m_root == XCB_WINDOW_NONE)
        return;
    m_clipboard = (*atoms)[0];
    m_targets = (*atoms)[1];
    m_incr = (*atoms)[2];
    m_utf8 = (*atoms)[3];
    m_text = (*atoms)[4];
    m_property = (*atoms)[5];
}

XSelectionReader::~XSelectionReader()
{
    // The reader owns the connection it was constructed with.
    xcb_disconnect(m_connection);
}

xcb_atom_t XSelectionReader::SelectionAtom(XSelection which) const
{
    return which == XSelection::primary ? xcb_atom_t(XCB_ATOM_PRIMARY) : m_clipboard;
}

void XSelectionReader::DropWaitingEvents()
{
    // Late answers to earlier reads, for windows that are gone.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

// The caller owns the event returned and must free it; events that do not match are freed here.
// Null means that the deadline passed or the connection failed.
xcb_generic_event_t* XSelectionReader::WaitForEvent(xcb_window_t window,
                                                     bool (*wanted)(const xcb_generic_event_t&, xcb_atom_t),
                                                     const QDeadlineTimer& deadline)
{
    for (;;) {
        // The queue is emptied before sleeping because xcb may have read events off the socket
        // while fetching a reply, and poll() would not wake for those. It also comes before the
        // deadline test, so an event already here still counts.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if (EventWindow(*event) == window && wanted(*event, m_property))
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection) || deadline.hasExpired())
            return nullptr;
        pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Waking early, for a signal or unrelated data, does no harm: the loop looks at the queue
        // and the deadline again.
        poll(&socket, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX)));
    }
}

XSelectionRead XSelectionReader::Read(XSelection which, xcb_atom_t target, const QDeadlineTimer& deadline)
{
    if (deadline.hasExpired())
        return TimedOut();
    DropWaitingEvents();
    // A window for each read: an owner that answers after the deadline
    // answers a window that is gone, never the next read.
    const xcb_window_t window = xcb_generate_id(m_connection);
    // Without this mask the owner's writes would raise no events here, and a transfer in parts
    // would wait until its deadline. SelectionNotify needs no mask.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, 0, window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &events);
    xcb_convert_selection(m_connection, window, SelectionAtom(which), target, m_property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    XSelectionRead read = Receive(window, deadline);
    // Done on every outcome; the window takes with it whatever property was left on it.
    xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
    return read;
}

XSelectionRead XSelectionReader::Receive(xcb_window_t window, const QDeadlineTimer& deadline)
{
    // An owner writes the property before it sends this event, so the wait also discards the
    // notice of that first write. The loop below would otherwise take it for the first part.
    const XcbReply<xcb_selection_notify_event_t> notified(
        reinterpret_cast<xcb_selection_notify_event_t*>(WaitForEvent(window, IsSelectionNotify, deadline)));
    if (!notified)
        return TimedOut();
    XSelectionRead read;
    // No property means that the owner refused or that there is no owner; `read` still has its
    // default outcome, refused.
    if (notified->property == XCB_ATOM_NONE)
        return read;
    bool tooLarge = false;
    auto first = TakeProperty(m_connection, window, m_property, deadline, tooLarge);
    if (!first)
        return TimedOut();
    if (tooLarge)
        return read;
    read.type = first->type;
    read.format = first->format;
    // With type INCR the value is no data, only the announcement of parts. Having taken it, and so
    // deleted it, is what tells the owner to begin.
    if (first->type != m_incr) {
        read.outcome = XSelectionRead::Outcome::answered;
        read.bytes = ValueOf(*first);
        return read;
    }
    // In parts: each part is written once the last one was taken, and an
    // empty part ends the transfer; all of them within the one deadline.
    for (;;) {
        const XcbReply<xcb_generic_event_t> written(WaitForEvent(window, IsNewValueOf, deadline));
        if (!written)
            return TimedOut();
        auto part = TakeProperty(m_connection, window, m_property, deadline, tooLarge);
        if (!part)
            return TimedOut();
        const int length = xcb_get_property_value_length(part.get());
        // TakeProperty limits a single part, this the sum: with 700 MiB gathered, a part of 69 MiB
        // makes 769 and ends the read as refused, without the bytes gathered so far.
        if (tooLarge || read.bytes.size() + length > kMaxTransferBytes)
            return XSelectionRead();
        // Type and format come from the closing part, because `read` still holds those of the INCR
        // announcement.
        if (length <= 0) {
            read.outcome = XSelectionRead::Outcome::answered;
            read.type = part->type;
            read.format = part->format;
            return read;
        }
        read.bytes += ValueOf(*part);
    }
}

std::optional<std::vector<QString>> XSelectionReader::AtomNames(const std::vector<xcb_atom_t>& atoms,
                                                               const QDeadlineTimer& deadline)
{
    // The sum counts atoms that are cached already, so the cache may be emptied a little early:
    // 7900 names and a list of 300 make 8200, over 8192. Clearing before the lookup keeps this
    // call's own names.
    if (m_names.size() + atoms.size() > kMaxCachedNames)
        m_names.clear();
    // Every name not known yet is asked at once: one round trip in all.
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (const xcb_atom_t atom : atoms)
        if (!m_names.count(atom))
            asked.emplace_back(atom, xcb_get_atom_name(m_connection, atom));
    xcb_flush(m_connection);
    bool late = false;
    // The loop goes on after a time-out, since each remaining request then has to be discarded.
    // Names that did arrive stay cached for the next try.
    for (const auto& [atom, cookie] : asked) {
        const auto reply = XcbReplyWithin<xcb_get_atom_name_reply_t>(m_connection, cookie.sequence, deadline, late);
        if (reply)
            m_names[atom] = QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                xcb_get_atom_name_name_length(reply.get()));
    }
    if (late)
        return std::nullopt;
    std::vector<QString> names;
    for (const xcb_atom_t atom : atoms) {
        const auto known = m_names.find(atom);
        // An atom the server would not name gets an empty string, which keeps the result parallel
        // to `atoms`; Types skips it.
        names.push_back(known == m_names.end() ? QString() : known->second);
    }
    return names;
}

// A refusal gives empty lists with timedOut false; running out of time, in the read or in the
// names, gives empty lists with it true.
XSelectionTypes XSelectionReader::Types(XSelection which, const QDeadlineTimer& deadline)
{
    XSelectionTypes types;
    const XSelectionRead read = Read(which, m_targets, deadline);
    types.timedOut = read.outcome == XSelectionRead::Outcome::timedOut;
    if (read.outcome != XSelectionRead::Outcome::answered || read.format != 32)
        return types;
    const auto* values = reinterpret_cast<const xcb_atom_t*>(read.bytes.constData());
    const size_t count = size_t(read.bytes.size()) / sizeof(xcb_atom_t);
    std::vector<xcb_atom_t> atoms;
    std::unordered_set<xcb_atom_t> seen;
    // Keeps the owner's order and drops empty and repeated atoms, so {A, 0, A, B} becomes {A, B}.
    // The limit counts atoms kept, not entries seen.
    for (size_t i = 0; i < count && atoms.size() < kMaxTypes; ++i)
        if (values[i] != XCB_ATOM_NONE && seen.insert(values[i]).second)
            atoms.push_back(values[i]);
    const std::optional<std::vector<QString>> names = AtomNames(atoms, deadline);
    if (!names) {
        types.timedOut = true;
        return types;
    }
    for (size_t i = 0; i < atoms.size(); ++i) {
        // Targets UTF8_STRING, STRING and text/html become the names "text/plain" and "text/html",
        // with the targets {UTF8_STRING, STRING} and {text/html}. An atom itself named
        // "text/plain" joins the first entry.
        const bool text = atoms[i] == m_utf8 || atoms[i] == XCB_ATOM_STRING || atoms[i] == m_text;
        const QString name = text ? QStringLiteral("text/plain") : (*names)[i];
        if (name.isEmpty())
            continue;
        const qsizetype at = types.names.indexOf(name);
        if (at < 0) {
            types.names << name;
            types.targets.push_back({atoms[i]});
        } else {
            types.targets[size_t(at)].push_back(atoms[i]);
        }
    }
    return types;
}

std::optional<xcb_atom_t> XSelectionReader::TargetFor(const XSelectionTypes& types, const QString& name) const
{
    const qsizetype at = types.names.indexOf(name);
    if (at < 0)
        return std::nullopt;
    const std::vector<xcb_atom_t>& targets = types.targets[size_t(at)];
    // Text as UTF-8 where the owner gives it so.
    for (const xcb_atom_t preferred : {m_utf8, xcb_atom_t(XCB_ATOM_STRING), m_text})
        if (std::find(targets.begin(), targets.end(), preferred) != targets.end())
            return preferred;
    // Reached by types other than text, and by text offered only under the atom "text/plain".
    // Types starts each entry with one atom, so there is a front.
    return targets.front();
}

bool XSelectionReader::IsLatin1Text(xcb_atom_t target) const
{
    return target == XCB_ATOM_STRING || target == m_text;
}

// `timedOut` must not be null, as retrieveData dereferences it. It is shared, so whoever else
// holds it sees the time-out too.
XSelectionData::XSelectionData(XSelection which, XSelectionTypes types, std::shared_ptr<bool> timedOut,
                               int requestTimeOutMs)
    : m_which(which), m_types(std::move(types)), m_timedOut(std::move(timedOut)), m_requestTimeOutMs(requestTimeOutMs)
{
}

QVariant XSelectionData::retrieveData(const QString& type, QMetaType) const
{
    XSelectionReader* reader = XSelectionReader::ForProgram();
    if (!reader || *m_timedOut)
        return {};
    const std::optional<xcb_atom_t> target = reader->TargetFor(m_types, type);
    if (!target)
        return {};
    // Each request starts a new deadline, so several types may together take longer than one
    // time-out.
    XSelectionRead read = reader->Read(m_which, *target, QDeadlineTimer(m_requestTimeOutMs));
    if (read.outcome == XSelectionRead::Outcome::timedOut)
        *m_timedOut = true;
    if (read.outcome != XSelectionRead::Outcome::answered)
        return {};
    if (type == QLatin1String("text/plain")) {
        if (read.bytes.endsWith('\0'))
            read.bytes.chop(1);
        // Latin-1 has to be decoded here, while its encoding is known: byte 0xE9 becomes U+00E9.
        // Other text leaves as bytes.
        if (reader->IsLatin1Text(*target))
            return QString::fromLatin1(read.bytes);
    }
    return read.bytes;
}
