#pragma once
// Messages between running copies of the program. Each copy listens on one
// local socket named after its process id, in the private runtime folder of
// the running-copy records (only this user can reach it). A message is one
// 16-byte frame: "KVM1", then the message number, wParam and lParam as
// little-endian 32-bit values. Only the messages below are accepted; anything
// else closes the connection.

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Asks the receiving copy to restore its main window and bring it to the front.
constexpr unsigned COPYMSG_BRING_TO_FRONT = 0x0006;

struct CopyMessage {
    static constexpr int kSize = 16;

    unsigned message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;

    QByteArray Encode() const;
    // nullopt for a frame of another size, magic or an unaccepted message.
    static std::optional<CopyMessage> Decode(const QByteArray& frame);
    // Bring to front, the exit command, and the glyph synchronisation messages.
    static bool IsAccepted(unsigned message, uint32_t wParam);
};

class CCopyChannel : public QObject {
    Q_OBJECT
public:
    explicit CCopyChannel(QObject* parent = nullptr);
    ~CCopyChannel() override;

    // Listens under this process's id; false when the socket cannot be made.
    bool Listen();
    void Close();

    // Sends one message to the copy whose main-window handle (process id) is
    // given; false when it cannot be reached within the timeout.
    static bool Send(uint32_t mainWindow, const CopyMessage& message, int timeoutMs = 2000);
    // Sends the message to every running copy found through the running-copy
    // records but the one with the main-window handle `except`; returns how
    // many received it.
    static int SendToAllCopies(const CopyMessage& message, uint32_t except);

signals:
    void messageReceived(unsigned message, uint32_t wParam, uint32_t lParam);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> m_server;
};
