// Gaiji links as other programs see them: fontconfig's own fc-match and
// HarfBuzz's hb-view, run on the machine's font configuration with the test's
// private user folders, find the gaiji font for the linked family's
// private-use characters while the link stands, and not after it goes.

#include "platform/GaijiFontConfig.h"
#include "platform/GaijiLinks.h"

#include "common/MessageRecorder.h"
#include "common/TestSupport.h"
#include "common/UnwrittenFifo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

const QString kLinkedFamily = QStringLiteral("IPAexGothic");
const QString kOtherFamily = QStringLiteral("Noto Sans CJK JP");

// A run of a font tool as any program of the user's would run: the machine's
// configuration, the user's (private) configuration and cache folders.
QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FONTCONFIG_FILE"));
    environment.remove(QStringLiteral("FONTCONFIG_PATH"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The file behind a path fontconfig gives: a linked gaiji font is found
// through the program's link to it.
QString realFile(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// The file fontconfig picks for a request.
QString matchedFile(const QString& request)
{
    return realFile(QString::fromUtf8(runTool(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), request})));
}

// The files fontconfig offers for a family, best first: the order a program
// falls back through.
QStringList fallbackFiles(const QString& family)
{
    QStringList files = QString::fromUtf8(runTool(QStringLiteral("fc-match"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("%{file}\\n"), family}))
                            .split(u'\n', Qt::SkipEmptyParts);
    for (QString& file : files)
        file = realFile(file);
    return files;
}

// U+E000 drawn by hb-view with the file fontconfig picks for it in the family.
QByteArray drawnWithFamily(const QString& family)
{
    return runTool(QStringLiteral("hb-view"), {QStringLiteral("--font-file=") + matchedFile(family + QStringLiteral(":charset=E000")),
                                               QStringLiteral("--unicodes=E000"), QStringLiteral("--output-format=png")});
}

QByteArray drawnWithFile(const QString& file)
{
    return runTool(QStringLiteral("hb-view"),
                   {QStringLiteral("--font-file=") + file, QStringLiteral("--unicodes=E000"), QStringLiteral("--output-format=png")});
}

// The files the program's link folder links to, sorted; a file there that is
// no symbolic link counts as itself.
QStringList linkedFiles()
{
    QStringList files;
    const QDir folder(GaijiFontLinkFolder());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        files << (entry.isSymLink() ? entry.symLinkTarget() : entry.filePath());
    files.sort();
    return files;
}

// The rules of the written configuration, each "linked family > gaiji family".
QStringList configuredRules()
{
    QFile file(GaijiFontConfigPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList rules;
    QString linked;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("match"))
            linked.clear();
        else if (xml.name() == QLatin1String("test"))
            linked = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (xml.name() == QLatin1String("edit"))
            rules << linked + QStringLiteral(" > ") + xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    rules.sort();
    return rules;
}

// The files fontconfig lists for a family, sorted.
QStringList familyFiles(const QString& family)
{
    QStringList files = QString::fromUtf8(runTool(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{file}\\n"), family}))
                            .split(u'\n', Qt::SkipEmptyParts);
    for (QString& file : files)
        file = realFile(file);
    files.sort();
    return files;
}

class GaijiLinksInOtherPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rules go to the test's private configuration, never the user's.
        ASSERT_TRUE(GaijiFontConfigPath().startsWith(TestUserRoot())) << GaijiFontConfigPath().toStdString();
        ASSERT_TRUE(m_folder.isValid());
        m_gaiji = QFileInfo(m_folder.path()).canonicalFilePath() + QStringLiteral("/gaiji.kvl");
    }

    QTemporaryDir m_folder; // a folder no font configuration names
    QString m_gaiji;
};

TEST_F(GaijiLinksInOtherPrograms, FontconfigFallsBackToTheGaijiFontWhileLinked)
{
    const QString request = kLinkedFamily + QStringLiteral(":charset=E000");
    ASSERT_NE(matchedFile(request), m_gaiji);

    // Linked while the file is not made yet: nothing to name, until it is.
    EXPECT_TRUE(ChangeGaijiLinks({{kLinkedFamily, m_gaiji}}));
    EXPECT_NE(matchedFile(request), m_gaiji);
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), m_gaiji));
    EXPECT_FALSE(ChangeGaijiLinks({{kLinkedFamily, m_gaiji}}));
    EXPECT_EQ(matchedFile(request), m_gaiji);

    // Right behind the linked family, not behind another.
    const QStringList linked = fallbackFiles(kLinkedFamily);
    ASSERT_GE(linked.size(), 2);
    EXPECT_EQ(linked[1], m_gaiji);
    const QStringList other = fallbackFiles(kOtherFamily);
    ASSERT_GE(other.size(), 2);
    EXPECT_NE(other[1], m_gaiji);

    EXPECT_TRUE(ChangeGaijiLinks({{kLinkedFamily, QString()}}));
    EXPECT_NE(matchedFile(request), m_gaiji);
    EXPECT_FALSE(fallbackFiles(kLinkedFamily).contains(m_gaiji));
    EXPECT_FALSE(QFile::exists(GaijiFontConfigPath()));
    EXPECT_FALSE(QFileInfo::exists(GaijiFontLinkFolder())) << "the link to the gaiji file goes with it";
}

