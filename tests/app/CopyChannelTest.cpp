// Messages between running copies: fixed frames, only the accepted messages,
// delivered to the listening copy.

#include "app/CopyChannel.h"

#include "app/RunningCopyRecord.h"
#include "platform/CommandIds.h"
#include "platform/Messages.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtEndian>

namespace {

// These tests check the copies' message and window-info frames by encoding, damaging and decoding
// them in memory, and the channel by letting one process play both sides. A channel that has
// called Listen() is reached under this process's own id through the static Send, QueryWindows and
// RequestMove, and hands on what arrives as signals. Sender and listener share a thread, so
// delivery depends on an event loop running during the wait. Copies that are gone or hung are
// stood in for by ids with no socket, or by a bare local server that never replies.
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
        // Encode() makes a full-size frame for refused messages too; the refusal is Decode's work.
        // lParam has its top bit set, so that bit also has to survive the round trip.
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
    // wait() counts signals emitted after it starts, so this holds because Send returns before the
    // message is delivered; the listener reads it in the event loop that wait() runs.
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
    // The bad bytes are followed by a well-formed frame. That frame must not be delivered either:
    // the channel gives up the connection instead of searching on for the next good frame.
    peer.write(QByteArray(16, 'A'));
    peer.write(CopyMessage{COPYMSG_BRING_TO_FRONT, 0, 0}.Encode());
    peer.flush();
    // Connecting this late misses nothing: the listener lives in this thread and cannot close the
    // connection before wait() runs the event loop.
    QSignalSpy closed(&peer, &QLocalSocket::disconnected);
    EXPECT_TRUE(closed.wait(5000));
    EXPECT_EQ(spy.size(), 0);
}

TEST(CopyChannel, ACopyThatIsNotThereCannotBeReached)
{
    EXPECT_FALSE(CCopyChannel::Send(0, {COPYMSG_BRING_TO_FRONT, 0, 0}));
    // The number lies above the highest process id Linux hands out, so no running copy can own it.
    EXPECT_FALSE(CCopyChannel::Send(999999999u, {COPYMSG_BRING_TO_FRONT, 0, 0}, 200));
}

TEST(CopyMessages, MoveRequestCarriesSixteenBitRectangles)
{
    struct Case {
        QRect frame;
        bool fits;
    };
    // Positions are signed and sizes unsigned 16-bit values: x = 32767 and width 65535 are the
    // last that fit, 32768 and 65536 the first that do not. Negative positions have to pass, since
    // a screen may lie left of or above the origin.
    const Case cases[] = {
        {QRect(0, 0, 640, 520), true},       {QRect(-1920, -30, 1920, 1040), true},
        {QRect(32767, -32768, 65535, 1), true}, {QRect(32768, 0, 10, 10), false},
        {QRect(0, 0, 0, 100), false},        {QRect(0, 0, 65536, 100), false},
    };
    for (const Case& c : cases) {
        const auto message = MoveWindowMessage(c.frame);
        ASSERT_EQ(message.has_value(), c.fits) << c.frame.x() << "," << c.frame.width();
        if (!message)
            continue;
        const auto decoded = CopyMessage::Decode(message->Encode());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(MoveWindowRect(*decoded), c.frame);
    }
    // A crafted request for an empty rectangle is refused like an unknown message.
    EXPECT_FALSE(CopyMessage::Decode(CopyMessage{COPYMSG_MOVE_WINDOW, 0, 0x00640000}.Encode()));
    // A known message number is not enough: a window query with a non-zero wParam is refused as
    // well.
    EXPECT_FALSE(CopyMessage::Decode(CopyMessage{COPYMSG_WINDOW_QUERY, 1, 0}.Encode()));
}

TEST(CopyMessages, WindowInfoFrameIsBoundedAndValidated)
{
    CopyWindowInfo info{QString::fromUtf8("aj1-small.otf - Kivrel"), QRect(-8, 20, 1280, 1024), true, true};
    const QByteArray frame = info.Encode();
    ASSERT_EQ(frame.size(), CopyWindowInfo::kSize);
    const auto decoded = CopyWindowInfo::Decode(frame);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->title, info.title);
    EXPECT_EQ(decoded->normal, info.normal);
    EXPECT_TRUE(decoded->minimised && decoded->maximised);

    // 600 UTF-16 units are cut to 511 rather than refused, which leaves room for the terminator
    // that Decode insists on.
    info.title = QString(600, QChar(0x845B));
    const auto longTitle = CopyWindowInfo::Decode(info.Encode());
    ASSERT_TRUE(longTitle);
    EXPECT_EQ(longTitle->title.size(), 511);

    // Overwrites bytes in a copy of the good frame and keeps its length, so a refusal comes from
    // the changed field and not from the size. Returns true if the damaged frame is still
    // accepted.
    auto corrupt = [&](int offset, QByteArray bytes) {
        QByteArray bad = frame;
        bad.replace(offset, bytes.size(), bytes);
        return CopyWindowInfo::Decode(bad).has_value();
    };
    EXPECT_FALSE(corrupt(0, "XVW1"));
    EXPECT_FALSE(corrupt(4, QByteArray("\x04\0\0\0", 4)));              // unknown state flag
    EXPECT_FALSE(corrupt(16, QByteArray("\xff\xff\xff\xff", 4)));      // negative width
    EXPECT_FALSE(corrupt(24, QByteArray(CopyWindowInfo::kTitleUnits * 2, 'a'))); // no terminator
    EXPECT_FALSE(CopyWindowInfo::Decode(frame.left(CopyWindowInfo::kSize - 1)));
}

