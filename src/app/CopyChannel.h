#pragma once
// Messages between running copies of the program. Each copy listens on one
// local socket named after its process id, in the private runtime folder of
// the running-copy records (only this user can reach it). A message is one
// 16-byte frame: "KVM1", then the message number, wParam and lParam as
// little-endian 32-bit values. Only the messages below are accepted; anything
// else closes the connection.

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;

// Asks the receiving copy to restore its main window and bring it to the front.
constexpr unsigned COPYMSG_BRING_TO_FRONT = 0x0006;
// Asks the receiving copy to restore its main window when maximised, raise it
// and give its frame the rectangle packed into wParam (x, y: signed 16 bits,
// low then high) and lParam (width, height: 16 bits each, both above 0).
// Window-system coordinates are 16-bit, so nothing is lost. Once moved, the
// copy answers on the same connection with the same frame.
constexpr unsigned COPYMSG_MOVE_WINDOW = 0x0007;
// Asks the receiving copy about its main window; it answers on the same
// connection with one CopyWindowInfo frame.
constexpr unsigned COPYMSG_WINDOW_QUERY = 0x0008;

struct CopyMessage {
    static constexpr int kSize = 16;

    unsigned message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;

    QByteArray Encode() const;
    // nullopt for a frame of another size, magic or an unaccepted message.
    static std::optional<CopyMessage> Decode(const QByteArray& frame);
    // Bring to front, the exit command, the glyph synchronisation messages,
    // the window query and the move request.
    static bool IsAccepted(unsigned message, uint32_t wParam);
};

// The answer to the window query: a fixed frame of "KVW1", the state flags
// (bit 0 minimised, bit 1 maximised), the normal rectangle as four signed
// 32-bit values and the title as 512 UTF-16 units, zero-terminated.
struct CopyWindowInfo {
    static constexpr int kTitleUnits = 512;
    static constexpr int kSize = 4 + 4 + 16 + kTitleUnits * 2;

    QString title; // at most 511 units; a longer one is cut when encoded
    QRect normal;
    bool minimised = false;
    bool maximised = false;

    QByteArray Encode() const;
    // nullopt for a frame of another size or magic, unknown flags, a title
    // without its terminating zero or a rectangle no window can have.
    static std::optional<CopyWindowInfo> Decode(const QByteArray& frame);
};

// The move request for a frame rectangle; nullopt when the rectangle does
// not fit the 16-bit fields or is empty.
std::optional<CopyMessage> MoveWindowMessage(const QRect& frame);
QRect MoveWindowRect(const CopyMessage& message);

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

    // Asks all the given copies at once about their main windows and waits at
    // most `deadlineMs` while events keep being handled, so a copy that hangs
    // only costs the deadline. Copies that do not answer in time are missing
    // from the result.
    static std::vector<std::pair<uint32_t, CopyWindowInfo>> QueryWindows(const std::vector<uint32_t>& mainWindows,
                                                                         int deadlineMs = 1000);

    // Sends the move request and waits at most `timeoutMs`, while events keep
    // being handled, for the copy to say it has moved; false when it did not
    // say so in time. Waiting keeps the order of the moves in the window
    // system's stacking: a window moved later ends above this one.
    static bool RequestMove(uint32_t mainWindow, const QRect& frame, int timeoutMs);

    // What this copy answers to the window query; without it the query is
    // refused.
    void SetWindowInfoSource(std::function<CopyWindowInfo()> source) { m_windowInfo = std::move(source); }

signals:
    void messageReceived(unsigned message, uint32_t wParam, uint32_t lParam);
    void moveRequested(const QRect& frame);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> m_server;
    std::function<CopyWindowInfo()> m_windowInfo;
};
