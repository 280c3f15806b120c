// Private messages as events: sent ones return the handler's result, posted
// ones arrive in order; the message pump of long jobs delivers them and idles.

#include "common/FrameworkTestSupport.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class MessageView : public CView {
public:
    MessageView()
    {
        m_messageMap.add(WM_USER + 101, [this](uintptr_t wParam, intptr_t lParam) {
            received.append(QStringLiteral("101:%1:%2").arg(wParam).arg(lParam));
            return intptr_t(7);
        });
        m_messageMap.add(WM_USER + 200, [this](uintptr_t wParam, intptr_t) {
            received.append(QStringLiteral("200:%1").arg(wParam));
            return intptr_t(0);
        });
    }
    QStringList received;
};

TEST(PrivateMessages, EventTypeIsTheMessageNumber)
{
    EXPECT_EQ(KvMessageEvent::typeFor(WM_USER + 101), QEvent::Type(0x465));
    EXPECT_EQ(KvMessageEvent::typeFor(WM_USER + 201), QEvent::Type(0x4C9));
    EXPECT_NE(KvMessageEvent::typeFor(WM_COMMAND), KvMessageEvent::typeFor(WM_CLOSE));
    EXPECT_GE(KvMessageEvent::typeFor(WM_COMMAND), QEvent::User);
}

TEST(PrivateMessages, SendingReturnsTheHandlersResultAtOnce)
{
    MessageView view;
    EXPECT_EQ(SendKvMessage(&view, WM_USER + 101, 1, 0), 7);
    EXPECT_EQ(view.received, QStringList({QStringLiteral("101:1:0")}));
    EXPECT_EQ(SendKvMessage(&view, WM_USER + 150), 0) << "no handler";
}

TEST(PrivateMessages, PostedMessagesArriveLaterInTheOrderPosted)
{
    MessageView view;
    PostKvMessage(&view, WM_USER + 200, 1, 0);
    PostKvMessage(&view, WM_USER + 101, 0, -5);
    PostKvMessage(&view, WM_USER + 200, 2, 0);
    EXPECT_TRUE(view.received.isEmpty());
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.received,
              QStringList({QStringLiteral("200:1"), QStringLiteral("101:0:-5"), QStringLiteral("200:2")}));
}

TEST(MessagePump, DeliversPendingMessagesAndRunsIdleUntilDone)
{
    FrameworkFixture fixture;
    MessageView view;
    PostKvMessage(&view, WM_USER + 200, 3, 0);
    fixture.app().idleCalls = 0;
    EXPECT_EQ(PumpPendingMessages(), 1);
    EXPECT_EQ(view.received, QStringList({QStringLiteral("200:3")}));
    EXPECT_EQ(fixture.app().idleCalls, 3) << "idle runs while it asks for more";
}

TEST(MessagePump, ReportsQuitSoThatLongJobsStop)
{
    FrameworkFixture fixture;
    int pumped = -1;
    QTimer::singleShot(0, [&pumped] {
        QCoreApplication::quit();
        pumped = PumpPendingMessages();
    });
    // Never hang; the guard goes with the test, or it would end the event
    // loop of whichever test of the program runs five seconds later.
    QObject testScope;
    QTimer::singleShot(5000, &testScope, [] { QCoreApplication::exit(1); });
    QCoreApplication::exec();
    EXPECT_EQ(pumped, 0);
}

} // namespace
