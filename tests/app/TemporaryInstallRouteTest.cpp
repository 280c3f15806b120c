// ファイル > 一時的にインストールする on the real frame: what it installs is
// the font the document opened, whatever became of its file since; when it
// cannot install that, the user is told, the item stays unticked and no copy
// is left in the font folder.

#include "platform/FontCatalog.h"
#include "platform/StringTable.h"
#include "platform/TempFiles.h"

#include "common/MainWindowFixture.h"

#include <QDir>

#include <functional>

namespace {

class TemporaryInstallRoute : public SmallFontOnFrameTest {
protected:
    QAction* installItem()
    {
        return menuBarItem({QStringLiteral("ファイル(&F)"), QStringLiteral("一時的にインストールする(&L)")});
    }
    static QStringList copiesLeft()
    {
        return QDir(OwnTempFontFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    static bool listed(const QString& path)
    {
        for (const InstalledFace& face : FontCatalog::Faces())
            if (face.file == path)
                return true;
        return false;
    }
};

TEST_F(TemporaryInstallRoute, AFontWhoseFileWasDeletedInstallsAsOpened)
{
    ASSERT_TRUE(QFile::remove(m_doc->GetPathName()));
    QAction* item = installItem();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();

    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(installItem()->isChecked());
    const QString installed = m_doc->m_strTempFontPath;
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(ReadWholeFile(installed), ReadWholeFile(FixturePath("aj1-small.otf")));
    EXPECT_TRUE(listed(installed));

    installItem()->trigger();
    EXPECT_FALSE(installItem()->isChecked());
    EXPECT_TRUE(copiesLeft().isEmpty());
}

// Each refusal names its reason; the font folder's case comes first, since
// a font written over stays so for the rest of the test.
TEST_F(TemporaryInstallRoute, AnInstallThatCannotBeMadeIsRefusedLeavingNothing)
{
    const QString folder = OwnTempFontFolder();
    const struct {
        const char* name;
        std::function<void()> cause;
        std::function<void()> undo;
        QString text;
    } cases[] = {
        {"the font folder cannot be made",
         [&] {
             QDir(folder).removeRecursively();
             QDir().mkpath(QFileInfo(folder).path());
             QFile(folder).open(QIODevice::WriteOnly); // a file where the folder goes
         },
         [&] { QFile::remove(folder); }, QStringLiteral("フォントを一時的にインストールできませんでした。")},
        {"the font's file was written over in place",
         [&] { ASSERT_TRUE(WriteOverInPlace(m_doc->GetPathName(), ReadWholeFile(FixturePath("kana.otf")))); }, [] {},
         FormatKvString(61218, {m_doc->GetPathName(), QStringLiteral("開いた後に他のアプリで書き換えられました")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.cause();
        installItem()->trigger();
        EXPECT_EQ(recorder().messages().size(), 1u);
        if (!recorder().messages().empty())
            EXPECT_EQ(recorder().last().text, c.text);
        recorder().clear();
        EXPECT_FALSE(installItem()->isChecked());
        EXPECT_TRUE(m_doc->m_strTempFontPath.isEmpty());
        c.undo();
        EXPECT_TRUE(copiesLeft().isEmpty()) << copiesLeft().join(u' ').toStdString();
    }
}

} // namespace
