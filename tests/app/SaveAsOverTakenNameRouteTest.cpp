// 名前を付けて保存, or an export, to a name something already holds asks
// first, whatever holds it: a file, a link to a file, or a link that leads
// nowhere. いいえ leaves the name as it was and the dialog open for another
// name; はい writes. A folder at the name is entered, never asked about, and
// a file marked read-only is kept on every route that writes a named file.

#include "editor/KivrelView.h"
#include "platform/FileNameBytes.h"

#include "common/MainWindowFixture.h"
#include "OpenDialogRoute.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

enum class AtTheName { Nothing, File, LinkToAFile, LinkLeadingNowhere, Folder, LinkToAFolder, ReadOnlyFile };

QByteArray BytesAtName(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A route where the user picks a name to write to, from the main window.
struct WriteRoute {
    const char* what;
    QStringList menu;
    QString fileName;
    QByteArray written; // how what the route writes starts
    bool savesTheFont;  // the font is then saved under the name
    // The button of the dialog the menu item opens that asks for the name;
    // none where the menu item asks itself.
    const char* insideDialogButton = nullptr;
    bool asksBeforeReplacing = true;
    bool needsGuideLines = false; // the menu item is there only for a view that has some
};

const WriteRoute kWriteRoutes[] = {
    {"名前を付けて保存", {QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")},
     QStringLiteral("保存先.otf"), "OTTO", true},
    {"SVG export",
     {QStringLiteral("ファイル(&F)"), QStringLiteral("エクスポート(&E)"), QStringLiteral("SVGファイル(&V)...")},
     QStringLiteral("書き出し先.svg"), "<?xml", false},
    {"character-list PDF", {QStringLiteral("ファイル(&F)"), QStringLiteral("文字一覧PDFファイルを作成(&D)...")},
     QStringLiteral("一覧.pdf"), "%PDF", false},
    {"character-list text",
     {QStringLiteral("ファイル(&F)"), QStringLiteral("文字一覧テキストファイルを作成(&M)...")},
     QStringLiteral("一覧.txt"), "", false},
    {"proportional-metrics list",
     {QStringLiteral("ツール(&T)"), QStringLiteral("GPOSテーブルのプロポーショナルメトリクス一覧を表示(&O)...")},
     QStringLiteral("一覧.csv"), "\xFF\xFE", false, "save"},
};

// Routes that write without asking before they replace a file.
const WriteRoute kUnaskedWriteRoutes[] = {
    {"guide lines",
     {QStringLiteral("ツール(&T)"), QStringLiteral("補助線(&L)"), QStringLiteral("ファイルに保存(&F)...")},
     QStringLiteral("補助線.guide"), "", false, nullptr, false, true},
};

class SaveAsOverTakenName : public MainWindowTest {
protected:
    // What the case puts at the chosen name; the file a link leads to is
    // kept beside it, with bytes of its own.
    void place(AtTheName what, const QString& fileName)
    {
        m_chosen = m_dir.filePath(fileName);
        m_linked = m_dir.filePath(QStringLiteral("linked.otf"));
        switch (what) {
        case AtTheName::Nothing:
            break;
        case AtTheName::File:
            writeOld(m_chosen);
            break;
        case AtTheName::LinkToAFile:
            writeOld(m_linked);
            ASSERT_TRUE(QFile::link(m_linked, m_chosen));
            break;
        case AtTheName::LinkLeadingNowhere:
            ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone.otf")), m_chosen));
            break;
        case AtTheName::Folder:
            ASSERT_TRUE(QDir().mkpath(m_chosen));
            break;
        case AtTheName::LinkToAFolder:
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("linked folder"))));
            ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("linked folder")), m_chosen));
            break;
        case AtTheName::ReadOnlyFile:
            writeOld(m_chosen);
            ASSERT_EQ(::chmod(QFile::encodeName(m_chosen).constData(), 0444), 0);
            break;
        }
    }
    void writeOld(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldBytes);
    }
    // The small font opened and あ emptied, as a user does.
    CKivrelDoc* openModified()
    {
        CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
        if (doc) {
            pressOnView(Qt::Key_A, Qt::ControlModifier);
            pressOnView(Qt::Key_Delete, Qt::NoModifier);
        }
        return doc;
    }
    // The menu item chosen, the chosen name typed into its save dialog and
    // Enter pressed; whether the dialog closed. The question, answered by the
    // recorder, is over by the time the key press returns; a dialog still
    // open is closed.
    bool writeThrough(const WriteRoute& route)
    {
        if (route.needsGuideLines)
            view()->m_GuideLines.vertical = {CGuideLine(120, 0.0)};
        if (!route.insideDialogButton)
            return writeThroughPrompt([&] { EXPECT_TRUE(chooseMenuItem(route.menu)); }, nullptr);
        bool closed = false;
        WhenModal([&](QWidget* outer) {
            closed = writeThroughPrompt([&] { Click(outer, route.insideDialogButton); }, outer);
            CloseUnfinishedDialog(outer);
        });
        EXPECT_TRUE(chooseMenuItem(route.menu));
        return closed;
    }
    // The save dialog that `open` brings up over `outer` answered.
    bool writeThroughPrompt(const std::function<void()>& open, QWidget* outer)
    {
        bool closed = false;
        WhenModal([&closed, this](QWidget* modal) {
            bool saveEnabled = false;
            QLineEdit* name = TypeNameToSave(modal, m_chosen, saveEnabled);
            if (!name)
                return;
            // A folder typed is to be opened, and the button says so.
            EXPECT_TRUE(saveEnabled || QFileInfo(m_chosen).isDir()) << "保存 greyed";
            auto* dialog = static_cast<QFileDialog*>(modal);
            FailOnBoxesOver(dialog);
            QTest::keyClick(name, Qt::Key_Return);
            closed = !dialog->isVisible();
            if (!closed)
                CloseUnfinishedDialog(dialog);
        }, outer);
        open();
        return closed;
    }
    void closeAndEmptyTheFolder()
    {
        m_app->CloseAllDocuments(false);
        settle();
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(m_dir.path()).entryList(all))
            if (!QFile::remove(m_dir.filePath(name)))
                QDir(m_dir.filePath(name)).removeRecursively();
    }

    static constexpr const char* kOldBytes = "old bytes";
    QString m_chosen;
    QString m_linked;
};

