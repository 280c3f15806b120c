/*
 * Runs a throwaway Xvfb server and drives it for tests, partly by spawning command-line X tools
 * and partly over short-lived xcb connections of its own. Start has to succeed first, because it
 * sets m_name, from which the tools' environment and the xcb connections take their display. Tool
 * runs go through Run, with RunQuery around it for those that walk the windows; a failed run is an
 * empty optional, which the callers turn into false, zero or an empty result. AddPanel records the
 * height that StartWindowManager later looks for in the work area. Waits for tools keep the test's
 * Qt events turning, while waits on xcb block the thread.
 */
#include "PrivateXDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr int kToolMs = 60000; // generous: a busy machine starts a server or a tool slowly

// Looked up by MissingTools. The window manager and xrandr are left to MissingWindowManager, so a
// test that needs neither is not skipped for want of them.
const QStringList kTools = {QStringLiteral("Xvfb"), QStringLiteral("xwininfo"), QStringLiteral("xdotool"),
                            QStringLiteral("import")};

} // namespace

PrivateXDisplay::~PrivateXDisplay()
{
    // Clients go before the server they talk to: first the panel's connection, then the window
    // manager, the server last.
    m_panel.reset();
    for (QProcess* process : {&m_windowManager, &m_server}) {
        // A process that was never started, or has ended already, is in this state too, so an
        // object whose Start failed goes without waiting.
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QStringList PrivateXDisplay::MissingTools()
{
    QStringList missing;
    for (const QString& tool : kTools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing;
}

bool PrivateXDisplay::Start(QSize screen)
{
    // Each test process starts from display numbers of its own. Left to pick
    // the lowest free number, two test programs running side by side take
    // turns on :0, and a server shutting down can remove the socket of the
    // next one on that number, so that its clients cannot connect.
    const int first = 100 + int(QCoreApplication::applicationPid() % 400) * 4;
    // For example pid 1234 gives 1234 % 400 = 34, so first = 100 + 34 * 4 = 236 and the numbers
    // 236 to 299 are tried. Neighbouring pids begin only four numbers apart, so their ranges
    // overlap, and a number already taken just moves the loop on.
    for (int number = first; number < first + 64; ++number) {
        if (StartOn(number, screen))
            return true;
    }
    return false;
}

// Makes one attempt on one number. m_name is set only on success, and a server that gave no proper
// answer is ended before returning, so that Start can use the same QProcess for the next number.
bool PrivateXDisplay::StartOn(int number, QSize screen)
{
    // The server writes the number to stdout once it accepts connections, or
    // ends when the number is taken. Without -noreset it starts over each
    // time its last client leaves, and a copy connecting just then (while a
    // tool's query has just ended) is refused.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"), QStringLiteral("1"),
                    QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(kToolMs))
        return false;
    QByteArray announced;
    // The number may arrive in pieces, so output is gathered until the newline. The end of the
    // process stops the wait as well; otherwise each taken number would cost the whole of kToolMs.
    const bool answered = QTest::qWaitFor([&] {
        m_server.waitForReadyRead(50);
        announced += m_server.readAllStandardOutput();
        return announced.contains('\n') || m_server.state() == QProcess::NotRunning;
    }, kToolMs);
    bool ok = false;
    // The order matters: toInt fills ok before !ok is read. Output "236\n" is trimmed and gives
    // 236; empty output gives 0 with ok false, and is refused.
    if (!answered || announced.trimmed().toInt(&ok) != number || !ok || m_server.state() != QProcess::Running) {
        // QProcess refuses to start while its last program still runs, so the end is waited for
        // here.
        m_server.kill();
        m_server.waitForFinished(5000);
        return false;
    }
    m_name = QLatin1Char(':') + QString::number(number);
    return true;
}

QProcessEnvironment PrivateXDisplay::ClientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), m_name);
    // Toolkits that speak Wayland may prefer it to DISPLAY, and their windows would then open in
    // the user's session instead of on this server.
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The session's authority file belongs to the session's own display; the server here is
    // started without one.
    base.remove(QStringLiteral("XAUTHORITY"));
    // Window titles in UTF-8, whatever the locale the tests run under.
    base.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return base;
}

