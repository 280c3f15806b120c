// 名前を付けて保存, or an export, to a name something already holds asks
// first, whatever holds it: a file, a link to a file, or a link that leads
// nowhere. いいえ leaves the name as it was and the dialog open for another
// name; はい writes.

#include "platform/FileNameBytes.h"

#include "common/MainWindowFixture.h"
#include "OpenDialogRoute.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

enum class AtTheName { Nothing, File, LinkToAFile, LinkLeadingNowhere };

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
};

const WriteRoute kWriteRoutes[] = {
    {"名前を付けて保存", {QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")},
     QStringLiteral("保存先.otf"), "OTTO", true},
    {"SVG export",
     {QStringLiteral("ファイル(&F)"), QStringLiteral("エクスポート(&E)"), QStringLiteral("SVGファイル(&V)...")},
     QStringLiteral("書き出し先.svg"), "<?xml", false},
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
    bool writeThrough(const QStringList& menu)
    {
        bool closed = false;
        WhenModal([&](QWidget* modal) {
            bool saveEnabled = false;
            QLineEdit* name = TypeNameToSave(modal, m_chosen, saveEnabled);
            if (!name)
                return;
            EXPECT_TRUE(saveEnabled) << "保存 greyed";
            auto* dialog = static_cast<QFileDialog*>(modal);
            FailOnBoxesOver(dialog);
            QTest::keyClick(name, Qt::Key_Return);
            closed = !dialog->isVisible();
            if (!closed)
                CloseUnfinishedDialog(dialog);
        });
        EXPECT_TRUE(chooseMenuItem(menu));
        return closed;
    }
    void closeAndEmptyTheFolder()
    {
        m_app->CloseAllDocuments(false);
        settle();
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(m_dir.filePath(name));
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

                const bool closed = writeThrough(route.menu);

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

        EXPECT_TRUE(writeThrough(route.menu));
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(doc->IsModified(), !route.savesTheFont);
        EXPECT_TRUE(BytesAtName(m_chosen).startsWith(route.written));
        closeAndEmptyTheFolder();
    }
}

} // namespace
