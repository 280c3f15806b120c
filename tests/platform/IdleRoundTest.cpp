// The idle round that brings the bars' buttons up to date runs after what
// may change a command's state, with no clock behind it: a document marked
// changed, another child frame made active, a window shown or closed (and
// so activated or left), a private message, a long job's pump (once more
// after the job has ended).

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessagePump.h"
#include "platform/Messages.h"

#include "common/FrameworkTestSupport.h"

#include <QMdiArea>
#include <QTest>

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

} // namespace