// Success means a normal end with exit code 0 within the time. xError is written only on failure,
// so the caller has to set it beforehand.
std::optional<QString> PrivateXDisplay::Run(const QString& program, const QStringList& arguments, int timeoutMs,
                                            bool* xError) const
{
    QProcess tool;
    tool.setProcessEnvironment(ClientEnvironment(QProcessEnvironment::systemEnvironment()));
    tool.start(program, arguments);
    const bool ended = QTest::qWaitFor([&tool] { return tool.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        // Serves both a tool that overran its time and one that ended badly; for the latter, kill
        // and the wait have nothing left to do.
        tool.kill();
        tool.waitForFinished(kToolMs);
        // Read after the tool has ended, so the text is complete. "X Error" begins the message of
        // Xlib's default error handler, and BadWindow is the protocol's error for a window id that
        // no longer exists.
        if (xError) {
            const QByteArray errors = tool.readAllStandardError();
            *xError = errors.contains("X Error") || errors.contains("BadWindow");
        }
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

std::optional<QString> PrivateXDisplay::RunQuery(const QString& program, const QStringList& arguments,
                                                 int timeoutMs) const
{
    // One deadline spans all the runs: with 30000 ms and a first run lost after 200 ms, the second
    // gets about 29800.
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Set anew for each run, since Run leaves it alone on success.
        bool xError = false;
        const auto output =
            Run(program, arguments, int(std::max<qint64>(deadline.remainingTime(), 1)), &xError);
        // Only an X error leads to another run. A plain failure, such as xdotool's exit code 1
        // when nothing matches, is an answer and is returned at once.
        if (output || !xError || deadline.hasExpired())
            return output;
    }
}

std::optional<QString> PrivateXDisplay::Xdotool(const QString& command, int timeoutMs) const
{
    // Two spaces in a row would yield an empty argument, and an argument cannot itself hold a
    // space; Type passes its text separately for that reason.
    const QStringList words = command.split(u' ');
    // Only a search is repeated after an X error. Other commands act on the display, and a second
    // run could press a key or click twice.
    const auto output = words.front() == QLatin1String("search") ? RunQuery(QStringLiteral("xdotool"), words, timeoutMs)
                                                                  : Run(QStringLiteral("xdotool"), words, timeoutMs);
    if (!output)
        return std::nullopt;
    // A search prints one id per line, so this is the first match. A command that prints nothing
    // gives an empty string, which still counts as success.
    return output->section(u'\n', 0, 0);
}

std::vector<XTopLevel> PrivateXDisplay::TopLevels() const
{
    // 0x200006 "title": ("kivrel" "Kivrel")  960x540+0+540  +0+540
    static const QRegularExpression line(
        QStringLiteral(R"re(^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$)re"));
    std::vector<XTopLevel> windows;
    const auto output = RunQuery(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    // A failed query gives the same empty list as a screen without windows.
    if (!output)
        return windows;
    for (const QString& text : output->split(u'\n')) {
        const auto match = line.match(text);
        // Passes over the heading lines and windows without a title, which xwininfo prints without
        // quotes, so these are not in the result.
        if (!match.hasMatch())
            continue;
        // Groups 7 and 8 are the corner on the root window; 5 and 6, relative to the parent, are
        // not used. The sample line above gives QRect(0, 540, 960, 540).
        const QRect rect(match.captured(7).toInt(), match.captured(8).toInt(), match.captured(3).toInt(),
                         match.captured(4).toInt());
        windows.push_back({match.captured(1), match.captured(2), rect});
    }
    return windows;
}

int PrivateXDisplay::VisibleWindowsOf(qint64 pid) const
{
    // xdotool ends with 1 when nothing matches.
    const auto output = RunQuery(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(pid)});
    // One id per line: "4194310\n4194320\n" counts as 2, the empty part after the last newline
    // being skipped. A query that failed or ran out of time also counts as 0.
    return output ? static_cast<int>(output->split(u'\n', Qt::SkipEmptyParts).size()) : 0;
}

bool PrivateXDisplay::Focus(const QString& window) const
{
    // With --sync xdotool waits for the focus to arrive, so a Key sent next reaches this window.
    return Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value();
}

// Names no window: the keys go to whichever one has the focus, so Focus comes first.
bool PrivateXDisplay::Key(const QString& keys) const
{
    return Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).has_value();
}

bool PrivateXDisplay::Type(const QString& window, const QString& text) const
{
    // Both commands are chained in one xdotool run, and the text is an argument of its own, which
    // keeps its spaces.
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("type"), text})
        .has_value();
}

