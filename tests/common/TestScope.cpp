#include "common/TestScope.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QObject>& Scope()
{
    static std::unique_ptr<QObject> scope;
    return scope;
}

} // namespace

QObject* RunningTestScope()
{
    if (!Scope())
        Scope() = std::make_unique<QObject>();
    return Scope().get();
}

void EndRunningTestScope()
{
    Scope().reset();
    // Qt queues a call with no context and no delay as an event to the
    // main thread's own object.
    QCoreApplication::removePostedEvents(QThread::currentThread(), QEvent::MetaCall);
}

::testing::TestEventListener* NewTestScopeEnder()
{
    class Ender : public ::testing::EmptyTestEventListener {
        void OnTestEnd(const ::testing::TestInfo&) override { EndRunningTestScope(); }
    };
    return new Ender;
}
