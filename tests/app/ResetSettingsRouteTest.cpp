// ツール > 設定を全て削除, answered OK, carried out as the copy that asked
// ends: every setting and the user's data go, but the lists of unfinished
// saves stay for the running copies and the next start, and the gaiji links
// stay for every program that draws the linked fonts; the font
// configuration names no folder that went.

#include "common/MainWindowFixture.h"

#include "platform/AppFolders.h"
#include "platform/GaijiFontConfig.h"
#include "platform/GaijiLinks.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

using ResetSettingsRoute = MainWindowTest;

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

QByteArray BytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folders the font configuration names; none when there is no file.
QStringList ConfiguredFolders()
{
    QFile file(GaijiFontConfigPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList folders;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("dir"))
            folders << xml.readElementText().trimmed();
    return folders;
}

TEST_F(ResetSettingsRoute, EverySettingGoesButTheSavesListsAndTheGaijiLinks)
{
    const QString gaiji = m_dir.filePath(QStringLiteral("gaiji.kvl"));
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("gaiji.kvl")), gaiji));
    const QString data = QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("Data/補助線初期値データ.guide"));
    const QString list = QDir(AppFolders::userDataFolder()).filePath(QStringLiteral("UnfinishedSaves/copy-4000061"));
    const QByteArray listed = QFile::encodeName(m_dir.filePath(QStringLiteral(".font.otf.Ab12Cd"))) + '\0'
        + QFile::encodeName(m_dir.filePath(QStringLiteral("font.otf"))) + '\n';
    const struct {
        const char* what;
        bool linked; // else a configuration left without links
    } rows[] = {
        {"a gaiji link", true},
        {"a font configuration left without a link", false},
    };
    for (const auto& [what, linked] : rows) {
        SCOPED_TRACE(what);
        main().show(); // the copy that asked before has closed it
        ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("FirstOperation"), 1));
        WriteBytes(data, "guides");
        WriteBytes(list, listed);
        if (linked) {
            ChangeGaijiLinks({{QStringLiteral("IPAexGothic"), gaiji}});
            ASSERT_EQ(ConfiguredFolders(), QStringList{GaijiFontLinkFolder()});
        } else {
            WriteBytes(GaijiFontConfigPath(), "<fontconfig><dir>" + QFile::encodeName(GaijiFontLinkFolder()) + "</dir></fontconfig>\n");
            ASSERT_TRUE(QDir().mkpath(GaijiFontLinkFolder()));
        }
        recorder().clear();
        recorder().scriptAnswers({IDOK});

        ASSERT_TRUE(chooseMenuItem({QStringLiteral("ツール(&T)"), QStringLiteral("設定を全て削除(&D)")}));
        ASSERT_TRUE(m_app->m_bResetRequest);
        m_app->ExitInstance();

        uint32_t firstOperation = 0;
        EXPECT_FALSE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("FirstOperation"), firstOperation));
        EXPECT_FALSE(QFileInfo::exists(data));
        EXPECT_EQ(BytesOf(list), listed) << "a running copy's list of unfinished saves";
        std::vector<GaijiFontInfo> links;
        ReadGaijiLinks(links);
        EXPECT_EQ(links.size(), linked ? 1u : 0u);
        EXPECT_EQ(ConfiguredFolders(), linked ? QStringList{GaijiFontLinkFolder()} : QStringList());
        for (const QString& folder : ConfiguredFolders())
            EXPECT_TRUE(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) << folder.toStdString();
        if (linked)
            EXPECT_EQ(QDir(GaijiFontLinkFolder()).entryInfoList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot).value(0).symLinkTarget(),
                      gaiji);

        ChangeGaijiLinks({{QStringLiteral("IPAexGothic"), QString()}});
        QFile::remove(GaijiFontConfigPath());
        QDir(GaijiFontLinkFolder()).removeRecursively();
        m_app->m_bResetRequest = false;
    }
}

// A Macro or Data folder linked to a synced folder, a file linked into one,
// a link deeper down in a real folder, and links in the settings folder: the
// reset removes each link and nothing it leads to.
TEST_F(ResetSettingsRoute, LinksGoAsLinksAndWhatTheyLeadToStays)
{
    const QDir data(AppFolders::userDataFolder());
    const QDir settings(AppFolders::settingsFolder());
    const QString outside = m_dir.filePath(QStringLiteral("synced"));
    const struct {
        const char* what;
        QString link;
        QString target; // a folder holding one file, or a file
        bool folder;
    } links[] = {
        {"the Macro folder linked to a folder", data.filePath(QStringLiteral("Macro")), outside + QStringLiteral("/Macro"), true},
        {"a file linked into the Data folder", data.filePath(QStringLiteral("Data/線.guide")),
         outside + QStringLiteral("/線.guide"), false},
        {"a link two folders down", data.filePath(QStringLiteral("Data/sub/deeper")), outside + QStringLiteral("/deeper"),
         true},
        {"a hidden link to a folder", data.filePath(QStringLiteral(".hidden")), outside + QStringLiteral("/hidden"), true},
        {"a link in the settings folder", settings.filePath(QStringLiteral("linked")), outside + QStringLiteral("/settings"),
         true},
        {"a link to the folder all the others lie in", data.filePath(QStringLiteral("Data/all")), outside, true},
    };
    WriteBytes(data.filePath(QStringLiteral("Data/補助線初期値データ.guide")), "guides");
    for (const auto& l : links) {
        const QString file = l.folder ? l.target + QStringLiteral("/mine.txt") : l.target;
        WriteBytes(file, "mine");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(l.link).absolutePath()));
        ASSERT_TRUE(QFile::link(l.target, l.link)) << l.what;
    }
    recorder().scriptAnswers({IDOK});

    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ツール(&T)"), QStringLiteral("設定を全て削除(&D)")}));
    ASSERT_TRUE(m_app->m_bResetRequest);
    m_app->ExitInstance();
    m_app->m_bResetRequest = false;

    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("Data")))) << "the program's own files go";
    for (const auto& l : links) {
        SCOPED_TRACE(l.what);
        EXPECT_FALSE(QFileInfo(l.link).isSymLink()) << "the link stays";
        const QString file = l.folder ? l.target + QStringLiteral("/mine.txt") : l.target;
        EXPECT_EQ(BytesOf(file), QByteArray("mine")) << "what it leads to went";
    }
}

} // namespace