TEST_F(GaijiLinksInOtherPrograms, HarfBuzzDrawsTheGaijiGlyphInTheLinkedFamily)
{
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), m_gaiji));
    const QByteArray gaijiGlyph = drawnWithFile(m_gaiji);
    ASSERT_FALSE(gaijiGlyph.isEmpty());
    EXPECT_NE(drawnWithFamily(kLinkedFamily), gaijiGlyph);

    ASSERT_TRUE(ChangeGaijiLinks({{kLinkedFamily, m_gaiji}}));
    EXPECT_EQ(drawnWithFamily(kLinkedFamily), gaijiGlyph);

    ASSERT_TRUE(ChangeGaijiLinks({{kLinkedFamily, QString()}}));
    EXPECT_NE(drawnWithFamily(kLinkedFamily), gaijiGlyph);
}

// Two gaiji files of one name in two folders, linked to two families: each
// keeps a link of its own to its own file, fontconfig finds both, and each
// family has its rule; unlinking one family leaves the other's link and rule.
TEST_F(GaijiLinksInOtherPrograms, GaijiFilesOfOneNameInTwoFoldersKeepALinkEach)
{
    QTemporaryDir otherFolder;
    ASSERT_TRUE(otherFolder.isValid());
    const QString other = QFileInfo(otherFolder.path()).canonicalFilePath() + QStringLiteral("/gaiji.kvl");
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), m_gaiji));
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), other));
    const QString gaijiFamily = FontFileFamily(m_gaiji);
    ASSERT_FALSE(gaijiFamily.isEmpty());
    const QString linkedRule = kLinkedFamily + QStringLiteral(" > ") + gaijiFamily;
    const QString otherRule = kOtherFamily + QStringLiteral(" > ") + gaijiFamily;

    ASSERT_TRUE(ChangeGaijiLinks({{kLinkedFamily, m_gaiji}, {kOtherFamily, other}}));
    QStringList both{m_gaiji, other};
    both.sort();
    EXPECT_EQ(linkedFiles(), both);
    EXPECT_EQ(familyFiles(gaijiFamily), both);
    EXPECT_EQ(configuredRules(), (QStringList{linkedRule, otherRule}));

    ASSERT_TRUE(ChangeGaijiLinks({{kLinkedFamily, QString()}}));
    EXPECT_EQ(linkedFiles(), QStringList{other});
    EXPECT_EQ(familyFiles(gaijiFamily), QStringList{other});
    EXPECT_EQ(configuredRules(), QStringList{otherRule});

    ASSERT_TRUE(ChangeGaijiLinks({{kOtherFamily, QString()}}));
    EXPECT_FALSE(QFileInfo::exists(GaijiFontLinkFolder()));
}

