// What the program shows and keeps follows what the user did with the font:
// gaiji mode ends with the gaiji font, the main window's title follows the
// path and the unsaved changes, a font that cannot be saved does not lose its
// changes without asking, the window keeps its size through opens and saves,
// the status bar comes back after a save, the character table's state is
// remembered at close, and a font named on the command line that cannot be
// opened is reported.

#include "app/KvCommandLineInfo.h"
#include "app/MeterStatusBar.h"
#include "app/WindowPlacement.h"
#include "platform/CommandIds.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "sheets/NewFontSheet.h"
#include "sheets/SetCharInfoSheet.h"

#include "common/MainWindowFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

constexpr unsigned kCharInfoCommand = 32820;
constexpr unsigned kShowCharTableCommand = 32814;
constexpr unsigned kSelectAllCommand = 57642;
constexpr unsigned kDeleteCommand = 32815;

class DocumentFollowsUser : public MainWindowTest {
protected:
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install(nullptr);
        ModalRunner<CNewFontSheet>::Install(nullptr);
        ModalRunner<CSetCharInfoSheet>::Install(nullptr);
        MainWindowTest::TearDown();
    }
    CKivrelDoc* fontDocument()
    {
        const QList<CDocument*> documents = m_app->m_pFontTemplate->GetDocuments();
        return documents.isEmpty() ? nullptr : qobject_cast<CKivrelDoc*>(documents.front());
    }
    // File > Close, as the user chooses it.
    void closeFont()
    {
        main().RunCommand(ID_FILE_CLOSE);
        settle();
    }
    // The answer the file dialog of Save or Save As gives.
    void answerSaveWith(const QString& path)
    {
        ModalRunner<CFilePrompt>::Install([path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return IDOK;
        });
    }
    // An edit of the shown glyph: Edit > Select All, then Delete.
    void editShownGlyph()
    {
        main().RunCommand(kSelectAllCommand);
        main().RunCommand(kDeleteCommand);
        settle();
    }
    bool commandEnabled(unsigned id)
    {
        main().OnIdleUpdateCmdUI();
        const QList<QAction*> actions = main().ActionsFor(id);
        EXPECT_FALSE(actions.isEmpty()) << id;
        return std::all_of(actions.begin(), actions.end(), [](QAction* action) { return action->isEnabled(); });
    }
};

TEST_F(DocumentFollowsUser, GaijiModeEndsWithTheGaijiFont)
{
    ASSERT_NE(open(FixturePath("gaiji.kvl")), nullptr);
    ASSERT_TRUE(state().bGaijiMode);
    EXPECT_FALSE(commandEnabled(kCharInfoCommand));
    int sheets = 0;
    ModalRunner<CSetCharInfoSheet>::Install([&sheets](CSetCharInfoSheet&) {
        ++sheets;
        return int(QDialog::Rejected);
    });
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_H, Qt::ControlModifier);
    settle();
    EXPECT_EQ(sheets, 0) << "Ctrl+H opens nothing for a gaiji font";
    closeFont();
    EXPECT_FALSE(state().bGaijiMode);
    EXPECT_TRUE(state().gaijiFileName.isEmpty());

    // The next font in the same window opens as an ordinary font.
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    EXPECT_TRUE(NothingShown());
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(state().bGaijiMode);
    EXPECT_TRUE(commandEnabled(kCharInfoCommand));
}

TEST_F(DocumentFollowsUser, AFailedGaijiOpenLeavesNoGaijiMode)
{
    const QString broken = file(QStringLiteral("broken.kvl"));
    EXPECT_EQ(m_app->OpenDocumentFile(broken), nullptr);
    settle();
    recorder().clear();
    EXPECT_FALSE(state().bGaijiMode);
    EXPECT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    EXPECT_TRUE(NothingShown());
}

TEST_F(DocumentFollowsUser, TheTitleFollowsThePathAndTheUnsavedChanges)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    const QString name = main().windowTitle().section(QStringLiteral(" ["), 0, 0);
    EXPECT_EQ(main().windowTitle(), name + QStringLiteral(" [") + doc->GetPathName() + QStringLiteral("] - Kivrel"));

    editShownGlyph();
    ASSERT_TRUE(doc->IsModified());
    EXPECT_EQ(main().windowTitle(), QStringLiteral("*") + name + QStringLiteral(" [") + doc->GetPathName() + QStringLiteral("] - Kivrel"));

    const QString copy = m_dir.filePath(QStringLiteral("Copy.otf"));
    answerSaveWith(copy);
    main().RunCommand(ID_FILE_SAVE_AS);
    settle();
    EXPECT_TRUE(NothingShown());
    ASSERT_EQ(doc->GetPathName(), copy);
    EXPECT_EQ(main().windowTitle(), name + QStringLiteral(" [") + copy + QStringLiteral("] - Kivrel"));
}

TEST_F(DocumentFollowsUser, ANewFontsFirstSavePutsItsPathInTheTitle)
{
    ModalRunner<CNewFontSheet>::Install([](CNewFontSheet& wizard) {
        wizard.m_values.fullNameJapanese = QStringLiteral("試験明朝");
        return ID_WIZFINISH;
    });
    main().RunCommand(ID_FILE_NEW);
    settle();
    CKivrelDoc* doc = fontDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("試験明朝 - Kivrel"));
    // The template's glyphs are empty: the first drawing marks the font modified.
    doc->SetModifiedFlag(true);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("*試験明朝 - Kivrel"));

    const QString saved = m_dir.filePath(QStringLiteral("New.otf"));
    answerSaveWith(saved);
    main().RunCommand(ID_FILE_SAVE);
    settle();
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(main().windowTitle(), QStringLiteral("試験明朝 [") + saved + QStringLiteral("] - Kivrel"));
}

