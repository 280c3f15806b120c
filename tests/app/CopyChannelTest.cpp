// Messages between running copies: fixed frames, only the accepted messages,
// delivered to the listening copy.

#include "app/CopyChannel.h"

#include "app/RunningCopyRecord.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSignalSpy>

namespace {

struct FrameCase {
    unsigned message;
    uint32_t wParam;
    bool accepted;
};

TEST(CopyMessages, OnlyTheProtocolsMessagesAreAccepted)
{
    const FrameCase cases[] = {
        {COPYMSG_BRING_TO_FRONT, 0, true},
        {WM_COMMAND, ID_APP_EXIT, true},
        {WM_COMMAND, ID_FILE_SAVE, false},
        {WM_USER + 200, 12, true},
        {WM_USER + 201, 0xFE00, true},
        {WM_USER + 101, 0, false},
        {WM_CLOSE, 0, false},
    };
    for (const FrameCase& c : cases) {
        const QByteArray frame = CopyMessage{c.message, c.wParam, 0x83000041}.Encode();
        ASSERT_EQ(frame.size(), CopyMessage::kSize);
        const auto decoded = CopyMessage::Decode(frame);
        EXPECT_EQ(decoded.has_value(), c.accepted) << c.message;
        if (decoded) {
            EXPECT_EQ(decoded->wParam, c.wParam);
            EXPECT_EQ(decoded->lParam, 0x83000041u);
        }
    }
    QByteArray wrongMagic = CopyMessage{COPYMSG_BRING_TO_FRONT, 0, 0}.Encode();
    wrongMagic[0] = 'X';
    EXPECT_FALSE(CopyMessage::Decode(wrongMagic));
    EXPECT_FALSE(CopyMessage::Decode(CopyMessage{COPYMSG_BRING_TO_FRONT, 0, 0}.Encode().left(15)));
}

TEST(CopyChannel, DeliversMessagesToTheListeningCopy)
{
    CCopyChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &CCopyChannel::messageReceived);
    const auto self = static_cast<uint32_t>(QCoreApplication::applicationPid());
    ASSERT_TRUE(CCopyChannel::Send(self, {WM_USER + 200, 5, 0x03003042}));
    ASSERT_TRUE(spy.wait(5000));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toUInt(), WM_USER + 200);
    EXPECT_EQ(spy[0][1].toUInt(), 5u);
    EXPECT_EQ(spy[0][2].toUInt(), 0x03003042u);
}

TEST(CopyChannel, DropsAPeerThatSendsAnythingElse)
{
    CCopyChannel channel;
    ASSERT_TRUE(channel.Listen());
    QSignalSpy spy(&channel, &CCopyChannel::messageReceived);
    QLocalSocket peer;
    peer.connectToServer(CRunningCopyRecord::SocketPath(static_cast<uint32_t>(QCoreApplication::applicationPid())));
    ASSERT_TRUE(peer.waitForConnected(5000));
    peer.write(QByteArray(16, 'A'));
    peer.write(CopyMessage{COPYMSG_BRING_TO_FRONT, 0, 0}.Encode());
    peer.flush();
    QSignalSpy closed(&peer, &QLocalSocket::disconnected);
    EXPECT_TRUE(closed.wait(5000));
    EXPECT_EQ(spy.size(), 0);
}

TEST(CopyChannel, ACopyThatIsNotThereCannotBeReached)
{
    EXPECT_FALSE(CCopyChannel::Send(0, {COPYMSG_BRING_TO_FRONT, 0, 0}));
    EXPECT_FALSE(CCopyChannel::Send(999999999u, {COPYMSG_BRING_TO_FRONT, 0, 0}, 200));
}

} // namespace
