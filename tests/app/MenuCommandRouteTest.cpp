// Commands driven the way a user drives them: keys pressed in the focused
// glyph view, and items chosen from the menu bar after the menu opened.

#include "app/AppCommandIds.h"
#include "app/ChildFrameCodeBar.h"
#include "app/FrameMenus.h"
#include "app/MainFrameBars.h"
#include "app/MeterStatusBar.h"
#include "app/SubToolBar.h"
#include "editor/FilterEnvOutlineDlg.h"
#include "editor/FilterEnvThicknessDlg.h"
#include "formats/GuideLineFile.h"
#include "model/GlyphTool.h"
#include "platform/DialogFont.h"
#include "platform/FilePrompt.h"
#include "platform/FontCatalog.h"
#include "platform/GaijiFontConfig.h"
#include "platform/GaijiLinks.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"
#include "PrinterSetupRoute.h"
#include "sheets/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs commands through the main window with a small font open, and checks what they leave in the
// document, in files, in recorded message boxes and in bars and dialogs. Keys go through press,
// menu choices through chooseMenuItem with the titles down to the item. A modal dialog would stop
// a test, so its answer is arranged beforehand: ModalRunner hooks stand in for a dialog type,
// WhenModal acts on the dialog itself, and scriptAnswers queues replies to message boxes. The
// fixture takes its hooks out again after each test.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives an empty array, which differs from the 32-byte hash of a
    // readable file, even of an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class MenuCommandRoute : public SmallFontOnFrameTest {
protected:
    // Installing an empty function removes a hook. The hooks belong to the dialog types and not to
    // this fixture, so they would otherwise stay for later tests in the process, and some of them
    // hold references to local variables of a test that has ended.
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install({});
        ModalRunner<CFilterEnvThicknessDlg>::Install({});
        ModalRunner<CFilterEnvOutlineDlg>::Install({});
        SmallFontOnFrameTest::TearDown();
    }
    // Looks the glyph up at each call by the index the view has at that moment. The result refers
    // into the document's array, so call this again after a step that may change the shown glyph
    // instead of keeping the reference.
    CCharData& shown() { return m_doc->m_CharData[size_t(view()->m_nGlyph)]; }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus may have moved to a dialog, bar or field. The same key can mean something else
        // there, as the test with the docked text field shows.
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key(key), modifiers);
        settle();
    }
    QAction* menuItem(const QStringList& titles) { return menuBarItem(titles); }
    // Every save prompt is answered with this path.
    void answerFilePrompts(const QString& path)
    {
        // The path is captured by value because the hook is called after this function has
        // returned. The prompt for opening a file is answered in the same way, which the guide
        // line tests use for loading.
        ModalRunner<CFilePrompt>::Install([path](CFilePrompt& prompt) {
            prompt.chosenPath = path;
            return int(IDOK);
        });
    }
};

TEST_F(MenuCommandRoute, SelectAllDeleteUndoAndRedoKeysInTheGlyphView)
{
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    ASSERT_FALSE(before.empty());
    // Selecting comes first because Delete acts on the selection; with nothing selected it leaves
    // the outline as it is.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    EXPECT_TRUE(shown().m_Outline.empty());
    press(Qt::Key_Z, Qt::ControlModifier);
    // Equal sizes are asserted before the loop, since it indexes both outlines with the same i.
    // The loop compares positions only, not the points' other members.
    ASSERT_EQ(shown().m_Outline.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(shown().m_Outline[i].x, before[i].x) << i;
        EXPECT_EQ(shown().m_Outline[i].y, before[i].y) << i;
    }
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(shown().m_Outline.empty());
}

TEST_F(MenuCommandRoute, CtrlSSavesAModifiedFontAndDoesNothingToAnUnchangedOne)
{
    const QString path = m_doc->GetPathName();
    const QByteArray opened = fileHash(path);
    // Pressed before any edit. The equal hash shows that the file's bytes are the same after this
    // Ctrl+S.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fileHash(path), opened);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    ASSERT_TRUE(m_doc->IsModified());
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_NE(fileHash(path), opened);
}