// What the program's link folder holds besides its own links (a user's font
// file, a user's link under a name of its own, a link of the program's to a
// file no longer linked), or the folder made a link to a user's folder that
// holds such things. Linking and unlinking remove only the program's own
// links, and only in the folder itself: through a linked folder nothing is
// written or removed, and the write is refused with the program's message.
TEST_F(GaijiLinksInOtherPrograms, WritingLinksRemovesOnlyTheProgramsOwnLinks)
{
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), m_gaiji));
    const QString folder = GaijiFontLinkFolder();
    const QString users = m_folder.path() + QStringLiteral("/users");
    const QString usersFont = m_folder.path() + QStringLiteral("/users-font.otf");
    ASSERT_TRUE(QFile::copy(FixturePath("aj1-small.otf"), usersFont));
    const QString programsName = QStringLiteral("0123456789ab-old.kvl");
    enum class Planted { File, Link };
    const struct {
        const char* what;
        QString name;
        Planted planted;
        bool folderIsLink;
        bool stays;
    } rows[] = {
        {"a user's file", QStringLiteral("notes.otf"), Planted::File, false, true},
        {"a user's link", QStringLiteral("mine.otf"), Planted::Link, false, true},
        {"the program's link to a file no longer linked", programsName, Planted::Link, false, false},
        {"a user's file behind the folder made a link", QStringLiteral("notes.otf"), Planted::File, true, true},
        {"a link named as the program's behind the folder made a link", programsName, Planted::Link, true, true},
    };
    for (const auto& [what, name, planted, folderIsLink, stays] : rows) {
        SCOPED_TRACE(what);
        MessageRecorder::instance().clear();
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QDir(users).removeRecursively();
        const QString plantedIn = folderIsLink ? users : folder;
        ASSERT_TRUE(QDir().mkpath(plantedIn));
        if (folderIsLink)
            ASSERT_TRUE(QFile::link(users, folder));
        const QString entry = plantedIn + u'/' + name;
        ASSERT_TRUE(planted == Planted::File ? QFile::copy(usersFont, entry) : QFile::link(usersFont, entry));
        const auto entryStands = [&] {
            return planted == Planted::File ? QFileInfo(entry).isFile() && !QFileInfo(entry).isSymLink()
                                            : QFileInfo(entry).symLinkTarget() == usersFont;
        };

        ChangeGaijiLinks({{kLinkedFamily, m_gaiji}});
        EXPECT_EQ(entryStands(), stays);
        EXPECT_EQ(linkedFiles().contains(m_gaiji), !folderIsLink);
        EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), folderIsLink ? 1 : 0)
            << "a link was written into the user's folder";
        EXPECT_EQ(!MessageRecorder::instance().empty() && MessageRecorder::instance().last().stringId == 10157, folderIsLink);

        ChangeGaijiLinks({{kLinkedFamily, QString()}});
        EXPECT_EQ(entryStands(), stays);
        EXPECT_FALSE(linkedFiles().contains(m_gaiji));
        EXPECT_TRUE(QFileInfo(usersFont).isFile());
    }
    QFile::remove(folder);
    QDir(folder).removeRecursively();
}

// The link folder made a link to a user's folder holding a named pipe, after
// the configuration named it: the next change of links is refused with the
// program's message, and the configuration goes with it, so that fc-list,
// as every fontconfig program, neither lists nor waits on what the link
// leads to. Nothing is written into the user's folder.
TEST_F(GaijiLinksInOtherPrograms, TheConfigurationGoesOnceTheLinkFolderIsNoLongerTheProgramsOwn)
{
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), m_gaiji));
    ASSERT_TRUE(ChangeGaijiLinks({{kLinkedFamily, m_gaiji}}));
    ASSERT_TRUE(QFile::exists(GaijiFontConfigPath()));
    const QString folder = GaijiFontLinkFolder();
    const QString users = m_folder.path() + QStringLiteral("/users");
    ASSERT_TRUE(QDir().mkpath(users));
    const UnwrittenFifo pipe(users + QStringLiteral("/pipe.otf"));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(users, folder));
    MessageRecorder::instance().clear();

    ChangeGaijiLinks({{kOtherFamily, m_gaiji}});
    EXPECT_TRUE(!MessageRecorder::instance().empty() && MessageRecorder::instance().last().stringId == 10157);
    EXPECT_FALSE(QFileInfo::exists(GaijiFontConfigPath()));
    EXPECT_FALSE(familyFiles(FontFileFamily(m_gaiji)).contains(m_gaiji));
    EXPECT_FALSE(pipe.Released()) << "fc-list waited on the pipe";
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{QStringLiteral("pipe.otf")});
    QFile::remove(folder);
}

} // namespace
