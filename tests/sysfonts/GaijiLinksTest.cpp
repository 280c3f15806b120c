// Gaiji links in the program's own store: reading with bare names and the
// PGothic name repair, writing link by link, the installed-font filter, and
// what a reset of the settings leaves alone.

#include "platform/GaijiLinks.h"

#include "platform/AppFolders.h"
#include "platform/Settings.h"

#include "common/TestSupport.h"
#include "sysfonts/FontFolders.h"

#include <QSignalSpy>

namespace {

// Plants gaiji links as raw lines in the store file, runs the code under test, and compares the
// parsed links or the raw lines left behind. writeStore and storedLines touch the file directly,
// so an error in reading cannot hide one in writing, while readLinks goes through ReadGaijiLinks.
// The tests share one store file and one message recorder, so the fixture clears both before each
// test.
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

QString storeFile()
{
    return QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("GaijiLinks.ini"));
}

void writeStore(const QStringList& lines)
{
    QDir().mkpath(AppFolders::settingsFolder());
    QFile file(storeFile());
    // A failed assertion leaves only this helper: the calling test goes on with whatever store is
    // there.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((QStringList{QStringLiteral("[EUDC\\932]")} + lines).join(u'\n').toUtf8() + "\n");
}

QStringList storedLines()
{
    QFile file(storeFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first non-empty line must be the section header; without it the result compares directly
    // with the lines given to writeStore.
    lines.removeFirst();
    return lines;
}

QStringList readLinks()
{
    std::vector<GaijiFontInfo> links;
    EXPECT_TRUE(ReadGaijiLinks(links));
    QStringList text;
    for (const GaijiFontInfo& link : links)
        text.append(link.faceName + u'=' + link.filePath);
    return text;
}

class GaijiLinks : public FontFoldersTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false},
                      {FixturePath("latin-253.otf"), "latin-253.otf", false, false},
                      {QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf"), "ipaexg.ttf"}});
    }
    void SetUp() override
    {
        MessageRecorder::instance().clear();
        QFile::remove(storeFile());
    }
};

TEST_F(GaijiLinks, ReadingGivesFullPathsAndRepairsThePGothicName)
{
    const QString fonts = UserFontFolder();
    EXPECT_EQ(fonts, QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("fonts")));
    struct Case {
        QStringList stored;
        QStringList read;
    };
    // A bare file name is completed with the user's font folder, and a full path is kept. MS
    // PGothic is read as the full-width name; when the store has both names, a single link comes
    // back, with /b.tte from the second line.
    const Case cases[] = {
        {{QStringLiteral("A\tx.kvl")}, {QStringLiteral("A=") + fonts + QStringLiteral("/x.kvl")}},
        {{QStringLiteral("A\t/data/x.kvl")}, {QStringLiteral("A=/data/x.kvl")}},
        {{QStringLiteral("MS PGothic\t/a.tte")}, {kPGothic + QStringLiteral("=/a.tte")}},
        {{QStringLiteral("MS PGothic\t/a.tte"), kPGothic + QStringLiteral("\t/b.tte")}, {kPGothic + QStringLiteral("=/b.tte")}},
    };
    for (const Case& c : cases) {
        writeStore(c.stored);
        EXPECT_EQ(readLinks(), c.read) << c.stored.join(u'|').toStdString();
    }
    QFile::remove(storeFile());
    // The list starts with an entry to show that a failed read empties it and leaves no old links
    // behind.
    std::vector<GaijiFontInfo> links{{QStringLiteral("left"), QString()}};
    EXPECT_FALSE(ReadGaijiLinks(links));
    EXPECT_TRUE(links.empty());
}