bool PrivateXDisplay::KeysThroughMenus(const QString& window, qint64 pid, const QStringList& keys,
                                       int timeoutMs) const
{
    // Counted before the first key, as the base for the menus to come; the process should not open
    // or close other windows meanwhile, since the count below has to match exactly.
    const int shown = VisibleWindowsOf(pid);
    if (!Focus(window))
        return false;
    for (int opened = 0; opened < keys.size(); ++opened) {
        if (!Key(keys[opened]))
            return false;
        // With three keys and one window shown at first, the loop waits for 2 windows after the
        // first key and 3 after the second; the last key is sent without a wait. On false, menus
        // opened so far stay open.
        const bool opensAMenu = opened + 1 < keys.size();
        if (opensAMenu
            && !QTest::qWaitFor([&] { return VisibleWindowsOf(pid) == shown + opened + 1; }, timeoutMs))
            return false;
    }
    return true;
}

bool PrivateXDisplay::Move(const QString& window, QPoint topLeft) const
{
    // Without --sync this ends once the request is sent, so the window may reach its new place a
    // little later.
    return Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window,
                                           QString::number(topLeft.x()), QString::number(topLeft.y())})
        .has_value();
}

bool PrivateXDisplay::Screenshot(const QString& pngPath) const
{
    return Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), pngPath}).has_value();
}

QImage PrivateXDisplay::Picture(const QString& window) const
{
    // The directory and its file go on return; QImage has read the whole picture into memory by
    // then.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.png"));
    if (!dir.isValid() || !Run(QStringLiteral("import"), {QStringLiteral("-window"), window, path}))
        return {};
    return QImage(path);
}