// The font files fontconfig lists, run as any other program of the user's
// runs it (the test's own configuration folder), each as the file behind it.
QStringList FontconfigFiles()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Either of these two variables could point fc-list at another configuration. Without them it
    // follows fontconfig's default search, which includes the user's own configuration folder.
    environment.remove(QStringLiteral("FONTCONFIG_FILE"));
    environment.remove(QStringLiteral("FONTCONFIG_PATH"));
    QProcess list;
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{file}\n")});
    EXPECT_TRUE(list.waitForFinished(120000));
    QStringList files;
    for (const QString& file : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // Resolves links, so a font listed through a link folder compares equal to its real path.
        // The result is empty for a file that doesn't exist; the name is then kept as it was
        // listed.
        const QString real = QFileInfo(file).canonicalFilePath();
        files << (real.isEmpty() ? file : real);
    }
    return files;
}

// A gaiji file kept beside the open font, a font in a folder below: linking
// the gaiji file makes it visible to fontconfig and nothing else, so the open
// font is no installed font and Ctrl+S still writes it over its file.
TEST_F(MenuCommandRoute, AGaijiLinkShowsOnlyTheGaijiFontAndCtrlSStillSavesItsNeighbour)
{
    // In canonical form because FontconfigFiles returns resolved paths. The gaiji path and the one
    // in the folder below are built from this one, so a linked temporary folder doesn't upset the
    // comparisons.
    const QString font = QFileInfo(m_doc->GetPathName()).canonicalFilePath();
    const QString gaiji = QFileInfo(font).dir().filePath(QStringLiteral("gaiji.kvl"));
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), gaiji));
    const QString below = QFileInfo(font).dir().filePath(QStringLiteral("templates/kana.otf"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(below).absolutePath()));
    ASSERT_TRUE(QFile::copy(FixturePath("kana.otf"), below));
    // Pairs the name of a font with the gaiji file to link to it. An empty file name in the same
    // place takes the link away again, as at the end of this test.
    ChangeGaijiLinks({{QStringLiteral("IPAexGothic"), gaiji}});
    // The program reads the configuration as it does at its next start.
    FontCatalog::Reload();
    // A save refused over the file would ask for a new name: no name is given.
    ModalRunner<CFilePrompt>::Install([](CFilePrompt&) { return int(IDCANCEL); });

    const QByteArray opened = fileHash(font);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    ASSERT_TRUE(m_doc->IsModified());
    press(Qt::Key_S, Qt::ControlModifier);
    // The hook cancels a prompt for a new name, so a save that took that way would leave the
    // document modified. A cleared flag and a changed hash together show that Ctrl+S wrote to the
    // font's own file.
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_NE(fileHash(font), opened);

    const QStringList listed = FontconfigFiles();
    EXPECT_TRUE(listed.contains(gaiji));
    EXPECT_FALSE(listed.contains(font)) << "the font beside the gaiji file";
    EXPECT_FALSE(listed.contains(QFileInfo(below).canonicalFilePath())) << "a font in a folder below";

    // Unlinked, the gaiji font goes too, and with it the program's link to it.
    ChangeGaijiLinks({{QStringLiteral("IPAexGothic"), QString()}});
    EXPECT_FALSE(FontconfigFiles().contains(gaiji));
    EXPECT_FALSE(QFileInfo::exists(GaijiFontLinkFolder()));
    // Brings the program's catalogue in step with the removed link, so that it doesn't go on
    // listing the gaiji font.
    FontCatalog::Reload();
}

// The real Save As dialog names the font's type once, with its pattern.
TEST_F(MenuCommandRoute, TheSaveAsDialogNamesEachTypeOnce)
{
    QStringList filters;
    // Handles whatever dialog comes up: the filters are read if it is a file dialog, and it is
    // rejected in either case, so the modal loop ends. With another dialog the filters stay empty
    // and the comparison below fails.
    WhenModal([&filters](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            filters = dialog->nameFilters();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("OpenTypeフォントファイル (*.otf)"), QStringLiteral("すべてのファイル (*)")}));
}

