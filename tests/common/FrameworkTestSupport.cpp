/*
 * Builds the application, main frame and template, then tears them down so that every deferred
 * deletion runs before the fixture is gone.
 */
#include "common/FrameworkTestSupport.h"

#include <QCoreApplication>
#include <QMdiArea>

QStringList& RoutingLog()
{
    static QStringList log;
    return log;
}

FrameworkFixture::FrameworkFixture() : m_app(std::make_unique<LoggingApp>())
{
    RoutingLog().clear();
    m_app->SetMainWnd(std::make_unique<LoggingMainFrame>());
    auto docTemplate = CDocTemplate::Make<LoggingDocument, LoggingChildFrame, LoggingView>(9001);
    // Taken before the move below empties docTemplate; the application then holds the template.
    m_template = docTemplate.get();
    m_app->AddDocTemplate(std::move(docTemplate));
}

FrameworkFixture::~FrameworkFixture()
{
    m_app->CloseAllDocuments(true);
    // Without a running event loop, objects queued by deleteLater would linger until sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int FrameworkFixture::childFrameCount() const
{
    return static_cast<int>(m_app->GetMainWnd()->mdiArea()->subWindowList().size());
}