TEST_F(SaveAsOverTakenName, AsksBeforeReplacingWhateverHoldsTheName)
{
    const struct {
        const char* what;
        AtTheName at;
    } cases[] = {
        {"a file", AtTheName::File},
        {"a link to a file", AtTheName::LinkToAFile},
        {"a link that leads nowhere", AtTheName::LinkLeadingNowhere},
    };
    for (const WriteRoute& route : kWriteRoutes) {
        for (const auto& c : cases) {
            for (const int answer : {IDNO, IDYES}) {
                SCOPED_TRACE(std::string(route.what) + ", " + c.what + (answer == IDYES ? ", はい" : ", いいえ"));
                CKivrelDoc* doc = openModified();
                ASSERT_NE(doc, nullptr);
                const QString oldPath = doc->GetPathName();
                place(c.at, route.fileName);
                const QString linkTarget = FileNameIsSymLink(m_chosen) ? QFile::symLinkTarget(m_chosen) : QString();
                recorder().clear();
                recorder().scriptAnswers({answer});

                const bool closed = writeThrough(route);

                EXPECT_EQ(recorder().messages().size(), 1u) << "no question before the name was replaced";
                const QString asked = recorder().messages().empty() ? QString() : recorder().messages().front().text;
                EXPECT_TRUE(asked.contains(route.fileName + QStringLiteral(" は既に存在します"))) << asked.toStdString();
                EXPECT_EQ(closed, answer == IDYES) << "the dialog closed";
                // How the name is written once agreed is each route's own;
                // the font's save writes to the file a link leads to.
                const bool linkStays = c.at == AtTheName::LinkToAFile || (c.at == AtTheName::LinkLeadingNowhere && answer == IDNO);
                if (answer == IDNO || route.savesTheFont)
                    EXPECT_EQ(FileNameIsSymLink(m_chosen), linkStays) << "the link at the name";
                if (linkStays)
                    EXPECT_EQ(QFile::symLinkTarget(m_chosen), linkTarget);
                const bool saved = route.savesTheFont && answer == IDYES;
                EXPECT_EQ(doc->IsModified(), !saved);
                EXPECT_EQ(doc->GetPathName(), saved ? m_chosen : oldPath);
                if (answer == IDNO) {
                    EXPECT_EQ(BytesAtName(c.at == AtTheName::LinkToAFile ? m_linked : m_chosen),
                              c.at == AtTheName::LinkLeadingNowhere ? QByteArray() : QByteArray(kOldBytes));
                    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("gone.otf"))));
                } else {
                    EXPECT_TRUE(BytesAtName(m_chosen).startsWith(route.written));
                }
                closeAndEmptyTheFolder();
            }
        }
    }
}

