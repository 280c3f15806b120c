// The gaiji link dialog and the create-gaiji command, offscreen in the real
// application: Japanese OpenType families with their links, new gaiji files
// from the template, files refused, the pending new file, and the command
// handing the work to a new copy while a font is open.

#include "sysfonts/SelectLinkGaijiFileDlg.h"

#include "platform/CommandIds.h"
#include "platform/GaijiLinks.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "sysfonts/CreateGaijiCommand.h"
#include "sysfonts/GaijiFile.h"
#include "sysfonts/KvListCtrl.h"

#include "sysfonts/OpenDocumentFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Works the gaiji link dialog as a user does: selects a face, clicks the buttons, then reads back
// the rows, the messages, the stored links and the files on disk. The main fixture runs the
// application over three font files and starts each test without stored links. The path a user
// would choose comes from m_answer through the dialog's m_askPath, except in the test of the
// chooser itself. A test that accepts the dialog to make a new file hands it to FinishCreateGaiji
// before it looks for that file, whereas the update button creates it at once.
const QString kAj1 = QStringLiteral("キブレル試験小");
const QString kNotoFamily = QStringLiteral("Noto Sans CJK JP");

// A file that cannot be opened reads as an empty array.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Returns the path so that a case table can make its file in place; the file is closed, and so
// fully written, by then.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

class LinkGaijiDlg : public OpenDocumentTest {
protected:
    static void SetUpTestSuite()
    {
        // ipaexg.ttf is here to be left out: the first test checks that the dialog has no row for
        // its family.
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false},
                      {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), "noto.ttc"},
                      {QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf"), "ipaexg.ttf"}});
    }
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // The selected face and the links are kept outside the process's objects and outlive a
        // test; a link left by one test would show in the rows of the next.
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey));
        QFile::remove(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("GaijiLinks.ini")));
    }
    void TearDown() override
    {
        // The dialog goes first, because the base class then takes down the application and the
        // shell it was opened under.
        m_dialog.reset();
        OpenDocumentTest::TearDown();
    }
    // Makes a fresh dialog and drops any earlier one. Stored links must be written before this is
    // called. The lambda reads m_answer when the dialog asks for a path, not now, so a test can
    // still change the answer later.
    CSelectLinkGaijiFileDlg& dialog()
    {
        m_dialog = std::make_unique<CSelectLinkGaijiFileDlg>();
        m_dialog->m_askPath = [this](const QString&) { return m_answer; };
        m_dialog->Prepare();
        m_dialog->show();
        return *m_dialog;
    }
    // A face that is listed but has no link shows "なし"; "(no row)" tells apart a face that the
    // dialog does not list.
    QString rowText(const QString& face)
    {
        for (int row = 0; row < m_dialog->list()->GetItemCount(); ++row)
            if (m_dialog->list()->ItemAt(row)->faceName == face)
                return m_dialog->list()->ItemAt(row)->filePath;
        return QStringLiteral("(no row)");
    }
    void specify(const QString& face, const QString& path)
    {
        m_dialog->SelectFace(face);
        // The answer must be in place before the click, which runs the button's handler, and with
        // it m_askPath, before it returns.
        m_answer = path;
        QTest::mouseClick(m_dialog->specifyButton(), Qt::LeftButton);
    }
    QString file(const char* name) { return m_dir.filePath(QString::fromUtf8(name)); }

    std::unique_ptr<CSelectLinkGaijiFileDlg> m_dialog;
    QString m_answer;
};

TEST_F(LinkGaijiDlg, ANewFileForAFamilyIsCreatedLinkedAndOpened)
{
    CSelectLinkGaijiFileDlg& picker = dialog();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("外字のリンク"));
    EXPECT_EQ(rowText(kAj1), QStringLiteral("なし"));
    EXPECT_EQ(rowText(kNotoFamily), QStringLiteral("なし"));
    EXPECT_EQ(rowText(QStringLiteral("IPAexゴシック")), QStringLiteral("(no row)")); // TrueType outlines
    picker.SelectFace(kAj1);
    // A face without a link gives the OK button nothing to work on; naming a file below enables
    // it, though that file does not exist yet.
    EXPECT_FALSE(picker.okButton()->isEnabled());
    specify(kAj1, file("x.kvl"));
    EXPECT_EQ(rowText(kAj1), file("x.kvl"));
    EXPECT_TRUE(picker.okButton()->isEnabled());
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    ASSERT_EQ(picker.result(), QDialog::Accepted);
    FinishCreateGaiji(*m_app, picker);
    QCoreApplication::sendPostedEvents();
    QString templatePath = QStringLiteral(KIVREL_APP_DIR "/System/GAIJI_3.bin");
    // The new file is the template byte for byte, but it must carry the time of its creation, not
    // the template's, and be writable even where the template is installed read-only.
    EXPECT_EQ(bytesOf(file("x.kvl")), bytesOf(templatePath));
    EXPECT_LE(std::abs(QFileInfo(file("x.kvl")).lastModified().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_TRUE(QFileInfo(file("x.kvl")).isWritable());
    std::vector<GaijiFontInfo> links;
    ReadGaijiLinks(links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].faceName, kAj1);
    EXPECT_EQ(links[0].filePath, file("x.kvl"));
    EXPECT_TRUE(m_shell->state.bGaijiMode);
    EXPECT_TRUE(m_shell->state.bGaijiFileCreated);
    EXPECT_EQ(m_shell->state.gaijiFaceName, kAj1);
    ASSERT_NE(m_shell->state.pCurrentDoc, nullptr);
    EXPECT_EQ(QFileInfo(m_shell->state.pCurrentDoc->GetPathName()).fileName(), QStringLiteral("x.kvl"));
    QString selected;
    // The dialog remembers the face it was accepted with.
    ReadSettingString(QStringLiteral("LinkGaijiDlg"), QStringLiteral("SelectedFontName"), selected);
    EXPECT_EQ(selected, kAj1);
}

