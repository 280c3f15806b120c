// The File menu's web-font, character-list PDF and character-list text
// commands on the real main frame, offscreen: what the document hands to
// the exchange wing, and the web-font dialog opened on the glyph of the
// active editing view with its default name.

#include "app/AppDocumentWindows.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "editor/KivrelView.h"
#include "exchange/WebFontFileDialog.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include "ExternalTools.h"
#include "common/MainWindowFixture.h"
#include "common/RecordingShell.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr unsigned ID_WEB_FONT_EXPORT = 33070;
constexpr unsigned ID_CHAR_LIST_PDF = 32900;
constexpr unsigned ID_CHAR_LIST_TEXT = 33174;

// Records what the commands hand to the wing instead of opening dialogs.
class RecordedExports : public CAppDocumentWindows {
public:
    void ExportWebFont(CKivrelDoc&, uint16_t glyph, uint32_t code, bool gaijiMode) override
    {
        calls << QStringLiteral("web %1 %2 %3").arg(glyph).arg(code, 0, 16).arg(gaijiMode);
    }
    void MakeCharListPdf(CKivrelDoc&) override { calls << QStringLiteral("pdf"); }
    void MakeCharListText(CKivrelDoc&) override { calls << QStringLiteral("text"); }
    QStringList calls;
};

class ExportCommands : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
        ASSERT_NE(m_doc, nullptr);
        m_glyph = m_doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
        ASSERT_TRUE(m_doc->ShowGlyph({0, 0, 0, 0, m_glyph}));
        settle();
    }
    CKivrelDoc* m_doc = nullptr;
    uint16_t m_glyph = 0;
};

TEST_F(ExportCommands, HandTheActiveGlyphAndTheDocumentToTheWing)
{
    RecordedExports windows;
    CDocumentWindows* previous = InstallDocumentWindows(&windows);
    main().RunCommand(ID_WEB_FONT_EXPORT);
    main().RunCommand(ID_CHAR_LIST_PDF);
    main().RunCommand(ID_CHAR_LIST_TEXT);
    state().bGaijiMode = true;
    main().RunCommand(ID_WEB_FONT_EXPORT);
    main().RunCommand(ID_CHAR_LIST_PDF); // not in gaiji mode
    InstallDocumentWindows(previous);
    EXPECT_EQ(windows.calls, (QStringList {QStringLiteral("web %1 3042 0").arg(m_glyph), QStringLiteral("pdf"),
                                           QStringLiteral("text"), QStringLiteral("web %1 3042 1").arg(m_glyph)}));
}

TEST_F(ExportCommands, WebFontDialogOpensOnTheGlyphWithTheDefaultName)
{
    WriteWebFontChoices(WebFontChoices());
    CAppDocumentWindows windows;
    CDocumentWindows* previous = InstallDocumentWindows(&windows);
    QString shownName, shownCode, movedTo, nameLeft;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CWebFontFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shownName = name->text();
        shownCode = dialog->unicodeEdit()->text();
        dialog->setDirectory(m_dir.path());
        name->setText(QStringLiteral("web/a.woff"));
        // The first Save moves the dialog into web, a.woff left to confirm.
        QPushButton* save = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        QTest::mouseClick(save, Qt::LeftButton);
        movedTo = dialog->directory().absolutePath();
        nameLeft = name->text();
        QTest::mouseClick(save, Qt::LeftButton);
        if (dialog->isVisible()) // still open: the test has failed; don't wait on it
            dialog->reject();
    });
    QDir(m_dir.path()).mkdir(QStringLiteral("web"));
    main().RunCommand(ID_WEB_FONT_EXPORT);
    InstallDocumentWindows(previous);
    EXPECT_EQ(shownName, QStringLiteral("KivrelTestAJ1Small_3042"));
    EXPECT_EQ(shownCode, QStringLiteral("3042"));
    EXPECT_EQ(movedTo, QDir(m_dir.filePath(QStringLiteral("web"))).absolutePath());
    EXPECT_EQ(nameLeft, QStringLiteral("a.woff"));
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("web"))).entryList(QDir::Files, QDir::Name),
              (QStringList {"a.html", "a.otf", "a.svg", "a.woff"}));
    EXPECT_TRUE(NothingShown());
}

