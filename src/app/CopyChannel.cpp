/*
 * Lets running copies of the program talk over local sockets in frames of fixed size. A copy
 * listens on a path made from its process id; others connect to the path made from its main window
 * number, so the two numbers have to agree for a copy to be reached. Incoming frames are decoded
 * and checked first, then either answered on the same connection (window query, move) or passed on
 * as a signal. Outgoing traffic takes two ways: Send blocks and expects no reply, while AskCopies
 * talks to many copies at once and collects their replies under one deadline.
 */
#include "app/CopyChannel.h"

#include "app/RunningCopyRecord.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include <limits>

namespace {

const QByteArray kMagic("KVM1");
const QByteArray kWindowInfoMagic("KVW1");
constexpr uint32_t kKnownStateFlags = 0x3;
// Window-system coordinates are signed 16-bit, sizes unsigned 16-bit.
constexpr int kMaxExtent = 0xFFFF;
// A peer says what it has to say in a few frames; more is dropped.
constexpr int kMaxFramesPerConnection = 8;

// Sends the request frame to each copy (0 is skipped) and hands each reply of
// `replySize` bytes to `answered`; a copy's conversation ends at its reply,
// an error or a disconnection. Waits at most `deadlineMs` for them all while
// events keep being handled.
void AskCopies(const std::vector<uint32_t>& mainWindows, const QByteArray& request, int replySize, int deadlineMs,
               const std::function<void(uint32_t mainWindow, const QByteArray& reply)>& answered)
{
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    QEventLoop loop;
    int pending = 0;
    auto finishOne = [&] {
        if (--pending == 0)
            loop.quit();
    };
    for (uint32_t mainWindow : mainWindows) {
        if (mainWindow == 0)
            continue;
        auto socket = std::make_unique<QLocalSocket>();
        QLocalSocket* raw = socket.get();
        ++pending;
        // One conversation can end several times over: the abort after a reply also reports a
        // disconnection. The flag lets only the first count, or pending would reach 0 while other
        // copies are still to answer.
        auto done = std::make_shared<bool>(false);
        auto settle = [&, done] {
            if (*done)
                return;
            *done = true;
            finishOne();
        };
        QObject::connect(raw, &QLocalSocket::connected, raw, [raw, &request] { raw->write(request); });
        QObject::connect(raw, &QLocalSocket::readyRead, raw, [&, raw, mainWindow, settle] {
            // A reply may arrive in pieces; nothing is read until all of it is there.
            if (raw->bytesAvailable() < replySize)
                return;
            answered(mainWindow, raw->read(replySize));
            raw->abort();
            settle();
        });
        QObject::connect(raw, &QLocalSocket::errorOccurred, raw, [settle] { settle(); });
        QObject::connect(raw, &QLocalSocket::disconnected, raw, [settle] { settle(); });
        sockets.push_back(std::move(socket));
        raw->connectToServer(CRunningCopyRecord::SocketPath(mainWindow));
    }
    // A missing copy fails inside connectToServer, before the loop could run.
    if (pending > 0) {
        // One timer for all copies, so a silent one costs the deadline once. With the loop as its
        // context, the timer cannot fire after the loop is gone.
        QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The handlers hold references to locals that are destroyed before the sockets, so they are
    // cut off first; otherwise abort would still call them.
    for (auto& socket : sockets) {
        socket->disconnect();
        socket->abort();
    }
}

} // namespace

// Four bytes of magic, then three little-endian 32-bit fields at offsets 4, 8 and 12, so the frame
// does not depend on the machine's byte order.
QByteArray CopyMessage::Encode() const
{
    QByteArray frame(kSize, '\0');
    frame.replace(0, 4, kMagic);
    qToLittleEndian<uint32_t>(message, frame.data() + 4);
    qToLittleEndian<uint32_t>(wParam, frame.data() + 8);
    qToLittleEndian<uint32_t>(lParam, frame.data() + 12);
    return frame;
}

std::optional<CopyMessage> CopyMessage::Decode(const QByteArray& frame)
{
    if (frame.size() != kSize || !frame.startsWith(kMagic))
        return std::nullopt;
    CopyMessage decoded;
    decoded.message = qFromLittleEndian<uint32_t>(frame.constData() + 4);
    decoded.wParam = qFromLittleEndian<uint32_t>(frame.constData() + 8);
    decoded.lParam = qFromLittleEndian<uint32_t>(frame.constData() + 12);
    if (!IsAccepted(decoded.message, decoded.wParam))
        return std::nullopt;
    // An empty rectangle is refused here just as MoveWindowMessage refuses to build one, so a
    // decoded move has a width and height of at least 1.
    if (decoded.message == COPYMSG_MOVE_WINDOW && MoveWindowRect(decoded).isEmpty())
        return std::nullopt;
    return decoded;
}

// The list of what a peer may ask for. Of all commands only exit passes, so no other menu command
// can be run through the channel.
bool CopyMessage::IsAccepted(unsigned message, uint32_t wParam)
{
    switch (message) {
    case COPYMSG_BRING_TO_FRONT:
    case WM_USER + 200:
    case WM_USER + 201:
    case COPYMSG_MOVE_WINDOW: return true;
    case COPYMSG_WINDOW_QUERY: return wParam == 0;
    case WM_COMMAND: return wParam == ID_APP_EXIT;
    default: return false;
    }
}

std::optional<CopyMessage> MoveWindowMessage(const QRect& frame)
{
    constexpr int lo = std::numeric_limits<int16_t>::min();
    constexpr int hi = std::numeric_limits<int16_t>::max();
    if (frame.x() < lo || frame.x() > hi || frame.y() < lo || frame.y() > hi || frame.width() <= 0 ||
        frame.height() <= 0 || frame.width() > kMaxExtent || frame.height() > kMaxExtent)
        return std::nullopt;
    // The casts to 16 bits keep a negative coordinate from spilling into the other half: x -8, y
    // 30 gives 0x001EFFF8, and 1024 x 768 gives 0x03000400.
    const uint32_t position = static_cast<uint16_t>(frame.x()) | (static_cast<uint32_t>(static_cast<uint16_t>(frame.y())) << 16);
    const uint32_t size = static_cast<uint32_t>(frame.width()) | (static_cast<uint32_t>(frame.height()) << 16);
    return CopyMessage{COPYMSG_MOVE_WINDOW, position, size};
}

QRect MoveWindowRect(const CopyMessage& message)
{
    // Going through int16_t brings the sign back: 0xFFF8 becomes -8. Sizes stay unsigned.
    const auto x = static_cast<int16_t>(message.wParam & 0xFFFF);
    const auto y = static_cast<int16_t>(message.wParam >> 16);
    return QRect(x, y, static_cast<int>(message.lParam & 0xFFFF), static_cast<int>(message.lParam >> 16));
}

QByteArray CopyWindowInfo::Encode() const
{
    QByteArray frame(kSize, '\0');
    char* data = frame.data();
    frame.replace(0, 4, kWindowInfoMagic);
    qToLittleEndian<uint32_t>((minimised ? 1u : 0u) | (maximised ? 2u : 0u), data + 4);
    const int values[4] = {normal.x(), normal.y(), normal.width(), normal.height()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<int32_t>(values[i], data + 8 + i * 4);
    // One unit is left free, so the zero-filled frame always ends the title with a 0, which Decode
    // insists on.
    const QString cut = title.left(kTitleUnits - 1);
    for (int i = 0; i < cut.size(); ++i)
        qToLittleEndian<uint16_t>(cut[i].unicode(), data + 24 + i * 2);
    return frame;
}

std::optional<CopyWindowInfo> CopyWindowInfo::Decode(const QByteArray& frame)
{
    if (frame.size() != kSize || !frame.startsWith(kWindowInfoMagic))
        return std::nullopt;
    const char* data = frame.constData();
    const uint32_t flags = qFromLittleEndian<uint32_t>(data + 4);
    int values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = qFromLittleEndian<int32_t>(data + 8 + i * 4);
    // Checked before any of it is used: unknown state bits, a size outside 0 to 65535 or a
    // position beyond 65535 either way rejects the whole answer.
    if ((flags & ~kKnownStateFlags) != 0 || values[2] < 0 || values[3] < 0 || values[2] > kMaxExtent ||
        values[3] > kMaxExtent || values[0] < -kMaxExtent || values[0] > kMaxExtent || values[1] < -kMaxExtent ||
        values[1] > kMaxExtent)
        return std::nullopt;
    CopyWindowInfo info;
    for (int i = 0;; ++i) {
        if (i == kTitleUnits)
            return std::nullopt;
        const auto unit = qFromLittleEndian<uint16_t>(data + 24 + i * 2);
        if (unit == 0)
            break;
        info.title.append(QChar(unit));
    }
    info.normal = QRect(values[0], values[1], values[2], values[3]);
    info.minimised = (flags & 1u) != 0;
    info.maximised = (flags & 2u) != 0;
    return info;
}

CCopyChannel::CCopyChannel(QObject* parent) : QObject(parent) {}

CCopyChannel::~CCopyChannel()
{
    Close();
}

// May be called again: the former server is closed first. The access option has to be set before
// listen, since it applies to the socket being created. After a failure there is no server, and
// Close does nothing.
bool CCopyChannel::Listen()
{
    Close();
    const QString path = CRunningCopyRecord::SocketPath(static_cast<uint32_t>(QCoreApplication::applicationPid()));
    // A socket of this process id can only be left over from a copy that died.
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &CCopyChannel::OnNewConnection);
    if (m_server->listen(path))
        return true;
    m_server.reset();
    return false;
}

void CCopyChannel::Close()
{
    if (!m_server)
        return;
    m_server->close();
    m_server.reset();
}

void CCopyChannel::OnNewConnection()
{
    // One signal can stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setProperty("frames", 0);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came before readyRead was connected raise no new signal, so they are read
        // now. The deleteLater connection is already made, as this call may abort the socket.
        OnReadyRead(socket);
    }
}