namespace {

// xcb_connect returns a connection object even when it fails, and that must be disconnected too.
// Callers therefore test xcb_connection_has_error and leave the closing to the pointer. Windows
// made on the connection go with it.
struct XcbConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbConnectionCloser>;

// The 0 tells the server to create the name if it is new, which GiveNumberToASupportedName depends
// on. Each call waits for a reply, and XCB_ATOM_NONE means that none came.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The owner's answer to a conversion request, waited for until the deadline.
std::unique_ptr<xcb_selection_notify_event_t, decltype(&std::free)> WaitForSelectionNotify(
    xcb_connection_t* connection, QDeadlineTimer deadline)
{
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (true) {
        // The queue is emptied before sleeping in poll: xcb may have read events from the socket
        // already, and poll would not report those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // The top bit marks an event sent by another client, as a selection owner's answer is:
            // 159 & 0x7f = 31, which is XCB_SELECTION_NOTIFY.
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY)
                return {reinterpret_cast<xcb_selection_notify_event_t*>(event), &std::free};
            std::free(event);
        }
        if (deadline.hasExpired() || xcb_connection_has_error(connection))
            return {nullptr, &std::free};
        ::poll(&descriptor, 1, int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

} // namespace

// Asks the selection's owner to write its text as UTF-8 into a property of a small unmapped window
// made here, then reads that property. The thread blocks meanwhile without turning Qt's events, so
// the owner must not be one that this thread has to answer for.
std::optional<QString> PrivateXDisplay::SelectedText(int timeoutMs) const
{
    const QByteArray name = m_name.toLocal8Bit();
    XcbConnection connection(xcb_connect(name.constData(), nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const xcb_window_t requestor = xcb_generate_id(connection.get());
    xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, requestor, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_atom_t utf8 = InternAtom(connection.get(), "UTF8_STRING");
    const xcb_atom_t property = InternAtom(connection.get(), "KIVREL_TEST_SELECTION");
    xcb_convert_selection(connection.get(), requestor, XCB_ATOM_PRIMARY, utf8, property, XCB_CURRENT_TIME);
    // The conversion request is still in xcb's buffer; without the flush the owner would not be
    // asked and the wait would run out.
    xcb_flush(connection.get());
    const auto notified = WaitForSelectionNotify(connection.get(), QDeadlineTimer(timeoutMs));
    // A notification without a property means that nobody owns the selection or that the owner
    // cannot give it as UTF-8.
    if (!notified || notified->property == XCB_ATOM_NONE)
        return std::nullopt;
    // The length counts 32-bit units, so at most 65536 * 4 = 262144 bytes are read. The 1 deletes
    // the property once it has been read to its end.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection.get(), 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection.get(), cookie, nullptr), &std::free);
    // Text comes in 8-bit units. An owner that announces a transfer in pieces answers in 32-bit
    // format, and that is not followed up.
    if (!reply || reply->format != 8)
        return std::nullopt;
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

namespace {

std::vector<uint32_t> RootCardinals(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A property that does not exist has format 0 and so gives an empty list, which the conditions
    // passed to WaitForRootProperty must allow for.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// Waits until the root window's property holds what is asked for, looking
// again each time it changes; false when it did not before the deadline.
bool WaitForRootProperty(xcb_connection_t* connection, const char* name,
                         const std::function<bool(const std::vector<uint32_t>&)>& holds, QDeadlineTimer deadline)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Asked for before the first look at the property, so that a change between the look and the
    // wait still brings an event.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t property = InternAtom(connection, name);
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!holds(RootCardinals(connection, root, property))) {
        bool changed = false;
        while (!changed) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                // The queue is read to its end even after a match, so a burst of changes costs one
                // new look.
                changed = changed
                    || ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                        && reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == property);
                std::free(event);
            }
            if (changed)
                break;
            if (deadline.hasExpired() || xcb_connection_has_error(connection))
                return false;
            ::poll(&descriptor, 1, int(std::min<qint64>(deadline.remainingTime(), 100)));
        }
    }
    // Stops the events again, so that a second wait on the same connection does not start with a
    // queue of old ones.
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &none);
    xcb_flush(connection);
    return true;
}

void SetCardinals(xcb_connection_t* connection, xcb_window_t window, const char* name,
                  const std::vector<uint32_t>& values)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, InternAtom(connection, name), XCB_ATOM_CARDINAL,
                        32, uint32_t(values.size()), values.data());
}

} // namespace

bool PrivateXDisplay::SplitIntoMonitors(const std::vector<QRect>& monitors) const
{
    for (size_t i = 0; i < monitors.size(); ++i) {
        const QRect& m = monitors[i];
        // The first takes the server's one output, and with it the monitor
        // that output made; the primary's name is marked with a star.
        const QString name = i == 0 ? QStringLiteral("*first") : QStringLiteral("monitor%1").arg(i);
        // The form is width/mm x height/mm + x + y, at four pixels to the millimetre, about 102
        // dpi: QRect(0, 0, 960, 540) becomes "960/240x540/135+0+0".
        const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                     .arg(m.width())
                                     .arg(m.width() / 4)
                                     .arg(m.height())
                                     .arg(m.height() / 4)
                                     .arg(m.x())
                                     .arg(m.y());
        if (!Run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), name, geometry,
                                            i == 0 ? QStringLiteral("screen") : QStringLiteral("none")}))
            return false;
    }
    return true;
}

