// Arranging windows: the child windows inside the frame, and the main windows
// of the running copies through the copy messages.

#include "app/CopyChannel.h"
#include "app/InstanceArranger.h"
#include "app/MdiArrangement.h"
#include "app/MdiTabs.h"
#include "app/RunningCopyRecord.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

QMdiSubWindow* addArrangedChild(QMdiArea& area, const QString& title)
{
    QMdiSubWindow* child = area.addSubWindow(new QLabel(title));
    child->setWindowTitle(title);
    child->resize(200, 150);
    child->show();
    return child;
}

TEST(MdiArrangement, StripsCoverTheAreaAtFullWidthOrHeight)
{
    EXPECT_EQ(MdiStripRects(QSize(600, 400), 3, true),
              (std::vector<QRect>{QRect(0, 0, 600, 133), QRect(0, 133, 600, 133), QRect(0, 266, 600, 134)}));
    EXPECT_EQ(MdiStripRects(QSize(600, 400), 2, false), (std::vector<QRect>{QRect(0, 0, 300, 400), QRect(300, 0, 300, 400)}));
    EXPECT_TRUE(MdiStripRects(QSize(600, 400), 0, true).empty());
}

TEST(MdiArrangement, EachArrangementLeavesTabsFirst)
{
    for (MdiArrangeKind kind : {MdiArrangeKind::Cascade, MdiArrangeKind::Stacked, MdiArrangeKind::SideBySide}) {
        QMdiArea area;
        area.resize(600, 400);
        area.show();
        QMdiSubWindow* a = addArrangedChild(area, QStringLiteral("あ"));
        QMdiSubWindow* b = addArrangedChild(area, QStringLiteral("い"));
        ASSERT_TRUE(SetMdiTabs(area, true));
        ArrangeMdiWindows(area, kind);
        EXPECT_FALSE(MdiTabsOn(area));
        if (kind == MdiArrangeKind::Cascade) {
            EXPECT_NE(a->pos(), b->pos());
            continue;
        }
        const auto rects = MdiStripRects(area.viewport()->size(), 2, kind == MdiArrangeKind::Stacked);
        const bool inOrder = a->geometry() == rects[0] && b->geometry() == rects[1];
        const bool swapped = a->geometry() == rects[1] && b->geometry() == rects[0];
        EXPECT_TRUE(inOrder || swapped);
    }
}

TEST(MdiArrangement, MinimisedWindowsLineUpAlongTheBottom)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    QMdiSubWindow* open = addArrangedChild(area, QStringLiteral("あ"));
    QMdiSubWindow* first = addArrangedChild(area, QStringLiteral("い"));
    QMdiSubWindow* second = addArrangedChild(area, QStringLiteral("う"));
    first->showMinimized();
    second->showMinimized();
    open->move(50, 60);
    ArrangeMdiWindows(area, MdiArrangeKind::Icons);
    const int bottom = area.viewport()->height();
    EXPECT_EQ(first->geometry().bottom() + 1, bottom);
    EXPECT_EQ(second->geometry().bottom() + 1, bottom);
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(second->x(), first->width());
    EXPECT_EQ(open->pos(), QPoint(50, 60));
}

// A copy as the channel sees it: answers the window query with its window
// and records the move requests; a silent one takes the connection and never
// answers, like a stopped copy.
class FakeCopy {
public:
    FakeCopy(uint32_t handle, QRect normal, bool answers) : m_answers(answers)
    {
        m_info.title = QStringLiteral("b.otf - Kivrel");
        m_info.normal = normal;
        QLocalServer::removeServer(CRunningCopyRecord::SocketPath(handle));
        m_server.listen(CRunningCopyRecord::SocketPath(handle));
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Read(socket); });
        });
    }
    bool listening() const { return m_server.isListening(); }
    std::vector<QRect> moves;
    int queries = 0;

private:
    void Read(QLocalSocket* socket)
    {
        while (socket->bytesAvailable() >= CopyMessage::kSize) {
            const auto message = CopyMessage::Decode(socket->read(CopyMessage::kSize));
            if (!message)
                return;
            if (message->message == COPYMSG_WINDOW_QUERY) {
                ++queries;
                if (m_answers)
                    socket->write(m_info.Encode());
            } else if (message->message == COPYMSG_MOVE_WINDOW) {
                moves.push_back(MoveWindowRect(*message));
            }
        }
    }

    QLocalServer m_server;
    CopyWindowInfo m_info;
    bool m_answers;
};

TEST(InstanceArranger, AnsweringCopiesAreMovedAndASilentOneIsLeftAfterTheDeadline)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget self;
    self.setWindowTitle(QStringLiteral("a.otf - Kivrel"));
    self.setGeometry(work.left() + 10, work.top() + 10, 300, 200);
    self.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&self));

    constexpr uint32_t selfHandle = 999999981u, right = 999999982u, stopped = 999999983u;
    FakeCopy answering(right, QRect(work.right() - 300, work.top(), 300, 200), true);
    FakeCopy silent(stopped, QRect(work.left(), work.top(), 300, 200), false);
    ASSERT_TRUE(answering.listening() && silent.listening());

    QElapsedTimer timer;
    timer.start();
    CInstanceArranger::Arrange(ArrangeKind::SideBySide, self, selfHandle, {right, stopped, 999999984u}, 400);
    EXPECT_LT(timer.elapsed(), 3000);
    QTRY_COMPARE(answering.moves.size(), size_t(1));
    const int half = work.width() / 2;
    EXPECT_EQ(answering.moves[0], QRect(work.left() + half, work.top(), half, work.height()));
    EXPECT_EQ(self.frameGeometry(), QRect(work.left(), work.top(), half, work.height()));
    QTRY_COMPARE(silent.queries, 1);
    // A move sent now arrives, and it is the first: the arrangement sent none
    // to the copy that did not answer.
    const QRect control(1, 2, 30, 40);
    ASSERT_TRUE(CCopyChannel::Send(stopped, *MoveWindowMessage(control)));
    QTRY_VERIFY(!silent.moves.empty());
    EXPECT_EQ(silent.moves, std::vector<QRect>{control});
}

TEST(InstanceArranger, DescribesAMaximisedWindowByItsNormalRectangle)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("葛 - Kivrel"));
    window.setGeometry(40, 50, 320, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect normalFrame = window.frameGeometry();
    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
    const CopyWindowInfo info = CInstanceArranger::DescribeWindow(window);
    EXPECT_TRUE(info.maximised);
    EXPECT_EQ(info.title, window.windowTitle());
    EXPECT_EQ(info.normal, normalFrame);
    // A move request restores it first.
    CInstanceArranger::MoveWindow(window, QRect(5, 6, 200, 100));
    QTRY_VERIFY(!window.isMaximized());
    EXPECT_EQ(window.frameGeometry(), QRect(5, 6, 200, 100));
}

} // namespace