void CCopyChannel::OnReadyRead(QLocalSocket* socket)
{
    while (socket->bytesAvailable() >= CopyMessage::kSize) {
        // The count is kept on the socket and covers the whole connection: the ninth frame closes
        // it, even a valid one.
        const int frames = socket->property("frames").toInt() + 1;
        socket->setProperty("frames", frames);
        const auto message = CopyMessage::Decode(socket->read(CopyMessage::kSize));
        if (!message || frames > kMaxFramesPerConnection) {
            socket->abort();
            return;
        }
        if (message->message == COPYMSG_WINDOW_QUERY) {
            // Without a provider the connection is dropped, so the asking copy need not wait for
            // its deadline.
            if (!m_windowInfo) {
                socket->abort();
                return;
            }
            socket->write(m_windowInfo().Encode());
            socket->flush();
            continue;
        }
        // The request is sent back unchanged as confirmation; RequestMove compares it byte for
        // byte.
        if (message->message == COPYMSG_MOVE_WINDOW) {
            emit moveRequested(MoveWindowRect(*message));
            socket->write(message->Encode());
            socket->flush();
            continue;
        }
        emit messageReceived(message->message, message->wParam, message->lParam);
    }
}

// True means that the bytes were written, not that the copy acted on them. The timeout applies to
// connecting, writing and disconnecting separately, so a call can take up to three times as long.
bool CCopyChannel::Send(uint32_t mainWindow, const CopyMessage& message, int timeoutMs)
{
    if (mainWindow == 0)
        return false;
    QLocalSocket socket;
    socket.connectToServer(CRunningCopyRecord::SocketPath(mainWindow));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message.Encode());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

