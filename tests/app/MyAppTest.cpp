// The application object: one font per process, a file already open here or
// in another copy is brought forward instead of opened again, the recent-file
// filter, another copy's request to come to the front, and the start-up log.

#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "platform/AppLog.h"
#include "platform/DocTemplate.h"
#include "platform/Document.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Each test runs against a real application object with a main window and a copy of an installed
// font in a temporary folder. SetUp brings the parts up step by step and publishes this process's
// id, so a lookup of an open path can be compared with that id. The tests then act through m_app
// and read back its members, the window state or the log file. TearDown closes the documents while
// the application still exists and destroys it last.
class Application : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_app = std::make_unique<CMyApp>();
        m_app->AddDocTemplates();
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        // A failed assertion from here on skips the test body but not TearDown, which can rely on
        // m_app because it is already set.
        ASSERT_TRUE(m_app->m_record.Create());
        m_app->PublishMainWindow(static_cast<uint32_t>(QCoreApplication::applicationPid()));
        m_font = m_dir.filePath(QStringLiteral("Font.otf"));
        // QFile::copy fails when the source is missing, so a machine without this font stops here
        // and not inside a test.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), m_font));
    }
    void TearDown() override
    {
        m_app->CloseAllDocuments(true);
        m_app->ExitInstance();
        // No event loop runs at this point, so objects queued with deleteLater are deleted by hand
        // while m_app still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
    }
    CMainFrame& frame() { return *m_app->GetMainFrame(); }

    std::unique_ptr<CMyApp> m_app;
    QTemporaryDir m_dir;
    QString m_font;
};

TEST_F(Application, HasTheThreeTemplatesInOrder)
{
    const auto& templates = m_app->GetDocTemplates();
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0]->GetResourceId(), 129u);
    EXPECT_EQ(templates[1]->GetResourceId(), 131u);
    EXPECT_EQ(templates[2]->GetResourceId(), 238u);
    EXPECT_EQ(m_app->m_pFontTemplate, templates[0].get());
    EXPECT_EQ(m_app->m_pEmbeddedBitmapTemplate, templates[2].get());
    QString extension;
    ASSERT_TRUE(templates[0]->GetDocString(extension, CDocTemplate::filterExt));
    EXPECT_EQ(extension, QStringLiteral(".otf"));
}

TEST_F(Application, OpeningPublishesThePathAndOpeningItAgainBringsThisCopyForward)
{
    CDocument* document = m_app->OpenDocumentFile(m_font);
    recorder().clear(); // whatever the font document has to say about the file
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(m_app->FindInstanceByOpenFile(m_font), static_cast<uint32_t>(QCoreApplication::applicationPid()));

    frame().showMinimized();
    ASSERT_TRUE(frame().isMinimized());
    // The "./" makes the string differ from m_font although both name the same file, so a plain
    // text comparison would miss the match. Null means no second document was made, and the count
    // below confirms it.
    EXPECT_EQ(m_app->OpenDocumentFile(m_dir.filePath(QStringLiteral("./Font.otf"))), nullptr);
    EXPECT_FALSE(frame().isMinimized());
    EXPECT_EQ(m_app->m_pFontTemplate->GetDocuments().size(), 1);

    document->OnCloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_app->FindInstanceByOpenFile(m_font), 0u) << "the path goes with the document";
}

TEST_F(Application, AnotherCopysRequestBringsTheMainWindowForward)
{
    ASSERT_TRUE(m_app->m_channel.Listen());
    frame().showMinimized();
    ASSERT_TRUE(frame().isMinimized());
    // The process sends to its own id and so plays both copies; the channel has to be listening
    // before this.
    ASSERT_TRUE(CCopyChannel::Send(static_cast<uint32_t>(QCoreApplication::applicationPid()), {COPYMSG_BRING_TO_FRONT, 0, 0}));
    QDeadlineTimer deadline(60000);
    // The request arrives through the event loop, so events are pumped until the window is
    // restored. The 60 seconds only bound a failing run.
    while (frame().isMinimized() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(frame().isMinimized());
}

TEST_F(Application, ImagesStayOutOfTheRecentFileList)
{
    m_app->AddToRecentFileList(QStringLiteral("/a/scan.PNG"));
    m_app->AddToRecentFileList(QStringLiteral("/a/b.otf"));
    m_app->AddToRecentFileList(QStringLiteral("/a/photo.jpe"));
    for (int i = 0; i < 7; ++i)
        m_app->AddToRecentFileList(QStringLiteral("/a/f%1.otf").arg(i));
    // The two image names were skipped whatever their case. The list holds six, so after f6 it
    // reads f6 f5 f4 f3 f2 f1, with b and f0 pushed out. Adding f3 again moves it to the front
    // without a second entry.
    m_app->AddToRecentFileList(QStringLiteral("/a/f3.otf"));
    const QStringList expected = {QStringLiteral("/a/f3.otf"), QStringLiteral("/a/f6.otf"), QStringLiteral("/a/f5.otf"),
                                  QStringLiteral("/a/f4.otf"), QStringLiteral("/a/f2.otf"), QStringLiteral("/a/f1.otf")};
    EXPECT_EQ(m_app->GetRecentFileList(), expected);
}

TEST_F(Application, TheStartUpLogReceivesWhatTheProgramLogs)
{
    m_app->m_bLog = true;
    m_app->OpenLogFile();
    ASSERT_TRUE(m_app->m_bLog);
    EXPECT_TRUE(AppLogIsOn());
    AppLogFormat("glyph %d\n", 42);
    // Closes the log before it is read back. TearDown calls ExitInstance again, so it has to bear
    // a second call.
    m_app->ExitInstance();
    EXPECT_FALSE(AppLogIsOn()) << "the log closes with the application";

    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QStringList logs = documents.entryList({QStringLiteral("*ログファイル*.txt")}, QDir::Files);
    // Exactly one log may match, which is why the test deletes its own at the end.
    ASSERT_EQ(logs.size(), 1);
    QFile log(documents.filePath(logs.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("年")) << "the date heads the log";
    EXPECT_EQ(lines[1], "glyph 42");
    QFile::remove(log.fileName());
}

} // namespace