// A folder beside the outputs named as their base name is no reason to skip
// the dialog's checks: the existing output is asked about, a bad Unicode
// text refused, and the files land beside the folder, not in it.
TEST_F(ExportCommands, AFolderOfTheBaseNameLeavesEveryCheckOfTheWebFontDialog)
{
    const QString overwrite = QStringLiteral("書き込みファイルは既に存在します。\n上書きしますか?");
    const QString badUnicode = QStringLiteral("Unicodeの入力が不適当です。");
    WriteWebFontChoices(WebFontChoices());
    CAppDocumentWindows windows;
    CDocumentWindows* previous = InstallDocumentWindows(&windows);
    for (const char* typed : {"dirx", "dirx.woff"}) {
        SCOPED_TRACE(typed);
        QTemporaryDir folder;
        QDir(folder.path()).mkdir(QStringLiteral("dirx"));
        const QString woff = folder.filePath(QStringLiteral("dirx.woff"));
        ASSERT_TRUE(WriteBytes(woff, "old"));
        recorder().clear();
        recorder().scriptAnswers({IDNO, IDYES, IDYES});
        bool openAfterNo = false, openAfterBadCode = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CWebFontFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(folder.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromLatin1(typed));
            dialog->unicodeEdit()->setText(QStringLiteral("xyz"));
            QPushButton* save = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
            QTest::mouseClick(save, Qt::LeftButton);
            openAfterNo = dialog->isVisible();
            QTest::mouseClick(save, Qt::LeftButton);
            openAfterBadCode = dialog->isVisible();
            dialog->unicodeEdit()->setText(QStringLiteral("3044"));
            QTest::mouseClick(save, Qt::LeftButton);
            if (dialog->isVisible()) // still open: the test has failed; don't wait on it
                dialog->reject();
        });
        main().RunCommand(ID_WEB_FONT_EXPORT);
        EXPECT_TRUE(openAfterNo) << "declining the overwrite keeps the dialog";
        EXPECT_TRUE(openAfterBadCode) << "xyz is no Unicode value";
        QStringList shown;
        for (const auto& message : recorder().messages())
            shown << message.text;
        EXPECT_EQ(shown, (QStringList {overwrite, overwrite, badUnicode, overwrite}));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList {"dirx.html", "dirx.otf", "dirx.svg", "dirx.woff"}));
        EXPECT_TRUE(ReadBytes(woff).startsWith("wOFF"));
        EXPECT_TRUE(ReadBytes(folder.filePath(QStringLiteral("dirx.svg"))).contains("unicode=\"&#x3044;\""));
        EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("dirx"))).isEmpty()) << "nothing written into the folder";
    }
    InstallDocumentWindows(previous);
}

// ".." and "~" typed and saved, as a user moves about in the dialog: each
// moves it and writes nothing, neither in the folder shown nor beside the
// folder named; a name typed afterwards writes into the folder then shown.
TEST_F(ExportCommands, FoldersTypedInTheWebFontDialogMoveItAndWriteNothing)
{
    WriteWebFontChoices(WebFontChoices());
    CAppDocumentWindows windows;
    CDocumentWindows* previous = InstallDocumentWindows(&windows);
    const QDir top(m_dir.path());
    ASSERT_TRUE(top.mkpath(QStringLiteral("a/b")));
    const QString a = top.filePath(QStringLiteral("a"));
    const QString b = top.filePath(QStringLiteral("a/b"));
    const QString home = QDir::homePath();
    QStringList shownAfter;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CWebFontFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        dialog->setDirectory(b);
        QPushButton* save = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        for (const QString& typed : {QStringLiteral(".."), QStringLiteral("~"), b, QStringLiteral(".."),
                                     QStringLiteral("web")}) {
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
            if (!dialog->isVisible())
                break;
            shownAfter << QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
        }
        if (dialog->isVisible()) // still open: the test has failed; don't wait on it
            dialog->reject();
    });
    main().RunCommand(ID_WEB_FONT_EXPORT);
    InstallDocumentWindows(previous);
    const auto canonical = [](const QString& path) { return QFileInfo(path).canonicalFilePath(); };
    EXPECT_EQ(shownAfter, (QStringList {canonical(a), canonical(home), canonical(b), canonical(a)}));
    EXPECT_TRUE(NothingShown());
    // Outputs named after a folder would land beside it.
    for (const QString& folder : {a, b, home}) {
        const QFileInfo info(folder);
        EXPECT_TRUE(info.dir().entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files).isEmpty())
            << folder.toStdString();
    }
    EXPECT_TRUE(QDir(b).isEmpty());
    EXPECT_EQ(QDir(a).entryList(QDir::Files, QDir::Name), (QStringList {"web.html", "web.otf", "web.svg", "web.woff"}));
}

} // namespace