bool CCopyChannel::RequestMove(uint32_t mainWindow, const QRect& frame, int timeoutMs)
{
    const auto message = MoveWindowMessage(frame);
    if (mainWindow == 0 || !message)
        return false;
    const QByteArray request = message->Encode();
    bool moved = false;
    AskCopies({mainWindow}, request, CopyMessage::kSize, timeoutMs,
              [&](uint32_t, const QByteArray& reply) { moved = reply == request; });
    return moved;
}

// Copies are served one after another, so each unresponsive one adds its own waiting time.
int CCopyChannel::SendToAllCopies(const CopyMessage& message, uint32_t except)
{
    int reached = 0;
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        if (copy.info.mainWindow != 0 && copy.info.mainWindow != except && Send(copy.info.mainWindow, message))
            ++reached;
    return reached;
}

// Answers stand in order of arrival, not in the order asked, hence the number with each. Copies
// that stay silent or send an invalid reply are left out.
std::vector<std::pair<uint32_t, CopyWindowInfo>> CCopyChannel::QueryWindows(const std::vector<uint32_t>& mainWindows,
                                                                           int deadlineMs)
{
    std::vector<std::pair<uint32_t, CopyWindowInfo>> answers;
    AskCopies(mainWindows, CopyMessage{COPYMSG_WINDOW_QUERY, 0, 0}.Encode(), CopyWindowInfo::kSize, deadlineMs,
              [&](uint32_t mainWindow, const QByteArray& reply) {
                  if (auto info = CopyWindowInfo::Decode(reply))
                      answers.emplace_back(mainWindow, std::move(*info));
              });
    return answers;
}