class ReadOnlyFace : public DocumentFollowsUser {
protected:
    // The collection's first face, chosen in the face dialog.
    CKivrelDoc* openFace()
    {
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("fontList"));
            ASSERT_NE(list, nullptr);
            emit list->itemDoubleClicked(list->item(0));
        });
        CKivrelDoc* doc = open(FixturePath("collection.ttc"));
        EXPECT_TRUE(doc && !doc->m_bEditable);
        return doc;
    }
};

TEST_F(ReadOnlyFace, ItsChangesGoOnlyWhenTheUserAgrees)
{
    CKivrelDoc* doc = openFace();
    ASSERT_NE(doc, nullptr);
    editShownGlyph();
    ASSERT_TRUE(doc->IsModified());

    recorder().scriptAnswers({IDNO});
    closeFont();
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.startsWith(LoadKvString(61281))) << recorder().last().text.toStdString();
    EXPECT_EQ(fontDocument(), doc) << "the font stays open with its changes";
    EXPECT_TRUE(doc->IsModified());

    recorder().clear();
    recorder().scriptAnswers({IDYES});
    closeFont();
    EXPECT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(fontDocument(), nullptr);
}

TEST_F(ReadOnlyFace, AnUnchangedFaceClosesWithoutAQuestion)
{
    ASSERT_NE(openFace(), nullptr);
    closeFont();
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(fontDocument(), nullptr);
}

TEST_F(DocumentFollowsUser, TheMainWindowKeepsItsWidthThroughOpensAndSaves)
{
    main().resize(1024, 700);
    settle();
    const QSize size = main().size();
    for (int round = 0; round < 3; ++round) {
        CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
        ASSERT_NE(doc, nullptr);
        editShownGlyph();
        main().RunCommand(ID_FILE_SAVE);
        settle();
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(main().size(), size) << "round " << round;
        closeFont();
    }
    EXPECT_TRUE(NothingShown());
    const WindowPlacement placement = CaptureWindowPlacement(main());
    EXPECT_EQ(placement.right - placement.left, size.width());
}

TEST_F(DocumentFollowsUser, TheStatusBarComesBackAfterASave)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    editShownGlyph();
    main().RunCommand(ID_FILE_SAVE);
    settle();
    ASSERT_FALSE(doc->IsModified());
    CMeterStatusBar* bar = main().statusBar();
    EXPECT_FALSE(bar->progressShown());
    EXPECT_EQ(bar->paneText(0), QString());
    EXPECT_TRUE(bar->pane(1)->isVisible());
}

TEST_F(DocumentFollowsUser, TheCharacterTableIsRememberedAtCloseAsItIsReadAtOpen)
{
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("CharTableWndOpen"), 0);
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    main().RunCommand(kShowCharTableCommand);
    settle();
    ASSERT_TRUE(state().pCharTableWnd);
    closeFont();
    uint32_t remembered = 0;
    ASSERT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("CharTableWndOpen"), remembered));
    EXPECT_EQ(remembered, 1u);

    // The next font opens with the table; closed before the font, it is remembered closed.
    ASSERT_NE(open(FixturePath("aj1-small.otf")), nullptr);
    settle();
    ASSERT_TRUE(state().pCharTableWnd);
    state().pCharTableWnd->close();
    settle();
    closeFont();
    ASSERT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("CharTableWndOpen"), remembered));
    EXPECT_EQ(remembered, 0u);
}

TEST_F(DocumentFollowsUser, AFontOnTheCommandLineThatCannotBeOpenedIsReported)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.otf"));
    const QString empty = m_dir.filePath(QStringLiteral("empty.otf"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString loop = m_dir.filePath(QStringLiteral("loop.otf"));
    ASSERT_TRUE(QFile::link(loop, loop));
    // The open error names the file and says why: not found, or a link that
    // leads back to itself; an empty file is refused by the reader as it is
    // from the open dialog.
    const QString notFound = LoadKvString(61220);
    const struct {
        const char* name;
        QString argument;
        QString cause;
    } cases[] = {
        {"missing file", missing, notFound},
        {"empty argument", QString(), notFound},
        {"symbolic link loop", loop, QStringLiteral("シンボリック リンクが循環しているか、たどるリンクが多すぎる")},
        {"empty file", empty, QString()},
    };
    for (const auto& c : cases) {
        recorder().clear();
        CKvCommandLineInfo info;
        info.ParseArguments({QStringLiteral("kivrel"), c.argument});
        EXPECT_FALSE(m_app->ProcessCommandLine(info)) << c.name;
        settle();
        ASSERT_EQ(recorder().messages().size(), 1u) << c.name;
        if (!c.cause.isEmpty()) {
            EXPECT_EQ(recorder().last().stringId, 61216u) << c.name;
            EXPECT_TRUE(recorder().last().text.endsWith(c.cause)) << c.name << ": " << recorder().last().text.toStdString();
        }
        EXPECT_EQ(fontDocument(), nullptr) << c.name;
    }
}

} // namespace
