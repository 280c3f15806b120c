// What the font document learns from the installed fonts and the gaiji links
// when it opens a file, in the real framework.

#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/GaijiLinks.h"

#include "common/RecordingShell.h"
#include "common/TestSupport.h"
#include "sysfonts/FontFolders.h"

#include <QCoreApplication>

namespace {

class DocumentLinks : public FontFoldersTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false}});
    }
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

TEST_F(DocumentLinks, AnInstalledFileIsMarkedInstalled)
{
    CKivrelDoc* doc = open(inSystem("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_bInstalledFont);
    EXPECT_EQ(doc->m_Names.installedFaceName, QStringLiteral("KivrelTestAJ1Small"));
    EXPECT_FALSE(m_shell->state.bGaijiMode);
}

TEST_F(DocumentLinks, ALinkedGaijiFileOpensInGaijiModeWithItsFace)
{
    // Any extension: the link, not the name, makes it a gaiji file.
    const QString gaiji = m_dir.filePath(QStringLiteral("linked.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), gaiji));
    QFile::setPermissions(gaiji, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(ApplyGaijiLinks({{QStringLiteral("キブレル試験小"), gaiji}}));
    CKivrelDoc* doc = open(gaiji);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(m_shell->state.bGaijiMode);
    EXPECT_EQ(m_shell->state.gaijiFaceName, QStringLiteral("キブレル試験小"));
    EXPECT_FALSE(doc->m_bInstalledFont);
    ApplyGaijiLinks({{QStringLiteral("キブレル試験小"), QString()}});
}

} // namespace