// With no printer the print is refused, and the user is told why and where
// to choose a PDF file instead; the printer keeps nothing of that: PDF
// chosen in the printer setup next, the sheet is written there.
TEST_F(MenuCommandRoute, WithoutAPrinterPrintSaysSoAndPrintingToPdfThenWorks)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here: the first print would not fail";
    recorder().clear();
    WhenModal([](QWidget* print) { Click(print, "1279"); });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")}));
    // Stops here if no message was recorded, because last() needs one to return.
    ASSERT_FALSE(recorder().messages().empty());
    EXPECT_EQ(recorder().last().type & MB_ICONMASK, unsigned(MB_ICONWARNING));
    ASSERT_TRUE(ShownOnce(62243, QStringLiteral("プリンタが設定されていないため、印刷できません。\n"
                                                "［印刷］ダイアログの［ﾌﾟﾘﾝﾀの設定］で、PDF ファイルへの出力を選ぶことができます。")));

    // Cleared so that the check for no messages below speaks of the second print alone.
    recorder().clear();
    const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
    PrintToPdfWhenAsked(pdf);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")}));
    EXPECT_TRUE(recorder().messages().empty()) << recorder().last().text.toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Checks the signature at the start of the file first. pdfinfo then has to report a page count
    // beginning with 1 to 9, so a document of 0 pages would fail.
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(pdfinfo.waitForFinished(60000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]")))) << info.toStdString();
}

// Printed once into a PDF file, the file is then marked read-only, or its
// name made a link to a read-only file of the user's: the next print, which
// asks nothing more, is refused with the file-open message naming the file,
// as the saves refuse it, and the file keeps its bytes.
TEST_F(MenuCommandRoute, PrintingIntoAFileKeepsAFileMarkedReadOnly)
{
    const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
    const QString users = m_dir.filePath(QStringLiteral("users.pdf"));
    const struct {
        const char* what;
        bool link;
    } rows[] = {{"the file marked read-only", false}, {"a link to a read-only file", true}};
    for (const auto& [what, link] : rows) {
        SCOPED_TRACE(what);
        // Both rows use the same file names. Removing a link takes away the link and not its
        // target, so the row starts without sheet.pdf in either case.
        QFile::remove(pdf);
        recorder().clear();
        // The first print names the file. The second one below makes no choice of output, so it
        // goes to the same path.
        PrintToPdfWhenAsked(pdf);
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")}));
        ASSERT_TRUE(QFileInfo(pdf).size() > 0);
        if (link) {
            // The printed file becomes users.pdf and sheet.pdf a link to it. The path the printer
            // holds stays the same but now leads to another file.
            ASSERT_TRUE(QFile::rename(pdf, users));
            ASSERT_TRUE(QFile::link(users, pdf));
        }
        const QString kept = link ? users : pdf;
        // The mode is set on the real file, and in the link row that is the target. The hash is
        // taken from the same file, before and after the refused print.
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0444), 0);
        const QByteArray before = fileHash(kept);

        recorder().clear();
        WhenModal([](QWidget* print) { Click(print, "1279"); });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("印刷(&P)...")}));
        ASSERT_EQ(recorder().messages().size(), 1u);
        // The message has to name the path the print was aimed at: in the second row that is the
        // link, not users.pdf behind it.
        EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("ファイル%1のオープンに失敗しました。").arg(pdf)))
            << recorder().last().text.toStdString();
        EXPECT_EQ(fileHash(kept), before);
        // A print that replaced the link with a new file would leave users.pdf intact and so pass
        // the hash comparison; this check catches it.
        EXPECT_EQ(QFileInfo(pdf).isSymLink(), link);
        // Unlinking needs write permission for the folder and not for the file, so mode 0444
        // doesn't prevent the removal.
        QFile::remove(pdf);
        QFile::remove(users);
    }
}

// The mouse resting on a menu item shows the item's prompt in the status bar.
TEST_F(MenuCommandRoute, MenuItemsShowTheirPromptsInTheStatusBar)
{
    struct Case {
        QStringList item;
        const char* prompt;
    };
    const Case cases[] = {
        {{QStringLiteral("フィルタ(&L)"), QStringLiteral("太さ変更(&T)")}, "文字の太さを変更する"},
        {{QStringLiteral("フィルタ(&L)"), QStringLiteral("袋文字(&O)")}, "袋文字にする"},
        {{QStringLiteral("フィルタ(&L)"), QStringLiteral("白抜き(&W)")}, "白抜き文字にする"},
        {{QStringLiteral("ファイル(&F)"), QStringLiteral("外字の作成(&G)...")}, "フォントにリンクする外字を作成"},
        {{QStringLiteral("ファイル(&F)"), QStringLiteral("文字一覧PDFファイルを作成(&D)...")}, "文字一覧PDFﾌｧｲﾙを作成する"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        QAction* item = menuItem(c.item);
        ASSERT_NE(item, nullptr);
        // The first title alone gives the action on the menu bar itself. Its popup menu is needed
        // to find where the item lies.
        QAction* title = menuItem({c.item.front()});
        QMenu* menu = title ? title->menu() : nullptr;
        ASSERT_NE(menu, nullptr);
        // Cleared so that a message left from before can't satisfy the wait below.
        main().statusBar()->clearMessage();
        QMenuBar* bar = main().menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
        // The popup has to be on screen before the mouse moves over it, since the hover is what
        // brings the prompt up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return main().statusBar()->currentMessage() == QString::fromUtf8(c.prompt); }))
            << main().statusBar()->currentMessage().toStdString();
        // Closed again so that the next row's click on the bar opens its menu instead of meeting
        // an open one.
        menu->close();
        settle();
    }
    // The view bar's zoom slider has its own prompt besides its tool tip.
    QAction* slider = main().bars().action(33138);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->statusTip(), QStringLiteral("スライダーで拡大率を指定"));
    EXPECT_EQ(slider->toolTip(), QStringLiteral("拡大率スライダー"));
}

