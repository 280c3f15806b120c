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

TEST(IdleRound, AClipboardOwnerThatTakesItBackAfterEachReadCostsAFewRounds)
{
    FrameworkFixture fixture;
    fixture.mainFrame().show();
    QApplication::setActiveWindow(&fixture.mainFrame());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    RetakingClipboardOwner owner(QStringLiteral("text/plain"), QStringLiteral("A"));
    // Each pass runs what the pass before queued: a round, or the owner
    // taking the clipboard again; a loop between them would use up every
    // time the owner has.
    auto runQueued = [&] {
        for (int pass = 0; pass < 200 && owner.HasTimesLeft(); ++pass)
            QCoreApplication::processEvents();
    };
    fixture.app().idleCalls = 0;
    owner.Offer();
    runQueued();
    EXPECT_GE(fixture.app().idleCalls, 1) << "the owner's first offer is a change";
    EXPECT_LE(fixture.app().idleCalls, 3);
    EXPECT_LE(owner.TimesTakenBack(), 3);

    // Input brings a round, which reads the clipboard; the owner taking it
    // back after that costs at most one more.
    const int takenBefore = owner.TimesTakenBack();
    fixture.app().idleCalls = 0;
    QTest::keyClick(&fixture.mainFrame(), Qt::Key_A);
    runQueued();
    EXPECT_GE(fixture.app().idleCalls, 1);
    EXPECT_LE(fixture.app().idleCalls, 3);
    EXPECT_LE(owner.TimesTakenBack() - takenBefore, 3);
}

} // namespace
