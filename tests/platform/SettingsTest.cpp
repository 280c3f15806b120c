/*
 * Exercises the settings store: typed reads and writes, deletion of key trees, the folders in use,
 * and integer reads from a separate initialisation file. Reads report success through their return
 * value and leave the output alone on failure, so the tests load outputs with marker values first.
 * The tests share one store on disk, so a test that expects a value writes it itself, and the
 * oversize test moves the store aside and puts it back at the end.
 */
#include "platform/Settings.h"

#include "common/TestSupport.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Settings, MissingValueLeavesThePreset)
{
    uint32_t value = 77;
    EXPECT_FALSE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("neverWritten"), value));
    EXPECT_EQ(value, 77u);
    QString text = QStringLiteral("preset");
    EXPECT_FALSE(ReadSettingString(QStringLiteral("Settings"), QStringLiteral("neverWritten"), text));
    EXPECT_EQ(text, QStringLiteral("preset"));
}

TEST(Settings, ValuesRoundTripWithTheirType)
{
    // 0xFFFFFFF6 is 2^32 - 10, so reading the same 32 bits into an int32_t must give -10.
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), 0xFFFFFFF6u));
    int32_t grid = 0;
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), grid));
    EXPECT_EQ(grid, -10);

    ASSERT_TRUE(WriteSettingString(QStringLiteral("New Section"), QStringLiteral("TemplateFontName"),
                                   QStringLiteral("abc")));
    QString text;
    EXPECT_TRUE(ReadSettingString(QStringLiteral("New Section"), QStringLiteral("TemplateFontName"), text));
    EXPECT_EQ(text, QStringLiteral("abc"));
    // A stored string is not converted to a number: the wrong type behaves like a missing value,
    // and the 5 stays.
    uint32_t notADword = 5;
    EXPECT_FALSE(ReadSettingDword(QStringLiteral("New Section"), QStringLiteral("TemplateFontName"), notADword));
    EXPECT_EQ(notADword, 5u);
}

TEST(Settings, StoreLivesInThePrivateTestFolder)
{
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("bSnapToGrid"), 1));
    EXPECT_TRUE(AppFolders::settingsFolder().startsWith(TestUserRoot()));
    EXPECT_TRUE(QFile::exists(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini"))));
}

// A store of megabytes is not the program's: it reads as empty and is left
// as it is, instead of being parsed again for every value.
TEST(Settings, AStoreBeyondFourMegabytesReadsAsEmptyAndIsNotWritten)
{
    const QString store = QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini"));
    // The store is moved aside because QFile::copy does not overwrite an existing file.
    // QFile::rename does not either, so a leftover saved copy has to be removed first. With no
    // store yet, the rename just returns false and there is nothing to put back.
    const QString saved = store + QStringLiteral(".saved");
    QFile::remove(saved);
    QFile::rename(store, saved);
    // QFile::copy does not create folders, so the settings folder must exist even if this test
    // runs before any setting was written.
    QDir().mkpath(AppFolders::settingsFolder());
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("settings-5mb.ini")), store));
    const qint64 size = QFileInfo(store).size();
    QString text = QStringLiteral("preset");
    EXPECT_FALSE(ReadSettingString(QStringLiteral("Settings"), QStringLiteral("Value000001"), text));
    EXPECT_EQ(text, QStringLiteral("preset"));
    {
        // The size limit must hold inside a batch as well as for a single read.
        SettingsReadBatch batch;
        EXPECT_FALSE(ReadSettingString(QStringLiteral("Settings"), QStringLiteral("Value000002"), text));
    }
    // Saving after the store had read as empty would replace its whole content with one value. The
    // write must therefore fail, and the unchanged size shows that the file was left alone.
    EXPECT_FALSE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("bSnapToGrid"), 1));
    EXPECT_EQ(QFileInfo(store).size(), size);
    // The big file has to go first, since the rename back fails while its target exists.
    QFile::remove(store);
    QFile::rename(saved, store);
}

TEST(Settings, DwordsRoundTripOverTheWholeRange)
{
    // 0x7FFFFFFF and 0x80000000 lie on either side of the sign bit, where a detour through a
    // signed type would show.
    for (const uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(WriteSettingDword(QStringLiteral("PrintDlg"), QStringLiteral("PrintSize"), value));
        // 12345 is not among the tested values, so an output that was never written cannot pass.
        uint32_t read = 12345;
        EXPECT_TRUE(ReadSettingDword(QStringLiteral("PrintDlg"), QStringLiteral("PrintSize"), read));
        EXPECT_EQ(read, value);
    }
}