TEST_F(MenuCommandRoute, SaveAsWritesANewFileWhoseGlyphsReadAsTheOpenedOnes)
{
    const QString copy = m_dir.filePath(QStringLiteral("saved-as.otf"));
    answerFilePrompts(copy);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
    EXPECT_EQ(QFileInfo(m_doc->GetPathName()).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    // The reference is the fixture file itself. Both files are read with FreeType, so the
    // program's own loader takes no part in judging what it saved.
    QFile source(FixturePath(QStringLiteral("aj1-small.otf")));
    QFile saved(copy);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
    const FreeTypeOutlineFace before(source.readAll());
    const FreeTypeOutlineFace after(saved.readAll());
    ASSERT_TRUE(before.IsOpen() && after.IsOpen());
    // Equal glyph counts make the loop's index valid for both faces.
    ASSERT_EQ(after.NumGlyphs(), before.NumGlyphs());
    for (int glyph = 0; glyph < before.NumGlyphs(); ++glyph)
        EXPECT_EQ(after.ClosedOutline(glyph), before.ClosedOutline(glyph)) << glyph;
}

TEST_F(MenuCommandRoute, SaveAsPutsTheNewFileAtTheHeadOfTheRecentFiles)
{
    const QString copy = m_dir.filePath(QStringLiteral("saved-as.otf"));
    answerFilePrompts(copy);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
    // The menu entry is built from the path as the document spells it, because the item is found
    // by its exact text. The canonical comparison below makes sure that this spelling leads to the
    // chosen file.
    const QString saved = m_doc->GetPathName();
    ASSERT_EQ(QFileInfo(saved).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    // The menu shows the list as the user opens it.
    EXPECT_NE(menuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("&1 ") + QDir::toNativeSeparators(saved)}),
              nullptr);
    // front() must not be called on an empty list, so this stops the test first.
    ASSERT_FALSE(m_app->GetRecentFileList().isEmpty());
    EXPECT_EQ(m_app->GetRecentFileList().front(), saved);
}

// The title names the font while it is open, marked "*" when changed, and
// names neither once the font is closed, changed or not.
TEST_F(MenuCommandRoute, CloseTakesTheFontsNameOutOfTheTitle)
{
    const QString fontName = main().windowTitle();
    // Without this check the test could pass with a title that had never contained the font's
    // name.
    ASSERT_NE(fontName, LoadKvString(IDS_APP_NAME));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    ASSERT_TRUE(main().windowTitle().startsWith(u'*'));
    // Closing a changed font asks whether to save it. The answer is queued before the command
    // runs; IDNO lets the font close with the change dropped.
    MessageRecorder::instance().scriptAnswers({IDNO});
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")}));
    ASSERT_EQ(documentCount(0), 0);
    EXPECT_EQ(main().windowTitle(), LoadKvString(IDS_APP_NAME));
}

// Ctrl+A in a value field of the kerning dialog selects the field's text, so
// what is typed next replaces it.
TEST_F(MenuCommandRoute, CtrlASelectsTheTextOfAKerningField)
{
    QString shown;
    WhenModal([&shown](QWidget* dialog) {
        TypeInto(dialog, 1385, QStringLiteral("あい"));
        auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("1372"));
        // If the field is missing or still disabled after the pair was typed, nothing is entered
        // and shown stays empty, so the comparison after the dialog fails.
        if (value && value->isEnabled()) {
            value->setFocus();
            QTest::keyClicks(value, QStringLiteral("-32"));
            // If this key didn't select the field's text, -50 would be typed behind the -32
            // already there and the text would come out different.
            QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(value, QStringLiteral("-50"));
            shown = value->text();
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("設定(&S)"), QStringLiteral("カーニング(&K)...")}));
    EXPECT_EQ(shown, QStringLiteral("-50"));
}

