// The idle round that brings the bars' buttons up to date runs after what
// may change a command's state, with no clock behind it: input, a document
// marked changed, another child frame made active, a window shown or closed
// (and so activated or left), a private message, a long job's pump (once
// more after the job has ended), another program copying. A round never
// causes the next one, also when the clipboard's owner takes it again each
// time the round reads it.

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"

#include "common/FrameworkTestSupport.h"
#include "common/RetakingClipboardOwner.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(IdleRound, RunsAfterWhatMayChangeACommandsState)
{
    FrameworkFixture fixture;
    fixture.mainFrame().show();
    CDocument* first = fixture.docTemplate().OpenDocumentFile(QString());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(fixture.docTemplate().OpenDocumentFile(QString()), nullptr);
    ASSERT_EQ(fixture.childFrameCount(), 2);
    // A window that opens beside the main one without taking the focus, as
    // the character table does.
    QWidget other;
    other.setAttribute(Qt::WA_ShowWithoutActivating);
    const struct {
        const char* what;
        std::function<void()> act;
    } changes[] = {
        {"a document marked changed", [&] { first->SetModifiedFlag(); }},
        {"the change saved", [&] { first->SetModifiedFlag(false); }},
        {"another child frame made active", [&] { fixture.mainFrame().mdiArea()->activatePreviousSubWindow(); }},
        {"a window shown", [&] { other.show(); }},
        {"that window closed", [&] { other.close(); }},
        {"a private message", [&] { PostKvMessage(&fixture.mainFrame(), WM_USER + 101); }},
        {"a long job's last pump", [] { PumpPendingMessages(); }},
        {"another program copying text", [] { QGuiApplication::clipboard()->setText(QStringLiteral("A")); }},
        {"and then an image", [] {
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::black);
             QGuiApplication::clipboard()->setImage(image);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // The round the step before asked for has run.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        change.act();
        fixture.app().idleCalls = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.app().idleCalls > 0; }, 2000));
    }
}

// Whatever input changes (a selection dragged, a zoom turned with the wheel,
// the focus moved to another of the program's windows), it asks for a round:
// no owner of those states has to.
TEST(IdleRound, RunsAfterInput)
{
    FrameworkFixture fixture;
    CMDIFrameWnd& main = fixture.mainFrame();
    main.show();
    QWidget other;
    other.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const QPoint inside(20, 20);
    const struct {
        const char* what;
        std::function<void()> act;
    } inputs[] = {
        {"a key pressed", [&] { QTest::keyPress(&main, Qt::Key_A); }},
        {"a key released", [&] { QTest::keyRelease(&main, Qt::Key_A); }},
        {"a button pressed", [&] { QTest::mousePress(&main, Qt::LeftButton, {}, inside); }},
        {"the button released", [&] { QTest::mouseRelease(&main, Qt::LeftButton, {}, inside); }},
        {"the wheel turned", [&] {
             QWheelEvent wheel(inside, main.mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::ControlModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&main, &wheel);
         }},
        {"another window of the program activated", [&] { other.activateWindow(); }},
        {"the main window activated again", [&] { main.activateWindow(); }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        fixture.app().idleCalls = 0;
        input.act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.app().idleCalls > 0; }, 2000));
    }
}

// A bar button whose new state, as a side effect, asks for the state to be
// updated again gets one round, not one after another.
TEST(IdleRound, WhatARoundAsksForIsNoNewRound)
{
    FrameworkFixture fixture;
    CMDIFrameWnd& main = fixture.mainFrame();
    auto* bar = new QToolBar(&main);
    main.addToolBar(bar);
    main.show();
    QAction* button = main.AddCommand(bar, kNobody, QStringLiteral("nobody"));
    QObject::connect(button, &QAction::changed, [] { RequestCommandStateUpdate(); });
    QCoreApplication::processEvents();
    button->setEnabled(true);
    fixture.app().idleCalls = 0;
    RequestCommandStateUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.app().idleCalls > 0; }, 2000));
    EXPECT_FALSE(button->isEnabled()) << "nobody handles the command";
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(fixture.app().idleCalls, 1);
}

// Other programs copying the same kind one after another, each after the
// program's round for the copy before: every copy gets a round of its own,
// however many of its kind came before.
TEST(IdleRound, EveryCopyOfOtherProgramsGetsARound)
{
    FrameworkFixture fixture;
    fixture.mainFrame().show();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        fixture.app().idleCalls = 0;
        QGuiApplication::clipboard()->setText(QString::number(i));
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.app().idleCalls > 0; }, 2000));
    }
}

// An owner that takes the clipboard back each time it is read, with the
// same types each time or others: over a stretch of time the rounds that
// read it (as Paste's rule does) come at the clipboard's pace, a few a
// second, never one after another; its first offer gets a round at once.
TEST(IdleRound, AClipboardOwnerThatTakesItBackAfterEachReadCostsAFewRoundsASecond)
{
    FrameworkFixture fixture;
    fixture.mainFrame().show();
    QObject reader;
    UpdateInCommandStateRounds(reader, [] {
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
            data->formats();
    });
    const struct {
        const char* owner;
        std::vector<QStringList> typeLists;
    } owners[] = {
        {"the same types each time", {{QStringLiteral("text/plain")}}},
        {"other types each time", {{QStringLiteral("text/plain")}, {QStringLiteral("text/html")}, {}}},
    };
    for (const auto& o : owners) {
        SCOPED_TRACE(o.owner);
        RetakingClipboardOwner owner(o.typeLists, QByteArray("A"), 100000);
        QElapsedTimer stretch;
        stretch.start();
        fixture.app().idleCalls = 0;
        owner.Offer();
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.app().idleCalls > 0; }, 2000)) << "the offer's round";
        // The stretch ends early only when the owner was read as often as it
        // takes the clipboard back.
        (void)QTest::qWaitFor([&] { return !owner.HasTimesLeft(); }, 2000);
        const double seconds = double(stretch.elapsed()) / 1000.0;
        EXPECT_GE(owner.TimesTakenBack(), 1);
        EXPECT_LE(fixture.app().idleCalls, int(seconds * 1000 / CWinApp::kClipboardRoundIntervalMs) + 2)
            << "rounds in " << seconds << " s";
    }
}

} // namespace
