// A font whose file name fills, or nearly fills, the 255 bytes a folder
// takes is saved to its own name with Ctrl+S, as any other font: the save's
// temporary file beside it takes a shortened name. A name the folder cannot
// take at all, typed into 名前を付けて保存, is refused in plain words.

#include "platform/FileNameBytes.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"

#include "common/MainWindowFixture.h"
#include "OpenDialogRoute.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// fontTools' reading of a font: its glyph count and the drawing commands of あ.
const char* const kGlyphCountAndA = R"(import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
font = TTFont(sys.argv[1])
pen = RecordingPen()
font.getGlyphSet()[font.getBestCmap()[0x3042]].draw(pen)
print(len(font.getGlyphOrder()), len(pen.value))
)";

struct LongName {
    const char* name;
    QString fileName;
};

const LongName kLongNames[] = {
    {"Ascii248Bytes", QString(244, u'a') + QStringLiteral(".otf")},
    {"Ascii255Bytes", QString(251, u'a') + QStringLiteral(".otf")},
    // 書 takes three bytes: 83 of them and "xy.otf" make 255 bytes in 89 characters.
    {"Japanese255Bytes", QString(83, QChar(0x66F8)) + QStringLiteral("xy.otf")},
};

class LongFileNameSaveRoute : public MainWindowTest, public ::testing::WithParamInterface<LongName> {
protected:
    void TearDown() override
    {
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }
    // The small font copied to that name in the test's folder and opened.
    CKivrelDoc* openAs(const QString& fileName)
    {
        m_path = m_dir.filePath(fileName);
        if (!QFile::copy(FixturePath(QStringLiteral("aj1-small.otf")), m_path))
            return nullptr;
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(m_path));
        settle();
        return doc;
    }
    // あ emptied in its glyph window, as a user does.
    void emptyTheGlyph()
    {
        pressOnView(Qt::Key_A, Qt::ControlModifier);
        pressOnView(Qt::Key_Delete, Qt::NoModifier);
    }

    QString m_path;
};

INSTANTIATE_TEST_SUITE_P(Names, LongFileNameSaveRoute, ::testing::ValuesIn(kLongNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(LongFileNameSaveRoute, CtrlSSavesToTheSameName)
{
    CKivrelDoc* doc = openAs(GetParam().fileName);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(view(), nullptr);
    const QString before = RunPython(QString::fromUtf8(kGlyphCountAndA), {m_path});
    emptyTheGlyph();
    ASSERT_TRUE(doc->IsModified());

    pressOnView(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(NothingShown());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{GetParam().fileName});
    const QString after = RunPython(QString::fromUtf8(kGlyphCountAndA), {m_path});
    EXPECT_EQ(after.section(u' ', 0, 0), before.section(u' ', 0, 0));
    EXPECT_NE(before.section(u' ', 1, 1), QStringLiteral("0"));
    EXPECT_EQ(after.section(u' ', 1, 1), QStringLiteral("0")) << "あ as saved";
}

// 256 bytes cannot name a file here: 名前を付けて保存 says why, before a
// byte is written, and the font stays modified under its old name.
TEST_F(MainWindowTest, SaveAsToANameTooLongForTheFolderSaysSo)
{
    CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
    ASSERT_NE(doc, nullptr);
    pressOnView(Qt::Key_A, Qt::ControlModifier);
    pressOnView(Qt::Key_Delete, Qt::NoModifier);
    const QString oldPath = doc->GetPathName();
    const QString tooLong = m_dir.filePath(QString(84, QChar(0x66F8)) + QStringLiteral(".otf"));
    ModalRunner<CFilePrompt>::Install([tooLong](CFilePrompt& prompt) {
        prompt.chosenPath = tooLong;
        return int(IDOK);
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
    ModalRunner<CFilePrompt>::Install({});

    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().last().text.contains(QStringLiteral("ファイル名かパスが長すぎる")))
        << recorder().last().text.toStdString();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), oldPath);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(oldPath).fileName()});
}

// A name typed into 名前を付けて保存's own dialog and Enter pressed: 保存
// stays usable for every name, and a name the folder cannot take, counted in
// its bytes with the extension the dialog adds, is refused by the save in
// plain words; the font stays modified under its old name and nothing is
// written. A name of 255 bytes saves.
TEST_F(MainWindowTest, ANameTypedIntoTheSaveDialogTooLongForTheFolderIsRefusedInPlainWords)
{
    const struct {
        const char* what;
        QString typed;
        bool fits; // the folder takes the name
    } cases[] = {
        {"256 ASCII bytes", QString(252, u'a') + QStringLiteral(".otf"), false},
        {"300 ASCII bytes", QString(296, u'b') + QStringLiteral(".otf"), false},
        {"256 bytes with the extension the dialog adds", QString(252, u'c'), false},
        // 86 characters, fewer than Qt counts as too many, in 258 bytes.
        {"258 bytes of Japanese", QString(86, QChar(0x66F8)), false},
        {"255 ASCII bytes", QString(251, u'd') + QStringLiteral(".otf"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKivrelDoc* doc = open(FixturePath(QStringLiteral("aj1-small.otf")));
        ASSERT_NE(doc, nullptr);
        pressOnView(Qt::Key_A, Qt::ControlModifier);
        pressOnView(Qt::Key_Delete, Qt::NoModifier);
        ASSERT_TRUE(doc->IsModified());
        const QString oldPath = doc->GetPathName();
        recorder().clear();

        SaveDialogOutcome outcome;
        WhenModal([&](QWidget* modal) { outcome = SaveUnderTypedName(modal, c.typed); });
        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));

        EXPECT_TRUE(outcome.saveButtonEnabled) << "保存 greyed";
        EXPECT_TRUE(outcome.dialogClosed) << "Enter did nothing";
        const QString saved = c.typed.endsWith(QStringLiteral(".otf")) ? c.typed : c.typed + QStringLiteral(".otf");
        if (c.fits) {
            EXPECT_TRUE(NothingShown());
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(doc->GetPathName(), m_dir.filePath(saved));
        } else {
            EXPECT_EQ(recorder().messages().size(), 1u);
            const QString said = recorder().messages().empty() ? QString() : recorder().last().text;
            EXPECT_TRUE(said.contains(QStringLiteral("ファイル名かパスが長すぎる"))) << said.toStdString();
            EXPECT_TRUE(doc->IsModified());
            EXPECT_EQ(doc->GetPathName(), oldPath);
        }
        QStringList expected {QFileInfo(oldPath).fileName()};
        if (c.fits)
            expected << saved;
        expected.sort();
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        recorder().clear();
        m_app->CloseAllDocuments(false);
        settle();
        for (const QString& name : expected)
            QFile::remove(m_dir.filePath(name));
    }
}

} // namespace
