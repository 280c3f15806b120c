#pragma once
// A sibling editor's record, held open and locked as its live owner would,
// with a socket listening under its window handle that keeps the messages it
// is sent. The sibling editor has no Linux version: this is how it appears.

#include "app/CopyChannel.h"
#include "app/RunningCopyRecord.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <vector>

class PlantedSibling {
public:
    PlantedSibling(uint32_t handle, const QString& path)
        : m_file(QDir(CRunningCopyRecord::Folder()).filePath(QStringLiteral("MendroOpenFileInfo3")))
    {
        QFile file(m_file);
        file.open(QIODevice::WriteOnly);
        file.write(*INSTANCEFILEINFO{path, handle}.Encode());
        file.close();
        m_fd = ::open(QFile::encodeName(m_file).constData(), O_RDONLY);
        ::flock(m_fd, LOCK_EX);
        QLocalServer::removeServer(CRunningCopyRecord::SocketPath(handle));
        m_server.listen(CRunningCopyRecord::SocketPath(handle));
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { Read(*socket); });
        });
    }
    ~PlantedSibling() { Remove(); }
    PlantedSibling(const PlantedSibling&) = delete;
    PlantedSibling& operator=(const PlantedSibling&) = delete;

    void Remove()
    {
        if (m_fd < 0)
            return;
        QFile::remove(m_file);
        ::close(m_fd);
        m_fd = -1;
    }
    // The whole frames received so far, decoded; a frame the channel would
    // refuse is kept as an empty message.
    const std::vector<CopyMessage>& received() const { return m_received; }

private:
    void Read(QLocalSocket& socket)
    {
        while (socket.bytesAvailable() >= CopyMessage::kSize)
            m_received.push_back(CopyMessage::Decode(socket.read(CopyMessage::kSize)).value_or(CopyMessage {}));
    }

    QString m_file;
    int m_fd = -1;
    QLocalServer m_server;
    std::vector<CopyMessage> m_received;
};
