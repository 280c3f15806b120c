#include "platform/DesktopPanels.h"

#include "platform/XcbReplies.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>

namespace {

// The whole round: a local server answers in well under a millisecond.
constexpr int kPanelRoundMs = 1000;
// More windows than any desktop holds: the rest are not asked.
constexpr size_t kMostPanelCandidates = 4096;
// The longest a window list is read.
constexpr uint32_t kMostListedWindows = 4096;

int PanelLength(uint32_t value)
{
    return int(std::min<uint32_t>(value, 0x7FFF));
}

QRect StripOfEdge(int thickness, QPoint from, QPoint to)
{
    return thickness > 0 && to.x() >= from.x() && to.y() >= from.y() ? QRect(from, to) : QRect();
}

// The four strips of a strut, in X screen pixels: left, right, top, bottom.
std::array<QRect, 4> StripsOf(const PanelStrut& s, QSize root)
{
    return {StripOfEdge(s.left, {0, s.leftStart}, {s.left - 1, s.leftEnd}),
            StripOfEdge(s.right, {root.width() - s.right, s.rightStart}, {root.width() - 1, s.rightEnd}),
            StripOfEdge(s.top, {s.topStart, 0}, {s.topEnd, s.top - 1}),
            StripOfEdge(s.bottom, {s.bottomStart, root.height() - s.bottom}, {s.bottomEnd, root.height() - 1})};
}

// ---- Reading the struts ----

struct PanelAtoms {
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t strutPartial = XCB_ATOM_NONE;
    xcb_atom_t strut = XCB_ATOM_NONE;
    xcb_atom_t workArea = XCB_ATOM_NONE;
    xcb_atom_t desktopGeometry = XCB_ATOM_NONE;
};

std::optional<PanelAtoms> InternPanelAtoms(xcb_connection_t* c, const QDeadlineTimer& deadline)
{
    const auto atoms = XcbAtomsWithin(
        c, {"_NET_CLIENT_LIST", "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT", "_NET_WORKAREA", "_NET_DESKTOP_GEOMETRY"},
        deadline);
    if (!atoms || (*atoms)[2] == XCB_ATOM_NONE)
        return std::nullopt;
    return PanelAtoms{(*atoms)[0], (*atoms)[1], (*atoms)[2], (*atoms)[3], (*atoms)[4]};
}

struct PanelStruts {
    QSize root;
    std::vector<PanelStrut> struts;
};

// The windows that may be panels: the window manager's clients (a panel is
// one, framed or not) and the root's children (a panel mapped with no window
// manager running).
std::vector<xcb_window_t> PanelCandidates(xcb_get_property_reply_t* clients, xcb_query_tree_reply_t* tree)
{
    std::set<xcb_window_t> windows;
    if (clients && clients->format == 32 && clients->type == XCB_ATOM_WINDOW) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(clients));
        windows.insert(ids, ids + xcb_get_property_value_length(clients) / 4);
    }
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        windows.insert(children, children + xcb_query_tree_children_length(tree));
    }
    std::vector<xcb_window_t> list(windows.begin(), windows.end());
    if (list.size() > kMostPanelCandidates)
        list.resize(kMostPanelCandidates);
    return list;
}

std::optional<PanelStrut> StrutOfReply(xcb_get_property_reply_t* reply, QSize root)
{
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
        return std::nullopt;
    return PanelStrutFromValues(static_cast<const uint32_t*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply) / 4, root);
}

std::optional<PanelStruts> ReadPanelStruts(xcb_connection_t* c, xcb_window_t root, const PanelAtoms& atoms,
                                           const QDeadlineTimer& deadline)
{
    const auto geometryCookie = xcb_get_geometry(c, root);
    const auto clientsCookie = xcb_get_property(c, 0, root, atoms.clientList, XCB_ATOM_WINDOW, 0, kMostListedWindows);
    const auto treeCookie = xcb_query_tree(c, root);
    xcb_flush(c);
    bool late = false;
    const auto geometry = XcbReplyWithin<xcb_get_geometry_reply_t>(c, geometryCookie.sequence, deadline, late);
    const auto clients = XcbReplyWithin<xcb_get_property_reply_t>(c, clientsCookie.sequence, deadline, late);
    const auto tree = XcbReplyWithin<xcb_query_tree_reply_t>(c, treeCookie.sequence, deadline, late);
    if (late || !geometry)
        return std::nullopt;
    PanelStruts found{QSize(geometry->width, geometry->height), {}};
    const std::vector<xcb_window_t> windows = PanelCandidates(clients.get(), tree.get());
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows)
        cookies.emplace_back(xcb_get_property(c, 0, window, atoms.strutPartial, XCB_ATOM_CARDINAL, 0, 12),
                             xcb_get_property(c, 0, window, atoms.strut, XCB_ATOM_CARDINAL, 0, 4));
    xcb_flush(c);
    for (const auto& [partialCookie, strutCookie] : cookies) {
        const auto partial = XcbReplyWithin<xcb_get_property_reply_t>(c, partialCookie.sequence, deadline, late);
        const auto whole = XcbReplyWithin<xcb_get_property_reply_t>(c, strutCookie.sequence, deadline, late);
        std::optional<PanelStrut> strut = StrutOfReply(partial.get(), found.root);
        if (!strut)
            strut = StrutOfReply(whole.get(), found.root);
        if (strut)
            found.struts.push_back(*strut);
    }
    if (late)
        return std::nullopt;
    return found;
}

// ---- Kept, and read again after a change ----

struct PanelStrutCache {
    bool current = false;
    std::optional<PanelStruts> struts;
    std::optional<PanelAtoms> atoms;
};

