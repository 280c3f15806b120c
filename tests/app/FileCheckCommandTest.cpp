// The font-file check run as the user runs it: its command reaches the font
// document through the main frame, its progress window is shown over the
// frame while the menus and tool bars wait, and the window's cancel button
// stops the check through the main frame without a summary.

#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "exchange/FileCheckProgressDlg.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/DocumentShell.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr unsigned ID_FILE_CHECK = 32899;

// Runs the real application object with its main frame and one opened font, so the command takes
// the same way through the frame as a user's menu choice.
class FileCheckCommand : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        m_app = std::make_unique<CMyApp>();
        m_app->AddDocTemplates();
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        m_font = m_dir.filePath(QStringLiteral("Font.otf"));
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), m_font));
        // QFile::copy takes over the permissions of its source; a read-only fixture would
        // otherwise give a read-only font.
        QFile::setPermissions(m_font, QFile::ReadOwner | QFile::WriteOwner);
        m_doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(m_font));
        QCoreApplication::sendPostedEvents();
        ASSERT_NE(m_doc, nullptr);
        // Drops whatever the opening recorded, so the tests count the messages of the check alone.
        recorder().clear();
    }
    void TearDown() override
    {
        // The documents go while the application still exists, and deferred deletions are
        // delivered by hand before it is destroyed.
        m_app->CloseAllDocuments(true);
        m_app->ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        AppFolders::setProgramFolderOverride(QString());
    }
    CMainFrame& frame() { return *m_app->GetMainFrame(); }

    std::unique_ptr<CMyApp> m_app;
    QTemporaryDir m_dir;
    QString m_font;
    CKivrelDoc* m_doc = nullptr;
};

TEST_F(FileCheckCommand, CancelButtonStopsTheCheckThroughTheMainFrame)
{
    bool clicked = false;
    bool barsWaited = false;
    // The command returns when the check is over, so the click is queued beforehand and runs when
    // the check handles events. An ASSERT in here leaves just the lambda; clicked then stays false
    // and the test fails below.
    QTimer::singleShot(0, [&] {
        auto* dialog = frame().findChild<CValidateProgressDlg*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // Read while the check is running, since both conditions are undone by the time the
        // command returns.
        barsWaited = !frame().menuWidget()->isEnabled() && KvDocumentShell().state.bFileCheck;
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        clicked = true;
    });
    frame().RunCommand(ID_FILE_CHECK);

    EXPECT_TRUE(clicked);
    EXPECT_TRUE(barsWaited);
    EXPECT_TRUE(m_doc->m_bFileCheckCancel);
    // A cancelled check ends without the summary that the next test expects.
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(frame().findChild<CValidateProgressDlg*>(), nullptr);
    EXPECT_TRUE(frame().menuWidget()->isEnabled());
    EXPECT_FALSE(KvDocumentShell().state.bFileCheck);
}

TEST_F(FileCheckCommand, RunsToTheSummaryWithoutCancel)
{
    frame().RunCommand(ID_FILE_CHECK);
    ASSERT_EQ(recorder().messages().size(), 1u);
    // Just the start of the summary is compared, not the results that follow it.
    EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("終了しました。\n全文字における")));
}

} // namespace