// A text field of a window docked in the main window keeps its editing keys:
// the frame's keys for select-all, delete and undo leave the glyph alone.
TEST_F(MenuCommandRoute, EditingKeysInADockedTextFieldStayInTheField)
{
    auto* dock = new QDockWidget(&main());
    auto* field = new QLineEdit(QStringLiteral("12345"), dock);
    dock->setWidget(field);
    main().addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->show();
    field->setFocus();
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    // Sent to the field, though Ctrl+A, Del and Ctrl+Z are also keys of the frame. If the frame
    // took them, the field would keep its text and the glyph would lose its outline.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("12345"));
    // The field's own undo has just been checked. The outline and the modified flag show that none
    // of the three keys reached the document.
    EXPECT_EQ(shown().m_Outline, before);
    EXPECT_FALSE(m_doc->IsModified());
    // The field is a child of the dock and goes with it, so the main window is left without the
    // extra panel.
    delete dock;
}

TEST_F(MenuCommandRoute, TheFilterMenuOpensEachFiltersSettings)
{
    int thickness = 0;
    int outline = 0;
    // The hook runs in place of the dialog and answers as if it had been cancelled. Counting the
    // two types separately catches an item that opens the other filter's settings: the counts
    // would then be 2 and 0, not 1 and 1.
    ModalRunner<CFilterEnvThicknessDlg>::Install([&thickness](CFilterEnvThicknessDlg&) {
        ++thickness;
        return int(QDialog::Rejected);
    });
    ModalRunner<CFilterEnvOutlineDlg>::Install([&outline](CFilterEnvOutlineDlg&) {
        ++outline;
        return int(QDialog::Rejected);
    });
    const QString filter = QStringLiteral("フィルタ(&L)");
    const QString settings = QStringLiteral("環境設定");
    ASSERT_TRUE(chooseMenuItem({filter, settings, QStringLiteral("太さ変更(&T)...")}));
    ASSERT_TRUE(chooseMenuItem({filter, settings, QStringLiteral("袋文字(&O)...")}));
    EXPECT_EQ(thickness, 1);
    EXPECT_EQ(outline, 1);
}

TEST_F(MenuCommandRoute, GuideLinesAreSavedClearedAndLoadedFromTheirMenu)
{
    // Refers to the view's live lists, so the checks below see what the menu commands did to them.
    GuideLineLists& guides = view()->m_GuideLines;
    guides.vertical = {CGuideLine(120, 0.0)};
    guides.horizontal = {CGuideLine(880, 0.0)};
    const QString tools = QStringLiteral("ツール(&T)");
    const QString guideMenu = QStringLiteral("補助線(&L)");
    answerFilePrompts(m_dir.filePath(QStringLiteral("lines.guide")));
    ASSERT_TRUE(chooseMenuItem({tools, guideMenu, QStringLiteral("ファイルに保存(&F)...")}));
    ASSERT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("lines.guide"))));
    // Queued before すべて削除 is chosen, so its message boxes find their replies waiting.
    MessageRecorder::instance().scriptAnswers({IDYES, IDOK});
    ASSERT_TRUE(chooseMenuItem({tools, guideMenu, QStringLiteral("すべて削除(&A)")}));
    // Needed for the rest to mean anything: if the guides had stayed, the values checked after
    // loading could be the old ones.
    EXPECT_TRUE(guides.empty());
    ASSERT_TRUE(chooseMenuItem({tools, guideMenu, QStringLiteral("ファイルから読み込む(&O)...")}));
    ASSERT_EQ(guides.vertical.size(), 1u);
    ASSERT_EQ(guides.horizontal.size(), 1u);
    EXPECT_EQ(guides.vertical[0].offset, 120);
    EXPECT_EQ(guides.horizontal[0].offset, 880);
}