TEST(CopyChannel, AnswersTheWindowQueryAndDeliversMoves)
{
    CCopyChannel channel;
    ASSERT_TRUE(channel.Listen());
    const auto self = static_cast<uint32_t>(QCoreApplication::applicationPid());
    // Without a source the query is refused and nothing answers.
    EXPECT_TRUE(CCopyChannel::QueryWindows({self}, 2000).empty());

    channel.SetWindowInfoSource([] { return CopyWindowInfo{"font.otf - Kivrel", QRect(10, 20, 300, 200), false, true}; });
    // The query is made in the thread that has to answer it, so QueryWindows must let the channel
    // work while it waits.
    const auto answers = CCopyChannel::QueryWindows({self}, 5000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, self);
    EXPECT_EQ(answers[0].second.title, QString("font.otf - Kivrel"));
    EXPECT_EQ(answers[0].second.normal, QRect(10, 20, 300, 200));
    EXPECT_TRUE(answers[0].second.maximised);

    QSignalSpy moves(&channel, &CCopyChannel::moveRequested);
    ASSERT_TRUE(CCopyChannel::Send(self, *MoveWindowMessage(QRect(-5, 7, 640, 480))));
    ASSERT_TRUE(moves.wait(5000));
    EXPECT_EQ(moves[0][0].toRect(), QRect(-5, 7, 640, 480));
}

TEST(CopyChannel, ACopyThatDoesNotAnswerCostsOnlyTheDeadline)
{
    CCopyChannel channel;
    ASSERT_TRUE(channel.Listen());
    channel.SetWindowInfoSource([] { return CopyWindowInfo{"a - Kivrel", QRect(0, 0, 100, 100), false, false}; });
    // A listener that takes the connection and never answers, like a stopped copy.
    constexpr uint32_t hung = 999999991u;
    // A socket file left by a run that was killed would make listen() fail.
    QLocalServer::removeServer(CRunningCopyRecord::SocketPath(hung));
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(CRunningCopyRecord::SocketPath(hung)));
    const auto self = static_cast<uint32_t>(QCoreApplication::applicationPid());
    QElapsedTimer timer;
    timer.start();
    // The hung copy comes first, yet the answer from this process must still be collected; the
    // third id has no listener at all. Copies without an answer are left out of the result.
    const auto answers = CCopyChannel::QueryWindows({hung, self, 999999992u}, 400);
    // The lower bound shows that the hung copy was waited for, with 50 ms of slack below the 400
    // ms deadline; the upper one leaves room for a loaded machine.
    EXPECT_GE(timer.elapsed(), 350);
    EXPECT_LT(timer.elapsed(), 3000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, self);
}

} // namespace

namespace {

TEST(CopyChannel, AMoveIsConfirmedOnlyOnceMadeAndAMissingOrHungCopyIsNot)
{
    CCopyChannel channel;
    ASSERT_TRUE(channel.Listen());
    QRect moved;
    QObject::connect(&channel, &CCopyChannel::moveRequested, [&moved](const QRect& frame) { moved = frame; });
    const auto self = static_cast<uint32_t>(QCoreApplication::applicationPid());
    EXPECT_TRUE(CCopyChannel::RequestMove(self, QRect(-5, 7, 640, 480), 5000));
    // No wait is needed here: the handler has run by the time RequestMove returns true, unlike
    // after Send.
    EXPECT_EQ(moved, QRect(-5, 7, 640, 480)) << "confirmed after the move, not before";
    EXPECT_FALSE(CCopyChannel::RequestMove(self, QRect(0, 0, 0, 480), 5000)) << "no frame to send";

    constexpr uint32_t hung = 999999993u;
    QLocalServer::removeServer(CRunningCopyRecord::SocketPath(hung));
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(CRunningCopyRecord::SocketPath(hung)));
    QElapsedTimer timer;
    timer.start();
    // With no socket to connect to, the call must not use up its 5000 ms, which the bound of 3000
    // ms proves.
    EXPECT_FALSE(CCopyChannel::RequestMove(999999994u, QRect(0, 0, 100, 100), 5000));
    EXPECT_LT(timer.elapsed(), 3000) << "a copy that is gone fails at once";
    timer.restart();
    // Here the connection succeeds but no confirmation comes, so the full 400 ms pass before the
    // move counts as failed.
    EXPECT_FALSE(CCopyChannel::RequestMove(hung, QRect(0, 0, 100, 100), 400));
    EXPECT_GE(timer.elapsed(), 350);
    EXPECT_LT(timer.elapsed(), 3000);
}

} // namespace
