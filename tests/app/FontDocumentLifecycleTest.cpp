// The font document in the real framework: File > New from the template with
// the wizard's answers, File > Open showing the first glyph, one font per
// copy (a second New or Open starts another copy), the guarded save, the
// commands a running save swallows, and the glyph display with what it sends
// to the copies that follow along.

#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "editor/KivrelView.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/CodeConversion.h"
#include "platform/CommandIds.h"
#include "platform/DocTemplate.h"
#include "platform/MDIChildWnd.h"
#include "platform/ModalRunner.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"
#include "sheets/NewFontSheet.h"

#include "common/FileSizeLimit.h"
#include "common/RecordingShell.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// Builds the whole application around a recording shell, which notes the copies that would be
// started and the messages that would be sent. Tests open m_font, a writable copy of a small
// fixture font in a temporary folder, and may therefore change, cut or delete it.
class FontDocument : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_APP_DIR));
        m_app = std::make_unique<CMyApp>();
        // The shell refers to the application, so it is made after it and destroyed before it. It
        // is installed before the templates and the main frame are made.
        m_shell = std::make_unique<RecordingShell>(*m_app);
        InstallDocumentShell(m_shell.get());
        m_app->AddDocTemplates();
        m_app->SetMainWnd(std::make_unique<CMainFrame>());
        // With the record created and this process published under its id, the application can be
        // asked which copy has a font open, and the answer is this process.
        ASSERT_TRUE(m_app->m_record.Create());
        m_app->PublishMainWindow(uint32_t(QCoreApplication::applicationPid()));
        m_font = m_dir.filePath(QStringLiteral("Font.otf"));
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), m_font));
        // The permissions come along with the copied fixture; the save tests need a file that its
        // owner may write.
        QFile::setPermissions(m_font, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        // Takes away the answers a test installed for the wizard, so they do not reach the next
        // test.
        ModalRunner<CNewFontSheet>::Install({});
        // The order matters: documents close while shell and application are alive, pending
        // deletions are carried out, the shell is uninstalled before it is destroyed, and the
        // application goes last.
        m_app->CloseAllDocuments(true);
        m_app->ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallDocumentShell(nullptr);
        m_shell.reset();
        m_app.reset();
        AppFolders::setProgramFolderOverride(QString());
    }
    CMainFrame& frame() { return *m_app->GetMainFrame(); }
    CKivrelDoc* openFont()
    {
        // A refused open gives a null pointer, which qobject_cast passes on, so callers can test
        // the result directly. The posted events are delivered so that what the open left queued
        // is done before the test looks.
        auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(m_font));
        QCoreApplication::sendPostedEvents();
        return doc;
    }
    // Null when no child window is active or when the active view is of another class.
    CKivrelView* activeView()
    {
        CMDIChildWnd* child = frame().MDIGetActive();
        return child ? dynamic_cast<CKivrelView*>(child->GetActiveView()) : nullptr;
    }
    // A missing file reads as an empty array, so the comparison before and after a save also works
    // for the deleted font.
    QByteArray fontBytes()
    {
        QFile file(m_font);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    std::unique_ptr<CMyApp> m_app;
    std::unique_ptr<RecordingShell> m_shell;
    QTemporaryDir m_dir;
    QString m_font;
};

TEST_F(FontDocument, OpenShowsTheFirstGlyphAndPublishesThePath)
{
    CKivrelDoc* doc = openFont();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(NothingShown());
    // The glyph shown first is the one for あ (U+3042), not glyph 0; its number is looked up
    // because it depends on the font.
    const uint16_t hiragana = doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    EXPECT_EQ(doc->m_CurrentGlyph, hiragana);
    ASSERT_NE(activeView(), nullptr);
    EXPECT_EQ(activeView()->m_nGlyph, hiragana);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(m_app->FindInstanceByOpenFile(m_font), uint32_t(QCoreApplication::applicationPid()));
    EXPECT_EQ(m_shell->state.pCurrentDoc, doc);
}

