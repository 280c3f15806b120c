#pragma once
// Another X client's selection (the clipboard, or the primary selection a
// middle click pastes), read over a connection of the program's own, so that
// a read is bounded as a whole: the request, every part of a transfer in
// parts (INCR) and the names of the listed types share one deadline, however
// the owner paces its answers. The toolkit's own reader gives each part of a
// transfer its own time-out, and asks the server for each listed type's name
// in a round trip of its own; here the list is cut at kMaxTypes and the
// names are asked all at once.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

enum class XSelection { clipboard, primary };

// The outcome of one read: the owner's answer, its refusal (or data too large
// to take), or nothing before the deadline.
struct XSelectionRead {
    enum class Outcome { answered, refused, timedOut };
    Outcome outcome = Outcome::refused;
    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    uint8_t format = 0;
};

// A selection's types as the toolkit names them (UTF8_STRING, STRING and
// TEXT are all "text/plain"), each with the targets that give it.
struct XSelectionTypes {
    QStringList names;
    std::vector<std::vector<xcb_atom_t>> targets; // one entry per name
    bool timedOut = false;
};

class XSelectionReader {
public:
    // An owner may list more types than anyone offers; the rest are left
    // unread (the program takes none of them).
    static constexpr size_t kMaxTypes = 512;
    // The largest transfer taken, for a picture of the largest size read.
    static constexpr qint64 kMaxTransferBytes = qint64(768) << 20;

    // The reader of the program's X server; null where the program runs on
    // none (offscreen, Wayland) or its connection failed.
    static XSelectionReader* ForProgram();
    ~XSelectionReader();
    XSelectionReader(const XSelectionReader&) = delete;
    XSelectionReader& operator=(const XSelectionReader&) = delete;

    // The selection's type list, read once.
    XSelectionTypes Types(XSelection which, const QDeadlineTimer& deadline);
    // One target's data.
    XSelectionRead Read(XSelection which, xcb_atom_t target, const QDeadlineTimer& deadline);
    // The target of `types` that gives the type named `name`, with whether
    // its text is Latin-1 (STRING, TEXT) rather than UTF-8.
    std::optional<xcb_atom_t> TargetFor(const XSelectionTypes& types, const QString& name) const;
    bool IsLatin1Text(xcb_atom_t target) const;

private:
    explicit XSelectionReader(xcb_connection_t* connection);
    xcb_atom_t SelectionAtom(XSelection which) const;
    void DropWaitingEvents();
    xcb_generic_event_t* WaitForEvent(xcb_window_t window, bool (*wanted)(const xcb_generic_event_t&, xcb_atom_t),
                                      const QDeadlineTimer& deadline);
    XSelectionRead Receive(xcb_window_t window, const QDeadlineTimer& deadline);
    std::optional<std::vector<QString>> AtomNames(const std::vector<xcb_atom_t>& atoms, const QDeadlineTimer& deadline);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_text = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    // Atoms keep their names for the server's life.
    std::unordered_map<xcb_atom_t, QString> m_names;
};

// Another client's selection as a paste reads it: its type list as read,
// and each type's data asked of the owner, each read bounded as a whole by
// `requestTimeOutMs` from when it is asked, until the owner lets one read
// time out; from then on nothing is asked, and `timedOut` says so.
class XSelectionData : public QMimeData {
public:
    XSelectionData(XSelection which, XSelectionTypes types, std::shared_ptr<bool> timedOut, int requestTimeOutMs);
    QStringList formats() const override { return m_types.names; }
    bool hasFormat(const QString& type) const override { return m_types.names.contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override;

private:
    XSelection m_which;
    XSelectionTypes m_types;
    std::shared_ptr<bool> m_timedOut;
    int m_requestTimeOutMs;
};
