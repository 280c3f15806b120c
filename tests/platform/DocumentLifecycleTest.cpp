// The document lifecycle the framework drives: open, save (complete or not at
// all), asking to save on close, and templates that leave nothing behind when
// a step fails.

#include "platform/Archive.h"
#include "platform/CommandIds.h"
#include "platform/FrameStrings.h"
#include "common/FrameworkTestSupport.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// A document whose data is the file's bytes.
class TextDocument : public LoggingDocument {
public:
    // Both directions share this override: loading takes all the bytes and returns early, storing
    // writes the content in two parts. The split gives a failure a place to strike halfway.
    void Serialize(CArchive& archive) override
    {
        ++serializeCalls;
        if (archive.IsLoading()) {
            content = archive.GetFile().readAll();
            return;
        }
        archive.GetFile().write(content.left(3));
        // The throw comes after the first part is written. With "replacement" as content, "rep"
        // has already gone out, so a save that wrote straight into the target would destroy its
        // old bytes.
        if (failWhileStoring)
            throw std::runtime_error("disk full");
        archive.GetFile().write(content.mid(3));
    }
    QByteArray content;
    int serializeCalls = 0;
    bool failWhileStoring = false;
};

// A file that cannot be opened reads as "<missing>", so a comparison can tell it from a file that
// exists but is empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly drops what the file held before, and the file is closed when the function
// returns, so a test can open it at once. A failed ASSERT leaves only this helper; the calling
// test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test runs on its own instance and so in its own temporary folder, which is removed
// afterwards. Folder listings therefore show just what that test produced.
class DocumentLifecycle : public RecordedMessagesTest {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(DocumentLifecycle, OpenLoadsTheFileAndLeavesTheDocumentUnmodified)
{
    writeAll(path(QStringLiteral("a.txt")), "glyphs");
    TextDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path(QStringLiteral("a.txt"))));
    EXPECT_EQ(document.content, QByteArray("glyphs"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(NothingShown());
}

TEST_F(DocumentLifecycle, AnEmptyFileIsNotHandedToSerialize)
{
    writeAll(path(QStringLiteral("empty.txt")), "");
    TextDocument document;
    EXPECT_TRUE(document.OnOpenDocument(path(QStringLiteral("empty.txt"))));
    // Opening succeeds although nothing was loaded: with no bytes to read, the document's loading
    // code must not run at all.
    EXPECT_EQ(document.serializeCalls, 0);
}

TEST_F(DocumentLifecycle, OpeningAMissingFileReportsAndFails)
{
    TextDocument document;
    EXPECT_FALSE(document.OnOpenDocument(path(QStringLiteral("missing.txt"))));
    EXPECT_TRUE(ShownOnce(IDS_FAILED_TO_OPEN_DOC, QStringLiteral("ドキュメントを開くことに失敗しました。")));
}

TEST_F(DocumentLifecycle, SaveReplacesTheFileAndClearsTheModifiedFlag)
{
    const QString target = path(QStringLiteral("b.txt"));
    // The old contents are longer than the new ones, so bytes left over from "old contents" would
    // show in the comparison with "new".
    writeAll(target, "old contents");
    TextDocument document;
    document.content = "new";
    document.SetPathName(target);
    document.SetModifiedFlag();
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_EQ(readAll(target), QByteArray("new"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetTitle(), QStringLiteral("b.txt"));
}

TEST_F(DocumentLifecycle, AFailedSaveLeavesTheTargetUntouchedAndTheDocumentModified)
{
    const QString target = path(QStringLiteral("c.txt"));
    writeAll(target, "precious");
    TextDocument document;
    document.content = "replacement";
    document.failWhileStoring = true;
    document.SetPathName(target);
    document.SetModifiedFlag();
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(readAll(target), QByteArray("precious"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(ShownOnce(IDS_FAILED_TO_SAVE_DOC, QStringLiteral("ドキュメントを保存できませんでした。")));
    // A partly written helper file left beside the target would appear in this listing as a second
    // name.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("c.txt")})) << "no leftovers";
}

TEST_F(DocumentLifecycle, SavingIntoAMissingFolderReportsAndFails)
{
    TextDocument document;
    document.SetModifiedFlag();
    // The path goes straight to DoSave, and its parent folders do not exist, so no file can be
    // created there.
    EXPECT_FALSE(document.DoSave(path(QStringLiteral("no/such/folder.txt"))));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(ShownOnce(IDS_FAILED_TO_SAVE_DOC, QStringLiteral("ドキュメントを保存できませんでした。")));
}

// A document that only shows its file and writes nothing of its own.
class ViewerDocument : public CDocument {
};

TEST_F(DocumentLifecycle, ADocumentWithoutAWriterNeverTouchesItsFileAndOffersNoSave)
{
    const QString target = path(QStringLiteral("scan.png"));
    writeAll(target, "picture bytes");
    ViewerDocument document;
    document.SetPathName(target);
    document.SetModifiedFlag();
    for (unsigned id : {unsigned(ID_FILE_SAVE), unsigned(ID_FILE_SAVE_AS)}) {
        CCmdUI state(id);
        // OnCmdMsg has to return true: the document itself answers the request for the command's
        // state, and its answer is to disable it.
        ASSERT_TRUE(document.OnCmdMsg(id, CmdCode::UpdateUI, &state));
        EXPECT_FALSE(state.enabled()) << id;
    }
    // Disabled commands are not enough, as code can also call the save functions or send the
    // command directly. Each of these routes has to leave the file's bytes as they were.
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_FALSE(document.DoSave(target));
    EXPECT_FALSE(document.OnSaveDocument(target));
    document.OnCmdMsg(ID_FILE_SAVE, CmdCode::Command, nullptr);
    EXPECT_EQ(readAll(target), QByteArray("picture bytes"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("scan.png")}));
    EXPECT_TRUE(document.SaveModified()) << "nothing to save: closing does not ask";
    EXPECT_TRUE(NothingShown());
}

// An answer to the question, whether the document may then close, and what the file holds
// afterwards. IDNO and IDCANCEL both keep "original" on disk and differ only in mayClose.
struct AskCase {
    int answer;
    bool mayClose;
    QByteArray fileAfter;
};

TEST_F(DocumentLifecycle, SaveModifiedAsksAndActsOnTheAnswer)
{
    const AskCase cases[] = {
        {IDYES, true, "edited"},
        {IDNO, true, "original"},
        {IDCANCEL, false, "original"},
    };
    for (const AskCase& c : cases) {
        const QString target = path(QStringLiteral("d.txt"));
        // The file is written anew on each pass, because the IDYES pass leaves "edited" in it.
        writeAll(target, "original");
        TextDocument document;
        document.SetPathName(target);
        document.content = "edited";
        document.SetModifiedFlag();
        // The answer has to be queued before SaveModified runs, since the question is asked and
        // answered inside that call.
        recorder().scriptAnswers({c.answer});
        EXPECT_EQ(document.SaveModified(), c.mayClose) << c.answer;
        EXPECT_EQ(readAll(target), c.fileAfter) << c.answer;
        EXPECT_TRUE(ShownOnce(IDS_ASK_TO_SAVE, QStringLiteral("d.txt への変更を保存しますか?")));
    }
}

TEST_F(DocumentLifecycle, AnUnmodifiedDocumentClosesWithoutAsking)
{
    TextDocument document;
    EXPECT_TRUE(document.SaveModified());
    EXPECT_TRUE(NothingShown());
}

TEST_F(DocumentLifecycle, TemplateOpensADocumentInAFrameWithAView)
{
    FrameworkFixture fixture;
    writeAll(path(QStringLiteral("e.txt")), "x");
    CDocument* document = fixture.docTemplate().OpenDocumentFile(path(QStringLiteral("e.txt")));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), path(QStringLiteral("e.txt")));
    EXPECT_EQ(fixture.childFrameCount(), 1);
    ASSERT_EQ(document->GetViews().size(), 1);
    // Opening also activates the new frame: the main frame reports this document as the active
    // one, and the frame's title is the file's name without its folder.
    EXPECT_EQ(fixture.mainFrame().GetActiveDocument(), document);
    EXPECT_EQ(fixture.mainFrame().MDIGetActive()->windowTitle(), QStringLiteral("e.txt"));
}

TEST_F(DocumentLifecycle, TemplateLeavesNothingBehindWhenOpeningFails)
{
    FrameworkFixture fixture;
    EXPECT_EQ(fixture.docTemplate().OpenDocumentFile(path(QStringLiteral("missing.txt"))), nullptr);
    // The messages recorded so far are dropped; what counts here is that no document and no frame
    // remain.
    recorder().clear();
    EXPECT_FALSE(fixture.docTemplate().HasDocuments());
    EXPECT_EQ(fixture.childFrameCount(), 0);
}

TEST_F(DocumentLifecycle, NewDocumentsAreNumberedUntitled)
{
    FrameworkFixture fixture;
    // An empty path asks for a new document instead of a file. The first stays open while the
    // second is made, and the numbers go from 1 to 2.
    CDocument* first = fixture.docTemplate().OpenDocumentFile(QString());
    CDocument* second = fixture.docTemplate().OpenDocumentFile(QString());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), QStringLiteral("無題1"));
    EXPECT_EQ(second->GetTitle(), QStringLiteral("無題2"));
}