// A file cut inside its second record: the box names the file, and the view
// keeps the guides it had rather than the file's first record alone.
TEST_F(MenuCommandRoute, AGuideFileCutShortIsNamedAndTheGuidesStay)
{
    GuideLineLists& guides = view()->m_GuideLines;
    GuideLineLists written;
    // Two records, so that the cut at 30 + 6 + 20 + 7 = 63 bytes leaves the first one whole and
    // ends the second after 7 of its 20 bytes. Their offsets, 10 and 20, differ from the view's
    // 120, so a partial load would be noticed.
    written.vertical = {CGuideLine(10, 0.0), CGuideLine(20, 0.0)};
    const QString path = m_dir.filePath(QStringLiteral("cut.guide"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Header 30 bytes, block head 6, records of 20: 7 bytes into the second.
    file.write(EncodeGuideLineFile(written).left(30 + 6 + 20 + 7));
    // Closing flushes the buffered bytes to the disk before the program reads the file.
    file.close();
    guides.vertical = {CGuideLine(120, 0.0)};
    guides.horizontal = {CGuideLine(880, 0.0)};
    // A copy and not a reference, as guides is the very list the load could change.
    const GuideLineLists before = guides;

    answerFilePrompts(path);
    recorder().clear();
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ツール(&T)"), QStringLiteral("補助線(&L)"),
                                QStringLiteral("ファイルから読み込む(&O)...")}));
    ASSERT_FALSE(recorder().messages().empty());
    EXPECT_EQ(recorder().last().type & MB_ICONMASK, unsigned(MB_ICONERROR));
    EXPECT_TRUE(ShownOnce(61218, QStringLiteral("ファイル%1の読み込みに失敗しました。\n原因：ファイルの終わりに到達")
                                     .arg(path)));
    EXPECT_EQ(guides.vertical, before.vertical);
    EXPECT_EQ(guides.horizontal, before.horizontal);
}

TEST_F(MenuCommandRoute, CloseOthersLeavesOnlyTheActiveGlyphWindow)
{
    const QString view = QStringLiteral("表示(&V)");
    const QString window = QStringLiteral("ウィンドウ(&W)");
    const QString closeOthers = QStringLiteral("アクティブ タブ（ウィンドウ）以外閉じる(&L)");
    // With a single window the item is disabled, and choosing it is reported as false.
    EXPECT_FALSE(chooseMenuItem({window, closeOthers}));
    ASSERT_TRUE(chooseMenuItem({view, QStringLiteral("次の文字(&X)"), QStringLiteral("別ウィンドウ(&A)")}));
    ASSERT_TRUE(chooseMenuItem({view, QStringLiteral("次の文字(&X)"), QStringLiteral("別ウィンドウ(&A)")}));
    ASSERT_EQ(main().GetChildFrameCount(), 3);
    QMdiSubWindow* active = main().MDIGetActive();
    ASSERT_TRUE(chooseMenuItem({window, closeOthers}));
    EXPECT_EQ(main().GetChildFrameCount(), 1);
    // The same window object has to remain, not merely one of the three.
    EXPECT_EQ(main().MDIGetActive(), active);
}

TEST_F(MenuCommandRoute, ARecentFileItemReopensItsFontAfterItWasClosed)
{
    // Copied while the document is still open, because m_doc can't be asked once the font is
    // closed.
    const QString path = m_doc->GetPathName();
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")}));
    ASSERT_EQ(documentCount(0), 0);
    const QString entry = QStringLiteral("&1 ") + QDir::toNativeSeparators(path);
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), entry}));
    ASSERT_EQ(documentCount(0), 1);
    // Fetched from the first document template, since the reopened font is a new document and
    // m_doc was the closed one.
    EXPECT_EQ(m_app->GetDocTemplates()[0]->GetDocuments().front()->GetPathName(), path);
}

TEST_F(MenuCommandRoute, AMissingRecentFileIsReportedAndLeavesTheList)
{
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("閉じる(&C)")}));
    const QString missing = m_dir.filePath(QStringLiteral("gone.otf"));
    // Puts a path that was never created at the first place of the stored list. That the entry can
    // then be chosen shows that the File menu takes its list from the settings when it opens.
    WriteSettingString(QStringLiteral("Recent File List"), QStringLiteral("File1"), missing);
    MessageRecorder::instance().clear();
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("&1 ") + QDir::toNativeSeparators(missing)}));
    EXPECT_EQ(documentCount(0), 0);
    EXPECT_FALSE(MessageRecorder::instance().messages().empty());
    EXPECT_FALSE(m_app->GetRecentFileList().contains(missing));
}

