#pragma once
// The real application with a font configuration of the test's own, for
// tests that open fonts as the user does.

#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include "common/RecordingShell.h"
#include "common/TestSupport.h"
#include "sysfonts/FontFolders.h"

#include <QCoreApplication>

class OpenDocumentTest : public FontFoldersTest {
protected:
    void SetUp() override
    {
        MessageRecorder::instance().clear();
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        m_app = std::make_unique<CMyApp>();
        m_shell = std::make_unique<RecordingShell>(*m_app);
        InstallDocumentShell(m_shell.get());
        m_app->AddDocTemplates();
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
    }
    void TearDown() override
    {
        m_app->CloseAllDocuments(true);
        m_app->ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallDocumentShell(nullptr);
        m_shell.reset();
        m_app.reset();
        AppFolders::setProgramFolderOverride(QString());
    }
    CKivrelDoc* open(const QString& path)
    {
        auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(path));
        QCoreApplication::sendPostedEvents();
        return doc;
    }

    std::unique_ptr<CMyApp> m_app;
    std::unique_ptr<RecordingShell> m_shell;
    QTemporaryDir m_dir;
};