TEST_F(DocumentLifecycle, ClosingTheLastFrameClosesTheDocumentUnlessTheUserCancels)
{
    FrameworkFixture fixture;
    CDocument* document = fixture.docTemplate().OpenDocumentFile(QString());
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag();

    // A cancelled question has to stop the close altogether, leaving both the document and its
    // frame in place for the second attempt below.
    recorder().scriptAnswers({IDCANCEL});
    fixture.mainFrame().MDIGetActive()->close();
    EXPECT_TRUE(fixture.docTemplate().HasDocuments());
    EXPECT_EQ(fixture.childFrameCount(), 1);
    recorder().clear();

    recorder().scriptAnswers({IDNO});
    fixture.mainFrame().MDIGetActive()->close();
    EXPECT_FALSE(fixture.docTemplate().HasDocuments());
    // The closed frame is deleted through a posted event, and no event loop runs here to deliver
    // it. Sending it by hand lets the frame count drop; the document has to be gone even before
    // that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fixture.childFrameCount(), 0);
    recorder().clear();
}

TEST_F(DocumentLifecycle, ASecondFrameClosesAloneWithoutAsking)
{
    FrameworkFixture fixture;
    CDocument* document = fixture.docTemplate().OpenDocumentFile(QString());
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag();
    CMDIChildWnd* second = fixture.docTemplate().CreateNewFrame(document);
    // A further frame on an open document takes two calls, creating it and then its initial
    // update. The title is checked after both and ends in ":2".
    fixture.docTemplate().InitialUpdateFrame(second, document);
    EXPECT_EQ(fixture.childFrameCount(), 2);
    EXPECT_TRUE(second->windowTitle().endsWith(QStringLiteral(":2")));

    // No answer is scripted: although the document is modified, the first frame still shows it, so
    // nothing would be lost and no question may appear.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fixture.childFrameCount(), 1);
    EXPECT_TRUE(fixture.docTemplate().HasDocuments());
    EXPECT_TRUE(NothingShown());
}

} // namespace