// The file chooser behind "リンクファイルの指定": the name typed into it,
// without an extension, becomes a .kvl file; a typed extension is the
// user's choice and stays.
TEST_F(LinkGaijiDlg, TheChooserGivesATypedNameTheGaijiExtension)
{
    const struct {
        const char* typed;
        const char* linked;
    } cases[] = {{"gaiji1", "gaiji1.kvl"}, {"外字 第2版", "外字 第2版.kvl"}, {"gaiji3.kvl", "gaiji3.kvl"},
                 {"gaiji4.otf", "gaiji4.otf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_dialog = std::make_unique<CSelectLinkGaijiFileDlg>(); // its own chooser, not a test's answer
        m_dialog->Prepare();
        m_dialog->show();
        m_dialog->SelectFace(kAj1);
        QString title;
        bool typed = false;
        // The click on the button further down does not return until the chooser closes, so the
        // typing is queued first and runs inside the chooser's own event loop.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT here leaves only this lambda; the typed flag is what lets the test
            // itself stop afterwards.
            ASSERT_NE(chooser, nullptr);
            title = chooser->windowTitle();
            // The typed names carry no folder, so the chooser has to stand in the test's own.
            chooser->setDirectory(m_dir.path());
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->clear();
            // Japanese arrives committed by the input method, as it does when typed.
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(c.typed));
            QApplication::sendEvent(name, &commit);
            typed = true;
            QTest::keyClick(name, Qt::Key_Return);
            if (chooser->isVisible()) // still open: the test has failed; don't wait on it
                chooser->reject();
        });
        QTest::mouseClick(m_dialog->specifyButton(), Qt::LeftButton);
        ASSERT_TRUE(typed);
        EXPECT_EQ(title, QStringLiteral("外字ファイル名の変更"));
        EXPECT_EQ(rowText(kAj1), file(c.linked));
        QTest::mouseClick(m_dialog->okButton(), Qt::LeftButton);
        ASSERT_EQ(m_dialog->result(), QDialog::Accepted);
        FinishCreateGaiji(*m_app, *m_dialog);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(QFileInfo(file(c.linked)).isFile()) << "created under the linked name";
        std::vector<GaijiFontInfo> links;
        ReadGaijiLinks(links);
        // Each round links the same face to another file. The new link replaces the old, so the
        // count stays at 1 in the later rounds too.
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].filePath, file(c.linked));
    }
    EXPECT_FALSE(QFileInfo::exists(file("gaiji1"))) << "no file without the extension";
}

TEST_F(LinkGaijiDlg, OnlyOneFontHasAPendingNewFile)
{
    dialog();
    specify(kAj1, file("a.kvl"));
    // A second new file for another font displaces the first: the user is told, and the first font
    // goes back to having no link, as if it had never been given one.
    specify(kNotoFamily, file("b.kvl"));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("すでに指定されている フォント：%1\nリンクファイル：%2はリンクが解除されます。")
                                 .arg(kAj1, file("a.kvl"))));
    EXPECT_EQ(rowText(kAj1), QStringLiteral("なし"));
    m_dialog->SelectFace(kAj1);
    EXPECT_FALSE(m_dialog->okButton()->isEnabled());
    EXPECT_FALSE(m_dialog->unlinkButton()->isEnabled());
    // Update creates the pending file and forgets it.
    m_dialog->SelectFace(kNotoFamily);
    QTest::mouseClick(m_dialog->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(file("b.kvl")));
    EXPECT_TRUE(m_dialog->editor().m_pendingPath.isEmpty());
    EXPECT_FALSE(m_dialog->applyButton()->isEnabled());
    std::vector<GaijiFontInfo> links;
    ReadGaijiLinks(links);
    // Only the link that was still pending at the update is stored; the displaced one leaves no
    // trace.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].faceName, kNotoFamily);
}

