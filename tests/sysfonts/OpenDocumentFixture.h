#pragma once
// The real application with a font configuration of the test's own, for
// tests that open fonts as the user does.

#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"

#include "common/MenuBarItem.h"
#include "common/RecordingShell.h"
#include "common/TestSupport.h"
#include "sheets/ModalDriver.h"
#include "sysfonts/FontFolders.h"

#include <QApplication>
#include <QCoreApplication>

#include <functional>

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
    // Chooses the main window's menu item; false when it is missing or disabled.
    bool chooseMenuItem(const QStringList& titles)
    {
        QAction* item = FindMenuBarItem(*m_app->GetMainFrame()->menuBar(), titles);
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        QCoreApplication::sendPostedEvents();
        return true;
    }
    // Runs `look` on the next modal dialog to come up over what is up now,
    // which must be of that class, from the loop that runs it; then cancels
    // that dialog (unless `look` closed it).
    template <class Dialog>
    void WhenUp(std::function<void(Dialog&)> look)
    {
        WhenModal(
            [look](QWidget* modal) {
                auto* dialog = qobject_cast<Dialog*>(modal);
                ASSERT_NE(dialog, nullptr) << "another dialog came up: " << modal->metaObject()->className();
                look(*dialog);
                if (dialog->isVisible())
                    dialog->reject();
            },
            QApplication::activeModalWidget());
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