TEST_F(FontDocument, NewOrOpenWithAFontOpenStartsAnotherCopy)
{
    ASSERT_NE(openFont(), nullptr);
    const QString other = m_dir.filePath(QStringLiteral("Other.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("kana.otf"), other));
    // Null although the file is a good font: this copy already holds one, so the path is handed to
    // another copy.
    EXPECT_EQ(m_app->OpenDocumentFile(other), nullptr);
    frame().RunCommand(ID_FILE_NEW);
    // Open passes on the canonical path and New a switch, in the order the two commands were
    // given.
    EXPECT_EQ(m_shell->started, QStringList({QFileInfo(other).canonicalFilePath(), QStringLiteral("/NewFile")}));
    EXPECT_EQ(m_app->m_pFontTemplate->GetDocuments().size(), 1);
}

// 上書き保存 onto a file another program changed since the open is refused,
// saying why, and leaves the file as it is and the document modified: only
// its time set, cut in the middle of its CFF and grown back to its old size
// and time (its change time moved all the same), or deleted.
TEST_F(FontDocument, SavingOverAFileAnotherProgramChangedIsRefusedSayingWhy)
{
    // Each case pairs a change with the message it must give. The first two share string 61286;
    // the deletion has a text of its own that names the file, and is expected with id 0.
    const struct {
        const char* name;
        std::function<::testing::AssertionResult(const QString&)> change;
        unsigned stringId;
        QString text;
    } cases[] = {
        {"its time set an hour back",
         [](const QString& path) {
             // The time can be set only through an open file, hence the open in the middle of the
             // condition.
             QFile file(path);
             return file.open(QIODevice::ReadWrite)
                     && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime)
                 ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure();
         },
         61286, LoadKvString(61286)},
        {"cut in the middle of its CFF, its size and time set back",
         [](const QString& path) { return CutInTableKeepingSizeAndTime(path, "CFF "); }, 61286, LoadKvString(61286)},
        {"deleted",
         [](const QString& path) {
             return QFile::remove(path) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
         },
         0,
         QStringLiteral("ファイル%1は他の人か他のアプリで削除または移動されたため保存できません。\n別の名前で保存してください。")
             .arg(m_font)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before left the file altered or gone. It is removed first because QFile::copy
        // refuses to replace an existing file.
        QFile::remove(m_font);
        ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), m_font));
        QFile::setPermissions(m_font, QFile::ReadOwner | QFile::WriteOwner);
        CKivrelDoc* doc = openFont();
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(true);
        ASSERT_TRUE(c.change(m_font));
        // Taken after the change and before the save, so it holds the other program's version,
        // which the refused save must not touch.
        const QByteArray changed = fontBytes();
        const bool there = QFile::exists(m_font);
        frame().RunCommand(ID_FILE_SAVE);
        EXPECT_TRUE(ShownOnce(c.stringId, c.text));
        EXPECT_EQ(QFile::exists(m_font), there);
        EXPECT_EQ(fontBytes(), changed);
        EXPECT_TRUE(doc->IsModified());
        doc->SetModifiedFlag(false);
        // One copy holds one font, so the next round could not open its file while this document
        // was still there.
        m_app->CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FontDocument, CommandsAndUpdatesAreSwallowedWhileASaveRuns)
{
    CKivrelDoc* doc = openFont();
    ASSERT_NE(doc, nullptr);
    // The glyph number is the real evidence here: a swallowed command and one carried out both
    // return true.
    const int shown = doc->m_CurrentGlyph;
    // Set by hand, as if a save were under way; no save runs in this test.
    m_shell->state.bSaving = true;
    EXPECT_TRUE(doc->OnCmdMsg(32781, CmdCode::Command, nullptr));
    CCmdUI update(ID_FILE_SAVE_AS);
    EXPECT_TRUE(doc->OnCmdMsg(ID_FILE_SAVE_AS, CmdCode::UpdateUI, &update));
    // The update counts as handled but leaves the item's enabled state alone.
    EXPECT_FALSE(update.enableChanged());
    EXPECT_FALSE(doc->DoSave(m_dir.filePath(QStringLiteral("Copy.otf")), true)) << "a second save is refused";
    m_shell->state.bSaving = false;
    EXPECT_EQ(doc->m_CurrentGlyph, shown);
    EXPECT_TRUE(NothingShown());

    // The same command once the save is over moves on by one glyph, which shows that the flag was
    // what held it back.
    EXPECT_TRUE(doc->OnCmdMsg(32781, CmdCode::Command, nullptr));
    EXPECT_EQ(doc->m_CurrentGlyph, shown + 1);
}