// A name nothing holds is written at once, without a question.
TEST_F(SaveAsOverTakenName, AFreeNameIsWrittenWithoutAQuestion)
{
    for (const WriteRoute& route : kWriteRoutes) {
        SCOPED_TRACE(route.what);
        CKivrelDoc* doc = openModified();
        ASSERT_NE(doc, nullptr);
        place(AtTheName::Nothing, route.fileName);
        recorder().clear();

        EXPECT_TRUE(writeThrough(route));
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(doc->IsModified(), !route.savesTheFont);
        EXPECT_TRUE(BytesAtName(m_chosen).startsWith(route.written));
        closeAndEmptyTheFolder();
    }
}

// A folder at the chosen name, or a link to one, is opened in the dialog,
// which stays for a name in it: nothing is asked and nothing written. A file
// marked read-only is kept, whoever runs the program: the routes that ask
// first refuse it after はい, the others at once, in the program's own
// words, and the font stays unsaved.
TEST_F(SaveAsOverTakenName, AFolderOrAReadOnlyFileAtTheNameIsKept)
{
    std::vector<WriteRoute> routes(std::begin(kWriteRoutes), std::end(kWriteRoutes));
    routes.insert(routes.end(), std::begin(kUnaskedWriteRoutes), std::end(kUnaskedWriteRoutes));
    const struct {
        const char* what;
        AtTheName at;
    } cases[] = {{"a folder", AtTheName::Folder},
                 {"a link to a folder", AtTheName::LinkToAFolder},
                 {"a read-only file", AtTheName::ReadOnlyFile}};
    for (const WriteRoute& route : routes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route.what) + ", " + c.what);
            CKivrelDoc* doc = openModified();
            ASSERT_NE(doc, nullptr);
            place(c.at, route.fileName);
            recorder().clear();
            recorder().scriptAnswers({IDYES});

            const bool closed = writeThrough(route);

            if (c.at == AtTheName::ReadOnlyFile) {
                const size_t asked = route.asksBeforeReplacing ? 1 : 0;
                ASSERT_EQ(recorder().messages().size(), asked + 1) << "asked, then refused";
                EXPECT_TRUE(recorder().messages().back().text.contains(route.fileName))
                    << recorder().messages().back().text.toStdString();
                EXPECT_EQ(BytesAtName(m_chosen), QByteArray(kOldBytes));
                EXPECT_EQ(QFileInfo(m_chosen).permissions() & QFileDevice::WriteOwner, 0);
            } else {
                EXPECT_FALSE(closed) << "the dialog closed on a folder";
                EXPECT_TRUE(NothingShown());
                EXPECT_TRUE(QFileInfo(m_chosen).isDir());
                EXPECT_TRUE(QDir(m_chosen).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
            }
            EXPECT_TRUE(doc->IsModified());
            closeAndEmptyTheFolder();
        }
    }
}

} // namespace
