#include "app/CopyChannel.h"

#include "app/RunningCopyRecord.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>
#include <QtEndian>

namespace {

const QByteArray kMagic("KVM1");
// A peer says what it has to say in a few frames; more is dropped.
constexpr int kMaxFramesPerConnection = 8;

} // namespace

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
    return decoded;
}

bool CopyMessage::IsAccepted(unsigned message, uint32_t wParam)
{
    switch (message) {
    case COPYMSG_BRING_TO_FRONT:
    case WM_USER + 200:
    case WM_USER + 201: return true;
    case WM_COMMAND: return wParam == ID_APP_EXIT;
    default: return false;
    }
}

CCopyChannel::CCopyChannel(QObject* parent) : QObject(parent) {}

CCopyChannel::~CCopyChannel()
{
    Close();
}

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
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setProperty("frames", 0);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        OnReadyRead(socket);
    }
}

void CCopyChannel::OnReadyRead(QLocalSocket* socket)
{
    while (socket->bytesAvailable() >= CopyMessage::kSize) {
        const int frames = socket->property("frames").toInt() + 1;
        socket->setProperty("frames", frames);
        const auto message = CopyMessage::Decode(socket->read(CopyMessage::kSize));
        if (!message || frames > kMaxFramesPerConnection) {
            socket->abort();
            return;
        }
        emit messageReceived(message->message, message->wParam, message->lParam);
    }
}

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

int CCopyChannel::SendToAllCopies(const CopyMessage& message, uint32_t except)
{
    int reached = 0;
    for (const RunningCopy& copy : CRunningCopyRecord::ListCopies())
        if (copy.info.mainWindow != 0 && copy.info.mainWindow != except && Send(copy.info.mainWindow, message))
            ++reached;
    return reached;
}