TEST_F(FontDocument, AFailedSaveKeepsTheFileThatWasThereAndTheModifiedMark)
{
    CKivrelDoc* doc = openFont();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    const QString existing = m_dir.filePath(QStringLiteral("Existing.otf"));
    const QString fresh = m_dir.filePath(QStringLiteral("Fresh.otf"));
    {
        // The inner block closes the file, so its seven bytes are on disk before the save tries to
        // replace them.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // Saves that fail as on a full disk: no file may grow past 64 bytes.
    bool savedOver = true;
    // Both start as true so that an actual refusal is needed to pass. The results are checked
    // after the block, outside the size limit.
    bool savedNew = true;
    {
        const FileSizeLimit fullDisk(64);
        savedOver = doc->DoSave(existing, true);
        savedNew = doc->DoSave(fresh, true);
    }
    // What the failed saves told the user is not examined in this test.
    recorder().clear();
    EXPECT_FALSE(savedOver);
    EXPECT_FALSE(savedNew);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_TRUE(doc->IsModified());
    // A failed save under another name must not move the document to that name either.
    EXPECT_EQ(doc->GetPathName(), QFileInfo(m_font).canonicalFilePath());
}

TEST_F(FontDocument, AnEditedInstalledFontIsAskedAboutOnClose)
{
    CKivrelDoc* doc = openFont();
    ASSERT_NE(doc, nullptr);
    // Set by hand, since the font lies in a temporary folder and is not really installed.
    doc->m_bInstalledFont = true;
    doc->SetModifiedFlag(true);
    // Cancel as the answer makes SaveModified return false, which keeps the document open.
    recorder().scriptAnswers({IDCANCEL});
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(recorder().last().stringId, 61699u);
    recorder().clear();
    EXPECT_FALSE(doc->CanFileSave()) << "it is not written over";
}

TEST_F(FontDocument, ShowGlyphSendsTheGlyphToTheChosenCopies)
{
    CKivrelDoc* doc = openFont();
    ASSERT_NE(doc, nullptr);
    m_shell->state.syncCopies = {111, 222};
    m_shell->state.syncSiblings = {333};
    // The character goes into the low bits of both kinds of message, so the test needs a glyph
    // that has one.
    const uint32_t unicode = doc->GlyphToUnicode(34);
    ASSERT_NE(unicode, 0u);

    // A request by glyph number: the code is 0 and the glyph stands last. The requests by code
    // further down put 0xFFFF in that place and leave the glyph to be found from the code.
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 34}));
    EXPECT_EQ(doc->m_CurrentGlyph, 34);
    EXPECT_EQ(activeView()->m_nGlyph, 34);
    // The copies are told CID 34 of Adobe-Japan1 (bit 28; the collection's
    // CRC-16 in wParam's high half), which a copy of the build before reads
    // as glyph 34; the sibling editor the character.
    const uint32_t toCopies = unicode | (4u << 24) | 0x10000000u;
    // The CID fills the low 16 bits and the checksum the high 16. If the character were U+0041,
    // the copies would get lParam 0x14000041 and the sibling 0x03000041.
    const uint32_t cid = 34u | uint32_t(qChecksum(QByteArrayView("Adobe-Japan1"))) << 16;
    const uint32_t toSibling = unicode | (3u << 24);
    const std::vector<SentMessage> expected = {
        {111, 0x0400 + 200, cid, toCopies}, {222, 0x0400 + 200, cid, toCopies}, {333, 0x0400 + 200, 0, toSibling}};
    // The whole list is compared, so an extra message, a missing one or another order fails: first
    // the copies as listed, then the sibling, whose wParam is 0.
    EXPECT_EQ(m_shell->sent, expected);

    // A code in a new window, vertical: the code as sent, bits 30 and 31.
    m_shell->sent.clear();
    const uint16_t kanji = doc->GetGlyphIndex(0x4E00, 0, CodeKind::Unicode, 0);
    // This part runs only if the font has a glyph for U+4E00; 0xFFFF is the answer for a code
    // without one.
    if (kanji != 0xFFFF) {
        ASSERT_TRUE(doc->ShowGlyph({1, 0x4E00, CodeKind::Unicode, 0, 0xFFFF}));
        // The new window's activation announces its glyph as well.
        const uint32_t expectedParam = 0x4E00u | (3u << 24) | 0x40000000u;
        // The expected value is 0x43004E00: bit 30 is set and bit 31 is clear. Any place in the
        // list will do, because other messages are sent too.
        EXPECT_TRUE(std::any_of(m_shell->sent.begin(), m_shell->sent.end(),
                                [&](const SentMessage& sent) { return sent.lParam == expectedParam; }));
    }

    // Showing what the window shows already, or a code without a glyph, sends nothing.
    m_shell->sent.clear();
    // Both requests send nothing, but they differ in the result: a glyph already on view counts as
    // success, a code without a glyph as failure.
    EXPECT_TRUE(doc->ShowGlyph({0, 0, 0, 0, uint16_t(activeView()->m_nGlyph)}));
    EXPECT_FALSE(doc->ShowGlyph({0, 0x10FFFD, CodeKind::Unicode, 0, 0xFFFF}));
    EXPECT_TRUE(m_shell->sent.empty());
}

