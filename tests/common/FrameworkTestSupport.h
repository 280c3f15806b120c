#pragma once
// A small document/frame/view set whose targets write the commands they run
// into one log, and an application object to route them to.

#include "platform/DocTemplate.h"
#include "platform/Document.h"
#include "platform/MDIChildWnd.h"
#include "platform/MDIFrameWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QString>
#include <QCoreApplication>
#include <QStringList>

#include <initializer_list>
#include <memory>

// Which target ran which command, in order.
QStringList& RoutingLog();

template <class Base>
class LoggingTarget : public Base {
public:
    LoggingTarget(const QString& name, std::initializer_list<unsigned> commands)
    {
        for (unsigned id : commands)
            this->OnCommand(id, [name, id] { RoutingLog().append(QStringLiteral("%1:%2").arg(name).arg(id)); });
    }
};

// Routing ids: each is handled by the targets from one point of the route on.
enum RoutingId : unsigned {
    kAll = 40001,        // view, document, child frame, main frame, application
    kFromDocument,       // document, child frame, main frame, application
    kFromChildFrame,     // child frame, main frame, application
    kFromMainFrame,      // main frame, application
    kApplicationOnly,
    kNobody,
};

struct LoggingView : LoggingTarget<CView> {
    LoggingView() : LoggingTarget(QStringLiteral("view"), {kAll}) {}
};

// Stands for a document that saves: closing it modified asks first.
struct LoggingDocument : LoggingTarget<CDocument> {
    LoggingDocument() : LoggingTarget(QStringLiteral("document"), {kAll, kFromDocument}) {}
    bool HasWriter() const override { return true; }
};

struct LoggingChildFrame : LoggingTarget<CMDIChildWnd> {
    LoggingChildFrame() : LoggingTarget(QStringLiteral("child"), {kAll, kFromDocument, kFromChildFrame}) {}
};

struct LoggingMainFrame : LoggingTarget<CMDIFrameWnd> {
    LoggingMainFrame()
        : LoggingTarget(QStringLiteral("main"), {kAll, kFromDocument, kFromChildFrame, kFromMainFrame})
    {
    }
};

class LoggingApp : public LoggingTarget<CWinApp> {
public:
    LoggingApp()
        : LoggingTarget(QStringLiteral("app"), {kAll, kFromDocument, kFromChildFrame, kFromMainFrame, kApplicationOnly})
    {
    }
    bool OnIdle(long count) override
    {
        ++idleCalls;
        CWinApp::OnIdle(count);
        return count < 2;
    }
    int idleCalls = 0;
};

// An application with a logging main frame and one logging template, and
// helpers to open documents in it.
class FrameworkFixture {
public:
    FrameworkFixture();
    ~FrameworkFixture();

    LoggingApp& app() { return *m_app; }
    CMDIFrameWnd& mainFrame() { return *m_app->GetMainWnd(); }
    CDocTemplate& docTemplate() { return *m_template; }
    int childFrameCount() const;

private:
    std::unique_ptr<LoggingApp> m_app;
    CDocTemplate* m_template = nullptr;
};
