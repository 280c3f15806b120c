// ファイル > 一時的にインストールする on the real frame: what it installs is
// the font the document opened, whatever became of its file since; when it
// cannot install that, the user is told once no copy is left in the font
// folder, and the item stays unticked. The copies' folder goes with its last
// copy.

#include "platform/FontCatalog.h"
#include "platform/StringTable.h"
#include "platform/TempFiles.h"

#include "common/FileSizeLimit.h"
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
    static bool folderLeft() { return QFileInfo::exists(OwnTempFontFolder()); }
    static bool listed(const QString& path)
    {
        for (const InstalledFace& face : FontCatalog::Faces())
            if (face.file == path)
                return true;
        return false;
    }
};

// Records each message as the recorder does, and the copies the font folder
// holds while it is up.
class CopiesWhileAMessageIsUp final : public MessageService {
public:
    CopiesWhileAMessageIsUp(std::function<QStringList()> copies) : m_copies(std::move(copies)), m_previous(install(this)) {}
    ~CopiesWhileAMessageIsUp() override { install(m_previous); }
    int show(const MessageRequest& request) override
    {
        seen += m_copies();
        return MessageRecorder::instance().show(request);
    }
    QStringList seen;

private:
    std::function<QStringList()> m_copies;
    MessageService* m_previous;
};

// The font's file written over in place or deleted: the install copies the
// font as opened, fontconfig lists it, and unticking leaves neither copy nor
// folder; nor does closing the font while it is installed.
TEST_F(TemporaryInstallRoute, AFontWhoseFileWasWrittenOverOrDeletedInstallsAsOpened)
{
    const struct {
        const char* name;
        std::function<::testing::AssertionResult(const QString&)> change;
    } cases[] = {
        {"written over in place",
         [](const QString& path) { return WriteOverInPlace(path, ReadWholeFile(FixturePath("kana.otf"))); }},
        {"deleted",
         [](const QString& path) {
             return QFile::remove(path) ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.change(m_doc->GetPathName()));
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
        EXPECT_FALSE(folderLeft());
    }
    installItem()->trigger();
    ASSERT_TRUE(installItem()->isChecked());
    m_app->CloseAllDocuments(true);
    settle();
    EXPECT_FALSE(folderLeft());
}

// fontconfig lists what it found in the font folders until it next looks at
// them (every 30 s at most): a copy it saw there before the user unticked
// the item is still listed once the copy is gone, and is no font of the
// same family installed when the user ticks it again, nor when the preview
// installs the font.
TEST_F(TemporaryInstallRoute, ACopyRemovedSinceFontconfigLookedIsNoFontOfTheSameFamily)
{
    const struct {
        const char* name;
        std::function<void()> installAgain;
    } routes[] = {
        {"ファイル > 一時的にインストールする", [&] { installItem()->trigger(); }},
        {"表示 > プレビュー",
         [&] {
             recorder().scriptAnswers({IDYES});
             QAction* preview = menuBarItem({QStringLiteral("表示(&V)"), QStringLiteral("プレビュー(&S)")});
             ASSERT_NE(preview, nullptr);
             preview->trigger();
             settle();
             // The question whether to install, and nothing after it.
             EXPECT_EQ(recorder().messages().size(), 1u);
             recorder().clear();
             EXPECT_NE(m_doc->m_pPreviewWnd.data(), nullptr);
             if (m_doc->m_pPreviewWnd)
                 m_doc->m_pPreviewWnd->close();
             settle();
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        installItem()->trigger();
        ASSERT_TRUE(installItem()->isChecked());
        const QString copy = m_doc->m_strTempFontPath;
        // fontconfig looks at the folders while the copy is there.
        FontCatalog::Reload();
        installItem()->trigger();
        ASSERT_FALSE(installItem()->isChecked());
        ASSERT_FALSE(QFileInfo::exists(copy));
        recorder().clear();

        route.installAgain();
        for (const MessageRequest& message : recorder().messages())
            ADD_FAILURE() << message.text.toStdString();
        recorder().clear();
        EXPECT_TRUE(installItem()->isChecked());
        installItem()->trigger();
        settle();
    }
    // fontconfig looks again, so that the tests after this one find no
    // removed copy listed.
    FontCatalog::Reload();
}

// Each refusal names its reason, once nothing is left in the font folder;
// the folder goes too.
TEST_F(TemporaryInstallRoute, AnInstallThatCannotBeMadeIsRefusedLeavingNothing)
{
    const QString folder = OwnTempFontFolder();
    std::unique_ptr<FileSizeLimit> limit;
    const struct {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        QString says;
    } cases[] = {
        {"the font folder cannot be made",
         [&] {
             QDir(folder).removeRecursively();
             QDir().mkpath(QFileInfo(folder).path());
             QFile(folder).open(QIODevice::WriteOnly); // a file where the folder goes
         },
         [&] { QFile::remove(folder); }, QStringLiteral("フォントを一時的にインストールできませんでした。")},
        {"the copy cannot be written (the file-size limit)",
         [&] { limit = std::make_unique<FileSizeLimit>(64); }, [&] { limit.reset(); },
         QStringLiteral("ファイル サイズが許可された上限を超える")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopiesWhileAMessageIsUp messages(copiesLeft);
        c.make();
        installItem()->trigger();
        c.undo();
        EXPECT_EQ(recorder().messages().size(), 1u);
        if (!recorder().messages().empty())
            EXPECT_TRUE(recorder().last().text.contains(c.says)) << recorder().last().text.toStdString();
        EXPECT_EQ(messages.seen, QStringList()) << "copies in the font folder while the message was up";
        recorder().clear();
        EXPECT_FALSE(installItem()->isChecked());
        EXPECT_TRUE(m_doc->m_strTempFontPath.isEmpty());
        EXPECT_FALSE(folderLeft());
    }
}

} // namespace