TEST(Settings, StringsReadBackExactlyWithoutATerminator)
{
    // The null QString must be stored as a present but empty value: the read succeeds and replaces
    // the preset. The other cases hold non-ASCII text, outer spaces, commas, and the equals sign,
    // semicolon and backslash, which can have a meaning of their own in an ini file.
    const QString cases[] = {QStringLiteral("abc"), QString(), QStringLiteral("ＭＳ 明朝"),
                             QStringLiteral(" leading, trailing "), QStringLiteral("a=b;c\\d")};
    for (const QString& value : cases) {
        ASSERT_TRUE(WriteSettingString(QStringLiteral("FontBitmapView"), QStringLiteral("TextFontName"), value));
        QString read = QStringLiteral("preset");
        EXPECT_TRUE(ReadSettingString(QStringLiteral("FontBitmapView"), QStringLiteral("TextFontName"), read));
        EXPECT_EQ(read, value);
        EXPECT_EQ(read.size(), value.size());
    }
}

TEST(Settings, AStringStoredWithATerminatorEndsThere)
{
    // The explicit length 12 counts 7 letters, the null and 4 more letters. Without it, fromUtf16
    // would stop at the null and the junk would never reach the store.
    ASSERT_TRUE(WriteSettingString(QStringLiteral("Settings"), QStringLiteral("NewMacroType"),
                                   QString::fromUtf16(u"JScript\0junk", 12)));
    QString read;
    EXPECT_TRUE(ReadSettingString(QStringLiteral("Settings"), QStringLiteral("NewMacroType"), read));
    EXPECT_EQ(read, QStringLiteral("JScript"));
}

TEST(Settings, DeletingTheProductKeyRemovesEverySection)
{
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), 8));
    ASSERT_TRUE(WriteSettingString(QStringLiteral("PrintDlg"), QStringLiteral("PrintFontName"), QStringLiteral("x")));
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("ChildFrame"), QStringLiteral("WindowPos"), 3));

    // One section only.
    EXPECT_EQ(DeleteRegistryTree(QStringLiteral("SOFTWARE\\QuandelSystem\\Kivrel\\14.0.0\\PrintDlg")), 1);
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(ReadSettingString(QStringLiteral("PrintDlg"), QStringLiteral("PrintFontName"), text));
    // Deleting one section must leave its siblings, so the grid size written above is still
    // readable.
    uint32_t grid = 0;
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), grid));

    // The whole product key, with everything below it.
    EXPECT_EQ(DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey)), 1);
    // The last read left 8 in grid; 99 makes it visible that the failed read does not touch it.
    grid = 99;
    EXPECT_FALSE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), grid));
    EXPECT_EQ(grid, 99u);
    uint32_t pos = 0;
    EXPECT_FALSE(ReadSettingDword(QStringLiteral("ChildFrame"), QStringLiteral("WindowPos"), pos));

    // A key that does not exist counts as deleted; writing afterwards creates the section again.
    EXPECT_EQ(DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey)), 1);
    // A path outside the product key also reports 1, the same result as a real deletion.
    EXPECT_EQ(DeleteRegistryTree(QStringLiteral("SOFTWARE\\Other\\Product")), 1);
    ASSERT_TRUE(WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), 4));
    EXPECT_TRUE(ReadSettingDword(QStringLiteral("Settings"), QStringLiteral("nGridSize"), grid));
    EXPECT_EQ(grid, 4u);
}

TEST(Settings, UserDataFolderIsThePrivateOne)
{
    QString folder = QStringLiteral("ignored");
    GetUserDataFolder(folder);
    EXPECT_EQ(folder, AppFolders::userDataFolder());
    EXPECT_TRUE(folder.startsWith(TestUserRoot()));
}

TEST(Settings, InitialisationFileIntegers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kivrel.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The values cover a plain number, a sign, spaces around the number, letters after the digits,
    // and no digits at all.
    file.write("[DoCutGlyphFreeSelect]\nDebug=1\nWriteMouseData=-3\nMouseCurveAdd= 42 \nNoMouseToCurve=12abc\n"
               "UseProgramMouseData=abc\n");
    // Closing flushes the buffered bytes to disk, which must happen before ReadIniInt opens the
    // file by its path.
    file.close();

    struct Case {
        const char* key;
        int expected;
    };
    // The default 7 is returned only for the key that is absent. A key that is present with
    // unusable text gives 0 instead, and "12abc" gives the leading 12.
    const Case cases[] = {
        {"Debug", 1}, {"WriteMouseData", -3}, {"MouseCurveAdd", 42}, {"NoMouseToCurve", 12},
        {"UseProgramMouseData", 0}, {"AlwaysWriteMouseData", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIniInt(path, QStringLiteral("DoCutGlyphFreeSelect"), QString::fromLatin1(c.key), 7), c.expected)
            << c.key;
    // A missing section and a missing file both give the caller's default. The second call passes
    // 5 so that its result follows its own argument.
    EXPECT_EQ(ReadIniInt(path, QStringLiteral("Other"), QStringLiteral("Debug"), 7), 7);
    EXPECT_EQ(ReadIniInt(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("DoCutGlyphFreeSelect"),
                         QStringLiteral("Debug"), 5), 5);
}

} // namespace
