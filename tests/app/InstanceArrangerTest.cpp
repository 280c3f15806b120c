// Arranging the running copies while this copy waits for a slow one: the
// waits handle events, so whatever the user does meanwhile must not derail
// the arrangement. This test program stands in for an answering copy, a
// listener that never answers for a hung one.

#include "app/CopyChannel.h"
#include "app/InstanceArranger.h"
#include "app/RunningCopyRecord.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

constexpr uint32_t kSelf = 999999011u; // this copy's handle; nobody listens under it
constexpr uint32_t kHung = 999999012u;
constexpr int kDeadlineMs = 400;

class ArrangingWhileWaiting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_channel.Listen());
        // The answering copy's window sits where the first tile is.
        m_channel.SetWindowInfoSource([] { return CopyWindowInfo{"b - Kivrel", QRect(0, 0, 400, 300), false, false}; });
        QLocalServer::removeServer(CRunningCopyRecord::SocketPath(kHung));
        ASSERT_TRUE(m_hung.listen(CRunningCopyRecord::SocketPath(kHung)));
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(400, 0, 400, 300);
        m_window->show();
    }

    void Arrange()
    {
        CInstanceArranger::Arrange(ArrangeKind::Tiles, *m_window, kSelf, {m_answering, kHung}, kDeadlineMs);
    }

    const uint32_t m_answering = static_cast<uint32_t>(QCoreApplication::applicationPid());
    CCopyChannel m_channel;
    QLocalServer m_hung;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(ArrangingWhileWaiting, ASecondArrangementAskedForMeanwhileIsIgnored)
{
    QSignalSpy moves(&m_channel, &CCopyChannel::moveRequested);
    QTimer::singleShot(100, [this] { Arrange(); });
    Arrange();
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves[0][0].toRect().topLeft(), QPoint(0, 0));
}

TEST_F(ArrangingWhileWaiting, AWindowGoneMeanwhileMovesNothing)
{
    QSignalSpy moves(&m_channel, &CCopyChannel::moveRequested);
    QTimer::singleShot(100, [this] { m_window.reset(); });
    CInstanceArranger::Arrange(ArrangeKind::Tiles, *m_window, kSelf, {m_answering, kHung}, kDeadlineMs);
    EXPECT_EQ(moves.count(), 0);
}

} // namespace