PanelStrutCache& ThePanelStrutCache()
{
    static PanelStrutCache cache;
    return cache;
}

// Whether Qt is kept from the window manager's work area: over several
// monitors it gives each its whole rectangle as its free area when it
// starts, but cuts the one work area, which spans them all, from every
// monitor once the work area changes (a panel comes up), so that a panel on
// one monitor shortens the monitor beside it for Qt's menus and dialogs.
// The work area's change is then kept from it, and every monitor keeps its
// area as at the start; the program cuts the panels itself (FreeAreaOf).
// Unless the user told Qt to take the work area.
bool WorkAreaKeptFromQt()
{
    static const bool relied = !qEnvironmentVariableIsEmpty("QT_RELY_ON_NET_WORKAREA_ATOM");
    return !relied && QGuiApplication::screens().size() > 1;
}

// Drops what was read when the window manager lists other windows or
// recomputes its work area (a panel's strut changed, a monitor came or went).
class PanelChangeWatcher : public QAbstractNativeEventFilter {
public:
    PanelChangeWatcher(xcb_window_t root, PanelAtoms atoms) : m_root(root), m_atoms(atoms) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window != m_root)
            return false;
        if (change->atom == m_atoms.clientList || change->atom == m_atoms.workArea
            || change->atom == m_atoms.desktopGeometry)
            ThePanelStrutCache().current = false;
        return change->atom == m_atoms.workArea && m_atoms.workArea != XCB_ATOM_NONE && WorkAreaKeptFromQt();
    }

private:
    xcb_window_t m_root;
    PanelAtoms m_atoms;
};

void WatchPanelChanges(xcb_window_t root, const PanelAtoms& atoms)
{
    static std::unique_ptr<PanelChangeWatcher> watcher;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = std::make_unique<PanelChangeWatcher>(root, atoms);
    QCoreApplication::instance()->installNativeEventFilter(watcher.get());
    const auto forget = [] { ThePanelStrutCache().current = false; };
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, forget);
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, forget);
}

const std::optional<PanelStruts>& CurrentPanelStruts()
{
    PanelStrutCache& cache = ThePanelStrutCache();
    static const std::optional<PanelStruts> none;
    if (cache.current)
        return cache.struts;
    xcb_connection_t* connection = ProgramXConnection();
    if (!connection)
        return none;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QDeadlineTimer deadline(kPanelRoundMs);
    if (!cache.atoms)
        cache.atoms = InternPanelAtoms(connection, deadline);
    if (cache.atoms) {
        WatchPanelChanges(root, *cache.atoms);
        cache.struts = ReadPanelStruts(connection, root, *cache.atoms, deadline);
    }
    // A server that did not answer is not asked again before it announces a
    // change: the screens' own areas stand meanwhile.
    cache.current = true;
    return cache.struts;
}

} // namespace

std::optional<PanelStrut> PanelStrutFromValues(const uint32_t* values, int count, QSize root)
{
    if (count != 4 && count != 12)
        return std::nullopt;
    PanelStrut strut;
    strut.left = PanelLength(values[0]);
    strut.right = PanelLength(values[1]);
    strut.top = PanelLength(values[2]);
    strut.bottom = PanelLength(values[3]);
    if (count == 12) {
        strut.leftStart = PanelLength(values[4]);
        strut.leftEnd = PanelLength(values[5]);
        strut.rightStart = PanelLength(values[6]);
        strut.rightEnd = PanelLength(values[7]);
        strut.topStart = PanelLength(values[8]);
        strut.topEnd = PanelLength(values[9]);
        strut.bottomStart = PanelLength(values[10]);
        strut.bottomEnd = PanelLength(values[11]);
    } else {
        strut.leftEnd = strut.rightEnd = root.height() - 1;
        strut.topEnd = strut.bottomEnd = root.width() - 1;
    }
    if (strut.left + strut.right + strut.top + strut.bottom == 0)
        return std::nullopt;
    return strut;
}

QRect MonitorLessStruts(const QRect& monitor, const std::vector<PanelStrut>& struts, QSize root)
{
    QRect free = monitor;
    for (const PanelStrut& strut : struts) {
        const std::array<QRect, 4> strips = StripsOf(strut, root);
        for (size_t edge = 0; edge < strips.size(); ++edge) {
            const QRect& strip = strips[edge];
            if (!strip.isValid() || !strip.intersects(monitor))
                continue;
            QRect cut = free;
            switch (edge) {
            case 0: cut.setLeft(std::max(cut.left(), strip.right() + 1)); break;
            case 1: cut.setRight(std::min(cut.right(), strip.left() - 1)); break;
            case 2: cut.setTop(std::max(cut.top(), strip.bottom() + 1)); break;
            default: cut.setBottom(std::min(cut.bottom(), strip.top() - 1)); break;
            }
            if (cut.isValid())
                free = cut;
        }
    }
    return free;
}

std::optional<QRect> ScreenLessPanelStrips(const QScreen& screen)
{
    const std::optional<PanelStruts>& struts = CurrentPanelStruts();
    if (!struts)
        return std::nullopt;
    // Qt keeps a screen's corner where the X server has it and divides its
    // size by the scale it draws at.
    const qreal ratio = std::max<qreal>(screen.devicePixelRatio(), 0.01);
    const QRect geometry = screen.geometry();
    const QRect monitor(geometry.topLeft(), (QSizeF(geometry.size()) * ratio).toSize());
    const QRect free = MonitorLessStruts(monitor, struts->struts, struts->root);
    const QPointF from = QPointF(free.topLeft() - monitor.topLeft()) / ratio;
    return QRect(geometry.topLeft() + from.toPoint(), (QSizeF(free.size()) / ratio).toSize());
}