TEST_F(FontDocument, NextAndPreviousStopAtTheEndsOfTheFont)
{
    CKivrelDoc* doc = openFont();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 0}));
    // Glyph 0 has no predecessor: the move fails and the user is told once.
    EXPECT_FALSE(doc->ShowPrevGlyph(0));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("文字は存在しません。")));
    EXPECT_TRUE(doc->ShowNextGlyph(0));
    EXPECT_EQ(activeView()->m_nGlyph, 1);

    const int last = doc->m_maxp.numGlyphs - 1;
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, uint16_t(last)}));
    // At the last glyph the move fails in the same way, but a document made by automation reports
    // it through the return value alone.
    doc->m_bCreatedByAutomation = true;
    EXPECT_FALSE(doc->ShowNextGlyph(0));
    EXPECT_TRUE(NothingShown()) << "automation is not interrupted by a box";
}

TEST_F(FontDocument, ShiftMovesSkipEmptyGlyphsButStopAtModifiedOnes)
{
    CKivrelDoc* doc = openFont();
    ASSERT_NE(doc, nullptr);
    // aj1-small: glyphs 2-95 have outlines, 96-229 are empty, 230 has one.
    ASSERT_TRUE(doc->ShowGlyph({0, 0, 0, 0, 95}));
    // The second argument is the direction and the third asks for empty glyphs to be skipped: from
    // 95 the move passes 96 to 229 and lands on 230.
    ASSERT_TRUE(doc->ShowAdjacentGlyph(0, 1, true));
    EXPECT_EQ(activeView()->m_nGlyph, 230);
    // Glyph 150 is empty but now marked as modified, so the way back from 230 ends there instead
    // of going on to 95.
    doc->m_CharData[150].m_bModified = 1;
    ASSERT_TRUE(doc->ShowAdjacentGlyph(0, -1, true));
    EXPECT_EQ(activeView()->m_nGlyph, 150);
}

TEST_F(FontDocument, NewFontFromTheTemplateWithTheWizardsAnswers)
{
    // The function takes the place of the user: it sees the values the wizard proposes, changes
    // some and returns the button pressed.
    ModalRunner<CNewFontSheet>::Install([](CNewFontSheet& wizard) {
        EXPECT_EQ(wizard.m_values.fullNameJapanese, QStringLiteral("書体名未設定"));
        EXPECT_EQ(wizard.m_values.ascent, 880);
        wizard.m_values.kind = 2;
        wizard.m_values.ascent = 900;
        wizard.m_values.descent = 100;
        wizard.m_values.fullNameJapanese = QStringLiteral("試験明朝");
        wizard.m_values.fullNameEnglish = QStringLiteral("TestMincho");
        wizard.m_values.copyrightEnglish = QStringLiteral("(c) Test");
        return ID_WIZFINISH;
    });
    frame().RunCommand(ID_FILE_NEW);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_app->m_pFontTemplate->GetDocuments().size(), 1);
    auto* doc = qobject_cast<CKivrelDoc*>(m_app->m_pFontTemplate->GetDocuments().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(doc->m_TemplateFontPath.endsWith(QStringLiteral("JapPr6N_2.bin")));
    const uint16_t hiragana = doc->GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
    ASSERT_NE(hiragana, 0xFFFF);
    EXPECT_EQ(doc->m_CurrentGlyph, hiragana);
    ASSERT_NE(activeView(), nullptr);
    EXPECT_EQ(activeView()->m_nGlyph, hiragana);
    // The descent is entered as a positive 100. It becomes -100 in hhea, where depths below the
    // baseline are negative, and stays 100 in usWinDescent.
    EXPECT_EQ(doc->m_hhea.ascender, 900);
    EXPECT_EQ(doc->m_hhea.descender, -100);
    EXPECT_EQ(doc->m_OS2.usWinDescent, 100);
    EXPECT_EQ(doc->m_VORG.defaultVertOriginY, 900);
    // The single records must follow the new ascent as well as the default, or those glyphs would
    // keep another vertical origin.
    for (const auto& record : doc->m_VORG.vertOriginYMetrics)
        EXPECT_EQ(record.vertOriginY, 900);
    // The English full name serves as PostScript name, the Japanese one as family name and in the
    // window title.
    EXPECT_EQ(doc->m_Names.postScriptName, QStringLiteral("TestMincho"));
    EXPECT_EQ(doc->m_Names.family.japanese, QStringLiteral("試験明朝"));
    EXPECT_EQ(doc->m_Names.subfamily, QStringLiteral("Regular"));
    EXPECT_TRUE(frame().windowTitle().startsWith(QStringLiteral("試験明朝 - ")));
    QString remembered;
    ASSERT_TRUE(ReadSettingString(QStringLiteral("Settings"), QStringLiteral("NoticeEnglish"), remembered));
    EXPECT_EQ(remembered, QStringLiteral("(c) Test"));
}