TEST_F(GaijiLinks, WritingChangesOnlyWhatDiffers)
{
    struct Case {
        const char* what;
        QStringList stored;
        std::vector<GaijiFontInfo> links;
        bool changed;
        QStringList after;
    };
    const QString bare = UserFontFolder() + QStringLiteral("/x.kvl");
    // Paths are compared after a bare name is completed, so x.kvl equals the path in bare and its
    // line stays as it was; letter case counts. An empty path removes the link, and is a change
    // only if there was one. Families not in the list keep their lines. A PGothic link stored
    // under the full-width name gives way to one line under MS PGothic.
    const Case cases[] = {
        {"new link", {}, {{QStringLiteral("A"), QStringLiteral("/g/a.kvl")}}, true, {QStringLiteral("A\t/g/a.kvl")}},
        {"equal path", {QStringLiteral("A\tx.kvl")}, {{QStringLiteral("A"), bare}}, false, {QStringLiteral("A\tx.kvl")}},
        {"case differs", {QStringLiteral("A\t/g/a.kvl")}, {{QStringLiteral("A"), QStringLiteral("/g/A.kvl")}}, true,
         {QStringLiteral("A\t/g/A.kvl")}},
        {"cleared", {QStringLiteral("A\t/g/a.kvl"), QStringLiteral("B\t/g/b.kvl")}, {{QStringLiteral("A"), QString()}}, true,
         {QStringLiteral("B\t/g/b.kvl")}},
        {"empty path, no value", {QStringLiteral("B\t/g/b.kvl")}, {{QStringLiteral("A"), QString()}}, false,
         {QStringLiteral("B\t/g/b.kvl")}},
        {"PGothic written by its stored name", {kPGothic + QStringLiteral("\t/old.tte")}, {{kPGothic, QStringLiteral("/n.kvl")}},
         true, {QStringLiteral("MS PGothic\t/n.kvl")}},
        {"empty list", {QStringLiteral("B\t/g/b.kvl")}, {}, false, {QStringLiteral("B\t/g/b.kvl")}},
    };
    for (const Case& c : cases) {
        writeStore(c.stored);
        EXPECT_EQ(ApplyGaijiLinks(c.links), c.changed) << c.what;
        EXPECT_EQ(storedLines(), c.after) << c.what;
    }
    EXPECT_TRUE(MessageRecorder::instance().empty());
}

TEST_F(GaijiLinks, OnlyChangesTellTheWindows)
{
    QSignalSpy spy(&GaijiLinkSignals::instance(), &GaijiLinkSignals::linksChanged);
    EXPECT_TRUE(ChangeGaijiLinks({{QStringLiteral("A"), QStringLiteral("/g/a.kvl")}}));
    // The store already holds this link, so the call returns false and sends no second signal.
    EXPECT_FALSE(ChangeGaijiLinks({{QStringLiteral("A"), QStringLiteral("/g/a.kvl")}}));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(GaijiLinks, AStoreThatCannotBeWrittenIsReported)
{
    QDir().mkpath(storeFile()); // a folder where the file should be
    EXPECT_FALSE(ApplyGaijiLinks({{QStringLiteral("A"), QStringLiteral("/g/a.kvl")}}));
    EXPECT_TRUE(ShownOnce(10157, QStringLiteral("レジストリの書き込みに失敗しました。")));
    // The fixture's QFile::remove cannot delete a folder, so leaving this one would block the
    // store for later tests.
    QDir(storeFile()).removeRecursively();
}

TEST_F(GaijiLinks, LinkedFontsAreThoseOfInstalledJapaneseFamilies)
{
    writeStore({QStringLiteral("Latin Test\t/g/l.kvl"), QStringLiteral("キブレル試験小\t/g/k.kvl"),
                QStringLiteral("IPAexGothic\t/g/i.kvl"), QStringLiteral("ipaexgothic\t/g/c.kvl"),
                QStringLiteral("SystemDefaultEUDCFont\tEUDC.tte")});
    // GetLinkedGaijiFonts adds to the list it is given, where ReadGaijiLinks empties it, so this
    // entry must survive in front.
    std::vector<GaijiFontInfo> linked{{QStringLiteral("kept"), QString()}};
    ASSERT_TRUE(GetLinkedGaijiFonts(linked));
    QStringList names;
    for (const GaijiFontInfo& link : linked)
        names.append(link.faceName);
    EXPECT_EQ(names, QStringList({QStringLiteral("kept"), QStringLiteral("キブレル試験小"), QStringLiteral("IPAexGothic"),
                                  QStringLiteral("SystemDefaultEUDCFont")}));
    EXPECT_FALSE(JapaneseFontFamilies(false, true).contains(QStringLiteral("KivrelTest Latin")));
    // A first argument of true leaves out IPAexGothic but not キブレル試験小, so the linked fonts above
    // cannot come from that narrower list alone.
    EXPECT_FALSE(JapaneseFontFamilies(true, true).contains(QStringLiteral("IPAexGothic")));
    EXPECT_TRUE(JapaneseFontFamilies(true, true).contains(QStringLiteral("キブレル試験小")));
}

TEST_F(GaijiLinks, ResettingTheSettingsKeepsTheLinks)
{
    // The probe shows that the delete really took the product's settings; links that survive it
    // are kept outside that tree.
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("Probe"), 1));
    ASSERT_TRUE(ApplyGaijiLinks({{QStringLiteral("A"), QStringLiteral("/g/a.kvl")}}));
    ASSERT_EQ(DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey)), 1);
    uint32_t probe = 0;
    EXPECT_FALSE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("Probe"), probe));
    EXPECT_EQ(readLinks(), QStringList({QStringLiteral("A=/g/a.kvl")}));
}

} // namespace