QString PrivateXDisplay::MissingWindowManager()
{
    QStringList missing;
    for (const char* tool : {"openbox", "xrandr"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    return missing.join(u", ");
}

bool PrivateXDisplay::StartWindowManager()
{
    const QByteArray name = m_name.toLocal8Bit();
    XcbConnection connection(xcb_connect(name.constData(), nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return false;
    m_windowManager.setProcessEnvironment(ClientEnvironment(QProcessEnvironment::systemEnvironment()));
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    // The environment comes from the user's session, and this option keeps openbox from joining
    // that session's manager.
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(kToolMs))
        return false;
    // It sets the work area once it manages the windows mapped before it,
    // the panel's strip left out; and it tells what it supports (a shaded
    // window not marked hidden, among others), which a program started on
    // this display reads as it starts, as on a desktop already running.
    const xcb_atom_t hidden = InternAtom(connection.get(), "_NET_WM_STATE_HIDDEN");
    // Shared by both waits, so together they take no longer than kToolMs.
    const QDeadlineTimer deadline(kToolMs);
    return WaitForRootProperty(connection.get(), "_NET_WORKAREA",
                               [this](const std::vector<uint32_t>& area) {
                                   // The values are x, y, width and height of the first desktop's
                                   // work area. With a 30-pixel panel on 800x600, {0, 0, 800, 600}
                                   // is not enough yet and {0, 30, 800, 570} is. Without a panel
                                   // the height is 0 and the first complete area will do.
                                   return area.size() >= 4 && area[1] >= uint32_t(m_panelHeight);
                               },
                               deadline)
        && WaitForRootProperty(connection.get(), "_NET_SUPPORTED",
                               [hidden](const std::vector<uint32_t>& supported) {
                                   return std::find(supported.begin(), supported.end(), hidden) != supported.end();
                               },
                               deadline);
}

bool PrivateXDisplay::GiveNumberToASupportedName(uint32_t number, const char* name) const
{
    const QByteArray display = m_name.toLocal8Bit();
    XcbConnection connection(xcb_connect(display.constData(), nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return false;
    // Names no one uses take the numbers up to it, one at a time.
    for (int filler = 0;; ++filler) {
        const QByteArray unused = "KIVREL_TEST_FILLER_" + QByteArray::number(filler);
        const xcb_atom_t next = InternAtom(connection.get(), unused.constData());
        // The server's numbering has already passed the one wanted, or no reply came.
        if (next == XCB_ATOM_NONE || next >= number)
            return false;
        // For number 500 the fillers run up to 499, and the name interned next gets 500. Fillers
        // left by an earlier call return their old numbers and are simply walked over.
        if (next + 1 == number)
            break;
    }
    // Fails when the name already had a number, or when another client took this one in between.
    return InternAtom(connection.get(), name) == number;
}

bool PrivateXDisplay::AddPanel(const QRect& strip)
{
    const QByteArray name = m_name.toLocal8Bit();
    // A shared_ptr keeps its deleter out of its type, so the header can hold the connection with
    // no more than a forward declaration.
    std::shared_ptr<xcb_connection_t> connection(xcb_connect(name.constData(), nullptr), &xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection.get()))
        return false;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t panel = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, screen->root, int16_t(strip.x()), int16_t(strip.y()),
                      uint16_t(strip.width()), uint16_t(strip.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t dock = InternAtom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, InternAtom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dock);
    // A strut is measured from the screen's edge, not from the strip's top: QRect(0, 0, 800, 30)
    // has bottom 29 and reserves 30, while the same strip at y = 10 reserves 40.
    const auto height = uint32_t(strip.bottom() + 1);
    // The order is left, right, top, bottom.
    SetCardinals(c, panel, "_NET_WM_STRUT", {0, 0, height, 0});
    // After the same four come start and end pairs for each edge; the top's are at places 8 and 9.
    // Both ends are inclusive, as QRect::right() is: 0 and 799 for a strip 800 wide.
    SetCardinals(c, panel, "_NET_WM_STRUT_PARTIAL",
                 {0, 0, height, 0, 0, 0, 0, 0, uint32_t(strip.left()), uint32_t(strip.right()), 0, 0});
    xcb_map_window(c, panel);
    // A round trip: the panel is mapped once the server answers.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Keeps the window alive beyond this call. A second panel would replace the first, whose
    // window goes with its connection.
    m_panel = connection;
    m_panelHeight = int(height);
    return !xcb_connection_has_error(c);
}