TEST_F(FontDocument, NewFontSavesAFontOthersRead)
{
    // The wizard is finished without a change, so the font gets the proposed ascent of 880 that is
    // read back at the end.
    ModalRunner<CNewFontSheet>::Install([](CNewFontSheet&) { return ID_WIZFINISH; });
    frame().RunCommand(ID_FILE_NEW);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_app->m_pFontTemplate->GetDocuments().size(), 1);
    auto* doc = qobject_cast<CKivrelDoc*>(m_app->m_pFontTemplate->GetDocuments().front());
    const QString saved = m_dir.filePath(QStringLiteral("New.otf"));
    ASSERT_TRUE(doc->DoSave(saved, true));
    EXPECT_TRUE(NothingShown());
    const QString clean = m_dir.filePath(QStringLiteral("clean.otf"));
    QProcess ots;
    ots.start(QStringLiteral("/usr/bin/ots-sanitize"), {saved, clean});
    // False if the tool cannot be started as well as when it takes longer than two minutes, so its
    // absence fails the test.
    ASSERT_TRUE(ots.waitForFinished(120000));
    EXPECT_EQ(ots.exitCode(), 0) << ots.readAllStandardOutput().toStdString() << ots.readAllStandardError().toStdString();
    QProcess fontTools;
    // fontTools reads tables when they are asked for, so the script touches CFF and cmap to have
    // them parsed. A missing entry for U+3042 raises an error and gives a non-zero exit code.
    fontTools.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                    "f['CFF '].cff; f['cmap'].getBestCmap()[0x3042]\nprint(f['hhea'].ascent)"),
                     saved});
    ASSERT_TRUE(fontTools.waitForFinished(120000));
    EXPECT_EQ(fontTools.exitCode(), 0) << fontTools.readAllStandardError().toStdString();
    EXPECT_EQ(fontTools.readAllStandardOutput().trimmed(), QByteArray("880"));
}

TEST_F(FontDocument, GlyphSynchronisationReachesARunningCopyWithoutWaitingForIt)
{
    // The application's own shell, over the real channel, to this very copy.
    InstallDocumentShell(&m_app->m_documentShell);
    ASSERT_TRUE(m_app->m_channel.Listen());
    std::vector<SentMessage> received;
    QObject::connect(&m_app->m_channel, &CCopyChannel::messageReceived,
                     [&received](unsigned message, uint32_t wParam, uint32_t lParam) {
                         // The signal does not say to whom the message was addressed, so the first
                         // field is filled with 0 and expected as 0 below.
                         received.push_back({0, message, wParam, lParam});
                     });
    const uint32_t self = uint32_t(QCoreApplication::applicationPid());
    // A window nobody listens on first: it must not hold up the second.
    m_app->m_documentShell.SendToCopies({999999, self}, 0x0400 + 200, 42, 0x04000041);
    // Sender and receiver are the same process, so the message can arrive only while this loop
    // handles events. It does so in slices of up to 50 ms and gives up after a minute.
    QDeadlineTimer deadline(60000);
    while (received.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One message, the one to this process; the address without a listener adds nothing.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (SentMessage{0, 0x0400 + 200, 42, 0x04000041}));
    InstallDocumentShell(m_shell.get());
}

// Opens refused late in the load (the first glyph cannot be decoded, fewer
// charstrings than glyphs) say so once and leave no document or window.
TEST_F(FontDocument, ALateRefusalOfTheOpenSaysWhyOnceAndLeavesNothingOpen)
{
    for (const char* name : {"bad-first-glyph.otf", "short-charstrings.otf"}) {
        SCOPED_TRACE(name);
        // QFile::copy does not overwrite, and SetUp has already put a good font at this path.
        QFile::remove(m_font);
        ASSERT_TRUE(QFile::copy(FixturePath(name), m_font));
        EXPECT_EQ(openFont(), nullptr);
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("ファイルが壊れている可能性があります。")));
        // The document has to be gone for the second round as well: with one still open, the next
        // font would be refused for that reason instead.
        EXPECT_TRUE(m_app->m_pFontTemplate->GetDocuments().empty());
        EXPECT_EQ(frame().MDIGetActive(), nullptr);
    }
}

} // namespace