TEST_F(LinkGaijiDlg, StoredLinksToMissingFilesAreRefusedOrAskedAbout)
{
    // Both files are missing, but the extension decides: a .tte file is refused outright, while
    // for a .kvl file the dialog offers to create it.
    ApplyGaijiLinks({{kAj1, file("gone.tte")}, {kNotoFamily, file("gone.kvl")}});
    dialog();
    m_dialog->SelectFace(kAj1);
    QTest::mouseClick(m_dialog->okButton(), Qt::LeftButton);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイル：%1\nは存在しません。\n別のファイルをリンクし直してください。").arg(file("gone.tte"))));
    EXPECT_TRUE(m_dialog->isVisible());
    m_dialog->SelectFace(kNotoFamily);
    // The first OK is answered with no and leaves the dialog open; the second is answered with yes
    // and accepts it. The two messages counted below are these two questions.
    MessageRecorder::instance().scriptAnswers({IDNO, IDYES});
    QTest::mouseClick(m_dialog->okButton(), Qt::LeftButton);
    EXPECT_TRUE(m_dialog->isVisible());
    QTest::mouseClick(m_dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(MessageRecorder::instance().messages().size(), 2u);
    EXPECT_EQ(MessageRecorder::instance().last().text,
              QStringLiteral("ファイル：%1\nは存在しません。\n新規ファイルとして作成しますか？").arg(file("gone.kvl")));
    MessageRecorder::instance().clear();
    FinishCreateGaiji(*m_app, *m_dialog);
    EXPECT_TRUE(QFileInfo::exists(file("gone.kvl")));
}

TEST_F(LinkGaijiDlg, FilesThatCannotBeGaijiFilesAreRefused)
{
    struct Case {
        QString path;
        QString refusal;
    };
    // An existing file is judged by its first bytes: "OTT" is one byte short of a four-byte tag,
    // while 00 01 00 00, the TrueType version number, is enough whatever follows. The length 8 is
    // given because the text would otherwise end at its first zero byte. A file that does not
    // exist yet, as new.kvl, is accepted unless its folder is barred.
    const Case cases[] = {
        {QStringLiteral("/usr/share/x.kvl"), QStringLiteral("「 /usr 」以下に外字ファイルを作成することはできません。")},
        {QStringLiteral("/opt/a/x.kvl"), QStringLiteral("「 /opt 」以下に外字ファイルを作成することはできません。")},
        {QStringLiteral("/usrlocal/x.kvl"), QString()}, // a sibling whose name starts the same
        {writeFile(file("text.kvl"), "just some text"), QStringLiteral("外字ファイルではありません。")},
        {writeFile(file("short.kvl"), "OTT"), QStringLiteral("外字ファイルではありません。")},
        {writeFile(file("tt.kvl"), QByteArray("\x00\x01\x00\x00rest", 8)), QString()},
        {FixturePath("gaiji.kvl"), QString()},
        {file("new.kvl"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusalOfLinkFile(c.path), c.refusal) << c.path.toStdString();
    dialog();
    specify(kAj1, file("text.kvl"));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("外字ファイルではありません。")));
    EXPECT_EQ(rowText(kAj1), QStringLiteral("なし"));
}

TEST_F(LinkGaijiDlg, TheStatusBarShowsTheLinkFile)
{
    // 1536 bytes are 1.5 KB and must show as 2 KB, not be cut down to 1.
    writeFile(file("k.kvl"), QByteArray(1536, '\0'));
    ApplyGaijiLinks({{kAj1, file("k.kvl")}});
    dialog();
    m_dialog->SelectFace(kAj1);
    EXPECT_EQ(m_dialog->sizePane()->text(), QStringLiteral("サイズ：2 KB"));
    EXPECT_TRUE(m_dialog->timePane()->text().startsWith(QStringLiteral("更新日時：")));
    m_dialog->SelectFace(kNotoFamily);
    // A face without a link clears the pane, so the size of the face selected before does not
    // stay.
    EXPECT_TRUE(m_dialog->sizePane()->text().isEmpty());
}

TEST_F(LinkGaijiDlg, WithAFontOpenTheCommandStartsAnotherCopy)
{
    const QString font = file("f.otf");
    ASSERT_TRUE(QFile::copy(FixturePath("kana.otf"), font));
    ASSERT_NE(open(font), nullptr);
    // The window is shown and its events are handled first, so that the key reaches the menu's
    // shortcut.
    m_app->GetMainWnd()->show();
    QCoreApplication::processEvents();
    QTest::keyClick(m_app->GetMainWnd(), Qt::Key_G, Qt::ControlModifier);
    // The recording shell notes the arguments of the copy to be started. This copy keeps its font
    // open, stays out of gaiji mode and stores no links.
    EXPECT_EQ(m_shell->started, QStringList({QStringLiteral("/Gaiji")}));
    EXPECT_FALSE(m_shell->state.bGaijiMode);
    std::vector<GaijiFontInfo> links;
    EXPECT_FALSE(ReadGaijiLinks(links));
}

class LinkGaijiWithoutJapaneseFonts : public OpenDocumentTest {
protected:
    static void SetUpTestSuite() { SetUpFolders({{FixturePath("latin-253.otf"), "latin.otf", false, false}}); }
};

TEST_F(LinkGaijiWithoutJapaneseFonts, TheDialogTellsAndCancels)
{
    CSelectLinkGaijiFileDlg picker;
    // Prepare tells the user and returns false; exec must then reject without waiting for input,
    // or the test would hang in its loop.
    EXPECT_FALSE(picker.Prepare());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("日本語OpenTypeフォントがインストールされていないため、外字は作成できません。")));
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
}

} // namespace
