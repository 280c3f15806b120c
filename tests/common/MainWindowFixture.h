#pragma once
// The whole program's main window, offscreen, with the application's
// templates (font, bitmap, embedded bitmap) and a shell that records what
// would start processes.

#include "app/BitmapFramePlacement.h"
#include "app/ChildFrame.h"
#include "app/ChildFramePlacement.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/DocTemplate.h"

#include "common/MenuBarItem.h"
#include "common/RecordingShell.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

class MainWindowTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        SharedChildFramePlacement() = {};
        SharedBitmapFramePlacement() = {};
        m_app = std::make_unique<CMyApp>();
        m_shell = std::make_unique<RecordingShell>(*m_app);
        InstallDocumentShell(m_shell.get());
        m_app->AddDocTemplates();
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        main().resize(1000, 760);
        main().show();
    }
    void TearDown() override
    {
        state() = {};
        m_app->CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallDocumentShell(nullptr);
        m_shell.reset();
        m_app.reset();
        SharedChildFramePlacement() = {};
        SharedBitmapFramePlacement() = {};
        AppFolders::setProgramFolderOverride(QString());
    }

    CMainFrame& main() { return *m_app->GetMainFrame(); }
    MainFrameState& state() { return m_shell->state; }
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A copy of the fixture font, opened through the application.
    CKivrelDoc* open(const QString& fixture)
    {
        const QString path = m_dir.filePath(QFileInfo(fixture).fileName());
        QFile::remove(path);
        if (!QFile::copy(fixture, path))
            return nullptr;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(path));
        settle();
        return doc;
    }
    // An empty file of that name in the test's folder.
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("x");
        return path;
    }
    // A copy, under that name, of a test image the fixture script drew: the
    // scanned kanji for PNG, a 1-bit BMP, a grey JPEG, or the named image.
    QString scanImage(const QString& name = QStringLiteral("scan.png"), QString source = QString())
    {
        if (source.isEmpty()) {
            const QString suffix = QFileInfo(name).suffix().toLower();
            source = suffix == QLatin1String("bmp")   ? QStringLiteral("bmp1.bmp")
                     : suffix == QLatin1String("png") ? QStringLiteral("scan.png")
                                                      : QStringLiteral("jpeg-gray.jpg");
        }
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        QFile::copy(QStringLiteral(KIVREL_FIXTURE_DIR "/../images/") + source, path);
        return path;
    }
    // The menu item under the titles of the main window's menu bar (which
    // shows the active window's menus), each menu opened as a user opens it
    // so that its items are enabled by their rules; the key shown after a
    // tab is no part of a title.
    QAction* menuBarItem(const QStringList& titles) { return FindMenuBarItem(*main().menuBar(), titles); }
    // A key pressed in the glyph view of the main window, made active first:
    // a dialog closed before leaves no window active, and a user clicks into
    // the view before typing.
    void pressOnView(int key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(&main());
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key(key), modifiers);
        settle();
    }
    // Chooses the menu item; false when it is missing or disabled.
    bool chooseMenuItem(const QStringList& titles)
    {
        QAction* item = menuBarItem(titles);
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        settle();
        return true;
    }
    CChildFrame* glyphFrame() { return dynamic_cast<CChildFrame*>(main().MDIGetActive()); }
    CKivrelView* view() { return glyphFrame() ? glyphFrame()->GetEditView() : nullptr; }
    // The documents of a template, by its position (0 font, 1 bitmap, 2 embedded bitmap).
    int documentCount(size_t templateIndex) { return int(m_app->GetDocTemplates()[templateIndex]->GetDocuments().size()); }

    std::unique_ptr<CMyApp> m_app;
    std::unique_ptr<RecordingShell> m_shell;
    QTemporaryDir m_dir;
};

// The main window with a copy of the small Japanese font open and its glyph
// window showing. A test that adds to SetUp returns when this part failed.
class SmallFontOnFrameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_doc = open(FixturePath(QString::fromLatin1(FontFixture())));
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(view(), nullptr);
    }

    // The test font opened, aj1-small unless a test needs another.
    virtual const char* FontFixture() const { return "aj1-small.otf"; }

    CKivrelDoc* m_doc = nullptr;
};