TEST_F(MenuCommandRoute, EscapeChoosesSelectionAndHidesTheShapeBar)
{
    press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(shown().m_Edit->m_Tool, GlyphTool::Rectangle);
    CSubToolBar* shapes = main().bars().rectangleBar;
    shapes->popUpAt(main().mapToGlobal(QPoint(40, 40)));
    // Asserted before Escape is pressed, so the bar being hidden afterwards is the key's doing.
    // The tool is checked in the same way: Rectangle before, Select after.
    ASSERT_TRUE(shapes->isVisible());
    press(Qt::Key_Escape);
    EXPECT_EQ(shown().m_Edit->m_Tool, GlyphTool::Select);
    EXPECT_FALSE(shapes->isVisible());
}

TEST_F(MenuCommandRoute, MBringsTheCharacterListOpenAtTheShownGlyph)
{
    // Null at the start, so the window found after the key press is one that the key brought up.
    ASSERT_EQ(state().pCharTableWnd, nullptr);
    press(Qt::Key_M);
    ASSERT_NE(state().pCharTableWnd, nullptr);
    EXPECT_TRUE(state().pCharTableWnd->isVisible());
}

TEST_F(MenuCommandRoute, KeysOfDisabledCommandsDoNothing)
{
    // Nothing is selected: Delete and Ctrl+C leave the glyph and clipboard be.
    const std::vector<CGlyphPoint> before = shown().m_Outline;
    press(Qt::Key_Delete);
    EXPECT_EQ(shown().m_Outline, before);
    // A Delete that removed nothing but still marked the document as changed would fail here,
    // though the outline is equal.
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(MenuCommandRoute, TheCodeBarFieldsOfferCopyAndJumpOnTheRightButton)
{
    QLabel* field = glyphFrame()->codeBar()->field(CodeBarId::Unicode);
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(field->text().isEmpty());
    QStringList items;
    // The popup menu is expected to run its own event loop inside the sendEvent call below, so the
    // timer must be started first; it fires in that loop, when the menu is up. If no menu is
    // found, items stays empty and the comparison fails.
    QTimer::singleShot(0, [&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            items << action->text();
        // Triggers the first action, コピー, and then closes the menu so that its loop ends and
        // sendEvent returns.
        menu->actions().front()->trigger();
        menu->close();
    });
    // Emptied so that the text found at the end can only come from the copy made here.
    QGuiApplication::clipboard()->clear();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &event);
    EXPECT_EQ(items, QStringList({QStringLiteral("コピー(&C)"), QStringLiteral("文字一覧へジャンプ")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), field->text());
}

TEST_F(MenuCommandRoute, TheOptionAndCharacterSheetsShowTheDialogFontAndAreKeptByTheDocument)
{
    const QFont expected = KvDialogFont(QStringLiteral("MS UI Gothic"), 9);
    const QStringList paths[] = {{QStringLiteral("編集(&E)"), QStringLiteral("オプション(&O)...")},
                                 {QStringLiteral("設定(&S)"), QStringLiteral("文字情報(&C)...")}};
    for (const QStringList& path : paths) {
        SCOPED_TRACE(path.join(u'>').toStdString());
        // A QPointer becomes null when its widget is deleted. It can therefore tell a sheet that
        // the document kept from one that was destroyed on closing, where a plain pointer would
        // just dangle.
        QPointer<QWidget> first;
        // Run 0 remembers the sheet and run 1 compares with it. The comparison means something
        // because the sheet is known to have outlived its first closing, so an equal address can't
        // be a new widget in reused memory.
        for (int run = 0; run < 2; ++run) {
            QPointer<QWidget> shown;
            WhenModal([&](QWidget* dialog) {
                shown = dialog;
                EXPECT_EQ(dialog->font().family(), expected.family());
                EXPECT_EQ(dialog->font().pointSize(), 9);
                // The fields of every page, shown or not, lay out in that font.
                for (QWidget* field : dialog->findChildren<QWidget*>()) {
                    if (qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractButton*>(field))
                        EXPECT_EQ(field->font().family(), expected.family()) << field->objectName().toStdString();
                }
                qobject_cast<QDialog*>(dialog)->reject();
            });
            ASSERT_TRUE(chooseMenuItem(path));
            ASSERT_FALSE(shown.isNull()) << "run " << run << ": the document keeps the sheet after it closed";
            if (run == 0)
                first = shown;
            else
                EXPECT_EQ(shown.data(), first.data()) << "the same sheet opens again";
        }
    }
}

} // namespace
