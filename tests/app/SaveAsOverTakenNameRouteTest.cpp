// 名前を付けて保存 to a name something already holds asks first, whatever
// holds it: a file, a link to a file, or a link that leads nowhere. いいえ
// leaves the name as it was and the dialog open for another name; はい saves.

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

bool HoldsAFont(const QString& path)
{
    return BytesAtName(path).startsWith("OTTO");
}

class SaveAsOverTakenName : public MainWindowTest {
protected:
    // What the case puts at the chosen name; the file a link leads to is
    // kept beside it, with bytes of its own.
    void place(AtTheName what)
    {
        m_chosen = m_dir.filePath(QStringLiteral("保存先.otf"));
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
    // The chosen name typed into 名前を付けて保存's dialog and Enter pressed;
    // whether the dialog closed. The question, answered by the recorder, is
    // over by the time the key press returns; a dialog still open is closed.
    bool saveAs()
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
        EXPECT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
        return closed;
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
    for (const auto& c : cases) {
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::string(c.what) + (answer == IDYES ? ", はい" : ", いいえ"));
            CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
            ASSERT_NE(doc, nullptr);
            pressOnView(Qt::Key_A, Qt::ControlModifier);
            pressOnView(Qt::Key_Delete, Qt::NoModifier);
            const QString oldPath = doc->GetPathName();
            place(c.at);
            const QString linkTarget = FileNameIsSymLink(m_chosen) ? QFile::symLinkTarget(m_chosen) : QString();
            recorder().clear();
            recorder().scriptAnswers({answer});

            const bool closed = saveAs();

            EXPECT_EQ(recorder().messages().size(), 1u) << "no question before the name was replaced";
            const QString asked = recorder().messages().empty() ? QString() : recorder().last().text;
            EXPECT_TRUE(asked.contains(QStringLiteral("保存先.otf は既に存在します"))) << asked.toStdString();
            EXPECT_EQ(closed, answer == IDYES) << "the dialog closed";
            EXPECT_EQ(FileNameIsSymLink(m_chosen), c.at != AtTheName::File && (answer == IDNO || c.at == AtTheName::LinkToAFile))
                << "the link at the name";
            if (FileNameIsSymLink(m_chosen))
                EXPECT_EQ(QFile::symLinkTarget(m_chosen), linkTarget);
            if (answer == IDNO) {
                EXPECT_TRUE(doc->IsModified());
                EXPECT_EQ(doc->GetPathName(), oldPath);
                EXPECT_EQ(BytesAtName(c.at == AtTheName::LinkToAFile ? m_linked : m_chosen),
                          c.at == AtTheName::LinkLeadingNowhere ? QByteArray() : QByteArray(kOldBytes));
                EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("gone.otf"))));
            } else {
                EXPECT_FALSE(doc->IsModified());
                EXPECT_TRUE(HoldsAFont(m_chosen));
            }
            m_app->CloseAllDocuments(false);
            settle();
            for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
                QFile::remove(m_dir.filePath(name));
        }
    }
}

// A name nothing holds saves at once, without a question.
TEST_F(SaveAsOverTakenName, AFreeNameSavesWithoutAQuestion)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
    ASSERT_NE(doc, nullptr);
    pressOnView(Qt::Key_A, Qt::ControlModifier);
    pressOnView(Qt::Key_Delete, Qt::NoModifier);
    place(AtTheName::Nothing);
    recorder().clear();

    EXPECT_TRUE(saveAs());
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), m_chosen);
    EXPECT_TRUE(HoldsAFont(m_chosen));
}

} // namespace
